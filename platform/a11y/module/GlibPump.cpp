#include "GlibPump.h"

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

namespace a11y {

GlibPump::GlibPump(EventLoop& loop) : loop_(loop), context_(g_main_context_default()) {
    // This thread runs the context from now on; nobody else iterates it.
    g_main_context_acquire(context_);
    // The clock GLib reckons its time-outs in (g_get_monotonic_time).
    timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer_ >= 0) loop_.WatchFd(timer_, kReadable, OnTimer, this);
    loop_.AddCheck(OnCheck, this);
    Cycle();
}

GlibPump::~GlibPump() {
    loop_.RemoveCheck(OnCheck, this);
    for (const auto& [fd, events] : watched_) loop_.UnwatchFd(fd);
    if (timer_ >= 0) {
        loop_.UnwatchFd(timer_);
        close(timer_);
    }
    g_main_context_release(context_);
}

// The timer only ends the sleep; the check that follows does the work.
void GlibPump::OnTimer(int fd, void*) {
    std::uint64_t expirations;
    while (read(fd, &expirations, sizeof expirations) > 0) {
    }
}

void GlibPump::Arm(gint timeoutMs) {
    if (timer_ < 0) return;
    // Relative, so that only the kernel's clock counts: a clock the
    // process reads can be moved (as tests move it), the timer's cannot.
    // All zeros disarms, and GLib then waits on its descriptors alone; a
    // time-out of 0 is a nanosecond.
    itimerspec when{};
    if (timeoutMs == 0) {
        when.it_value.tv_nsec = 1;
    } else if (timeoutMs > 0) {
        when.it_value.tv_sec = timeoutMs / 1000;
        when.it_value.tv_nsec = static_cast<long>(timeoutMs % 1000) * 1000000;
    }
    timerfd_settime(timer_, 0, &when, nullptr);
}

void GlibPump::Cycle() {
    // A handler dispatched below may run a loop of its own.
    if (busy_) return;
    busy_ = true;
    if (prepared_) {
        prepared_ = false;
        // What the descriptors have now: the loop woke for one of them, a
        // time-out, or something else altogether.
        if (!fds_.empty()) {
            std::vector<pollfd> p(fds_.size());
            for (std::size_t i = 0; i < fds_.size(); ++i)
                p[i] = {fds_[i].fd, static_cast<short>(fds_[i].events), 0};
            if (poll(p.data(), p.size(), 0) < 0)
                for (auto& q : p) q.revents = 0;
            for (std::size_t i = 0; i < fds_.size(); ++i) fds_[i].revents = static_cast<gushort>(p[i].revents);
        }
        if (g_main_context_check(context_, priority_, fds_.data(), static_cast<gint>(fds_.size())))
            g_main_context_dispatch(context_);
    }

    g_main_context_prepare(context_, &priority_);
    gint timeout = -1;
    gint n = g_main_context_query(context_, priority_, &timeout, fds_.data(), static_cast<gint>(fds_.size()));
    if (n > static_cast<gint>(fds_.size())) {
        fds_.resize(static_cast<std::size_t>(n));
        n = g_main_context_query(context_, priority_, &timeout, fds_.data(), n);
    }
    fds_.resize(static_cast<std::size_t>(n));
    prepared_ = true;
    Watch();

    Arm(timeout);
    busy_ = false;
}

// Hands the loop the descriptors GLib waits on now, changing only what
// changed.
void GlibPump::Watch() {
    std::map<int, unsigned> wanted;
    for (const GPollFD& f : fds_) {
        unsigned e = 0;
        if (f.events & G_IO_IN) e |= kReadable;
        if (f.events & G_IO_OUT) e |= kWritable;
        if (f.events & G_IO_PRI) e |= kUrgent;
        if (e) wanted[f.fd] |= e;
    }
    for (auto it = watched_.begin(); it != watched_.end();) {
        auto w = wanted.find(it->first);
        if (w == wanted.end() || w->second != it->second) {
            loop_.UnwatchFd(it->first);
            it = watched_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [fd, events] : wanted) {
        if (watched_.count(fd)) continue;
        loop_.WatchFd(fd, events, OnFd, this);
        watched_[fd] = events;
    }
}

}  // namespace a11y
