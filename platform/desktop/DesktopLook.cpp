#include "DesktopLook.h"

#include <algorithm>
#include <cctype>

#include "Forms.h"

namespace desk {
namespace {

// How long the first painting may wait for the portal: enough for a
// running one to answer, far less than one started on demand takes
// (about half a second), which repaints when it answers.
constexpr auto kPortalWait = std::chrono::milliseconds(50);

}  // namespace

vcl::TColorScheme DesktopColorScheme(std::optional<unsigned> portalColorScheme,
                                     std::optional<unsigned> portalContrast, std::string_view themeName) {
    using vcl::TColorScheme;
    auto endsWithDark = [&] {
        constexpr std::string_view suffix = "-dark";
        if (themeName.size() < suffix.size()) return false;
        const std::string_view end = themeName.substr(themeName.size() - suffix.size());
        return std::equal(end.begin(), end.end(), suffix.begin(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    const bool inverse = themeName == "HighContrastInverse";
    bool dark = inverse || endsWithDark();
    bool high = inverse || themeName == "HighContrast";
    if (portalColorScheme == 1u) dark = true;
    else if (portalColorScheme == 2u) dark = false;
    if (portalContrast == 1u) high = true;
    if (high) return dark ? TColorScheme::HighContrastDark : TColorScheme::HighContrast;
    return dark ? TColorScheme::Dark : TColorScheme::Light;
}

DesktopLook::~DesktopLook() {
    if (loop_ && watchedFd_ >= 0) loop_->UnwatchFd(watchedFd_);
}

void DesktopLook::Start(vcl::EventLoop& loop, const ThemeSource* theme, const std::optional<std::string>& busSocket) {
    loop_ = &loop;
    theme_ = theme;
    if (busSocket && portal_.Start(*busSocket)) {
        asking_ = true;
        asked_ = std::chrono::steady_clock::now();
        Watch();
    }
    Apply();
}

void DesktopLook::ThemeChanged() { Apply(); }

void DesktopLook::AwaitFirstAnswer() {
    if (!asking_) return;
    if (portal_.AwaitAnswer(asked_ + kPortalWait)) Apply();
    Watch();
}

void DesktopLook::Apply() {
    const Appearance& a = portal_.Now();
    const vcl::TColorScheme scheme = DesktopColorScheme(a.colorScheme, a.contrast, theme_ ? theme_->ThemeName() : "");
    if (told_ == scheme) return;
    told_ = scheme;
    tell_(scheme);
}

// Listens to the portal's socket for as long as it is open, for writing
// too while output waits.
void DesktopLook::Watch() {
    const int fd = portal_.Open() ? portal_.Fd() : -1;
    const unsigned want =
        fd < 0 ? 0 : vcl::EventLoop::kReadable | (portal_.Writing() ? vcl::EventLoop::kWritable : 0u);
    if (fd == watchedFd_ && want == watchedFor_) return;
    if (watchedFd_ >= 0) loop_->UnwatchFd(watchedFd_);
    watchedFd_ = fd;
    watchedFor_ = want;
    if (fd >= 0) loop_->WatchFd(fd, want, Ready, this);
}

void DesktopLook::Ready(int, void* self) {
    auto* look = static_cast<DesktopLook*>(self);
    if (look->portal_.Ready()) look->Apply();
    look->Watch();
}

DesktopLook& TheDesktopLook() {
    // Never destroyed: the loop it watches from may go first at exit.
    static auto* look = new DesktopLook([](vcl::TColorScheme s) { vcl::Application->SetColorScheme(s); });
    return *look;
}

}  // namespace desk
