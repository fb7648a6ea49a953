// The seat's input: the keyboard and the pointer as they come and go, the
// keys read through the keymap, the cursor, and each event handed to the
// surface it is on, outside the listeners.
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <cstdlib>

#include "FormSurface.h"
#include "WaylandBackend.h"

namespace vcl::wl {
namespace {

// Every listener is registered with the backend itself as its user data, which this casts back.
WaylandBackend* B(void* data) { return static_cast<WaylandBackend*>(data); }

}  // namespace

// Entries follow wl_keyboard_listener's order: keymap, enter, leave, key, modifiers, repeat info.
// Each runs inside libwayland's dispatch.
const wl_keyboard_listener WaylandBackend::kKeyboardListener = {
    [](void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
        B(data)->Keymap(format, fd, size);
    },
    [](void* data, wl_keyboard*, std::uint32_t serial, wl_surface* s, wl_array*) { B(data)->KeyboardEnter(s, serial); },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface* s) { B(data)->KeyboardLeave(s); },
    [](void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t time, std::uint32_t key, std::uint32_t state) {
        B(data)->Key(key, state, time, serial);
    },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t dep, std::uint32_t lat, std::uint32_t lock,
       std::uint32_t group) { B(data)->Modifiers(dep, lat, lock, group); },
    [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},  // no key repeat
};

// Only enter, leave, motion and button are forwarded, and the remaining events are accepted and
// ignored.
const wl_pointer_listener WaylandBackend::kPointerListener = {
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

// Each device is created when its bit appears and released when its bit goes. Because of this, a
// repeated capabilities event adds no second listener.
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
        // Older versions have no release request, so only the client proxy is destroyed.
        if (wl_pointer_get_version(pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION)
            wl_pointer_release(pointer_);
        else
            wl_pointer_destroy(pointer_);
        pointer_ = nullptr;
        // The form hears of the loss through the queue, not inside the listener, and Alive skips a
        // form destroyed before the action runs.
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
    if (FormSurface* f = keyFocus_) Later([this, f] { if (Alive(f)) f->KeyboardFocus(false, 0); });
    keyFocus_ = nullptr;
    // The keymap belonged to this keyboard, and the next keyboard sends its own.
    keys_.Forget();
}

void WaylandBackend::Keymap(std::uint32_t format, int fd, std::uint32_t size) {
    // Any other format has its descriptor closed here, since nothing else takes it.
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    // SetKeymap takes over fd and closes it.
    keys_.SetKeymap(fd, size);
}

// A linear search over the backend's forms. A surface that is no form's gets no focus and no
// events.
FormSurface* WaylandBackend::SurfaceOf(wl_surface* surface) const {
    if (!surface) return nullptr;
    for (FormSurface* f : forms_)
        if (f->Surface() == surface) return f;
    return nullptr;  // a frame's own surface, say
}

void WaylandBackend::KeyboardEnter(wl_surface* surface, std::uint32_t serial) {
    // This is assigned even when null, so entering a surface that is not a form clears keyboard
    // focus.
    keyFocus_ = SurfaceOf(surface);
    if (FormSurface* f = keyFocus_) Later([this, f, serial] { if (Alive(f)) f->KeyboardFocus(true, serial); });
}

void WaylandBackend::KeyboardLeave(wl_surface* surface) {
    FormSurface* f = SurfaceOf(surface);
    // Focus clears only if this surface held it, yet the form is told either way.
    if (f == keyFocus_) keyFocus_ = nullptr;
    if (f) Later([this, f] { if (Alive(f)) f->KeyboardFocus(false, 0); });
}

void WaylandBackend::Key(std::uint32_t key, std::uint32_t state, std::uint32_t time, std::uint32_t serial) {
    Keyboard::Key k;
    // A key with no focused form, or without a usable keymap, is dropped. Translate compiles the
    // keymap on the first key.
    if (!keyFocus_ || !keys_.Translate(key, k)) return;
    const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    FormSurface* f = keyFocus_;
    KeyNow now{k.sym, k.code, k.xModifiers, time, k.text};
    Later([=, this] {
        if (!Alive(f)) return;
        // Points at the closure's own copy of now, which exposes the key's code, X mask, time and
        // text only for the duration of f->Key.
        handlingKey_ = &now;
        f->Key(k.sym, k.codepoint, down, k.shift, k.alt, k.ctrl, serial);
        handlingKey_ = nullptr;
    });
}

void WaylandBackend::Modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                               std::uint32_t group) {
    // Stored even before a keymap exists, so a state compiled later starts from them.
    keys_.Modifiers(depressed, latched, locked, group);
}

void WaylandBackend::PointerEnter(std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    pointerFocus_ = SurfaceOf(surface);
    // Kept so that ShowCursor can set a cursor later with the serial of the latest enter.
    pointerSerial_ = serial;
    // The cursor scale is the form's density rounded up, so 1.5 gives 2.
    if (pointerFocus_) SetCursor(serial, pointerFocus_->DensityNow().Ceil(), "left_ptr");
    // The enter position is delivered as a first motion.
    PointerMotion(x, y);
}

void WaylandBackend::ShowCursor(const char* name) {
    // Does nothing without a pointer device or a form under the pointer.
    if (pointer_ && pointerFocus_) SetCursor(pointerSerial_, pointerFocus_->DensityNow().Ceil(), name);
}

// From the theme's files alone (libwayland-cursor): nothing asks a bus.
void WaylandBackend::SetCursor(std::uint32_t serial, int scale, const char* name) {
    // The theme is reloaded only when the scale changes or when no theme is loaded.
    if (scale != cursorScale_ || !cursorTheme_) {
        if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
        const char* theme = std::getenv("XCURSOR_THEME");
        const char* size = std::getenv("XCURSOR_SIZE");
        // A missing, zero, negative or non-numeric XCURSOR_SIZE falls back to 24. For example, a
        // size of 32 at scale 2 loads 64-pixel images.
        const int px = size && std::atoi(size) > 0 ? std::atoi(size) : 24;
        cursorTheme_ = wl_cursor_theme_load(theme, px * scale, shm_);
        cursorScale_ = scale;
    }
    wl_cursor* cursor = cursorTheme_ ? wl_cursor_theme_get_cursor(cursorTheme_, name) : nullptr;
    // An unknown name falls back to left_ptr, then to default.
    if (!cursor && cursorTheme_) cursor = wl_cursor_theme_get_cursor(cursorTheme_, "left_ptr");
    if (!cursor && cursorTheme_) cursor = wl_cursor_theme_get_cursor(cursorTheme_, "default");
    if (!cursor || cursor->image_count == 0) return;  // no theme here: the compositor's own
    wl_cursor_image* image = cursor->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer) return;
    // One cursor surface is created on first use and reused for every cursor after that.
    if (!cursorSurface_) cursorSurface_ = wl_compositor_create_surface(compositor_);
    // The image is scale times larger, so declaring the scale gives it its logical size.
    wl_surface_set_buffer_scale(cursorSurface_, scale);
    wl_surface_attach(cursorSurface_, buffer, 0, 0);
    wl_surface_damage_buffer(cursorSurface_, 0, 0, static_cast<std::int32_t>(image->width),
                             static_cast<std::int32_t>(image->height));
    wl_surface_commit(cursorSurface_);
    // The hotspot is given in surface coordinates, so a hotspot of (8,8) at scale 2 becomes (4,4).
    wl_pointer_set_cursor(pointer_, serial, cursorSurface_, static_cast<std::int32_t>(image->hotspot_x) / scale,
                          static_cast<std::int32_t>(image->hotspot_y) / scale);
}

void WaylandBackend::PointerLeave(wl_surface* surface) {
    FormSurface* f = SurfaceOf(surface);
    if (f == pointerFocus_) pointerFocus_ = nullptr;
    // As with the keyboard, only the focused surface clears focus, but any form left is told.
    if (f) Later([this, f] { if (Alive(f)) f->PointerLeft(); });
}

void WaylandBackend::PointerMotion(wl_fixed_t x, wl_fixed_t y) {
    FormSurface* f = pointerFocus_;
    if (!f) return;
    const double fx = wl_fixed_to_double(x), fy = wl_fixed_to_double(y);
    // Converted from fixed point here, so the queued action carries plain doubles.
    Later([=, this] { if (Alive(f)) f->PointerMoved(fx, fy); });
}

void WaylandBackend::PointerButton(std::uint32_t button, std::uint32_t state, std::uint32_t serial,
                                   std::uint32_t time) {
    FormSurface* f = pointerFocus_;
    // Only left and right buttons reach a form. Other buttons, and presses with no form under the
    // pointer, are dropped.
    if (!f || (button != BTN_LEFT && button != BTN_RIGHT)) return;
    const bool left = button == BTN_LEFT, down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    // The press serial travels with the event, and Carry uses it for move, resize and menu
    // requests.
    Later([=, this] { if (Alive(f)) f->PointerButton(left, down, serial, time); });
}
}  // namespace vcl::wl
