// The backend's event loop, for what else the program waits on beside its
// windows: the desktop portal's socket, the accessibility bridge's and its
// module's. Everything runs on the one thread that runs the loop.
#pragma once

namespace vcl {

class EventLoop {
public:
    using Callback = void (*)(void* data);
    using FdCallback = void (*)(int fd, void* data);
    // What a descriptor is watched for (the accessibility module's bits).
    enum FdEvents : unsigned { kReadable = 1, kWritable = 2, kUrgent = 4 };

    // One watch a descriptor: watching it again replaces the watch.
    virtual void WatchFd(int fd, unsigned events, FdCallback cb, void* data) = 0;
    virtual void UnwatchFd(int fd) = 0;
    // Runs once, `seconds` from now, unless removed before.
    virtual void AddTimeout(double seconds, Callback cb, void* data) = 0;
    virtual void RemoveTimeout(Callback cb, void* data) = 0;
    // Runs each time before the loop sleeps, until removed. A descriptor or
    // time-out only ends the sleep, so that the checks run.
    virtual void AddCheck(Callback cb, void* data) = 0;
    virtual void RemoveCheck(Callback cb, void* data) = 0;

protected:
    ~EventLoop() = default;
};

}  // namespace vcl
