#include "FormSurface.h"

#include <libdecor.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "CairoCanvas.h"
#include "DesktopColours.h"
#include "Forms.h"
#include "WaylandBackend.h"
#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"

#ifndef YT_APP_ID
#error "YT_APP_ID: the desktop file id, given by the build"
#endif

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

void Guarded(void (*body)(FormSurface&, void*), FormSurface& self, void* arg) {
    try {
        body(self, arg);
    } catch (const std::exception& e) {
        Application->ShowException(e.what());
    } catch (...) {
        Application->ShowException("Unknown error");
    }
}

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

libdecor_frame_interface kFrameInterface = {
    [](libdecor_frame*, libdecor_configuration* c, void* data) {
        Guarded([](FormSurface& s, void* c) { s.Configure(static_cast<libdecor_configuration*>(c)); },
                *Self(data), c);
    },
    [](libdecor_frame*, void* data) { Self(data)->Closing(); },
    [](libdecor_frame*, void* data) {
        if (wl_surface* s = Self(data)->Surface()) wl_surface_commit(s);
    },
    [](libdecor_frame*, const char*, void*) {},
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Paints the nodes below `node`, whose top-left is at (left, top), each
// clipped to itself and to everything it sits in.
void PaintTree(const Node& node, cairo_t* cr, int left, int top, Density d) {
    for (Node* child : node.Children()) {
        const TControl& c = child->Control();
        if (!c.Visible()) continue;
        const int x = left + c.Left(), y = top + c.Top();
        CairoCanvas canvas(cr, x, y, c.Width(), c.Height(), c, d.Unit(), d.Ppi());
        child->Paint(canvas);
        PaintTree(*child, cr, x, y, d);
    }
}

}  // namespace

FormSurface::FormSurface(TForm& form, FormSurface* owner)
    : Node(*this, nullptr, form), form_(form), owner_(owner), density_(Wl().DefaultDensity()) {}

FormSurface::~FormSurface() {
    // At exit the backend may be gone first; the connection then closes
    // with the process.
    WaylandBackend* wl = WlOrNull();
    if (!wl) return;
    if (surface_) DestroySurface();
    wl->Forget(this);
}

void FormSurface::ContentSize(int& w, int& h) const {
    w = std::max(1, form_.ClientWidth());
    h = std::max(1, form_.ClientHeight());
}

void FormSurface::BoundsChanged() {
    // Scaled to a new density, a form of outer size changes that alone; with
    // no frame here, its client area is the same.
    if (form_.ClientWidth() != form_.Width() || form_.ClientHeight() != form_.Height())
        form_.WindowBoundsChanged(form_.Left(), form_.Top(), form_.Width(), form_.Height());
    if (!frame_) return;
    int w, h;
    ContentSize(w, h);
    if (w == width_ && h == height_) return;
    // The core resized the window: its limits follow, and the next paint
    // takes the size on the compositor's next configure or now.
    width_ = w;
    height_ = h;
    logicalW_ = density_.Logical(w);
    logicalH_ = density_.Logical(h);
    ApplyLimits();
    Invalidate();
}

void FormSurface::CaptionChanged() {
    if (frame_) libdecor_frame_set_title(frame_, form_.Caption().c_str());
}

void FormSurface::StateChanged() {
    // Disabled: the core let go of what the pointer held down.
    if (!form_.Enabled()) pressed_ = nullptr;
    Invalidate();
}

void FormSurface::ApplyLimits() {
    if (form_.WindowFrame().Resizable) return;
    int w, h;
    ContentSize(w, h);
    libdecor_frame_set_min_content_size(frame_, density_.Logical(w), density_.Logical(h));
    libdecor_frame_set_max_content_size(frame_, density_.Logical(w), density_.Logical(h));
}

void FormSurface::Show() {
    if (surface_) return;  // nothing raises a window on Wayland
    AwaitDesktopColours();  // painted in the desktop's colours from the first
    WaylandBackend& wl = Wl();
    // The compositor tells nothing of the frame it draws: the form's size
    // is its content's.
    form_.SetFrame(0, 0, 0, 0);
    // Laid out for the scale the last window was given, as a window of the
    // Windows build made on another monitor follows that one's density.
    density_ = wl.DefaultDensity();
    form_.ScreenChanged();
    ContentSize(width_, height_);
    logicalW_ = density_.Logical(width_);
    logicalH_ = density_.Logical(height_);
    surface_ = wl_compositor_create_surface(wl.Compositor());
    wl_surface_add_listener(surface_, &kSurfaceListener, this);
    if (wl.FractionalScale() && wl.Viewporter()) {
        viewport_ = wp_viewporter_get_viewport(wl.Viewporter(), surface_);
        fractional_ = wp_fractional_scale_manager_v1_get_fractional_scale(wl.FractionalScale(), surface_);
        wp_fractional_scale_v1_add_listener(fractional_, &kFractionalListener, this);
    }
    frame_ = libdecor_decorate(wl.Decor(), surface_, &kFrameInterface, this);
    libdecor_frame_set_app_id(frame_, YT_APP_ID);
    libdecor_frame_set_title(frame_, form_.Caption().c_str());
    const TForm::FrameRules rules = form_.WindowFrame();
    unsigned drop = 0;
    if (!rules.Resizable) drop |= LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_FULLSCREEN;
    if (!rules.Minimize) drop |= LIBDECOR_ACTION_MINIMIZE;
    if (!rules.Close) drop |= LIBDECOR_ACTION_CLOSE;
    if (!rules.Movable) drop |= LIBDECOR_ACTION_MOVE;
    if (drop) libdecor_frame_unset_capabilities(frame_, static_cast<libdecor_capabilities>(drop));
    ApplyLimits();
    FormSurface* parent = modalFor_ ? static_cast<FormSurface*>(modalFor_->FormPeerPtr()) : owner_;
    if (parent && parent->frame_) libdecor_frame_set_parent(frame_, parent->frame_);
    libdecor_frame_map(frame_);
}

void FormSurface::Hide() {
    if (surface_) DestroySurface();
}

void FormSurface::DestroySurface() {
    if (frame_) libdecor_frame_unref(frame_);
    frame_ = nullptr;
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
    pressed_ = nullptr;
}

void FormSurface::Configure(libdecor_configuration* configuration) {
    int cw = 0, ch = 0;
    // A fixed window keeps its size whatever is asked; a resizable one
    // takes the size the compositor gives, where it gives one.
    if (form_.WindowFrame().Resizable && libdecor_configuration_get_content_size(configuration, frame_, &cw, &ch) &&
        cw > 0 && ch > 0 && !(cw == staleW_ && ch == staleH_)) {
        staleW_ = staleH_ = 0;
        logicalW_ = cw;
        logicalH_ = ch;
        // Known before the core is told: the surface keeps the size given,
        // not one rounded from the core's pixels.
        width_ = density_.Units(cw);
        height_ = density_.Units(ch);
        if (width_ != form_.ClientWidth() || height_ != form_.ClientHeight())
            form_.WindowBoundsChanged(form_.Left(), form_.Top(), width_, height_);
    }
    libdecor_state* state = libdecor_state_new(logicalW_, logicalH_);
    libdecor_frame_commit(frame_, state, configuration);
    libdecor_state_free(state);
    configured_ = true;
    // The acknowledged configure goes with a buffer of its size.
    dirty_ = true;
    Paint();
    if (dirty_) wl_surface_commit(surface_);
}

void FormSurface::Closing() {
    Wl().Later([this] {
        if (Wl().Alive(this)) form_.CloseRequested();
    });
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
// whole form scaled), then painted.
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
        // A fixed window's size follows at once; a resizable one's is told
        // the compositor with the next state.
        int w, h;
        ContentSize(w, h);
        width_ = w;
        height_ = h;
        logicalW_ = density_.Logical(w);
        logicalH_ = density_.Logical(h);
        if (frame_) {
            ApplyLimits();
            if (configured_) {
                libdecor_state* state = libdecor_state_new(logicalW_, logicalH_);
                libdecor_frame_commit(frame_, state, nullptr);
                libdecor_state_free(state);
            }
        }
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
    cairo_surface_t* target = cairo_image_surface_create_for_data(static_cast<unsigned char*>(b->data),
                                                                  CAIRO_FORMAT_RGB24, w, h, w * 4);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, unit, unit);
    {
        CairoCanvas canvas(cr, 0, 0, w / unit, h / unit, form_, unit, d.Ppi());
        canvas.FillRect({0, 0, w / unit, h / unit}, form_.Color());
    }
    PaintTree(*this, cr, 0, 0, d);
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

void FormSurface::Forget(Node* node) {
    if (pressed_ == node) pressed_ = nullptr;
}

void FormSurface::PointerMoved(double x, double y) {
    pointerX_ = density_.Units(x);
    pointerY_ = density_.Units(y);
    x = pointerX_;
    y = pointerY_;
    if (!pressed_) return;
    const TRect r = pressed_->Bounds();
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    pressed_->Drag(px >= r.Left && py >= r.Top && px < r.Right && py < r.Bottom);
}

void FormSurface::PointerLeft() {
    if (pressed_) pressed_->Drag(false);
}

void FormSurface::PointerButton(bool left, bool down) {
    // A window a modal one disables takes no clicks, though the compositor
    // delivers them.
    if (!form_.Enabled()) return;
    if (down) {
        if (!left || pressed_) return;
        Node* n = At(static_cast<int>(pointerX_), static_cast<int>(pointerY_), 0, 0);
        if (n && n->Press()) pressed_ = n;
    } else if (left && pressed_) {
        Node* n = pressed_;
        pressed_ = nullptr;
        n->Release();
    }
}

void FormSurface::KeyboardFocus(bool active) {
    form_.SetWindowActive(active);
    Invalidate();
}

// As on X11: the core's keys, letters as typed; Ctrl takes nothing.
void FormSurface::Key(xkb_keysym_t sym, std::uint32_t codepoint, bool down, bool shift, bool alt, bool ctrl) {
    if (form_.PreviewKey(down)) return;
    const int vk = VirtualKey(sym);
    if (!down) {
        if (vk) form_.DialogKeyUp(vk);
        return;
    }
    if (!form_.Enabled() || ctrl) return;
    if (vk) {
        form_.DialogKey(vk, shift, alt);
        return;
    }
    std::uint32_t c = codepoint;
    if (c < 0x20 || c >= 0x7F) c = sym >= 0x20 && sym < 0x7F ? sym : 0;
    if (c) form_.DialogChar(static_cast<char>(c), alt);
}

}  // namespace vcl::wl
