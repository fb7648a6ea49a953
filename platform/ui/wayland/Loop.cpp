// The backend's loop: the compositor's socket, the wake-up and the core's
// other sources (LoopSources) in one poll, and the round trips bounded in
// time that the start-up makes.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "FormSurface.h"
#include "Forms.h"
#include "WaylandBackend.h"

namespace vcl::wl {
namespace {

int Remaining(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

}  // namespace

void WaylandBackend::Lost() {
    std::fprintf(stderr, "%s: lost the connection to display \"%s\"\n", program_invocation_short_name,
                 displayName_.c_str());
    std::fflush(stderr);
    _exit(1);
}

WaylandBackend::Wait WaylandBackend::Flush(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (wl_display_flush(display_) < 0) {
        if (errno != EAGAIN) return Wait::broken;
        // The socket is full: wait for room, not spin.
        pollfd p{wl_display_get_fd(display_), POLLOUT, 0};
        const int r = poll(&p, 1, timeoutMs < 0 ? -1 : Remaining(deadline));
        if (r < 0 && errno != EINTR) return Wait::broken;
        if (r == 0) return Wait::timedOut;
        if (p.revents & (POLLERR | POLLHUP)) return Wait::broken;
    }
    return Wait::done;
}

WaylandBackend::Wait WaylandBackend::DispatchUntil(const bool& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done) {
        while (wl_display_prepare_read(display_) != 0)
            if (wl_display_dispatch_pending(display_) < 0) return Wait::broken;
        if (done) {
            wl_display_cancel_read(display_);
            break;
        }
        if (const Wait w = Flush(Remaining(deadline)); w != Wait::done) {
            wl_display_cancel_read(display_);
            return w;
        }
        pollfd p{wl_display_get_fd(display_), POLLIN, 0};
        const int r = poll(&p, 1, Remaining(deadline));
        if (r <= 0) {
            wl_display_cancel_read(display_);
            if (r < 0 && errno == EINTR) continue;
            return r == 0 ? Wait::timedOut : Wait::broken;
        }
        if (!heardCompositor_ && !SpeaksWayland()) {
            wl_display_cancel_read(display_);
            return Wait::broken;
        }
        if (wl_display_read_events(display_) < 0) return Wait::broken;
        if (wl_display_dispatch_pending(display_) < 0) return Wait::broken;
    }
    return Wait::done;
}

// The first message a compositor sends answers the program's first
// requests: an event of the display (1), the registry (2) or the first
// sync's callback (3), no longer than libwayland's buffer. Anything else is
// a peer that is no compositor, taken as one that does not answer at once
// rather than at the end of the wait for a message that never completes.
bool WaylandBackend::SpeaksWayland() {
    std::uint32_t header[2];
    const ssize_t n = recv(wl_display_get_fd(display_), header, sizeof header, MSG_PEEK | MSG_DONTWAIT);
    if (n < 0) return true;  // nothing to judge yet; an error is libwayland's to find
    // The end of the stream, or a fragment no compositor sends (each
    // message goes in one write).
    if (n < static_cast<ssize_t>(sizeof header)) return false;
    heardCompositor_ = true;
    const std::uint32_t object = header[0], size = header[1] >> 16, opcode = header[1] & 0xFFFF;
    return object >= 1 && object <= 3 && size >= 8 && size <= 4096 && size % 4 == 0 && opcode < 4;
}

WaylandBackend::Wait WaylandBackend::BoundedSync(int timeoutMs) {
    static const wl_callback_listener listener = {
        [](void* data, wl_callback* cb, std::uint32_t) {
            *static_cast<bool*>(data) = true;
            wl_callback_destroy(cb);
        },
    };
    // On the heap: an answer that comes after the time-out still has
    // somewhere to go, and the flag is left to it.
    auto* done = new bool(false);
    wl_callback* cb = wl_display_sync(display_);
    wl_callback_add_listener(cb, &listener, done);
    const Wait w = DispatchUntil(*done, timeoutMs);
    if (*done) delete done;
    return w;
}

void WaylandBackend::RunLater() {
    // Each action may run a nested loop, which runs the rest: take one at
    // a time.
    while (!later_.empty()) {
        std::function<void()> action = std::move(later_.front());
        later_.pop_front();
        try {
            action();
        } catch (const std::exception& e) {
            Application->ShowException(e.what());
        } catch (...) {
            Application->ShowException("Unknown error");
        }
    }
    for (FormSurface* f : forms_) f->PaintIfDirty();
}

void WaylandBackend::WaitAndDispatch() {
    if (!later_.empty()) {
        RunLater();
        if (Flush(-1) != Wait::done) Lost();
        return;
    }
    // The other sources' checks, before the sleep; what they asked for is
    // done first.
    std::vector<pollfd> p = {{wl_display_get_fd(display_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const int timeout = sources_.Prepare(p);
    if (!later_.empty()) return;
    for (FormSurface* f : forms_) f->PaintIfDirty();
    while (wl_display_prepare_read(display_) != 0)
        if (wl_display_dispatch_pending(display_) < 0) Lost();
    if (Flush(-1) != Wait::done) {
        wl_display_cancel_read(display_);
        Lost();
    }
    // Asleep until the compositor, Wake or another source says something:
    // no time-out unless a source has one.
    int r;
    do r = poll(p.data(), p.size(), timeout);
    while (r < 0 && errno == EINTR);
    if (r < 0) {
        wl_display_cancel_read(display_);
        Lost();
    }
    if (p[0].revents) {
        if (wl_display_read_events(display_) < 0) Lost();
    } else {
        wl_display_cancel_read(display_);
    }
    if (p[1].revents & POLLIN) {
        std::uint64_t n;
        [[maybe_unused]] const ssize_t got = read(wakeFd_, &n, sizeof n);
    }
    if (wl_display_dispatch_pending(display_) < 0) Lost();
    sources_.Dispatch(p, 2);
    RunLater();
    if (Flush(-1) != Wait::done) Lost();
}

void WaylandBackend::Wake() {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t put = write(wakeFd_, &one, sizeof one);
}

}  // namespace vcl::wl
