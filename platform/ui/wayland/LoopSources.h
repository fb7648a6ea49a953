// The core's loop on the backend's poll loop: what it waits on beside the
// compositor and its own wake-up, descriptors, time-outs and checks that
// run before each sleep (the accessibility module's GLib pump, the
// portal's socket). With none registered the loop sleeps exactly as before.
#pragma once

#include <poll.h>

#include <chrono>
#include <vector>

#include "EventLoop.h"

namespace vcl::wl {

class LoopSources final : public EventLoop {
public:
    void AddCheck(Callback cb, void* data) override;
    void RemoveCheck(Callback cb, void* data) override;
    void WatchFd(int fd, unsigned events, FdCallback cb, void* data) override;
    void UnwatchFd(int fd) override;
    void AddTimeout(double seconds, Callback cb, void* data) override;
    void RemoveTimeout(Callback cb, void* data) override;

    // Before the sleep: runs the checks, appends the watched descriptors
    // to `fds`, and gives the poll's time-out in milliseconds (-1 none).
    int Prepare(std::vector<pollfd>& fds);
    // After it: `fds` from index `first` on as Prepare appended them.
    // Runs the callbacks of ready descriptors and of time-outs due.
    void Dispatch(const std::vector<pollfd>& fds, std::size_t first);

private:
    using Clock = std::chrono::steady_clock;
    struct Check {
        Callback cb;
        void* data;
        bool gone;
    };
    struct Watch {
        int fd;
        short events;
        FdCallback cb;
        void* data;
    };
    struct Timeout {
        Clock::time_point due;
        Callback cb;
        void* data;
        unsigned long id;  // in the order added
    };
    std::vector<Check> checks_;
    std::vector<Watch> watches_;
    std::vector<Timeout> timeouts_;
    bool inChecks_ = false;
    unsigned long nextId_ = 0;
};

}  // namespace vcl::wl
