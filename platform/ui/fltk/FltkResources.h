// The program's icon and pictures on X11.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <string_view>

#include "ExtCtrls.h"

namespace vcl {

// Adds the application icon to the WM_HINTS of a window (icon pixmap and
// mask).
void SetIconHints(Display* d, Window w, XWMHints* hints);
// Sets _NET_WM_ICON to the application icon.
void SetNetWmIcon(Display* d, Window w);
// A picture resource by name, decoded; null if there is none.
std::shared_ptr<const TBitmap> LoadBitmapResource(std::string_view name);

}  // namespace vcl
