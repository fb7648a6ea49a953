// What a backend that draws the controls itself gives them to paint on.
// Each control's look is painted once, in the core, against this; the
// backend only carries it out.
#pragma once

#include <string_view>

#include "Backend.h"
#include "Graphics.h"

namespace vcl {

class TControl;

// A control's surface while it paints. Coordinates are the control's own
// (0, 0 its top-left corner) and nothing lands outside the control. System
// colours are resolved by the canvas, from the scheme its backend draws in.
// Fonts are taken at the design density of the control's form.
class TCanvas {
public:
    virtual ~TCanvas() = default;

    virtual void FillRect(const TRect& r, TColor color) = 0;
    // Lines one pixel wide, both ends drawn: x to x1 along row y, and y to
    // y1 down column x.
    virtual void HLine(int x, int y, int x1, TColor color) = 0;
    virtual void VLine(int x, int y, int y1, TColor color) = 0;
    // A frame one pixel wide along the inside of `r`.
    virtual void FrameRect(const TRect& r, TColor color) = 0;
    // The same frame dotted, as around the focused control.
    virtual void FocusRect(const TRect& r, TColor color) = 0;

    // Width and height of one line of `text`, as TextOut draws it.
    virtual TextExtent MeasureText(const TFont& font, std::string_view text) = 0;
    // One line of text, its top-left at (left, top); `underline` is the
    // index of the letter to underline, or -1.
    virtual void TextOut(int left, int top, std::string_view text, const TFont& font, TColor color,
                         int underline = -1) = 0;

    // A picture filling `r`, scaled when the sizes differ.
    virtual void DrawPicture(const TBitmap& picture, const TRect& r) = 0;

    // Drawing keeps inside `r`, and inside every rectangle pushed before it,
    // until the matching PopClip.
    virtual void PushClip(const TRect& r) = 0;
    virtual void PopClip() = 0;

    // Device pixels to one of the control's pixels: above 1 where the
    // backend draws the control's coordinates at a whole scale (Wayland at
    // 200 %), so that a picture can come at the density it is shown at.
    virtual int DeviceScale() const { return 1; }
};

// A one-pixel bevel ring on the edge of `r`: `topLeft` along the top and
// left, `bottomRight` along the bottom and right, which take the corners.
void Frame3D(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight);
// `r` grown by `by` pixels on every side (shrunk for a negative `by`).
TRect Inflate(const TRect& r, int by);
// Whether the control is drawn greyed: it or a parent below its form is
// disabled (a form disabled under a modal one keeps its controls' look).
bool DrawnGreyed(const TControl& control);
// A control's caption at x, y in its font, with the letter at `underline`
// underlined; embossed grey while the control is disabled on its form (a
// form disabled while another is modal keeps its controls' look, as
// windows do).
void DrawCaption(TCanvas& canvas, const TControl& control, int x, int y, const std::string& text, int underline);

}  // namespace vcl
