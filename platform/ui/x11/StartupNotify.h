// The launcher's side of a start: a launcher that shows start-up feedback
// (a busy cursor, a task-bar entry) passes an id in DESKTOP_STARTUP_ID; the
// program names it on its first window and says when that window is shown.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace vcl::x11 {

class StartupNotification {
public:
    // Takes the id from the environment, which then no longer holds it:
    // nothing the program starts may end the launch a second time.
    void TakeFromEnvironment();
    bool Pending() const { return !id_.empty() && !done_; }
    // Sets _NET_STARTUP_ID on a window about to be mapped.
    void Tag(Display* d, ::Window w) const;
    // Ends the launch feedback ("remove"), once.
    void Complete(Display* d);

private:
    std::string id_;
    bool done_ = false;
};

// The one of the process.
StartupNotification& Startup();

}  // namespace vcl::x11
