#include "LoopSources.h"

#include <algorithm>
#include <cmath>

namespace vcl::wl {

void LoopSources::AddCheck(Callback cb, void* data) { checks_.push_back({cb, data, false}); }

void LoopSources::RemoveCheck(Callback cb, void* data) {
    for (Check& c : checks_)
        if (c.cb == cb && c.data == data) c.gone = true;
    // While they run, the list is only marked: the loop over it goes on.
    if (!inChecks_) std::erase_if(checks_, [](const Check& c) { return c.gone; });
}

void LoopSources::WatchFd(int fd, unsigned events, FdCallback cb, void* data) {
    short when = 0;
    if (events & kReadable) when |= POLLIN;
    if (events & kWritable) when |= POLLOUT;
    if (events & kUrgent) when |= POLLPRI;
    UnwatchFd(fd);
    watches_.push_back({fd, when, cb, data});
}

void LoopSources::UnwatchFd(int fd) {
    std::erase_if(watches_, [fd](const Watch& w) { return w.fd == fd; });
}

void LoopSources::AddTimeout(double seconds, Callback cb, void* data) {
    const auto wait = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(0.0, seconds)));
    timeouts_.push_back({Clock::now() + wait, cb, data, nextId_++});
}

void LoopSources::RemoveTimeout(Callback cb, void* data) {
    std::erase_if(timeouts_, [&](const Timeout& t) { return t.cb == cb && t.data == data; });
}

int LoopSources::Prepare(std::vector<pollfd>& fds) {
    if (!inChecks_ && !checks_.empty()) {
        inChecks_ = true;
        // Checks added meanwhile wait for the next sleep.
        for (std::size_t i = 0, n = checks_.size(); i < n; ++i)
            if (!checks_[i].gone) checks_[i].cb(checks_[i].data);
        inChecks_ = false;
        std::erase_if(checks_, [](const Check& c) { return c.gone; });
    }
    for (const Watch& w : watches_) fds.push_back({w.fd, w.events, 0});
    if (timeouts_.empty()) return -1;
    const auto next = std::min_element(timeouts_.begin(), timeouts_.end(),
                                       [](const Timeout& a, const Timeout& b) { return a.due < b.due; })->due;
    const auto left = std::chrono::duration<double, std::milli>(next - Clock::now()).count();
    // Rounded up: woken before it is due, the loop would spin until it is.
    return left <= 0 ? 0 : static_cast<int>(std::min(std::ceil(left), 1e9));
}

void LoopSources::Dispatch(const std::vector<pollfd>& fds, std::size_t first) {
    // A callback may change the watches: each ready one is looked up again.
    std::vector<pollfd> ready;
    for (std::size_t i = first; i < fds.size(); ++i)
        if (fds[i].revents) ready.push_back(fds[i]);
    for (const pollfd& p : ready) {
        auto it = std::find_if(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.fd == p.fd; });
        if (it != watches_.end()) it->cb(p.fd, it->data);
    }
    // Those due now, one at a time, as one may remove another; the ones
    // they add run next time round.
    const auto now = Clock::now();
    const unsigned long before = nextId_;
    for (;;) {
        auto it = std::find_if(timeouts_.begin(), timeouts_.end(),
                               [&](const Timeout& t) { return t.due <= now && t.id < before; });
        if (it == timeouts_.end()) break;
        const Timeout t = *it;
        timeouts_.erase(it);
        t.cb(t.data);
    }
}

}  // namespace vcl::wl
