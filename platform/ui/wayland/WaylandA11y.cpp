#include "WaylandA11y.h"

#include <wayland-version.h>

#include "Bridge.h"
#include "FormSurface.h"
#include "Forms.h"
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
};

}  // namespace

// Never destroyed, as the bridge is.
void InstallAccessibility(EventLoop& loop) { a11y::InstallBridge(*new Native, loop); }

}  // namespace vcl::wl
