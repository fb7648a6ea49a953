// The core's canvas on cairo, and the fonts it draws with: the family the
// shared fontconfig fallback gives, opened as Xft opens it on X11, so that
// text is as high here as there (the TextHeight rule depends on it).
//
// The core lays out in the surface's logical pixels at a whole scale, in
// device pixels at a fractional one; the buffer has `scale` device pixels
// to each of the core's. Rectangles and lines are scaled (a bevel line is
// `scale` pixels wide, on the grid), while text and pictures are drawn at
// device resolution, never blown up.
#pragma once

#include <cairo.h>

#include "Canvas.h"

namespace vcl::wl {

struct WlFont {
    cairo_scaled_font_t* font = nullptr;
    int ascent = 0, descent = 0;  // whole pixels, as Xft rounds them
};

// The font `font` designed at `designPpi` on a screen of `screenPpi`;
// opened once and kept.
const WlFont& ResolveFont(const TFont& font, int designPpi, int screenPpi);
// The extent of `text` in logical pixels for a font opened at `scale`
// times the logical size: ascent plus descent, and the advance, rounded up
// or to the nearest.
TextExtent Measure(const WlFont& f, int scale, std::string_view text, bool roundUp);

// A control's surface: (x, y) is its top-left in logical pixels, everything
// is clipped to its w x h. `cr` is scaled to logical pixels.
class CairoCanvas : public TCanvas {
public:
    // `scale` device pixels to each of the core's, text at `ppi`, system
    // colours in `scheme`.
    CairoCanvas(cairo_t* cr, int x, int y, int w, int h, const TControl& control, int scale, int ppi,
                TColorScheme scheme);
    ~CairoCanvas() override;
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    void FillRect(const TRect& r, TColor color) override;
    void HLine(int x, int y, int x1, TColor color) override;
    void VLine(int x, int y, int y1, TColor color) override;
    void FrameRect(const TRect& r, TColor color) override;
    void FocusRect(const TRect& r, TColor color) override;
    TextExtent MeasureText(const TFont& font, std::string_view text) override;
    void TextOut(int left, int top, std::string_view text, const TFont& font, TColor color,
                 int underline = -1) override;
    void DrawPicture(const TBitmap& picture, const TRect& r) override;
    void PushClip(const TRect& r) override;
    void PopClip() override;
    int DeviceScale() const override { return scale_; }

private:
    void Use(TColor color);
    void Fill(int x, int y, int w, int h);
    cairo_t* cr_;
    int x_, y_;
    int designPpi_, scale_, ppi_;
    TColorScheme scheme_;
};

}  // namespace vcl::wl
