/*
 * Creates the Wayland backend, connects it and learns the compositor's globals, then, at Open,
 * prepares the process and the loop's wake-up and installs the desktop look and accessibility on
 * the backend's loop. Connect must come first: it sets the single `backend` that Wl() returns, and
 * binds the globals through the registry listener over two bounded round trips. The backend keeps
 * each bound output with its integer scale, and these set the default density until a compositor
 * has preferred one. `forms_` lists the live form surfaces, which hear of output and scale changes
 * and are dropped from key and pointer focus when they are hidden or forgotten.
 */
#include "WaylandBackend.h"

#include <sys/eventfd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "CairoCanvas.h"
#include "ControlPeers.h"
#include "DesktopLook.h"
#include "Dialogs.h"
#include "FontFallback.h"
#include "FormSurface.h"
#include "Keyboard.h"
#include "Forms.h"
#include "Module.h"
#include "ProcessLimits.h"
#include "WaylandA11y.h"
#include "Resources.h"
#include "fractional-scale-v1-client-protocol.h"
#include "gtk-shell-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace vcl::wl {
namespace {

// The one backend: set by Connect and cleared by its destructor. Wl() dereferences it unchecked,
// so it may only be used after Connect.
WaylandBackend* backend = nullptr;

// Every listener here is added with the backend as its data.
WaylandBackend* B(void* data) { return static_cast<WaylandBackend*>(data); }

const wl_registry_listener kRegistryListener = {
    [](void* data, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t version) {
        B(data)->Global(r, name, interface, version);
    },
    [](void* data, wl_registry*, std::uint32_t name) { B(data)->GlobalRemove(name); },
};

// Only the scale event is used. The last two entries are version 4 events, which are never sent
// because outputs are bound at version 2 at most.
const wl_output_listener kOutputListener = {
    [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*,
       const char*, std::int32_t) {},
    [](void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {},
    [](void*, wl_output*) {},
    [](void* data, wl_output* o, std::int32_t factor) { B(data)->OutputScale(o, factor); },
    nullptr, nullptr,  // names: version 4, not bound
};

const wl_seat_listener kSeatListener = {
    [](void* data, wl_seat*, std::uint32_t caps) { B(data)->SeatCapabilities(caps); },
    [](void*, wl_seat*, const char*) {},
};


// Answers the compositor's pings, so the client does not look unresponsive.
const xdg_wm_base_listener kWmBaseListener = {
    [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

// Every node sits in a form or a panel.
Node& NodeOf(ControlPeer& parent) {
    // Only forms and panels have Node peers; any other parent ends the program rather than leaving
    // a peer with nowhere to sit.
    if (auto* n = dynamic_cast<Node*>(&parent)) return *n;
    std::fprintf(stderr, "%s: a control cannot hold controls here\n", program_invocation_short_name);
    std::abort();
}

}  // namespace

WaylandBackend& Wl() { return *backend; }
WaylandBackend* WlOrNull() { return backend; }

WaylandBackend::~WaylandBackend() {
    // Forms may outlive the backend at exit; the process ends anyway, and
    // the compositor cleans up after a closed connection.
    if (backend == this) backend = nullptr;
}

bool WaylandBackend::Connect() {
    // Set before connecting, so the destructor clears it even when the connection fails.
    backend = this;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    // An unset or empty WAYLAND_DISPLAY means libwayland's default socket, which
    // wl_display_connect(nullptr) also uses.
    displayName_ = name && *name ? name : "wayland-0";
    display_ = wl_display_connect(nullptr);
    if (!display_) return false;
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The globals, then what the outputs and the seat say when bound.
    if (BoundedSync(1000) != Wait::done || !compositor_ || !shm_ || !wmBase_ || BoundedSync(1000) != Wait::done) {
        // The first sync gets the globals and the second gets what the bound outputs and seat then
        // report. A timeout, a break, or a missing compositor, shm or xdg_wm_base leaves the
        // backend unconnected.
        wl_display_disconnect(display_);
        display_ = nullptr;
        return false;
    }
    return true;
}

void WaylandBackend::Open() {
    // The limits were checked before connecting but are reported only here, once a program is
    // really opening the backend.
    if (!limitsProblem_.empty()) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, limitsProblem_.c_str());
        std::exit(1);
    }
    // Regular and bold both need a font.
    for (bool bold : {false, true})
        if (!fonts::AnyUsableFont(bold)) {
            std::fprintf(stderr, "%s: no usable font: %s\n", program_invocation_short_name,
                         fonts::NoFontReason(bold).c_str());
            std::exit(1);
        }
    // A write to a compositor that has gone away must come back as an
    // error, not kill the program.
    std::signal(SIGPIPE, SIG_IGN);
    // The launcher's token is the program's alone, as DESKTOP_STARTUP_ID is
    // on X11: nothing it starts may use it again.
    if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN")) activationToken_ = token;
    // Both are cleared even when unset, so no child inherits either token.
    unsetenv("XDG_ACTIVATION_TOKEN");
    unsetenv("DESKTOP_STARTUP_ID");
    // A nonblocking eventfd that Wake writes. Failing to make one ends the program like a lost
    // compositor.
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) Lost();
    // Only the portal says what the desktop looks like here: there is no
    // XSETTINGS.
    desk::TheDesktopLook().Start(sources_, nullptr);
    InstallAccessibility(sources_);
}

// ------------------------------------------------------------- the globals

void WaylandBackend::Global(wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t version) {
    const std::string_view i(interface);
    // The first announcement of each single global wins and later ones are ignored. Versions are
    // capped (compositor 4, seat 5, wm_base 5, output 2) to match the listeners built here.
    if (i == wl_compositor_interface.name && !compositor_) {
        compositor_ = static_cast<wl_compositor*>(
            wl_registry_bind(r, name, &wl_compositor_interface, std::min<std::uint32_t>(version, 4)));
    } else if (i == wl_shm_interface.name && !shm_) {
        shm_ = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
    } else if (i == wl_seat_interface.name && !seat_) {
        seat_ = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, std::min<std::uint32_t>(version, 5)));
        // Kept so GlobalRemove can tell that the seat went away.
        seatName_ = name;
        wl_seat_add_listener(seat_, &kSeatListener, this);
    } else if (i == wp_viewporter_interface.name && !viewporter_) {
        viewporter_ = static_cast<wp_viewporter*>(wl_registry_bind(r, name, &wp_viewporter_interface, 1));
    } else if (i == wp_fractional_scale_manager_v1_interface.name && !fractionalScale_) {
        fractionalScale_ = static_cast<wp_fractional_scale_manager_v1*>(
            wl_registry_bind(r, name, &wp_fractional_scale_manager_v1_interface, 1));
    } else if (i == xdg_wm_base_interface.name && !wmBase_) {
        wmBase_ = static_cast<xdg_wm_base*>(wl_registry_bind(r, name, &xdg_wm_base_interface, std::min<std::uint32_t>(version, 5)));
        xdg_wm_base_add_listener(wmBase_, &kWmBaseListener, this);
    } else if (i == zxdg_decoration_manager_v1_interface.name && !decorationManager_) {
        decorationManager_ = static_cast<zxdg_decoration_manager_v1*>(
            wl_registry_bind(r, name, &zxdg_decoration_manager_v1_interface, 1));
    } else if (i == gtk_shell1_interface.name && !gtkShell_) {
        gtkShell_ = static_cast<gtk_shell1*>(wl_registry_bind(r, name, &gtk_shell1_interface, 1));
    } else if (i == xdg_activation_v1_interface.name && !activation_) {
        activation_ = static_cast<xdg_activation_v1*>(wl_registry_bind(r, name, &xdg_activation_v1_interface, 1));
    } else if (i == wl_output_interface.name) {
        auto* o = static_cast<wl_output*>(wl_registry_bind(r, name, &wl_output_interface, std::min<std::uint32_t>(version, 2)));
        wl_output_add_listener(o, &kOutputListener, this);
        // Each output starts at scale 1 until its scale event arrives.
        outputs_.push_back({o, name, 1});
    }
}

void WaylandBackend::GlobalRemove(std::uint32_t name) {
    if (name == seatName_ && seat_) {
        // Releases the keyboard and pointer before their seat is destroyed.
        SeatCapabilities(0);
        wl_seat_destroy(seat_);
        seat_ = nullptr;
    }
    for (auto it = outputs_.begin(); it != outputs_.end(); ++it)
        if (it->name == name) {
            // The forms hear of the output while its proxy still exists.
            for (FormSurface* f : forms_) f->OutputLeft(it->output);
            wl_output_destroy(it->output);
            outputs_.erase(it);
            break;
        }
}

void WaylandBackend::OutputScale(wl_output* output, int scale) {
    for (Output& o : outputs_)
        if (o.output == output) o.scale = std::max(1, scale);
    // Until a preference arrives, the default follows the largest output: outputs at 1 and 2 give
    // scale120 = 240.
    if (!preferred_) {
        int most = 1;
        for (const Output& o : outputs_) most = std::max(most, o.scale);
        density_.scale120 = 120 * most;
    }
    // A window stays on an output whose scale changes: it is drawn anew.
    for (FormSurface* f : forms_) f->OutputsChanged();
}

void WaylandBackend::Preferred(Density d) {
    // From now on, output scales no longer change the default.
    preferred_ = true;
    density_ = d;
}

int WaylandBackend::ScaleOf(wl_output* output) const {
    for (const Output& o : outputs_)
        if (o.output == output) return o.scale;
    // 0 for an output that is not, or no longer, bound.
    return 0;
}

// ------------------------------------------------------------------ peers

TextExtent WaylandBackend::MeasureText(const TFont& font, int designPpi, std::string_view text) {
    return Measure(ResolveFont(font, designPpi, density_.Ppi()), density_.Unit(), text, true);
}

// At the scale its form's surface is drawn at.
TextExtent WaylandBackend::MeasureControlText(const TControl& control, std::string_view text) {
    // A form's surface can run at another density. At scale120 180, Unit is 1 and Ppi is
    // (96*180+60)/120 = 144.
    Density d = density_;
    if (const TForm* form = control.ParentForm())
        if (auto* s = dynamic_cast<FormSurface*>(form->FormPeerPtr())) d = s->DensityNow();
    return Measure(ResolveFont(control.Font(), control.DesignPixelsPerInch(), d.Ppi()), d.Unit(), text, true);
}

std::unique_ptr<vcl::FormPeer> WaylandBackend::CreateFormPeer(TForm& form, vcl::FormPeer* owner) {
    // An owner that is not a FormSurface becomes no owner.
    auto peer = std::make_unique<FormSurface>(form, dynamic_cast<FormSurface*>(owner));
    // Listed until Forget removes it.
    forms_.push_back(peer.get());
    return peer;
}

void WaylandBackend::Forget(FormSurface* surface) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), surface), forms_.end());
    Hidden(surface);
}

// Its surface is gone: the leave events that follow name no surface.
void WaylandBackend::Hidden(FormSurface* surface) {
    // The focus pointers are cleared so later leave events do not reach a gone surface.
    if (keyFocus_ == surface) keyFocus_ = nullptr;
    if (pointerFocus_ == surface) pointerFocus_ = nullptr;
}

bool WaylandBackend::Alive(const FormSurface* surface) const {
    return std::find(forms_.begin(), forms_.end(), surface) != forms_.end();
}

std::unique_ptr<ControlPeer> WaylandBackend::CreatePeer(TControl& control, ControlPeer& parent) {
    return std::make_unique<PaintedPeer>(control, NodeOf(parent));
}

void WaylandBackend::ShowErrorBox(const std::string& title, const std::string& text) { ShowErrorForm(title, text); }

std::span<const unsigned char> WaylandBackend::PictureResource(std::string_view name) { return res::Find(name); }

}  // namespace vcl::wl

// Returns null on an ABI mismatch or when no compositor answers. The caller owns the backend only
// on success.
extern "C" __attribute__((visibility("default"))) vcl::Backend* yeartally_wayland_backend(int abi) {
    if (abi != YT_WAYLAND_MODULE_ABI) return nullptr;
    auto backend = std::make_unique<vcl::wl::WaylandBackend>();
    // Before the connection and fontconfig, which need both; told at Open.
    backend->SetLimitsProblem(rtl::FitResourceLimits());
    // On failure the unique_ptr destroys the backend, and its destructor clears the global.
    if (!backend->Connect()) return nullptr;
    return backend.release();
}
