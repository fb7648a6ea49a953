// What else the backend's poll loop waits on, beside the compositor and
// its own wake-up: descriptors, time-outs and checks that run before each
// sleep, for the accessibility module's GLib pump and the portal's socket.
// With none registered the loop sleeps exactly as before.
#pragma once

#include <poll.h>

#include <chrono>
#include <vector>

namespace vcl::wl {

class LoopSources {
public:
    using Callback = void (*)(void* data);
    using FdCallback = void (*)(int fd, void* data);

    void AddCheck(Callback cb, void* data);
    void RemoveCheck(Callback cb, void* data);
    // `events`: POLLIN, POLLOUT, POLLPRI. One watch a descriptor.
    void WatchFd(int fd, short events, FdCallback cb, void* data);
    void UnwatchFd(int fd);
    void AddTimeout(double seconds, Callback cb, void* data);
    void RemoveTimeout(Callback cb, void* data);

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

// The backend's, for its loop's hooks.
LoopSources& Sources();

}  // namespace vcl::wl
