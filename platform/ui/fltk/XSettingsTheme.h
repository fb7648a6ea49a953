// The theme the XSETTINGS manager names, for the desktop's look
// (platform/desktop/DesktopLook): read before the first painting and
// followed from FLTK's X events.
#pragma once

#include <X11/Xlib.h>

#include "EventLoop.h"

namespace vcl::fltk {

// Reads the settings and starts the desktop's look on `loop`.
void FollowDesktopLook(Display* d, int screen, EventLoop& loop);

// Whether a failed request was about a settings manager's window, which
// may go away at any time.
bool AboutSettingsManager(unsigned long xid);

}  // namespace vcl::fltk
