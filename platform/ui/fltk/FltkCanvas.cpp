/*
 * Paints a control through fl_* calls at its widget's place in the window, clipped to the widget
 * from construction to destruction. Callers pass coordinates relative to the widget, and each call
 * adds the widget's top-left. Colours go through the scheme, and fonts through the form's design
 * ppi and the screen's. Pictures become RGB bytes, kept between paints by serial when a cache is
 * given.
 */
#include "FltkCanvas.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>

#include "Drawing.h"
#include "Fonts.h"

namespace vcl::fltk {

Fl_RGB_Image& RgbPicture::Of(const TBitmap& bmp) {
    // Reconverts only when nothing is converted yet or the bitmap's serial has changed.
    if (rgb_ && serial_ == bmp.Serial) return *rgb_;
    data_.resize(static_cast<std::size_t>(bmp.Width) * bmp.Height * 3);
    // Stops at whichever runs out first, pixels or bytes: extra pixels are dropped, and missing
    // ones leave their bytes as they were.
    for (std::size_t i = 0; i < bmp.Pixels.size() && i * 3 + 2 < data_.size(); ++i) {
        // For example, 0x00FF8040 gives the bytes FF, 80, 40; the top byte is dropped.
        const std::uint32_t p = bmp.Pixels[i];
        data_[i * 3] = static_cast<unsigned char>(p >> 16);
        data_[i * 3 + 1] = static_cast<unsigned char>(p >> 8);
        data_[i * 3 + 2] = static_cast<unsigned char>(p);
    }
    // The image reads data_ in place, so data_ is resized only before a new image replaces this
    // one.
    rgb_ = std::make_unique<Fl_RGB_Image>(data_.data(), bmp.Width, bmp.Height, 3);
    serial_ = bmp.Serial;
    return *rgb_;
}

FltkCanvas::FltkCanvas(const Fl_Widget& widget, const TControl& control, TColorScheme scheme, RgbPicture* pictures)
    : x_(widget.x()), y_(widget.y()), designPpi_(control.DesignPixelsPerInch()), scheme_(scheme), pictures_(pictures) {
    // Popped by the destructor, so each PushClip must be popped before then.
    fl_push_clip(widget.x(), widget.y(), widget.w(), widget.h());
}

FltkCanvas::~FltkCanvas() { fl_pop_clip(); }

void FltkCanvas::FillRect(const TRect& r, TColor color) {
    UseColor(color);
    fl_rectf(x_ + r.Left, y_ + r.Top, r.Width(), r.Height());
}

void FltkCanvas::HLine(int x, int y, int x1, TColor color) {
    UseColor(color);
    // x1 is an end point in widget coordinates, not a length.
    fl_xyline(x_ + x, y_ + y, x_ + x1);
}

void FltkCanvas::VLine(int x, int y, int y1, TColor color) {
    UseColor(color);
    fl_yxline(x_ + x, y_ + y, y_ + y1);
}

void FltkCanvas::FrameRect(const TRect& r, TColor color) {
    UseColor(color);
    fl_rect(x_ + r.Left, y_ + r.Top, r.Width(), r.Height());
}

void FltkCanvas::FocusRect(const TRect& r, TColor color) {
    UseColor(color);
    fl_line_style(FL_DOT, 1);
    fl_rect(x_ + r.Left, y_ + r.Top, r.Width(), r.Height());
    // Restores FLTK's default solid line for later lines.
    fl_line_style(FL_SOLID, 0);
}

void FltkCanvas::UseColor(TColor color) const { fl_color(ColorOf(color, scheme_)); }

void FltkCanvas::UseFont(const TFont& font) const {
    const ResolvedFont f = ResolveFont(font, designPpi_, Platform().ScreenPixelsPerInch());
    fl_font(f.face, f.size);
}

TextExtent FltkCanvas::MeasureText(const TFont& font, std::string_view text) {
    UseFont(font);
    return {static_cast<int>(std::lround(fl_width(text.data(), static_cast<int>(text.size())))), fl_height()};
}

void FltkCanvas::TextOut(int left, int top, std::string_view text, const TFont& font, TColor color,
                         int underline) {
    UseFont(font);
    UseColor(color);
    const int x = x_ + left;
    // The baseline is top plus ascent: a height of 16 with a descent of 4 puts it 12 below top.
    const int baseline = y_ + top + fl_height() - fl_descent();
    fl_draw(text.data(), static_cast<int>(text.size()), x, baseline);
    // The font's own underline and strike-out: Xft draws neither.
    if (font.Style & (fsUnderline | fsStrikeOut)) {
        const int w = static_cast<int>(std::lround(fl_width(text.data(), static_cast<int>(text.size()))));
        // A height of 26 gives 2-pixel bars; anything under 26 gives 1.
        const int thick = std::max(1, fl_height() / 13);
        auto bar = [&](int y) { fl_rectf(x, y, w, thick); };
        if (font.Style & fsUnderline) bar(baseline + 1);
        // A third of the ascent above the baseline: an ascent of 12 puts it 4 up.
        if (font.Style & fsStrikeOut) bar(baseline - (fl_height() - fl_descent()) / 3);
    }
    // Underline is a byte index; an index out of range draws no underline.
    if (underline >= 0 && underline < static_cast<int>(text.size())) {
        const int x0 = x + static_cast<int>(std::lround(fl_width(text.data(), underline)));
        const int w = static_cast<int>(std::lround(fl_width(text.data() + underline, 1)));
        // One pixel below the baseline, like the fsUnderline bar.
        fl_xyline(x0, baseline + 1, x0 + w - 1);
    }
}

void FltkCanvas::DrawPicture(const TBitmap& picture, const TRect& r) {
    // Without a cache, each call converts into this local, which is gone on return.
    RgbPicture once;
    Fl_RGB_Image& rgb = (pictures_ ? *pictures_ : once).Of(picture);
    if (r.Width() != picture.Width || r.Height() != picture.Height) {
        // A scaled copy for a rectangle of another size, freed after drawing.
        std::unique_ptr<Fl_Image> scaled(rgb.copy(r.Width(), r.Height()));
        scaled->draw(x_ + r.Left, y_ + r.Top);
    } else {
        rgb.draw(x_ + r.Left, y_ + r.Top);
    }
}

void FltkCanvas::PushClip(const TRect& r) {
    // A negative width or height clips everything away.
    fl_push_clip(x_ + r.Left, y_ + r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
}

void FltkCanvas::PopClip() { fl_pop_clip(); }

}  // namespace vcl::fltk
