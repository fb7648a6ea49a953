// The application icon on X11 windows.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vcl::x11 {

// Adds the application icon to the WM_HINTS of a window (icon pixmap and
// mask).
void SetIconHints(Display* d, Window w, XWMHints* hints);
// Sets _NET_WM_ICON to the application icon.
void SetNetWmIcon(Display* d, Window w);

}  // namespace vcl::x11
