// GLib's default main context, driven from the program's own event loop.
#pragma once

#include <glib.h>

#include <map>
#include <vector>

#include "Accessibility.h"

namespace a11y {

// Each time before the program's loop sleeps, GLib's previous cycle is
// finished (check, dispatch) and the next one prepared (prepare, query):
// GLib's descriptors become the loop's, and so does a timer descriptor
// set to GLib's time-out.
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
    // False when it cannot keep GLib's time-outs (no timer descriptor).
    bool Ready() const { return timer_ >= 0; }

private:
    static void OnCheck(void* self) { static_cast<GlibPump*>(self)->Cycle(); }
    // Descriptors and the time-out only end the sleep; the check works.
    static void OnFd(int, void*) {}
    static void OnTimer(int fd, void*);
    void Watch();
    void Arm(gint timeoutMs);

    EventLoop& loop_;
    GMainContext* context_;
    std::vector<GPollFD> fds_;
    std::map<int, unsigned> watched_;  // fd -> FdEvents given to the loop
    gint priority_ = 0;
    bool prepared_ = false;
    bool busy_ = false;
    // GLib's time-out as a timer descriptor the loop watches. The loop's
    // own time-outs would not do: FLTK shortens a time-out set after
    // another one ran late by that lateness, and the pump then woke before
    // GLib was ready, again and again.
    int timer_ = -1;
};

}  // namespace a11y
