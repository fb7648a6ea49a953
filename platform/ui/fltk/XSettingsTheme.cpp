#include "XSettingsTheme.h"

#include <FL/Fl.H>

#include <string>

#include "DesktopLook.h"
#include "x11/XSettings.h"

namespace vcl::fltk {
namespace {

class SettingsTheme final : public desk::ThemeSource {
public:
    std::string ThemeName() const override { return watch.String("Net/ThemeName").value_or(""); }
    x11::XSettingsWatch watch;
};

SettingsTheme& Theme() {
    static SettingsTheme theme;
    return theme;
}

// A manager's changes are read at most ten times a second: any client may
// append to its property as fast as it likes, and each append is an event.
constexpr double kReadEvery = 0.1;
EventLoop* theLoop = nullptr;
bool reading = false;  // a read is due on the loop's time-out

void ReadNow(void*) {
    reading = false;
    if (Theme().watch.ReadIfStale()) desk::TheDesktopLook().ThemeChanged();
}

int SettingsEvent(void* event, void*) {
    SettingsTheme& t = Theme();
    if (t.watch.Handle(*static_cast<const XEvent*>(event))) desk::TheDesktopLook().ThemeChanged();
    if (t.watch.Stale() && !reading && theLoop) {
        reading = true;
        theLoop->AddTimeout(kReadEvery, ReadNow, nullptr);
    }
    return 0;  // FLTK may want the event too
}

}  // namespace

void FollowDesktopLook(Display* d, int screen, EventLoop& loop) {
    // FLTK 1.3 selects PropertyChangeMask on the root when it opens the
    // display.
    Theme().watch.Start(d, screen, PropertyChangeMask);
    theLoop = &loop;
    Fl::add_system_handler(SettingsEvent, nullptr);
    desk::TheDesktopLook().Start(loop, &Theme());
}

bool AboutSettingsManager(unsigned long xid) { return Theme().watch.WasManager(xid); }

}  // namespace vcl::fltk
