// The xdg-shell role of a form's surface.
#include <algorithm>

#include "FormSurface.h"
#include "Forms.h"
#include "WaylandBackend.h"
#include "gtk-shell-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#ifndef YT_APP_ID
#error "YT_APP_ID: the desktop file id, given by the build"
#endif

namespace vcl::wl {
namespace {

FormSurface* Self(void* data) { return static_cast<FormSurface*>(data); }

// What the compositor asks runs the core's code: an error there is
// reported as any handler's, not left to unwind through libwayland.
template <class F>
void Guarded(F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        Application->ShowException(e.what());
    } catch (...) {
        Application->ShowException("Unknown error");
    }
}

const xdg_surface_listener kXdgSurfaceListener = {
    [](void* data, xdg_surface*, std::uint32_t serial) { Guarded([&] { Self(data)->SurfaceConfigure(serial); }); },
};

const xdg_toplevel_listener kToplevelListener = {
    [](void* data, xdg_toplevel*, std::int32_t w, std::int32_t h, wl_array* states) {
        Self(data)->ToplevelConfigure(w, h, states);
    },
    [](void* data, xdg_toplevel*) { Self(data)->Closing(); },
    [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},  // bounds: the form's size fits any screen
    [](void*, xdg_toplevel*, wl_array*) {},                   // capabilities: the frame shows the form's own
};

const zxdg_toplevel_decoration_v1_listener kDecorationListener = {
    [](void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode) {
        Self(data)->DecorationMode(mode != ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    },
};

const gtk_surface1_listener kGtkSurfaceListener = {
    [](void*, gtk_surface1*, wl_array*) {},
};

std::uint32_t ResizeEdge(TFramePart part) {
    switch (part) {
    case TFramePart::Top: return XDG_TOPLEVEL_RESIZE_EDGE_TOP;
    case TFramePart::Bottom: return XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM;
    case TFramePart::Left: return XDG_TOPLEVEL_RESIZE_EDGE_LEFT;
    case TFramePart::Right: return XDG_TOPLEVEL_RESIZE_EDGE_RIGHT;
    case TFramePart::TopLeft: return XDG_TOPLEVEL_RESIZE_EDGE_TOP_LEFT;
    case TFramePart::TopRight: return XDG_TOPLEVEL_RESIZE_EDGE_TOP_RIGHT;
    case TFramePart::BottomLeft: return XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM_LEFT;
    case TFramePart::BottomRight: return XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM_RIGHT;
    default: return XDG_TOPLEVEL_RESIZE_EDGE_NONE;
    }
}

}  // namespace

void FormSurface::ContentSize(int& w, int& h) const {
    w = std::max(1, form_.ClientWidth());
    h = std::max(1, form_.ClientHeight());
}

void FormSurface::WholeSize(int& w, int& h) const {
    const TFrameInsets in = Frame();
    w = in.Left + width_ + in.Right;
    h = in.Top + height_ + in.Bottom;
}

void FormSurface::UpdateLogicalSize() {
    int w, h;
    WholeSize(w, h);
    logicalW_ = density_.Logical(w);
    logicalH_ = density_.Logical(h);
}

void FormSurface::FitDesignFrame() {
    const TFrameInsets in = DesignFrame(form_);
    form_.SetFrame(in.Left, in.Top, in.Right, in.Bottom);
}

void FormSurface::BoundsChanged() {
    if (!toplevel_) return;
    int w, h;
    ContentSize(w, h);
    if (w == width_ && h == height_) return;
    // The core resized the window: its limits follow, and the next paint
    // takes the size.
    width_ = w;
    height_ = h;
    UpdateLogicalSize();
    ApplyLimits();
    Invalidate();
}

void FormSurface::CaptionChanged() {
    if (toplevel_) xdg_toplevel_set_title(toplevel_, form_.Caption().c_str());
    Invalidate();
}

void FormSurface::StateChanged() {
    // Disabled: the core let go of what the pointer held down.
    if (!form_.Enabled()) {
        clientPressed_ = false;
        decoration_.PointerLeft();
    }
    Invalidate();
}

// In window geometry, which is the whole surface: a fixed window is held
// at its size, a sizeable one kept large enough for its frame's boxes.
void FormSurface::ApplyLimits() {
    if (!form_.WindowFrame().Resizable) {
        xdg_toplevel_set_min_size(toplevel_, logicalW_, logicalH_);
        xdg_toplevel_set_max_size(toplevel_, logicalW_, logicalH_);
        return;
    }
    const TFrameInsets in = Frame();
    int boxes = 0;
    for (TFramePart b : {TFramePart::MinimizeBox, TFramePart::MaximizeBox, TFramePart::CloseBox})
        boxes += decoration_.BoxRect(b, logicalW_ * 4, logicalH_ * 4).Width();
    xdg_toplevel_set_min_size(toplevel_, density_.Logical(in.Left + in.Right + 2 * boxes),
                              density_.Logical(in.Top + in.Bottom + 1));
    xdg_toplevel_set_max_size(toplevel_, 0, 0);
}

void FormSurface::CreateToplevel(FormSurface* parent) {
    WaylandBackend& wl = Wl();
    xdgSurface_ = xdg_wm_base_get_xdg_surface(wl.WmBase(), surface_);
    xdg_surface_add_listener(xdgSurface_, &kXdgSurfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
    xdg_toplevel_set_app_id(toplevel_, YT_APP_ID);
    xdg_toplevel_set_title(toplevel_, form_.Caption().c_str());
    if (parent) xdg_toplevel_set_parent(toplevel_, parent->toplevel_);
    // A compositor that draws frames is asked to draw this one; it answers
    // with the mode before the first configure.
    if (wl.DecorationManager()) {
        decorationObject_ = zxdg_decoration_manager_v1_get_toplevel_decoration(wl.DecorationManager(), toplevel_);
        zxdg_toplevel_decoration_v1_add_listener(decorationObject_, &kDecorationListener, this);
        zxdg_toplevel_decoration_v1_set_mode(decorationObject_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    if (wl.GtkShell()) {
        gtkSurface_ = gtk_shell1_get_gtk_surface(wl.GtkShell(), surface_);
        gtk_surface1_add_listener(gtkSurface_, &kGtkSurfaceListener, this);
        MarkModal(form_.Modal() || modalFor_);
    }
    ApplyLimits();
}

void FormSurface::DestroyToplevel() {
    if (gtkSurface_) gtk_surface1_destroy(gtkSurface_);
    if (decorationObject_) zxdg_toplevel_decoration_v1_destroy(decorationObject_);
    if (toplevel_) xdg_toplevel_destroy(toplevel_);
    if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
    gtkSurface_ = nullptr;
    decorationObject_ = nullptr;
    toplevel_ = nullptr;
    xdgSurface_ = nullptr;
}

void FormSurface::SetModalFor(TForm* owner) {
    modalFor_ = owner;
    MarkModal(owner != nullptr);
}

// mutter keeps a dialog marked modal over its parent, centred on it.
void FormSurface::MarkModal(bool modal) {
    if (!gtkSurface_) return;
    if (modal)
        gtk_surface1_set_modal(gtkSurface_);
    else
        gtk_surface1_unset_modal(gtkSurface_);
}

void FormSurface::DecorationMode(bool ownFrame) {
    if (ownFrame == ownFrame_) return;
    // The client area stays; the surface grows or shrinks by the frame.
    ownFrame_ = ownFrame;
    UpdateLogicalSize();
    if (toplevel_) ApplyLimits();
    Invalidate();
}

void FormSurface::ToplevelConfigure(int w, int h, wl_array* states) {
    askedW_ = std::max(0, w);
    askedH_ = std::max(0, h);
    askedMaximized_ = askedActivated_ = false;
    const auto* s = static_cast<const std::uint32_t*>(states->data);
    for (std::size_t i = 0; i < states->size / sizeof *s; ++i) {
        switch (s[i]) {
        case XDG_TOPLEVEL_STATE_MAXIMIZED:
        case XDG_TOPLEVEL_STATE_FULLSCREEN:
        case XDG_TOPLEVEL_STATE_TILED_LEFT:
        case XDG_TOPLEVEL_STATE_TILED_RIGHT:
        case XDG_TOPLEVEL_STATE_TILED_TOP:
        case XDG_TOPLEVEL_STATE_TILED_BOTTOM: askedMaximized_ = true; break;
        case XDG_TOPLEVEL_STATE_ACTIVATED: askedActivated_ = true; break;
        default: break;
        }
    }
}

void FormSurface::SurfaceConfigure(std::uint32_t serial) {
    xdg_surface_ack_configure(xdgSurface_, serial);
    const bool resizable = form_.WindowFrame().Resizable;
    // Entering a maximised or tiled state keeps the size to come back to;
    // leaving it, a compositor that names no size (weston) gets that back.
    if (askedMaximized_ && !constrained_) {
        restoreW_ = width_;
        restoreH_ = height_;
    }
    const bool restoring = constrained_ && !askedMaximized_;
    constrained_ = askedMaximized_;
    decoration_.SetMaximized(askedMaximized_);
    int cw = width_, ch = height_;
    const TFrameInsets in = Frame();
    const bool take = resizable && askedW_ > 0 && askedH_ > 0 && !(askedW_ == staleW_ && askedH_ == staleH_);
    if (take) {
        // Known before the core is told: the surface keeps the size given,
        // not one rounded from the core's pixels.
        cw = std::max(1, density_.Units(askedW_) - in.Left - in.Right);
        ch = std::max(1, density_.Units(askedH_) - in.Top - in.Bottom);
    } else if (resizable && restoring && restoreW_ > 0) {
        cw = restoreW_;
        ch = restoreH_;
    }
    staleW_ = staleH_ = 0;
    if (cw != width_ || ch != height_) {
        width_ = cw;
        height_ = ch;
        const TFrameInsets design = DesignFrame(form_);
        form_.WindowBoundsChanged(form_.Left(), form_.Top(), cw + design.Left + design.Right,
                                  ch + design.Top + design.Bottom);
    }
    UpdateLogicalSize();
    if (take) {
        // Exactly the size asked, where the core's pixels round otherwise.
        logicalW_ = askedW_;
        logicalH_ = askedH_;
    }
    xdg_surface_set_window_geometry(xdgSurface_, 0, 0, logicalW_, logicalH_);
    // A compositor that only tells of activation (weston without a
    // keyboard) still gets the frame's active look.
    if (askedActivated_ != form_.WindowActive()) form_.SetWindowActive(askedActivated_);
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

// What the frame asks, carried out with the serial of the press.
void FormSurface::Carry(TFrameAction action, std::uint32_t serial) {
    WaylandBackend& wl = Wl();
    switch (action.Request) {
    case TFrameRequest::Move: xdg_toplevel_move(toplevel_, wl.Seat(), serial); break;
    case TFrameRequest::Resize: xdg_toplevel_resize(toplevel_, wl.Seat(), serial, ResizeEdge(action.Edge)); break;
    case TFrameRequest::WindowMenu:
        xdg_toplevel_show_window_menu(toplevel_, wl.Seat(), serial, density_.Logical(static_cast<int>(pointerX_)),
                                      density_.Logical(static_cast<int>(pointerY_)));
        break;
    case TFrameRequest::Minimize: xdg_toplevel_set_minimized(toplevel_); break;
    case TFrameRequest::ToggleMaximize:
        if (constrained_)
            xdg_toplevel_unset_maximized(toplevel_);
        else
            xdg_toplevel_set_maximized(toplevel_);
        break;
    case TFrameRequest::Close: form_.CloseRequested(); break;
    case TFrameRequest::RaiseModal: RaiseModal(serial); break;
    case TFrameRequest::None: break;
    }
}

// A click or key on a window a modal one keeps from input brings that one
// back, as Windows brings a modal dialog forward: minimised or buried, the
// compositor is asked to activate it with a token for this very input.
void FormSurface::RaiseModal(std::uint32_t serial) {
    for (TForm* f : Application->Forms()) {
        if (f == &form_ || !f->Modal() || !f->Visible()) continue;
        auto* s = dynamic_cast<FormSurface*>(f->FormPeerPtr());
        if (s && s->surface_) Wl().ActivateFor(s->surface_, surface_, serial);
    }
}

}  // namespace vcl::wl
