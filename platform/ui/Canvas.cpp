/*
 * Drawing helpers for painted controls, built only on TCanvas calls.
 */
#include "Canvas.h"

#include "Forms.h"

namespace vcl {

void Frame3D(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight) {
    // The top and left edges stop short, so the far corners get bottomRight. For r = 0,0,10,10 the
    // top row covers x 0..8 and the right column covers y 0..9.
    canvas.HLine(r.Left, r.Top, r.Right - 2, topLeft);
    canvas.VLine(r.Left, r.Top, r.Bottom - 2, topLeft);
    canvas.HLine(r.Left, r.Bottom - 1, r.Right - 1, bottomRight);
    canvas.VLine(r.Right - 1, r.Top, r.Bottom - 1, bottomRight);
}

TRect Inflate(const TRect& r, int by) { return {r.Left - by, r.Top - by, r.Right + by, r.Bottom + by}; }

bool DrawnGreyed(const TControl& c) {
    for (const TControl* p = &c; p && p != c.ParentForm(); p = p->Parent())
        if (!p->Enabled()) return true;
    return false;
}

void DrawCaption(TCanvas& canvas, const TControl& c, int x, int y, const std::string& text, int underline) {
    if (!DrawnGreyed(c)) {
        canvas.TextOut(x, y, text, c.Font(), c.Font().Color, underline);
        return;
    }
    // A highlight copy one pixel down-right, under a shadow copy, makes the embossed look.
    canvas.TextOut(x + 1, y + 1, text, c.Font(), clBtnHighlight, underline);
    canvas.TextOut(x, y, text, c.Font(), clBtnShadow, underline);
}

}  // namespace vcl
