/*
 * Draws the core's controls with cairo on Wayland. Fonts are opened through fontconfig and
 * FreeType and cached by name, style and pixel size. Shapes are whole-pixel rectangles in logical
 * units, offset by the canvas origin, while text and pictures are drawn under an identity matrix
 * in device pixels (logical × scale). The constructor saves the cairo state and clips to the
 * control; the destructor restores it, so each PushClip needs its PopClip before the canvas goes.
 */
#include "CairoCanvas.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Controls.h"
#include "FontFallback.h"

namespace vcl::wl {
namespace {


// The face fontconfig gives for the family, weight, slant and size, with
// the same steps as Xft's match, then checked by the shared fallback.
FcPattern* MatchFace(const std::string& family, bool bold, bool italic, int pixels,
                     const cairo_font_options_t* options) {
    // The untouched request is kept alongside the prepared pattern, because the fallback check
    // compares the two.
    FcPattern* request = FcPatternCreate();
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(request, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
    FcPatternAddInteger(request, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(request, FC_PIXEL_SIZE, pixels);
    FcPattern* prepared = FcPatternDuplicate(request);
    // Substitution runs in the order Xft uses: configuration rules, then cairo's font options,
    // then fontconfig's defaults.
    FcConfigSubstitute(nullptr, prepared, FcMatchPattern);
    cairo_ft_font_options_substitute(options, prepared);
    FcDefaultSubstitute(prepared);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, prepared, &result);
    FcPattern* face = fonts::UsableFace(request, prepared, match);
    FcPatternDestroy(prepared);
    FcPatternDestroy(request);
    // When the fallback finds no face, fontconfig's own match is returned, and it may be null;
    // otherwise that match is freed.
    if (!face) return match;
    if (match) FcPatternDestroy(match);
    return face;
}

WlFont Open(const std::string& family, bool bold, bool italic, int pixels) {
    cairo_font_options_t* options = cairo_font_options_create();
    FcPattern* face = MatchFace(family, bold, italic, pixels, options);
    WlFont f;
    cairo_font_face_t* cface = cairo_ft_font_face_create_for_pattern(face);
    if (face) FcPatternDestroy(face);
    cairo_matrix_t size, ctm;
    // The font matrix is the pixel size, so the glyphs come out at that many device pixels.
    cairo_matrix_init_scale(&size, pixels, pixels);
    cairo_matrix_init_identity(&ctm);
    f.font = cairo_scaled_font_create(cface, &size, &ctm, options);
    cairo_font_face_destroy(cface);
    cairo_font_options_destroy(options);
    // Xft's ascent and descent: the size's metrics in whole pixels.
    if (FT_Face ft = cairo_ft_scaled_font_lock_face(f.font)) {
        // FreeType metrics are 26.6 fixed point, and >> 6 drops the fraction: an ascender of 832
        // gives 13, and a descender of −256 gives −4, negated to 4.
        f.ascent = static_cast<int>(ft->size->metrics.ascender >> 6);
        f.descent = static_cast<int>(-(ft->size->metrics.descender >> 6));
        cairo_ft_scaled_font_unlock_face(f.font);
    } else {
        // Without a FreeType face, cairo's extents are rounded up instead.
        cairo_font_extents_t e;
        cairo_scaled_font_extents(f.font, &e);
        f.ascent = static_cast<int>(std::ceil(e.ascent));
        f.descent = static_cast<int>(std::ceil(e.descent));
    }
    return f;
}

double Advance(const WlFont& f, std::string_view text) {
    const std::string s(text);
    cairo_text_extents_t e;
    cairo_scaled_font_text_extents(f.font, s.c_str(), &e);
    return e.x_advance;
}

}  // namespace

const WlFont& ResolveFont(const TFont& font, int designPpi, int screenPpi) {
    // The cache lives for the whole process and nothing is ever removed. The key uses the font's
    // own name, not the drawing family, and only the bold and italic bits of its style.
    static std::map<std::tuple<std::string, unsigned, int>, WlFont> opened;
    // The size never falls below one pixel.
    const int pixels = std::max(1, FontPixelSize(font, designPpi, screenPpi));
    const unsigned style = font.Style & (fsBold | fsItalic);
    const auto key = std::make_tuple(font.Name, style, pixels);
    if (auto it = opened.find(key); it != opened.end()) return it->second;
    return opened[key] = Open(fonts::DrawingFamily(font.Name, font.Bold()), font.Bold(), (style & fsItalic) != 0, pixels);
}

TextExtent Measure(const WlFont& f, int scale, std::string_view text, bool roundUp) {
    // The advance is in device pixels and is divided by scale: 41 at scale 2 gives 20.5, so 21
    // either way. The height rounds up: (13 + 4 + 1) / 2 = 9.
    const double w = Advance(f, text) / scale;
    return {static_cast<int>(roundUp ? std::ceil(w) : std::lround(w)), (f.ascent + f.descent + scale - 1) / scale};
}

CairoCanvas::CairoCanvas(cairo_t* cr, int x, int y, int w, int h, const TControl& control, int scale, int ppi,
                         TColorScheme scheme)
    : cr_(cr), x_(x), y_(y), designPpi_(control.DesignPixelsPerInch()), scale_(scale), ppi_(ppi), scheme_(scheme) {
    cairo_save(cr_);
    // Negative sizes are clamped to zero, so an empty rectangle clips everything out.
    cairo_rectangle(cr_, x, y, std::max(0, w), std::max(0, h));
    cairo_clip(cr_);
}

CairoCanvas::~CairoCanvas() { cairo_restore(cr_); }

void CairoCanvas::Use(TColor color) {
    const unsigned rgb = SchemeRgb(color, scheme_);
    // Each 8-bit channel of the scheme's RGB becomes a fraction from 0 to 1.
    cairo_set_source_rgb(cr_, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// Whole pixels only: rectangles on the pixel grid, never smoothed.
void CairoCanvas::Fill(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    cairo_rectangle(cr_, x_ + x, y_ + y, w, h);
    cairo_fill(cr_);
}

void CairoCanvas::FillRect(const TRect& r, TColor color) {
    Use(color);
    Fill(r.Left, r.Top, r.Width(), r.Height());
}

void CairoCanvas::HLine(int x, int y, int x1, TColor color) {
    Use(color);
    // Both ends are included: x 2 and x1 5, in either order, fill 4 pixels starting at 2.
    Fill(std::min(x, x1), y, std::abs(x1 - x) + 1, 1);
}

void CairoCanvas::VLine(int x, int y, int y1, TColor color) {
    Use(color);
    Fill(x, std::min(y, y1), 1, std::abs(y1 - y) + 1);
}

void CairoCanvas::FrameRect(const TRect& r, TColor color) {
    // Right and Bottom are exclusive, so the edges fall at Right − 1 and Bottom − 1.
    if (r.Width() <= 0 || r.Height() <= 0) return;
    Use(color);
    Fill(r.Left, r.Top, r.Width(), 1);
    Fill(r.Left, r.Bottom - 1, r.Width(), 1);
    Fill(r.Left, r.Top, 1, r.Height());
    Fill(r.Right - 1, r.Top, 1, r.Height());
}

// Every other pixel, as a dotted focus frame is drawn.
void CairoCanvas::FocusRect(const TRect& r, TColor color) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    Use(color);
    auto dot = [&](int x, int y) {
        // Parity is counted from the top-left corner, so that corner's dot is always drawn.
        if (((x - r.Left) + (y - r.Top)) % 2 == 0) Fill(x, y, 1, 1);
    };
    for (int x = r.Left; x < r.Right; ++x) {
        dot(x, r.Top);
        dot(x, r.Bottom - 1);
    }
    // These rows skip the top and bottom lines, which the first loop has already drawn.
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        dot(r.Left, y);
        dot(r.Right - 1, y);
    }
}

TextExtent CairoCanvas::MeasureText(const TFont& font, std::string_view text) {
    // Measurement rounds to the nearest pixel, not up.
    return Measure(ResolveFont(font, designPpi_, ppi_), scale_, text, false);
}

void CairoCanvas::TextOut(int left, int top, std::string_view text, const TFont& font, TColor color,
                          int underline) {
    const WlFont& f = ResolveFont(font, designPpi_, ppi_);
    Use(color);
    // Glyphs in device pixels, at the font's own size there: hinted for the
    // density, not a scaled-up small font.
    const int x = (x_ + left) * scale_;
    // Baseline = device top + ascent: top 10 with y_ 0, scale 2 and ascent 13 gives 33.
    const int baseline = (y_ + top) * scale_ + f.ascent;
    const std::string s(text);
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_scaled_font(cr_, f.font);
    cairo_move_to(cr_, x, baseline);
    cairo_show_text(cr_, s.c_str());
    // Drops the current point that show_text left, so the bar fills start a fresh path.
    cairo_new_path(cr_);
    auto bar = [&](int bx, int by, int w, int h) {
        if (w <= 0 || h <= 0) return;
        cairo_rectangle(cr_, bx, by, w, h);
        cairo_fill(cr_);
    };
    const int height = f.ascent + f.descent;
    if (font.Style & (fsUnderline | fsStrikeOut)) {
        const int w = static_cast<int>(std::lround(Advance(f, text)));
        // The line thickness is height / 13, at least 1: a height of 26 gives 2.
        const int thick = std::max(1, height / 13);
        // The underline sits one scale step below the baseline; the strike-out sits a third of the
        // ascent above it.
        if (font.Style & fsUnderline) bar(x, baseline + scale_, w, thick);
        if (font.Style & fsStrikeOut) bar(x, baseline - f.ascent / 3, w, thick);
    }
    // Underlines the single byte at index `underline`; a negative or out-of-range index draws
    // nothing.
    if (underline >= 0 && underline < static_cast<int>(text.size())) {
        const auto at = static_cast<std::size_t>(underline);
        const int x0 = static_cast<int>(std::lround(Advance(f, text.substr(0, at))));
        const int w = static_cast<int>(std::lround(Advance(f, text.substr(at, 1))));
        bar(x + x0, baseline + scale_, w, scale_);
    }
    cairo_restore(cr_);
}

void CairoCanvas::DrawPicture(const TBitmap& picture, const TRect& r) {
    const int w = r.Width() * scale_, h = r.Height() * scale_;
    if (picture.Width <= 0 || picture.Height <= 0 || w <= 0 || h <= 0) return;
    std::shared_ptr<const TBitmap> sized;
    const TBitmap* bmp = &picture;
    // The picture is resized only when its size differs from the target's device size.
    if (w != picture.Width || h != picture.Height) {
        sized = ResizePicture(picture, w, h);
        bmp = sized.get();
    }
    // Rows are copied one at a time, because cairo's stride can be wider than width × 4.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, bmp->Width);
    std::vector<unsigned char> data(static_cast<std::size_t>(stride) * bmp->Height);
    for (int row = 0; row < bmp->Height; ++row)
        std::copy_n(bmp->Pixels.data() + static_cast<std::size_t>(row) * bmp->Width, bmp->Width,
                    reinterpret_cast<std::uint32_t*>(data.data() + static_cast<std::size_t>(row) * stride));
    // The surface uses `data` directly, so it is destroyed while the vector still exists.
    cairo_surface_t* image =
        cairo_image_surface_create_for_data(data.data(), CAIRO_FORMAT_RGB24, bmp->Width, bmp->Height, stride);
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    const int x = (x_ + r.Left) * scale_, y = (y_ + r.Top) * scale_;
    cairo_set_source_surface(cr_, image, x, y);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(image);
}

// Each PushClip saves the state and PopClip restores it, so nested clips intersect with the canvas
// clip.
void CairoCanvas::PushClip(const TRect& r) {
    cairo_save(cr_);
    cairo_rectangle(cr_, x_ + r.Left, y_ + r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
    cairo_clip(cr_);
}

void CairoCanvas::PopClip() { cairo_restore(cr_); }

}  // namespace vcl::wl
