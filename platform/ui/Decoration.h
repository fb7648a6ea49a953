// The frame a backend draws itself where the window system draws none
// (Wayland without server-side frames): a border and a caption bar with the
// title and exactly the buttons the form's frame rules name. Laid out,
// painted on the controls' canvas and answering the pointer here, once for
// every such backend; the backend only carries out what it is asked.
#pragma once

#include <cstdint>

#include "Canvas.h"
#include "Graphics.h"

namespace vcl {

class TForm;

struct TFrameInsets {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TFrameInsets&) const = default;
};

// The frame a form's description assumes around its client area: the
// border and caption bar of the system it was laid out on, at 96 dpi a
// sizeable frame of 4 pixels, a fixed one of 3, a caption bar of 19, scaled
// with the form as its text is.
TFrameInsets DesignFrame(const TForm& form);

enum class TFramePart : std::uint8_t {
    Nowhere,
    Client,
    Caption,
    MinimizeBox,
    MaximizeBox,
    CloseBox,
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// What the window system is asked to do for the pointer on the frame.
enum class TFrameRequest : std::uint8_t {
    None,
    Move,
    Resize,          // along `Edge`
    WindowMenu,      // the window system's own menu, at the pointer
    Minimize,
    ToggleMaximize,
    Close,
    RaiseModal,      // a modal form keeps this one from input: bring it back
};

struct TFrameAction {
    TFrameRequest Request = TFrameRequest::None;
    TFramePart Edge = TFramePart::Nowhere;
    bool operator==(const TFrameAction&) const = default;
};

// The frame's colours in a scheme, 0xRRGGBB.
struct TFramePalette {
    unsigned Bar, BarInactive, Title, TitleInactive, Outline, Hover, Pressed;
    // High contrast: a hovered box is ringed and a pressed one inverted,
    // where the others shade them.
    bool Outlined;
};
const TFramePalette& FramePaletteOf(TColorScheme scheme);

class TDecoration {
public:
    explicit TDecoration(const TForm& form) : form_(form) {}

    TFrameInsets Insets() const { return DesignFrame(form_); }
    // Where the parts lie in a whole window of w x h (frame included), in
    // the form's pixels. A box the form lacks is empty.
    TRect CaptionRect(int w, int h) const;
    TRect BoxRect(TFramePart box, int w, int h) const;
    TFramePart HitTest(int x, int y, int w, int h) const;

    // Maximised or tiled, the edges no longer resize.
    void SetMaximized(bool v) { maximized_ = v; }
    bool Maximized() const { return maximized_; }

    // The pointer, in the whole window's pixels. Hover and press follow
    // it; NeedsPaint says whether the look changed since it was last asked.
    void PointerMoved(int x, int y, int w, int h);
    void PointerLeft();
    TFrameAction PointerPressed(bool left, int x, int y, int w, int h, std::uint32_t timeMs);
    TFrameAction PointerReleased(bool left, int x, int y, int w, int h);
    bool NeedsPaint();
    // The cursor theme's name for the pointer over a part.
    static const char* CursorName(TFramePart part);

    // Paints everything outside the client area of a w x h window.
    void Paint(TCanvas& canvas, int w, int h, TColorScheme scheme) const;

private:
    bool HasBox(TFramePart box) const;
    void SetHover(TFramePart p);
    void PaintBox(TCanvas& canvas, TFramePart box, int w, int h, const TFramePalette& p) const;
    const TForm& form_;
    TFramePart hover_ = TFramePart::Nowhere;
    TFramePart pressed_ = TFramePart::Nowhere;
    std::uint32_t lastCaptionPress_ = 0;
    bool captionPressed_ = false;
    bool maximized_ = false;
    bool dirty_ = false;
};

}  // namespace vcl
