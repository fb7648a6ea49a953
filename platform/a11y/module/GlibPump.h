// GLib's default main context, driven from the program's own event loop.
#pragma once

#include <glib.h>

#include <map>
#include <vector>

#include "Accessibility.h"

namespace a11y {

// Each time before the program's loop sleeps, GLib's previous cycle is
// finished (check, dispatch) and the next one prepared (prepare, query):
// GLib's descriptors become the loop's, and GLib's time-out its time-out.
// The loop then sleeps on everything at once, so nothing is polled and
// nothing wakes it while both are idle. Checks run before every sleep,
// nested modal loops included.
class GlibPump {
public:
    explicit GlibPump(EventLoop& loop);
    ~GlibPump();
    GlibPump(const GlibPump&) = delete;
    GlibPump& operator=(const GlibPump&) = delete;

    // One cycle now, as the loop would before sleeping.
    void Cycle();

private:
    static void OnCheck(void* self) { static_cast<GlibPump*>(self)->Cycle(); }
    // Descriptors and the time-out only end the sleep; the check works.
    static void OnFd(int, void*) {}
    static void OnTimeout(void* self) { static_cast<GlibPump*>(self)->timeoutSet_ = false; }
    void Watch();

    EventLoop& loop_;
    GMainContext* context_;
    std::vector<GPollFD> fds_;
    std::map<int, unsigned> watched_;  // fd -> FdEvents given to the loop
    gint priority_ = 0;
    bool prepared_ = false;
    bool busy_ = false;
    bool timeoutSet_ = false;
};

}  // namespace a11y
