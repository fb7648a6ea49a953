// How labels, buttons, panels and pictures look in the classic scheme,
// painted on whatever canvas the backend gives.
#include <algorithm>
#include <string>

#include "Canvas.h"
#include "Forms.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

namespace vcl {
namespace {

TRect Inflate(const TRect& r, int by) { return {r.Left - by, r.Top - by, r.Right + by, r.Bottom + by}; }

// Disabled on its form. A form disabled while another is modal keeps its
// controls' look, as windows do.
bool Greyed(const TControl& c) {
    for (const TControl* p = &c; p && p != c.ParentForm(); p = p->Parent())
        if (!p->Enabled()) return true;
    return false;
}

// A caption, or the embossed grey of a disabled one.
void DrawCaption(TCanvas& canvas, const TControl& c, int x, int y, const std::string& text, int underline) {
    if (!Greyed(c)) {
        canvas.TextOut(x, y, text, c.Font(), c.Font().Color, underline);
        return;
    }
    canvas.TextOut(x + 1, y + 1, text, c.Font(), clBtnHighlight, underline);
    canvas.TextOut(x, y, text, c.Font(), clBtnShadow, underline);
}

}  // namespace

void TLabel::Paint(TCanvas& canvas) const {
    // Its colour is its parent's unless it was given its own.
    canvas.FillRect({0, 0, Width(), Height()}, Color());
    const int underline = showAccelChar_ ? AccelIndex(Caption()) : -1;
    DrawCaption(canvas, *this, 0, 0, DisplayText(), underline);
}

void TButton::Paint(TCanvas& canvas) const {
    const int w = Width(), h = Height();
    canvas.FillRect({0, 0, w, h}, Color());
    // The button Enter would press has the heavy frame, and its bevel
    // moves one pixel in.
    TRect bevel{0, 0, w, h};
    if (Active()) {
        canvas.FrameRect(bevel, clBlack);
        bevel = Inflate(bevel, -1);
    }
    if (pressed_) {
        canvas.FrameRect(bevel, clBtnShadow);
    } else {
        Frame3D(canvas, bevel, clBtnHighlight, cl3DDkShadow);
        Frame3D(canvas, Inflate(bevel, -1), cl3DLight, clBtnShadow);
    }
    // The caption, centred, one pixel down and right while pressed, kept
    // off the bevel.
    const std::string text = StripAccelChars(Caption());
    const TextExtent e = canvas.MeasureText(Font(), text);
    const int shift = pressed_ ? 1 : 0;
    const TRect inside = Inflate(bevel, -2);
    canvas.PushClip({inside.Left, inside.Top, std::max(inside.Left, inside.Right),
                     std::max(inside.Top, inside.Bottom)});
    DrawCaption(canvas, *this, (w - e.Width) / 2 + shift, (h - e.Height) / 2 + shift, text,
            AccelIndex(Caption()));
    canvas.PopClip();
    // The focus rectangle only while its window has the keyboard.
    const TForm* form = ParentForm();
    if (Focused() && form && form->WindowActive()) canvas.FocusRect({4, 4, w - 4, h - 4}, clBlack);
}

void TPanel::Paint(TCanvas& canvas) const {
    const TRect all{0, 0, Width(), Height()};
    canvas.FillRect(all, Color());
    for (const TBevelRing& r : BevelRings())
        Frame3D(canvas, Inflate(all, -r.Inset), r.Raised ? clBtnHighlight : clBtnShadow,
                r.Raised ? clBtnShadow : clBtnHighlight);
}

void TImage::Paint(TCanvas& canvas) const {
    const auto& picture = Picture();
    const TRect r = PictureRect();
    if (picture && r.Width() > 0 && r.Height() > 0) canvas.DrawPicture(*picture, r);
}

}  // namespace vcl
