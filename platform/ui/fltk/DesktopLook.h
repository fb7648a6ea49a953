// The desktop's colour scheme, followed while the program runs: what the
// XSETTINGS manager says is known before the first painting, what the
// desktop portal says as soon as it answers (the first painting waits for
// it briefly); a change repaints every window (TApplication::SetColorScheme).
#pragma once

#include <X11/Xlib.h>

namespace vcl::fltk {

// Reads the scheme, asks the portal, and listens for changes from FLTK's
// event loop.
void FollowDesktopLook(Display* d, int screen);
// Before a first painting: gives the portal what is left of its brief
// time to answer.
void AwaitDesktopLook();

// Whether a failed request was about a settings manager's window, which
// may go away at any time.
bool AboutSettingsManager(unsigned long xid);

}  // namespace vcl::fltk
