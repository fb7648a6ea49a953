// The monitors of a screen, for placing a window on one of them.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "Graphics.h"

namespace vcl::x11 {

// The Xinerama monitors; none where the server has no Xinerama.
std::vector<TRect> Monitors(Display* d);

// Where a centred window goes: the monitor that holds the pointer, the
// primary (first) one where the pointer cannot be read, the whole screen
// where there is only one monitor.
TRect PlacementArea(Display* d, int screen);

}  // namespace vcl::x11
