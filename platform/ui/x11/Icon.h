// The application icon on X11 windows.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

namespace vcl::x11 {

// Adds the application icon to the WM_HINTS of a window (icon pixmap and
// mask).
void SetIconHints(Display* d, Window w, XWMHints* hints);
// The icon the program draws (APPICON) as _NET_WM_ICON takes it: at 16, 24,
// 32, 48, 64 and 128, each as width, height, then width * height pixels
// 0xAARRGGBB, top row first; empty where it draws none. Drawn on the first
// call and kept.
const std::vector<std::uint32_t>& NetWmIconData();
// Sets _NET_WM_ICON to the application icon: NetWmIconData, else
// MAINICON's one size.
void SetNetWmIcon(Display* d, Window w);

}  // namespace vcl::x11
