// The core's loop on FLTK's: Fl::wait sleeps on the display and on the
// descriptors, time-outs and checks handed to it here.
#pragma once

#include "EventLoop.h"

namespace vcl::fltk {

class FltkLoop final : public EventLoop {
public:
    void WatchFd(int fd, unsigned events, FdCallback cb, void* data) override;
    void UnwatchFd(int fd) override;
    void AddTimeout(double seconds, Callback cb, void* data) override;
    void RemoveTimeout(Callback cb, void* data) override;
    void AddCheck(Callback cb, void* data) override;
    void RemoveCheck(Callback cb, void* data) override;
};

}  // namespace vcl::fltk
