// The desktop's look in one place: what the desktop portal says of the
// colour scheme and contrast, and where the window system has one, the
// theme its settings name (X11: the XSETTINGS manager's); the scheme
// decided from them, followed on the backend's loop while the program runs,
// and told to the application, which repaints every window
// (TApplication::SetColorScheme).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Connection.h"
#include "EventLoop.h"
#include "Graphics.h"
#include "PortalSettings.h"

namespace desk {

// The scheme a freedesktop desktop asks for. Each of the portal's
// appearance settings decides where it states a preference: color-scheme
// (1 dark, 2 light) and contrast (1 higher); otherwise the GTK theme's name
// does ("...-dark", "HighContrast", "HighContrastInverse"); otherwise light.
vcl::TColorScheme DesktopColorScheme(std::optional<unsigned> portalColorScheme,
                                     std::optional<unsigned> portalContrast, std::string_view themeName);

// The theme the window system's own settings name, beside the portal;
// whoever sees it change calls DesktopLook::ThemeChanged.
class ThemeSource {
public:
    // "" for none.
    virtual std::string ThemeName() const = 0;

protected:
    ~ThemeSource() = default;
};

class DesktopLook {
public:
    using Listener = std::function<void(vcl::TColorScheme)>;
    explicit DesktopLook(Listener tell) : tell_(std::move(tell)) {}
    ~DesktopLook();
    DesktopLook(const DesktopLook&) = delete;
    DesktopLook& operator=(const DesktopLook&) = delete;

    // Tells the scheme known now, from `theme` (null: none), and asks the
    // portal on the session bus at `busSocket` (none: nothing is asked, and
    // nothing started); then tells each change, from `loop`.
    void Start(vcl::EventLoop& loop, const ThemeSource* theme,
               const std::optional<std::string>& busSocket = dbus::SessionBusSocket());
    void ThemeChanged();
    // Before a first painting: gives the portal what is left of its brief
    // time to answer.
    void AwaitFirstAnswer();

private:
    void Apply();
    void Watch();
    static void Ready(int fd, void* self);

    Listener tell_;
    vcl::EventLoop* loop_ = nullptr;
    const ThemeSource* theme_ = nullptr;
    PortalSettings portal_;
    std::chrono::steady_clock::time_point asked_;
    bool asking_ = false;
    int watchedFd_ = -1;
    unsigned watchedFor_ = 0;
    std::optional<vcl::TColorScheme> told_;
};

// The program's, telling the application; started by the backend once it
// is open.
DesktopLook& TheDesktopLook();

}  // namespace desk
