#include "FltkLoop.h"

#include <FL/Fl.H>

namespace vcl::fltk {

void FltkLoop::WatchFd(int fd, unsigned events, FdCallback cb, void* data) {
    int when = 0;
    if (events & kReadable) when |= FL_READ;
    if (events & kWritable) when |= FL_WRITE;
    if (events & kUrgent) when |= FL_EXCEPT;
    // Fl::add_fd leaves an earlier watch for the other kinds in place, with
    // its callback: one watch a descriptor, as the other loops have it.
    Fl::remove_fd(fd);
    Fl::add_fd(fd, when, cb, data);
}

void FltkLoop::UnwatchFd(int fd) { Fl::remove_fd(fd); }

void FltkLoop::AddTimeout(double seconds, Callback cb, void* data) { Fl::add_timeout(seconds, cb, data); }

void FltkLoop::RemoveTimeout(Callback cb, void* data) { Fl::remove_timeout(cb, data); }

void FltkLoop::AddCheck(Callback cb, void* data) { Fl::add_check(cb, data); }

void FltkLoop::RemoveCheck(Callback cb, void* data) { Fl::remove_check(cb, data); }

}  // namespace vcl::fltk
