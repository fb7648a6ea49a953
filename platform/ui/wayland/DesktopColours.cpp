#include "DesktopColours.h"

#include <chrono>

#include "Connection.h"
#include "Forms.h"
#include "Graphics.h"
#include "PortalSettings.h"

namespace vcl::wl {
namespace {

using Clock = std::chrono::steady_clock;

// As on X11: enough for a running portal to answer, far less than one
// started on demand takes (about half a second), which repaints when it
// answers.
constexpr auto kPortalWait = std::chrono::milliseconds(50);

struct Look {
    EventLoop* loop = nullptr;
    desk::PortalSettings portal;
    Clock::time_point asked;
    bool started = false;
    int watchedFd = -1;
    unsigned watchedFor = 0;
};

Look& TheLook() {
    static Look look;
    return look;
}

void Apply() {
    const desk::Appearance& a = TheLook().portal.Now();
    Application->SetColorScheme(DesktopColorScheme(a.colorScheme, a.contrast, ""));
}

void PortalReady(int, void*);

// Listens to the portal's socket for as long as it is open, for writing
// too while output waits.
void WatchPortal() {
    Look& l = TheLook();
    const int fd = l.portal.Open() ? l.portal.Fd() : -1;
    const unsigned want = fd < 0 ? 0 : EventLoop::kReadable | (l.portal.Writing() ? EventLoop::kWritable : 0u);
    if (fd == l.watchedFd && want == l.watchedFor) return;
    if (l.watchedFd >= 0) l.loop->UnwatchFd(l.watchedFd);
    l.watchedFd = fd;
    l.watchedFor = want;
    if (fd >= 0) l.loop->WatchFd(fd, want, PortalReady, nullptr);
}

void PortalReady(int, void*) {
    if (TheLook().portal.Ready()) Apply();
    WatchPortal();
}

}  // namespace

void FollowDesktopColours(EventLoop& loop) {
    Look& l = TheLook();
    l.loop = &loop;
    // Without a session bus nothing is asked, and nothing started.
    if (const auto socket = dbus::SessionBusSocket(); socket && l.portal.Start(*socket)) {
        l.started = true;
        l.asked = Clock::now();
        WatchPortal();
    }
}

void AwaitDesktopColours() {
    Look& l = TheLook();
    if (!l.started) return;
    if (l.portal.AwaitAnswer(l.asked + kPortalWait)) Apply();
    WatchPortal();
}

}  // namespace vcl::wl
