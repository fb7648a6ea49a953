// The class library on Wayland: libwayland-client with xdg-shell, the
// frame drawn by the compositor where it offers to (xdg-decoration) and by
// the core elsewhere, xkbcommon for keys and cairo for drawing. A shared module of its own,
// loaded only when the program runs under a compositor; its references to
// the core are resolved from the program. The rooms:
//   WaylandBackend  the connection, the globals, the factory of peers
//   Loop            the event loop and its wake-up, bounded round trips
//   LoopSources     what else the loop waits on, for the core (EventLoop.h)
//   FormSurface     a form's surface: buffers, painting, and the pointer
//                   and keys handed to its frame and controls
//   Toplevel        its xdg-shell role
//   Seat            the keyboard and the pointer, the cursor
//   Keyboard        the keymap and the modifiers' state
//   ControlPeers    the peers of the other controls
//   CairoCanvas     the core's canvas on cairo, and the fonts
#pragma once

#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Backend.h"
#include "Keyboard.h"
#include "LoopSources.h"

struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct gtk_shell1;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;
struct xdg_activation_v1;

namespace vcl::wl {

class FormSurface;

struct Output {
    wl_output* output = nullptr;
    std::uint32_t name = 0;
    int scale = 1;
};

// A surface's scale in 120ths, as fractional scale gives it (120 times the
// output's integer scale otherwise). At a whole scale the core lays out in
// logical pixels, each `Unit` device pixels, as before. At a fractional one
// it lays out in device pixels, as the Windows build does at 96 x scale
// dpi: the TextHeight rule scales the form, its one-pixel lines are one
// device pixel, and the surface is the device size over the scale, rounded
// up (the buffer then the protocol's rounding of that, a pixel more at
// most, filled with the form's colour).
struct Density {
    int scale120 = 120;
    bool Fractional() const { return scale120 % 120 != 0; }
    // Device pixels to one of the core's.
    int Unit() const { return Fractional() ? 1 : scale120 / 120; }
    int Ppi() const { return (96 * scale120 + 60) / 120; }
    // The whole scale at or above it, for what only takes whole ones.
    int Ceil() const { return (scale120 + 119) / 120; }
    // The logical pixels that hold `units` of the core's.
    int Logical(int units) const { return Fractional() ? (units * 120 + scale120 - 1) / scale120 : units; }
    // Device pixels of a logical length, rounded half away from zero.
    int Device(int logical) const { return (logical * scale120 + 60) / 120; }
    // The core's pixels of a logical length or position.
    int Units(int logical) const { return Fractional() ? Device(logical) : logical; }
    double Units(double logical) const { return Fractional() ? logical * scale120 / 120.0 : logical; }
    bool operator==(const Density&) const = default;
};

class WaylandBackend : public Backend {
public:
    ~WaylandBackend() override;
    // Connects and learns the globals; false when no compositor answers.
    bool Connect();
    void SetLimitsProblem(std::string why) { limitsProblem_ = std::move(why); }

    void Open() override;
    int ScreenPixelsPerInch() override { return density_.Ppi(); }
    TextExtent MeasureText(const TFont& font, int designPpi, std::string_view text) override;
    TextExtent MeasureControlText(const TControl& control, std::string_view text) override;

    std::unique_ptr<vcl::FormPeer> CreateFormPeer(TForm& form, vcl::FormPeer* owner) override;
    std::unique_ptr<ControlPeer> CreatePeer(TControl& control, ControlPeer& parent) override;

    void WaitAndDispatch() override;
    void Wake() override;
    EventLoop* Loop() override { return &sources_; }
    void ShowErrorBox(const std::string& title, const std::string& text) override;
    std::span<const unsigned char> PictureResource(std::string_view name) override;

    // For the forms' surfaces.
    wl_display* Display() const { return display_; }
    wl_compositor* Compositor() const { return compositor_; }
    wl_shm* Shm() const { return shm_; }
    xdg_wm_base* WmBase() const { return wmBase_; }
    // Null where the compositor draws no frames.
    zxdg_decoration_manager_v1* DecorationManager() const { return decorationManager_; }
    gtk_shell1* GtkShell() const { return gtkShell_; }
    wl_seat* Seat() const { return seat_; }
    // The cursor theme's shape `name` over our surface under the pointer.
    void ShowCursor(const char* name);
    wp_viewporter* Viewporter() const { return viewporter_; }
    wp_fractional_scale_manager_v1* FractionalScale() const { return fractionalScale_; }
    // The scale a new window starts at: the last one a compositor preferred
    // for a surface, else the largest of the outputs'.
    Density DefaultDensity() const { return density_; }
    void Preferred(Density d);
    int ScaleOf(wl_output* output) const;
    // The launcher's activation token, for the first window shown, once.
    void Activate(wl_surface* surface);
    // Asks the compositor to activate `target` for the input `serial` on
    // `from`, with a token of the program's own.
    void ActivateFor(wl_surface* target, wl_surface* from, std::uint32_t serial);
    void ActivateWith(const char* token, wl_surface* target);
    bool Shows(const wl_surface* surface) const;
    // Runs `action` once the events at hand are dispatched, outside every
    // listener: what the core does may run a nested loop.
    void Later(std::function<void()> action) { later_.push_back(std::move(action)); }
    void Forget(FormSurface* surface);
    void Hidden(FormSurface* surface);
    bool Alive(const FormSurface* surface) const;
    // The key being handled now, as the seat delivered it (for the screen
    // reader, which is offered it first); null between keys. Modifiers as
    // X's mask (Shift 1, Lock 2, Control 4, Mod1 8 ... Mod5 0x80).
    struct KeyNow {
        unsigned keysym = 0, keycode = 0, modifiers = 0, timestamp = 0;
        std::string text;  // its text, else its keysym's name ("Return")
    };
    const KeyNow* HandlingKey() const { return handlingKey_; }
    // The compositor went away or broke the protocol: one line, exit 1.
    [[noreturn]] void Lost();

    // Listeners.
    void Global(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    void GlobalRemove(std::uint32_t name);
    void SeatCapabilities(std::uint32_t caps);
    void OutputScale(wl_output* output, int scale);
    void Keymap(std::uint32_t format, int fd, std::uint32_t size);
    void KeyboardEnter(wl_surface* surface, std::uint32_t serial);
    void KeyboardLeave(wl_surface* surface);
    void Key(std::uint32_t key, std::uint32_t state, std::uint32_t time, std::uint32_t serial);
    void Modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    void PointerEnter(std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
    void PointerLeave(wl_surface* surface);
    void PointerMotion(wl_fixed_t x, wl_fixed_t y);
    void PointerButton(std::uint32_t button, std::uint32_t state, std::uint32_t serial, std::uint32_t time);

private:
    static const wl_keyboard_listener kKeyboardListener;
    static const wl_pointer_listener kPointerListener;
    enum class Wait { done, timedOut, broken };
    // Dispatches until `done` or the time-out.
    Wait DispatchUntil(const bool& done, int timeoutMs);
    bool SpeaksWayland();
    // A round trip bounded in time: every one this backend makes.
    Wait BoundedSync(int timeoutMs);
    // Sends what is queued, waiting for room while the socket is full.
    Wait Flush(int timeoutMs);
    void RunLater();
    void DropKeyboard();
    // The theme's cursor over our windows: a client that sets none has none.
    void SetCursor(std::uint32_t serial, int scale, const char* name);
    FormSurface* SurfaceOf(wl_surface* surface) const;

    wl_display* display_ = nullptr;
    bool heardCompositor_ = false;  // the first message's header was the compositor's
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_seat* seat_ = nullptr;
    std::uint32_t seatName_ = 0;
    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    zxdg_decoration_manager_v1* decorationManager_ = nullptr;
    gtk_shell1* gtkShell_ = nullptr;
    wp_viewporter* viewporter_ = nullptr;
    wp_fractional_scale_manager_v1* fractionalScale_ = nullptr;
    xdg_activation_v1* activation_ = nullptr;
    std::string activationToken_;
    std::vector<Output> outputs_;
    Density density_;
    bool preferred_ = false;  // a compositor said which scale it prefers
    int wakeFd_ = -1;
    LoopSources sources_;
    std::string displayName_;
    std::deque<std::function<void()>> later_;
    std::vector<FormSurface*> forms_;
    std::string limitsProblem_;  // what the resource limits lack, said at Open

    Keyboard keys_;
    FormSurface* keyFocus_ = nullptr;
    const KeyNow* handlingKey_ = nullptr;
    FormSurface* pointerFocus_ = nullptr;
    wl_cursor_theme* cursorTheme_ = nullptr;
    int cursorScale_ = 0;
    std::uint32_t pointerSerial_ = 0;  // of the last enter: the cursor goes with it
    wl_surface* cursorSurface_ = nullptr;
};

WaylandBackend& Wl();
// Null once the backend is gone: forms may outlive it at exit.
WaylandBackend* WlOrNull();

}  // namespace vcl::wl
