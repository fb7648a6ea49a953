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

int SettingsEvent(void* event, void*) {
    if (Theme().watch.Handle(*static_cast<const XEvent*>(event))) desk::TheDesktopLook().ThemeChanged();
    return 0;  // FLTK may want the event too
}

}  // namespace

void FollowDesktopLook(Display* d, int screen, EventLoop& loop) {
    // FLTK 1.3 selects PropertyChangeMask on the root when it opens the
    // display.
    Theme().watch.Start(d, screen, PropertyChangeMask);
    Fl::add_system_handler(SettingsEvent, nullptr);
    desk::TheDesktopLook().Start(loop, &Theme());
}

bool AboutSettingsManager(unsigned long xid) { return Theme().watch.WasManager(xid); }

}  // namespace vcl::fltk
