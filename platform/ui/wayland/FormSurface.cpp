#include "FormSurface.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "CairoCanvas.h"
#include "DesktopLook.h"
#include "Forms.h"
#include "WaylandBackend.h"
#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"

namespace vcl::wl {
namespace {

// The core's virtual key for a keysym (xkb's keysyms are X's), or 0.
int VirtualKey(xkb_keysym_t sym) {
    switch (sym) {
    case XKB_KEY_Tab: case XKB_KEY_ISO_Left_Tab: return VK_TAB;
    case XKB_KEY_Return: case XKB_KEY_KP_Enter: return VK_RETURN;
    case XKB_KEY_Escape: return VK_ESCAPE;
    case XKB_KEY_Left: return VK_LEFT;
    case XKB_KEY_Right: return VK_RIGHT;
    case XKB_KEY_Up: return VK_UP;
    case XKB_KEY_Down: return VK_DOWN;
    case XKB_KEY_space: return VK_SPACE;
    default: return 0;
    }
}

FormSurface* Self(void* data) { return static_cast<FormSurface*>(data); }

const wl_surface_listener kSurfaceListener = {
    [](void* data, wl_surface*, wl_output* output) { Self(data)->OutputEntered(output); },
    [](void* data, wl_surface*, wl_output* output) { Self(data)->OutputLeft(output); },
};

const wp_fractional_scale_v1_listener kFractionalListener = {
    [](void* data, wp_fractional_scale_v1*, std::uint32_t scale) { Self(data)->PreferredScale(scale); },
};

const wl_buffer_listener kBufferListener = {
    [](void* data, wl_buffer* buffer) { Self(data)->Released(buffer); },
};

// Paints the nodes below `node`, whose top-left is at (left, top), each
// clipped to itself and to everything it sits in.
void PaintTree(const Node& node, cairo_t* cr, int left, int top, Density d, TColorScheme scheme) {
    for (Node* child : node.Children()) {
        const TControl& c = child->Control();
        if (!c.Visible()) continue;
        const int x = left + c.Left(), y = top + c.Top();
        CairoCanvas canvas(cr, x, y, c.Width(), c.Height(), c, d.Unit(), d.Ppi(), scheme);
        child->Paint(canvas);
        PaintTree(*child, cr, x, y, d, scheme);
    }
}

}  // namespace

FormSurface::FormSurface(TForm& form, FormSurface* owner)
    : Node(*this, nullptr, form), form_(form), owner_(owner), decoration_(form), density_(Wl().DefaultDensity()) {}

FormSurface::~FormSurface() {
    // At exit the backend may be gone first; the connection then closes
    // with the process.
    WaylandBackend* wl = WlOrNull();
    if (!wl) return;
    if (surface_) DestroySurface();
    wl->Forget(this);
}

void FormSurface::Show() {
    if (surface_) return;  // nothing raises a window on Wayland
    desk::TheDesktopLook().AwaitFirstAnswer();  // painted in the desktop's colours from the first
    WaylandBackend& wl = Wl();
    // Laid out for the scale the last window was given, as a window of the
    // Windows build made on another monitor follows that one's density.
    density_ = wl.DefaultDensity();
    form_.ScreenChanged();
    FitDesignFrame();
    ContentSize(width_, height_);
    ownFrame_ = wl.DecorationManager() == nullptr;
    UpdateLogicalSize();
    surface_ = wl_compositor_create_surface(wl.Compositor());
    wl_surface_add_listener(surface_, &kSurfaceListener, this);
    if (wl.FractionalScale() && wl.Viewporter()) {
        viewport_ = wp_viewporter_get_viewport(wl.Viewporter(), surface_);
        fractional_ = wp_fractional_scale_manager_v1_get_fractional_scale(wl.FractionalScale(), surface_);
        wp_fractional_scale_v1_add_listener(fractional_, &kFractionalListener, this);
    }
    FormSurface* parent = modalFor_ ? static_cast<FormSurface*>(modalFor_->FormPeerPtr()) : owner_;
    CreateToplevel(parent && parent->toplevel_ ? parent : nullptr);
    // The first configure comes in answer to a commit with no buffer.
    wl_surface_commit(surface_);
}

void FormSurface::Hide() {
    if (surface_) DestroySurface();
}

void FormSurface::DestroySurface() {
    DestroyToplevel();
    for (Buffer& b : buffers_) DestroyBuffer(b);
    if (fractional_) wp_fractional_scale_v1_destroy(fractional_);
    if (viewport_) wp_viewport_destroy(viewport_);
    fractional_ = nullptr;
    viewport_ = nullptr;
    wl_surface_destroy(surface_);
    surface_ = nullptr;
    Wl().Hidden(this);
    outputs_.clear();
    configured_ = false;
    clientPressed_ = false;
    framePressed_ = false;
    cursorPart_ = TFramePart::Nowhere;
    decoration_.PointerLeft();
    constrained_ = false;
}

void FormSurface::OutputEntered(wl_output* output) {
    outputs_.push_back(output);
    UpdateScale();
}

void FormSurface::OutputLeft(wl_output* output) {
    outputs_.erase(std::remove(outputs_.begin(), outputs_.end(), output), outputs_.end());
    UpdateScale();
}

// The largest scale of the outputs it is on, so that it is crisp on each;
// where the compositor says which scale it prefers, that one alone.
void FormSurface::UpdateScale() {
    if (fractional_) return;
    int s = 0;
    for (wl_output* o : outputs_) s = std::max(s, Wl().ScaleOf(o));
    if (s <= 0) return;
    ChangeDensity(Density{120 * s});
}

void FormSurface::PreferredScale(std::uint32_t scale120) {
    if (scale120 == 0 || scale120 > 120 * 16) return;
    const Density d{static_cast<int>(scale120)};
    Wl().Preferred(d);
    ChangeDensity(d);
}

// As the Windows build on WM_DPICHANGED: the form laid out again for the
// new density (its text measured again, and where its height changed, the
// whole form scaled, its frame with it), then painted.
void FormSurface::ChangeDensity(Density d) {
    // Painted at the old one until laid out for the new one.
    Wl().Later([this, d] {
        if (!Wl().Alive(this) || d == density_) return;
        density_ = d;
        // A configure of the size it had, sent before the compositor saw
        // the new one, is not a resize: it keeps its new size.
        staleW_ = logicalW_;
        staleH_ = logicalH_;
        form_.ScreenChanged();
        FitDesignFrame();
        // A fixed window's size follows at once; a resizable one's is told
        // the compositor with the next commit.
        ContentSize(width_, height_);
        UpdateLogicalSize();
        if (toplevel_) ApplyLimits();
        Invalidate();
    });
}

void FormSurface::Released(wl_buffer* buffer) {
    for (Buffer& b : buffers_)
        if (b.buffer == buffer) b.busy = false;
}

void FormSurface::DestroyBuffer(Buffer& b) {
    if (b.buffer) wl_buffer_destroy(b.buffer);
    if (b.data) munmap(b.data, b.size);
    b = Buffer{};
}

// A buffer the compositor is done with, of w x h device pixels.
FormSurface::Buffer* FormSurface::FreeBuffer(int w, int h) {
    for (Buffer& b : buffers_) {
        if (b.busy) continue;
        if (b.buffer && b.width == w && b.height == h) return &b;
    }
    for (Buffer& b : buffers_) {
        if (b.busy) continue;
        DestroyBuffer(b);
        const int stride = w * 4;
        const std::size_t size = static_cast<std::size_t>(stride) * h;
        const int fd = memfd_create("yeartally-buffer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (fd < 0) return nullptr;
        if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
            close(fd);
            return nullptr;
        }
        void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (data == MAP_FAILED) {
            close(fd);
            return nullptr;
        }
        wl_shm_pool* pool = wl_shm_create_pool(Wl().Shm(), fd, static_cast<std::int32_t>(size));
        b.buffer = wl_shm_pool_create_buffer(pool, 0, w, h, stride, WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
        close(fd);
        wl_buffer_add_listener(b.buffer, &kBufferListener, this);
        b.data = data;
        b.size = size;
        b.width = w;
        b.height = h;
        return &b;
    }
    return nullptr;  // both on screen: painted when one comes back
}

void FormSurface::PaintIfDirty() {
    if (dirty_) Paint();
}

void FormSurface::Paint() {
    if (!configured_ || !surface_) return;
    const Density d = density_;
    const int unit = d.Unit();
    // A fractional scale's buffer is the surface's size times the scale,
    // rounded as the compositor rounds it: it then maps onto the output
    // pixel for pixel. What lies past the form is the form's colour.
    const int w = d.Fractional() ? d.Device(logicalW_) : logicalW_ * unit;
    const int h = d.Fractional() ? d.Device(logicalH_) : logicalH_ * unit;
    Buffer* b = FreeBuffer(w, h);
    if (!b) return;
    dirty_ = false;
    decoration_.NeedsPaint();
    cairo_surface_t* target = cairo_image_surface_create_for_data(static_cast<unsigned char*>(b->data),
                                                                  CAIRO_FORMAT_RGB24, w, h, w * 4);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, unit, unit);
    const TFrameInsets in = Frame();
    const TColorScheme scheme = Application->ColorScheme();
    {
        CairoCanvas canvas(cr, 0, 0, w / unit, h / unit, form_, unit, d.Ppi(), scheme);
        canvas.FillRect({0, 0, w / unit, h / unit}, form_.Color());
        if (ownFrame_) decoration_.Paint(canvas, in.Left + width_ + in.Right, in.Top + height_ + in.Bottom, scheme);
    }
    PaintTree(*this, cr, in.Left, in.Top, d, scheme);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    if (viewport_ && d.Fractional()) {
        wl_surface_set_buffer_scale(surface_, 1);
        wp_viewport_set_destination(viewport_, logicalW_, logicalH_);
    } else {
        if (viewport_) wp_viewport_set_destination(viewport_, -1, -1);
        wl_surface_set_buffer_scale(surface_, unit);
    }
    wl_surface_attach(surface_, b->buffer, 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, w, h);
    wl_surface_commit(surface_);
    b->busy = true;
    // Mapped now: where a launcher passed a token, the compositor is asked
    // to activate the window, as it would a window started from the
    // desktop.
    if (!painted_) {
        painted_ = true;
        Wl().Activate(surface_);
    }
    form_.Painted();
}

void FormSurface::PointerMoved(double x, double y) {
    pointerX_ = density_.Units(x);
    pointerY_ = density_.Units(y);
    const TFrameInsets in = Frame();
    const int px = static_cast<int>(pointerX_), py = static_cast<int>(pointerY_);
    if (ownFrame_) {
        int w, h;
        WholeSize(w, h);
        decoration_.PointerMoved(px, py, w, h);
        if (decoration_.NeedsPaint()) Invalidate();
        TrackCursor(clientPressed_ || framePressed_ ? cursorPart_ : decoration_.HitTest(px, py, w, h));
    }
    if (clientPressed_) form_.PointerMove(px - in.Left, py - in.Top);
}

void FormSurface::PointerLeft() {
    // Held down, the pointer stays with the surface; gone, nothing is held.
    framePressed_ = false;
    form_.PointerLeave();
    decoration_.PointerLeft();
    if (decoration_.NeedsPaint()) Invalidate();
    cursorPart_ = TFramePart::Nowhere;
}

void FormSurface::TrackCursor(TFramePart part) {
    // The client area and the caption share the arrow.
    if (part == TFramePart::Client || part == TFramePart::Caption || part == TFramePart::Nowhere)
        part = TFramePart::Client;
    if (part == cursorPart_) return;
    cursorPart_ = part;
    Wl().ShowCursor(TDecoration::CursorName(part));
}

void FormSurface::PointerButton(bool left, bool down, std::uint32_t serial, std::uint32_t time) {
    const int px = static_cast<int>(pointerX_), py = static_cast<int>(pointerY_);
    int w, h;
    WholeSize(w, h);
    if (ownFrame_ && !clientPressed_ &&
        (framePressed_ || (down && decoration_.HitTest(px, py, w, h) != TFramePart::Client))) {
        const TFrameAction action = down ? decoration_.PointerPressed(left, px, py, w, h, time)
                                         : decoration_.PointerReleased(left, px, py, w, h);
        // A move, a resize or the window menu hands the pointer to the
        // compositor, which takes the release too.
        if (left) framePressed_ = down && action.Request == TFrameRequest::None;
        if (decoration_.NeedsPaint()) Invalidate();
        Carry(action, serial);
        return;
    }
    // A window a modal one disables takes no clicks, though the compositor
    // delivers them: the modal one comes back instead.
    if (!form_.Enabled()) {
        if (down) RaiseModal(serial);
        return;
    }
    if (!left) return;
    const TFrameInsets in = Frame();
    clientPressed_ = down;
    if (down)
        form_.PointerDown(px - in.Left, py - in.Top);
    else
        form_.PointerUp(px - in.Left, py - in.Top);
}

void FormSurface::KeyboardFocus(bool active, std::uint32_t serial) {
    form_.SetWindowActive(active);
    Invalidate();
    if (active && !form_.Enabled()) RaiseModal(serial);
}

// As on X11: the core's keys, letters as typed; Ctrl takes nothing.
void FormSurface::Key(xkb_keysym_t sym, std::uint32_t codepoint, bool down, bool shift, bool alt, bool ctrl,
                      std::uint32_t serial) {
    if (form_.PreviewKey(down)) return;
    const int vk = VirtualKey(sym);
    if (!down) {
        if (vk) form_.DialogKeyUp(vk);
        return;
    }
    if (!form_.Enabled()) {
        RaiseModal(serial);
        return;
    }
    if (ctrl) return;
    if (vk) {
        form_.DialogKey(vk, shift, alt);
        return;
    }
    std::uint32_t c = codepoint;
    if (c < 0x20 || c >= 0x7F) c = sym >= 0x20 && sym < 0x7F ? sym : 0;
    if (c) form_.DialogChar(static_cast<char>(c), alt);
}

}  // namespace vcl::wl
