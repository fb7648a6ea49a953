#include "DesktopLook.h"

#include <FL/Fl.H>

#include <string>

#include "Forms.h"
#include "x11/XSettings.h"

namespace vcl::fltk {

namespace {

x11::XSettingsWatch& Settings() {
    static x11::XSettingsWatch watch;
    return watch;
}

void Apply() {
    const std::string theme = Settings().String("Net/ThemeName").value_or("");
    Application->SetColorScheme(DesktopColorScheme(std::nullopt, std::nullopt, theme));
}

int SettingsEvent(void* event, void*) {
    if (Settings().Handle(*static_cast<const XEvent*>(event))) Apply();
    return 0;  // FLTK may want the event too
}

}  // namespace

void FollowDesktopLook(Display* d, int screen) {
    Settings().Start(d, screen);
    Apply();
    Fl::add_system_handler(SettingsEvent, nullptr);
}

bool AboutSettingsManager(unsigned long xid) { return Settings().WasManager(xid); }

}  // namespace vcl::fltk
