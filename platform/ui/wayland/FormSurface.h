// The native side of a form: an xdg-shell toplevel, painted by the form's
// drawing tree into one of two shared-memory buffers whenever something
// changed, at the scale the compositor prefers for it (fractional, through
// a viewport) or else at that of the outputs the surface is on. Where the
// compositor draws no frame, the core's frame (Decoration.h) is painted
// around the client area and answers the pointer there. The rooms:
//   FormSurface.cpp  the surface, its buffers, painting, pointer and keys
//   Toplevel.cpp     the xdg-shell role: configure, states, frame mode,
//                    limits, parent and modality, what the frame asks
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Backend.h"
#include "ControlPeers.h"
#include "Decoration.h"
#include "WaylandBackend.h"

struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;
struct gtk_surface1;
struct wp_viewport;
struct wp_fractional_scale_v1;

namespace vcl::wl {

class FormSurface : public vcl::FormPeer, public Node {
public:
    FormSurface(TForm& form, FormSurface* owner);
    ~FormSurface() override;

    void BoundsChanged() override;
    void CaptionChanged() override;
    void FocusChanged() override { Invalidate(); }
    void StateChanged() override;
    void SetModalFor(TForm* owner) override;
    void ColorsChanged() override { Invalidate(); }
    void Show() override;
    void Hide() override;

    TForm& FormOf() const { return form_; }
    wl_surface* Surface() const { return surface_; }
    Density DensityNow() const { return density_; }
    // Something on the form changed: painted once the events at hand are
    // handled.
    void Invalidate() { dirty_ = true; }
    void PaintIfDirty();

    // From the seat, in the surface's logical pixels; `serial` names the
    // event for what the compositor is asked in answer.
    void PointerMoved(double x, double y);
    void PointerButton(bool left, bool down, std::uint32_t serial, std::uint32_t time);
    void PointerLeft();
    void Key(xkb_keysym_t sym, std::uint32_t codepoint, bool down, bool shift, bool alt, bool ctrl,
             std::uint32_t serial);
    // `serial` is the enter's: a window a modal one keeps from input hands
    // the focus on to it, as Windows activates a modal dialog in its
    // owner's place.
    void KeyboardFocus(bool active, std::uint32_t serial);

    // From the compositor: the toplevel's next size and states, then the
    // configure that applies them; the frame's mode.
    void ToplevelConfigure(int w, int h, wl_array* states);
    void SurfaceConfigure(std::uint32_t serial);
    void DecorationMode(bool ownFrame);
    void Closing();
    void OutputEntered(wl_output* output);
    void OutputLeft(wl_output* output);
    // An output's scale changed.
    void OutputsChanged() { UpdateScale(); }
    // The compositor's preferred scale, in 120ths.
    void PreferredScale(std::uint32_t scale120);
    void Released(wl_buffer* buffer);

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        void* data = nullptr;
        std::size_t size = 0;
        int width = 0, height = 0;
        bool busy = false;
    };
    // The client area in the core's pixels the form asks for.
    void ContentSize(int& w, int& h) const;
    // The frame this surface draws, in the core's pixels (none where the
    // compositor draws it).
    TFrameInsets Frame() const { return ownFrame_ ? decoration_.Insets() : TFrameInsets{}; }
    // The whole surface in the core's pixels, and in logical ones.
    void WholeSize(int& w, int& h) const;
    void UpdateLogicalSize();
    // The form's frame, as Wayland tells none: the one its description
    // assumes, so that the client area is the design's on every compositor.
    void FitDesignFrame();
    void ApplyLimits();
    void CreateToplevel(FormSurface* parent);
    void DestroyToplevel();
    void MarkModal(bool modal);
    void Carry(TFrameAction action, std::uint32_t serial);
    void RaiseModal(std::uint32_t serial);
    void TrackCursor(TFramePart part);
    void UpdateScale();
    void ChangeDensity(Density d);
    void Paint();
    Buffer* FreeBuffer(int w, int h);
    void DestroyBuffer(Buffer& b);
    void DestroySurface();

    TForm& form_;
    FormSurface* owner_;
    TForm* modalFor_ = nullptr;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    zxdg_toplevel_decoration_v1* decorationObject_ = nullptr;
    gtk_surface1* gtkSurface_ = nullptr;
    TDecoration decoration_;
    bool ownFrame_ = true;  // until the compositor offers to draw it
    Buffer buffers_[2];
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractional_ = nullptr;
    std::vector<wl_output*> outputs_;
    Density density_;
    int width_ = 0, height_ = 0;  // the client area now, the core's pixels
    int logicalW_ = 0, logicalH_ = 0;  // the whole surface's size
    int staleW_ = 0, staleH_ = 0;      // its size before the last change of density
    // The configure being gathered: the size asked (0: the client's choice)
    // and the states.
    int askedW_ = 0, askedH_ = 0;
    bool askedMaximized_ = false, askedActivated_ = false;
    // Maximised, full screen or tiled: the size it had before comes back
    // when it leaves that state.
    bool constrained_ = false;
    int restoreW_ = 0, restoreH_ = 0;  // the client area before, the core's pixels
    bool configured_ = false;
    bool dirty_ = false;
    bool painted_ = false;
    double pointerX_ = 0, pointerY_ = 0;
    bool clientPressed_ = false;  // the left button went down on the client area
    bool framePressed_ = false;  // the left button went down on the frame
    TFramePart cursorPart_ = TFramePart::Nowhere;
};

}  // namespace vcl::wl
