#include "Drawing.h"

#include <FL/fl_draw.H>

#include <cmath>

#include "Controls.h"

namespace vcl::fltk {

Fl_Color Rgb(unsigned rgb) { return fl_rgb_color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

Fl_Color ColorOf(TColor c) {
    switch (c) {
    case clBtnFace: return Rgb(kFace);
    case clWindowText: return Rgb(kText);
    case clBtnShadow: return Rgb(kShadow);
    case clBtnHighlight: return Rgb(kHighlight);
    default: {
        const unsigned v = static_cast<unsigned>(c) & 0xFFFFFF;  // 0xBBGGRR
        return fl_rgb_color(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    }
    }
}

void DrawBevel(int x, int y, int w, int h, unsigned topLeft, unsigned bottomRight) {
    fl_color(Rgb(topLeft));
    fl_xyline(x, y, x + w - 2);
    fl_yxline(x, y, y + h - 2);
    fl_color(Rgb(bottomRight));
    fl_xyline(x, y + h - 1, x + w - 1);
    fl_yxline(x + w - 1, y, y + h - 1);
}

void DrawBevelRings(const std::vector<TBevelRing>& rings, int x, int y, int w, int h) {
    for (const TBevelRing& r : rings)
        DrawBevel(x + r.Inset, y + r.Inset, w - 2 * r.Inset, h - 2 * r.Inset,
                  r.Raised ? kHighlight : kShadow, r.Raised ? kShadow : kHighlight);
}

void DrawText(const std::string& caption, bool accel, const ResolvedFont& font, Fl_Color color,
              int left, int top) {
    const std::string text = accel ? StripAccelChars(caption) : caption;
    fl_font(font.face, font.size);
    fl_color(color);
    const int baseline = top + fl_height() - fl_descent();
    fl_draw(text.c_str(), static_cast<int>(text.size()), left, baseline);
    const int i = accel ? AccelIndex(caption) : -1;
    if (i >= 0 && i < static_cast<int>(text.size())) {
        const int x0 = left + static_cast<int>(std::lround(fl_width(text.c_str(), i)));
        const int w = static_cast<int>(std::lround(fl_width(text.c_str() + i, 1)));
        fl_xyline(x0, baseline + 1, x0 + w - 1);
    }
}

}  // namespace vcl::fltk
