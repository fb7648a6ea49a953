#include "WaylandBackend.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CairoCanvas.h"
#include "ControlPeers.h"
#include "DesktopColours.h"
#include "Dialogs.h"
#include "FontFallback.h"
#include "FormSurface.h"
#include "LoopSources.h"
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

WaylandBackend* backend = nullptr;

WaylandBackend* B(void* data) { return static_cast<WaylandBackend*>(data); }

int Remaining(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

const wl_registry_listener kRegistryListener = {
    [](void* data, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t version) {
        B(data)->Global(r, name, interface, version);
    },
    [](void* data, wl_registry*, std::uint32_t name) { B(data)->GlobalRemove(name); },
};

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

const wl_keyboard_listener kKeyboardListener = {
    [](void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
        B(data)->Keymap(format, fd, size);
    },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface* s, wl_array*) { B(data)->KeyboardEnter(s); },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface* s) { B(data)->KeyboardLeave(s); },
    [](void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t time, std::uint32_t key, std::uint32_t state) {
        B(data)->Key(key, state, time, serial);
    },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t dep, std::uint32_t lat, std::uint32_t lock,
       std::uint32_t group) { B(data)->Modifiers(dep, lat, lock, group); },
    [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},  // no key repeat
};

const wl_pointer_listener kPointerListener = {
    [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* s, wl_fixed_t x, wl_fixed_t y) {
        B(data)->PointerEnter(serial, s, x, y);
    },
    [](void* data, wl_pointer*, std::uint32_t, wl_surface* s) { B(data)->PointerLeave(s); },
    [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) { B(data)->PointerMotion(x, y); },
    [](void* data, wl_pointer*, std::uint32_t serial, std::uint32_t time, std::uint32_t button, std::uint32_t state) {
        B(data)->PointerButton(button, state, serial, time);
    },
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    nullptr,  // version 8, not bound
};

const xdg_wm_base_listener kWmBaseListener = {
    [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

// Every node sits in a form or a panel.
Node& NodeOf(ControlPeer& parent) {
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
    backend = this;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    displayName_ = name && *name ? name : "wayland-0";
    display_ = wl_display_connect(nullptr);
    if (!display_) return false;
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The globals, then what the outputs and the seat say when bound.
    if (BoundedSync(1000) != Wait::done || !compositor_ || !shm_ || !wmBase_ || BoundedSync(1000) != Wait::done) {
        wl_display_disconnect(display_);
        display_ = nullptr;
        return false;
    }
    return true;
}

void WaylandBackend::Open() {
    if (!limitsProblem_.empty()) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, limitsProblem_.c_str());
        std::exit(1);
    }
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
    unsetenv("XDG_ACTIVATION_TOKEN");
    unsetenv("DESKTOP_STARTUP_ID");
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!xkb_ || wakeFd_ < 0) Lost();
    FollowDesktopColours();
    InstallAccessibility();
}

// ------------------------------------------------------------- the globals

void WaylandBackend::Global(wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t version) {
    const std::string_view i(interface);
    if (i == wl_compositor_interface.name && !compositor_) {
        compositor_ = static_cast<wl_compositor*>(
            wl_registry_bind(r, name, &wl_compositor_interface, std::min<std::uint32_t>(version, 4)));
    } else if (i == wl_shm_interface.name && !shm_) {
        shm_ = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
    } else if (i == wl_seat_interface.name && !seat_) {
        seat_ = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, std::min<std::uint32_t>(version, 5)));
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
        outputs_.push_back({o, name, 1});
    }
}

void WaylandBackend::GlobalRemove(std::uint32_t name) {
    if (name == seatName_ && seat_) {
        SeatCapabilities(0);
        wl_seat_destroy(seat_);
        seat_ = nullptr;
    }
    for (auto it = outputs_.begin(); it != outputs_.end(); ++it)
        if (it->name == name) {
            for (FormSurface* f : forms_) f->OutputLeft(it->output);
            wl_output_destroy(it->output);
            outputs_.erase(it);
            break;
        }
}

void WaylandBackend::OutputScale(wl_output* output, int scale) {
    for (Output& o : outputs_)
        if (o.output == output) o.scale = std::max(1, scale);
    if (!preferred_) {
        int most = 1;
        for (const Output& o : outputs_) most = std::max(most, o.scale);
        density_.scale120 = 120 * most;
    }
    // A window stays on an output whose scale changes: it is drawn anew.
    for (FormSurface* f : forms_) f->OutputsChanged();
}

void WaylandBackend::Preferred(Density d) {
    preferred_ = true;
    density_ = d;
}

void WaylandBackend::Activate(wl_surface* surface) {
    if (activationToken_.empty()) return;
    if (activation_) xdg_activation_v1_activate(activation_, activationToken_.c_str(), surface);
    activationToken_.clear();
}

namespace {
struct TokenRequest {
    WaylandBackend* backend;
    wl_surface* target;
};
const xdg_activation_token_v1_listener kTokenListener = {
    [](void* data, xdg_activation_token_v1* token, const char* text) {
        auto* r = static_cast<TokenRequest*>(data);
        // The window may have gone in the meantime.
        if (r->backend->Shows(r->target)) r->backend->ActivateWith(text, r->target);
        xdg_activation_token_v1_destroy(token);
        delete r;
    },
};
}  // namespace

void WaylandBackend::ActivateFor(wl_surface* target, wl_surface* from, std::uint32_t serial) {
    if (!activation_) return;
    xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(activation_);
    xdg_activation_token_v1_add_listener(token, &kTokenListener, new TokenRequest{this, target});
    if (seat_) xdg_activation_token_v1_set_serial(token, serial, seat_);
    xdg_activation_token_v1_set_surface(token, from);
    xdg_activation_token_v1_commit(token);
}

void WaylandBackend::ActivateWith(const char* token, wl_surface* target) {
    xdg_activation_v1_activate(activation_, token, target);
}

bool WaylandBackend::Shows(const wl_surface* surface) const {
    return std::any_of(forms_.begin(), forms_.end(), [&](const FormSurface* f) { return f->Surface() == surface; });
}

int WaylandBackend::ScaleOf(wl_output* output) const {
    for (const Output& o : outputs_)
        if (o.output == output) return o.scale;
    return 0;
}

// ------------------------------------------------------------------ input

void WaylandBackend::SeatCapabilities(std::uint32_t caps) {
    const bool keyboard = (caps & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool pointer = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
    // Each virtual keyboard comes and goes with its own keymap.
    if (keyboard && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    } else if (!keyboard && keyboard_) {
        DropKeyboard();
    }
    if (pointer && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &kPointerListener, this);
    } else if (!pointer && pointer_) {
        if (wl_pointer_get_version(pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION)
            wl_pointer_release(pointer_);
        else
            wl_pointer_destroy(pointer_);
        pointer_ = nullptr;
        if (FormSurface* f = pointerFocus_) Later([this, f] { if (Alive(f)) f->PointerLeft(); });
        pointerFocus_ = nullptr;
    }
}

void WaylandBackend::DropKeyboard() {
    if (wl_keyboard_get_version(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(keyboard_);
    else
        wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
    if (FormSurface* f = keyFocus_) Later([this, f] { if (Alive(f)) f->KeyboardFocus(false); });
    keyFocus_ = nullptr;
    if (xkbState_) xkb_state_unref(xkbState_);
    if (keymap_) xkb_keymap_unref(keymap_);
    xkbState_ = nullptr;
    keymap_ = nullptr;
}

void WaylandBackend::Keymap(std::uint32_t format, int fd, std::uint32_t size) {
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0) {
        close(fd);
        return;
    }
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED) return;
    // The text may or may not end in a NUL within `size`.
    xkb_keymap* keymap = xkb_keymap_new_from_buffer(xkb_, static_cast<const char*>(map),
                                                     strnlen(static_cast<const char*>(map), size),
                                                     XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(map, size);
    if (!keymap) return;
    if (xkbState_) xkb_state_unref(xkbState_);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    xkbState_ = xkb_state_new(keymap_);
}

FormSurface* WaylandBackend::SurfaceOf(wl_surface* surface) const {
    if (!surface) return nullptr;
    for (FormSurface* f : forms_)
        if (f->Surface() == surface) return f;
    return nullptr;  // a frame's own surface, say
}

void WaylandBackend::KeyboardEnter(wl_surface* surface) {
    keyFocus_ = SurfaceOf(surface);
    if (FormSurface* f = keyFocus_) Later([this, f] { if (Alive(f)) f->KeyboardFocus(true); });
}

void WaylandBackend::KeyboardLeave(wl_surface* surface) {
    FormSurface* f = SurfaceOf(surface);
    if (f == keyFocus_) keyFocus_ = nullptr;
    if (f) Later([this, f] { if (Alive(f)) f->KeyboardFocus(false); });
}

void WaylandBackend::Key(std::uint32_t key, std::uint32_t state, std::uint32_t time, std::uint32_t serial) {
    if (!xkbState_ || !keyFocus_) return;
    const xkb_keycode_t code = key + 8;
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(xkbState_, code);
    const std::uint32_t cp = xkb_state_key_get_utf32(xkbState_, code);
    auto active = [&](const char* mod) {
        return xkb_state_mod_name_is_active(xkbState_, mod, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    const bool shift = active(XKB_MOD_NAME_SHIFT), alt = active(XKB_MOD_NAME_ALT), ctrl = active(XKB_MOD_NAME_CTRL);
    const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    FormSurface* f = keyFocus_;
    KeyNow now = KeyFacts(code, sym, time);
    Later([=, this] {
        if (!Alive(f)) return;
        handlingKey_ = &now;
        f->Key(sym, cp, down, shift, alt, ctrl, serial);
        handlingKey_ = nullptr;
    });
}

WaylandBackend::KeyNow WaylandBackend::KeyFacts(xkb_keycode_t code, xkb_keysym_t sym, std::uint32_t time) const {
    KeyNow k;
    k.keysym = sym;
    k.keycode = code;  // evdev's code + 8, as X numbers keys
    k.timestamp = time;
    // The real modifiers, X's eight, in X's order.
    static const char* const kReal[] = {"Shift", "Lock", "Control", "Mod1", "Mod2", "Mod3", "Mod4", "Mod5"};
    for (unsigned i = 0; i < 8; ++i)
        if (xkb_state_mod_name_is_active(xkbState_, kReal[i], XKB_STATE_MODS_EFFECTIVE) > 0) k.modifiers |= 1u << i;
    char text[64] = {};
    xkb_state_key_get_utf8(xkbState_, code, text, sizeof text);
    const auto first = static_cast<unsigned char>(text[0]);
    if (first >= 0x20 && first != 0x7F) {
        k.text = text;
    } else if (xkb_keysym_get_name(sym, text, sizeof text) > 0) {
        k.text = text;
    }
    return k;
}

void WaylandBackend::Modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                               std::uint32_t group) {
    if (xkbState_) xkb_state_update_mask(xkbState_, depressed, latched, locked, 0, 0, group);
}

void WaylandBackend::PointerEnter(std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    pointerFocus_ = SurfaceOf(surface);
    pointerSerial_ = serial;
    if (pointerFocus_) SetCursor(serial, pointerFocus_->DensityNow().Ceil(), "left_ptr");
    PointerMotion(x, y);
}

void WaylandBackend::ShowCursor(const char* name) {
    if (pointer_ && pointerFocus_) SetCursor(pointerSerial_, pointerFocus_->DensityNow().Ceil(), name);
}

// From the theme's files alone (libwayland-cursor): nothing asks a bus.
void WaylandBackend::SetCursor(std::uint32_t serial, int scale, const char* name) {
    if (scale != cursorScale_ || !cursorTheme_) {
        if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
        const char* theme = std::getenv("XCURSOR_THEME");
        const char* size = std::getenv("XCURSOR_SIZE");
        const int px = size && std::atoi(size) > 0 ? std::atoi(size) : 24;
        cursorTheme_ = wl_cursor_theme_load(theme, px * scale, shm_);
        cursorScale_ = scale;
    }
    wl_cursor* cursor = cursorTheme_ ? wl_cursor_theme_get_cursor(cursorTheme_, name) : nullptr;
    if (!cursor && cursorTheme_) cursor = wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr");
    if (!cursor && cursorTheme_) cursor = wl_cursor_theme_get_cursor(cursorTheme_, "default");
    if (!cursor || cursor->image_count == 0) return;  // no theme here: the compositor's own
    wl_cursor_image* image = cursor->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer) return;
    if (!cursorSurface_) cursorSurface_ = wl_compositor_create_surface(compositor_);
    wl_surface_set_buffer_scale(cursorSurface_, scale);
    wl_surface_attach(cursorSurface_, buffer, 0, 0);
    wl_surface_damage_buffer(cursorSurface_, 0, 0, static_cast<std::int32_t>(image->width),
                             static_cast<std::int32_t>(image->height));
    wl_surface_commit(cursorSurface_);
    wl_pointer_set_cursor(pointer_, serial, cursorSurface_, static_cast<std::int32_t>(image->hotspot_x) / scale,
                          static_cast<std::int32_t>(image->hotspot_y) / scale);
}

void WaylandBackend::PointerLeave(wl_surface* surface) {
    FormSurface* f = SurfaceOf(surface);
    if (f == pointerFocus_) pointerFocus_ = nullptr;
    if (f) Later([this, f] { if (Alive(f)) f->PointerLeft(); });
}

void WaylandBackend::PointerMotion(wl_fixed_t x, wl_fixed_t y) {
    FormSurface* f = pointerFocus_;
    if (!f) return;
    const double fx = wl_fixed_to_double(x), fy = wl_fixed_to_double(y);
    Later([=, this] { if (Alive(f)) f->PointerMoved(fx, fy); });
}

void WaylandBackend::PointerButton(std::uint32_t button, std::uint32_t state, std::uint32_t serial,
                                   std::uint32_t time) {
    FormSurface* f = pointerFocus_;
    if (!f || (button != BTN_LEFT && button != BTN_RIGHT)) return;
    const bool left = button == BTN_LEFT, down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    Later([=, this] { if (Alive(f)) f->PointerButton(left, down, serial, time); });
}

// ------------------------------------------------------------------ peers

TextExtent WaylandBackend::MeasureText(const TFont& font, int designPpi, std::string_view text) {
    return Measure(ResolveFont(font, designPpi, density_.Ppi()), density_.Unit(), text, true);
}

// At the scale its form's surface is drawn at.
TextExtent WaylandBackend::MeasureControlText(const TControl& control, std::string_view text) {
    Density d = density_;
    if (const TForm* form = control.ParentForm())
        if (auto* s = dynamic_cast<FormSurface*>(form->FormPeerPtr())) d = s->DensityNow();
    return Measure(ResolveFont(control.Font(), control.DesignPixelsPerInch(), d.Ppi()), d.Unit(), text, true);
}

std::unique_ptr<vcl::FormPeer> WaylandBackend::CreateFormPeer(TForm& form, vcl::FormPeer* owner) {
    auto peer = std::make_unique<FormSurface>(form, dynamic_cast<FormSurface*>(owner));
    forms_.push_back(peer.get());
    return peer;
}

void WaylandBackend::Forget(FormSurface* surface) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), surface), forms_.end());
    Hidden(surface);
}

// Its surface is gone: the leave events that follow name no surface.
void WaylandBackend::Hidden(FormSurface* surface) {
    if (keyFocus_ == surface) keyFocus_ = nullptr;
    if (pointerFocus_ == surface) pointerFocus_ = nullptr;
}

bool WaylandBackend::Alive(const FormSurface* surface) const {
    return std::find(forms_.begin(), forms_.end(), surface) != forms_.end();
}

std::unique_ptr<ControlPeer> WaylandBackend::CreateLabelPeer(TLabel& label, ControlPeer& parent) {
    return std::make_unique<LabelPeer>(label, NodeOf(parent));
}

std::unique_ptr<ControlPeer> WaylandBackend::CreateButtonPeer(TButton& button, ControlPeer& parent) {
    return std::make_unique<ButtonPeer>(button, NodeOf(parent));
}

std::unique_ptr<ControlPeer> WaylandBackend::CreatePanelPeer(TPanel& panel, ControlPeer& parent) {
    return std::make_unique<PanelPeer>(panel, NodeOf(parent));
}

std::unique_ptr<ControlPeer> WaylandBackend::CreateImagePeer(TImage& image, ControlPeer& parent) {
    return std::make_unique<ImagePeer>(image, NodeOf(parent));
}

void WaylandBackend::ShowErrorBox(const std::string& title, const std::string& text) { ShowErrorForm(title, text); }

std::span<const unsigned char> WaylandBackend::PictureResource(std::string_view name) { return res::Find(name); }

// ------------------------------------------------------------------- loop

void WaylandBackend::Lost() {
    std::fprintf(stderr, "%s: lost the connection to display \"%s\"\n", program_invocation_short_name,
                 displayName_.c_str());
    std::fflush(stderr);
    _exit(1);
}

WaylandBackend::Wait WaylandBackend::Flush(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (wl_display_flush(display_) < 0) {
        if (errno != EAGAIN) return Wait::broken;
        // The socket is full: wait for room, not spin.
        pollfd p{wl_display_get_fd(display_), POLLOUT, 0};
        const int r = poll(&p, 1, timeoutMs < 0 ? -1 : Remaining(deadline));
        if (r < 0 && errno != EINTR) return Wait::broken;
        if (r == 0) return Wait::timedOut;
        if (p.revents & (POLLERR | POLLHUP)) return Wait::broken;
    }
    return Wait::done;
}

WaylandBackend::Wait WaylandBackend::DispatchUntil(const bool& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done) {
        while (wl_display_prepare_read(display_) != 0)
            if (wl_display_dispatch_pending(display_) < 0) return Wait::broken;
        if (done) {
            wl_display_cancel_read(display_);
            break;
        }
        if (const Wait w = Flush(Remaining(deadline)); w != Wait::done) {
            wl_display_cancel_read(display_);
            return w;
        }
        pollfd p{wl_display_get_fd(display_), POLLIN, 0};
        const int r = poll(&p, 1, Remaining(deadline));
        if (r <= 0) {
            wl_display_cancel_read(display_);
            if (r < 0 && errno == EINTR) continue;
            return r == 0 ? Wait::timedOut : Wait::broken;
        }
        if (wl_display_read_events(display_) < 0) return Wait::broken;
        if (wl_display_dispatch_pending(display_) < 0) return Wait::broken;
    }
    return Wait::done;
}

WaylandBackend::Wait WaylandBackend::BoundedSync(int timeoutMs) {
    static const wl_callback_listener listener = {
        [](void* data, wl_callback* cb, std::uint32_t) {
            *static_cast<bool*>(data) = true;
            wl_callback_destroy(cb);
        },
    };
    // On the heap: an answer that comes after the time-out still has
    // somewhere to go, and the flag is left to it.
    auto* done = new bool(false);
    wl_callback* cb = wl_display_sync(display_);
    wl_callback_add_listener(cb, &listener, done);
    const Wait w = DispatchUntil(*done, timeoutMs);
    if (*done) delete done;
    return w;
}

void WaylandBackend::RunLater() {
    // Each action may run a nested loop, which runs the rest: take one at
    // a time.
    while (!later_.empty()) {
        std::function<void()> action = std::move(later_.front());
        later_.pop_front();
        try {
            action();
        } catch (const std::exception& e) {
            Application->ShowException(e.what());
        } catch (...) {
            Application->ShowException("Unknown error");
        }
    }
    for (FormSurface* f : forms_) f->PaintIfDirty();
}

void WaylandBackend::WaitAndDispatch() {
    if (!later_.empty()) {
        RunLater();
        if (Flush(-1) != Wait::done) Lost();
        return;
    }
    // The other sources' checks, before the sleep; what they asked for is
    // done first.
    std::vector<pollfd> p = {{wl_display_get_fd(display_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const int timeout = Sources().Prepare(p);
    if (!later_.empty()) return;
    for (FormSurface* f : forms_) f->PaintIfDirty();
    while (wl_display_prepare_read(display_) != 0)
        if (wl_display_dispatch_pending(display_) < 0) Lost();
    if (Flush(-1) != Wait::done) {
        wl_display_cancel_read(display_);
        Lost();
    }
    // Asleep until the compositor, Wake or another source says something:
    // no time-out unless a source has one.
    int r;
    do r = poll(p.data(), p.size(), timeout);
    while (r < 0 && errno == EINTR);
    if (r < 0) {
        wl_display_cancel_read(display_);
        Lost();
    }
    if (p[0].revents) {
        if (wl_display_read_events(display_) < 0) Lost();
    } else {
        wl_display_cancel_read(display_);
    }
    if (p[1].revents & POLLIN) {
        std::uint64_t n;
        [[maybe_unused]] const ssize_t got = read(wakeFd_, &n, sizeof n);
    }
    if (wl_display_dispatch_pending(display_) < 0) Lost();
    Sources().Dispatch(p, 2);
    RunLater();
    if (Flush(-1) != Wait::done) Lost();
}

void WaylandBackend::Wake() {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t put = write(wakeFd_, &one, sizeof one);
}

}  // namespace vcl::wl

extern "C" __attribute__((visibility("default"))) vcl::Backend* yeartally_wayland_backend(int abi) {
    if (abi != YT_WAYLAND_MODULE_ABI) return nullptr;
    auto backend = std::make_unique<vcl::wl::WaylandBackend>();
    // Before the connection and fontconfig, which need both; told at Open.
    backend->SetLimitsProblem(rtl::FitResourceLimits());
    if (!backend->Connect()) return nullptr;
    return backend.release();
}
