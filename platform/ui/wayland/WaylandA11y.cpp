#include "WaylandA11y.h"

#include <poll.h>
#include <wayland-version.h>

#include "Bridge.h"
#include "FormSurface.h"
#include "Forms.h"
#include "LoopSources.h"
#include "WaylandBackend.h"

namespace vcl::wl {
namespace {

class Native final : public a11y::Native {
public:
    const char* ToolkitName() override { return "Wayland"; }
    const char* ToolkitVersion() override { return WAYLAND_VERSION; }

    // A Wayland client never learns where its windows are, nor their
    // frames: each window's client area is reported at the screen's
    // origin, so that what is within a window (where a screen reader
    // points or highlights) is right in window coordinates, and desktop
    // coordinates equal them. The outer bounds are the client area.
    a11y::Rect ClientArea(const TForm& form) override {
        auto* s = dynamic_cast<FormSurface*>(form.FormPeerPtr());
        if (!s || !s->Surface()) return {};
        return {0, 0, form.ClientWidth(), form.ClientHeight()};
    }
    a11y::Rect OuterBounds(const TForm& form) override { return ClientArea(form); }
    // Only X has a root window to announce a bus on.
    std::string RootAccessibilityBus() override { return {}; }

    bool CurrentKey(bool press, a11y::KeyEvent& e) override {
        const WaylandBackend::KeyNow* k = Wl().HandlingKey();
        if (!k) return false;
        e.press = press;
        e.keysym = k->keysym;
        e.keycode = k->keycode;
        e.modifiers = k->modifiers;
        e.timestamp = k->timestamp;
        e.text = k->text.c_str();
        return true;
    }

    void AddCheck(a11y::Callback cb, void* data) override { Sources().AddCheck(cb, data); }
    void RemoveCheck(a11y::Callback cb, void* data) override { Sources().RemoveCheck(cb, data); }
    void WatchFd(int fd, unsigned events, a11y::FdCallback cb, void* data) override {
        short when = 0;
        if (events & a11y::kReadable) when |= POLLIN;
        if (events & a11y::kWritable) when |= POLLOUT;
        if (events & a11y::kUrgent) when |= POLLPRI;
        Sources().WatchFd(fd, when, cb, data);
    }
    void UnwatchFd(int fd) override { Sources().UnwatchFd(fd); }
    void AddTimeout(double s, a11y::Callback cb, void* data) override { Sources().AddTimeout(s, cb, data); }
    void RemoveTimeout(a11y::Callback cb, void* data) override { Sources().RemoveTimeout(cb, data); }
};

}  // namespace

// Never destroyed: forms are freed after static objects made later than
// the application, and the core may tell the bridge as they go.
void InstallAccessibility() {
    static auto* bridge = new a11y::Bridge(*new Native);
    bridge->Install();
}

}  // namespace vcl::wl
