#include "DesktopLook.h"

#include <FL/Fl.H>

#include <chrono>
#include <string>

#include "Connection.h"
#include "Forms.h"
#include "PortalSettings.h"
#include "x11/XSettings.h"

namespace vcl::fltk {

namespace {

using Clock = std::chrono::steady_clock;

// How long the first painting may wait for the portal: enough for a
// running one to answer, far less than one started on demand takes
// (about half a second), which repaints when it answers.
constexpr auto kPortalWait = std::chrono::milliseconds(50);

struct Look {
    x11::XSettingsWatch settings;
    desk::PortalSettings portal;
    Clock::time_point asked;
    int watchedFd = -1;
    int watchedFor = 0;
};

Look& TheLook() {
    static Look look;
    return look;
}

void Apply() {
    Look& l = TheLook();
    const std::string theme = l.settings.String("Net/ThemeName").value_or("");
    const desk::Appearance& a = l.portal.Now();
    Application->SetColorScheme(DesktopColorScheme(a.colorScheme, a.contrast, theme));
}

int SettingsEvent(void* event, void*) {
    if (TheLook().settings.Handle(*static_cast<const XEvent*>(event))) Apply();
    return 0;  // FLTK may want the event too
}

void PortalReady(int, void*);

// Listens to the portal's socket for as long as it is open, for writing
// too while output waits.
void WatchPortal() {
    Look& l = TheLook();
    const int fd = l.portal.Open() ? l.portal.Fd() : -1;
    const int want = fd < 0 ? 0 : FL_READ | (l.portal.Writing() ? FL_WRITE : 0);
    if (fd == l.watchedFd && want == l.watchedFor) return;
    if (l.watchedFd >= 0) Fl::remove_fd(l.watchedFd);
    l.watchedFd = fd;
    l.watchedFor = want;
    if (fd >= 0) Fl::add_fd(fd, want, PortalReady, nullptr);
}

void PortalReady(int, void*) {
    if (TheLook().portal.Ready()) Apply();
    WatchPortal();
}

}  // namespace

void FollowDesktopLook(Display* d, int screen) {
    Look& l = TheLook();
    // FLTK 1.3 selects PropertyChangeMask on the root when it opens the
    // display.
    l.settings.Start(d, screen, PropertyChangeMask);
    Fl::add_system_handler(SettingsEvent, nullptr);
    // Without a session bus nothing is asked, and nothing started.
    if (const auto socket = dbus::SessionBusSocket(); socket && l.portal.Start(*socket)) {
        l.asked = Clock::now();
        WatchPortal();
    }
    Apply();
}

void AwaitDesktopLook() {
    Look& l = TheLook();
    if (l.portal.AwaitAnswer(l.asked + kPortalWait)) Apply();
    WatchPortal();
}

bool AboutSettingsManager(unsigned long xid) { return TheLook().settings.WasManager(xid); }

}  // namespace vcl::fltk
