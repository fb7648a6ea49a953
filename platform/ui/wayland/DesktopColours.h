// The desktop's colour scheme on Wayland, where only the desktop portal
// tells it (there is no XSETTINGS): asked when the backend opens, waited
// for briefly before the first painting, and followed while the program
// runs; a change repaints every window (TApplication::SetColorScheme).
#pragma once

#include "EventLoop.h"

namespace vcl::wl {

// Asks the portal and listens for changes from the backend's loop.
void FollowDesktopColours(EventLoop& loop);
// Before a first painting: gives the portal what is left of its brief
// time to answer.
void AwaitDesktopColours();

}  // namespace vcl::wl
