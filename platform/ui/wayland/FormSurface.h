// The native side of a form: a wl_surface in a libdecor frame, painted by
// the form's drawing tree into one of two shared-memory buffers whenever
// something changed, at the scale the compositor prefers for it (fractional,
// through a viewport) or else at that of the outputs the surface is on.
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Backend.h"
#include "ControlPeers.h"
#include "WaylandBackend.h"

struct libdecor_frame;
struct libdecor_configuration;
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
    void SetModalFor(TForm* owner) override { modalFor_ = owner; }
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
    // A node is going away: it no longer follows the pointer.
    void Forget(Node* node);

    // From the seat, in the surface's logical pixels.
    void PointerMoved(double x, double y);
    void PointerButton(bool left, bool down);
    void PointerLeft();
    void Key(xkb_keysym_t sym, std::uint32_t codepoint, bool down, bool shift, bool alt, bool ctrl);
    void KeyboardFocus(bool active);

    // From the compositor.
    void Configure(libdecor_configuration* configuration);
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
    // The content size in logical pixels the form asks for.
    void ContentSize(int& w, int& h) const;
    void ApplyLimits();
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
    libdecor_frame* frame_ = nullptr;
    Buffer buffers_[2];
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractional_ = nullptr;
    std::vector<wl_output*> outputs_;
    Density density_;
    int width_ = 0, height_ = 0;  // the content now, the core's pixels
    int logicalW_ = 0, logicalH_ = 0;  // and the surface's size
    int staleW_ = 0, staleH_ = 0;      // its size before the last change of density
    bool configured_ = false;
    bool dirty_ = false;
    bool painted_ = false;
    double pointerX_ = 0, pointerY_ = 0;
    Node* pressed_ = nullptr;  // follows the pointer while the left button is down
};

}  // namespace vcl::wl
