// The About picture, drawn at any scale. 306 x 142 pixels at its own size,
// in 24-bit colour: a tear-off calendar page at 24 beside the name, and below
// them the year as a tally of days, one square each, the days gone filled in.
// At another scale it is drawn afresh, not resampled.
//
// Everything is drawn from signed distances, so edges come out antialiased
// without supersampling. The lettering is a monoline stroke font of our own:
// each glyph is a few centre lines, stroked with round ends.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Art.h"

namespace {

constexpr int kDesignWidth = art::kBannerWidth, kDesignHeight = art::kBannerHeight;

struct Rgb {
    float r, g, b;
};

constexpr Rgb Hex(std::uint32_t v) {
    return {float(v >> 16 & 0xFF), float(v >> 8 & 0xFF), float(v & 0xFF)};
}

// The palette: warm paper, slate ink, one red for today.
constexpr Rgb kPaperTop = Hex(0xFBF8F1), kPaperBottom = Hex(0xE9EEF5);
constexpr Rgb kInk = Hex(0x27344A), kInkSoft = Hex(0x66748A);
constexpr Rgb kRed = Hex(0xD2433A), kRedDark = Hex(0xA9322B);
constexpr Rgb kCard = Hex(0xFFFFFF), kRing = Hex(0x56617A);
constexpr Rgb kShadow = Hex(0x1E2A3C);
constexpr std::array<Rgb, 2> kDaysGone = {Hex(0x6E92BE), Hex(0x9AB3D3)};  // alternate months
constexpr std::array<Rgb, 2> kDaysAhead = {Hex(0xD3DBE6), Hex(0xDFE5ED)};

struct Vec {
    float x, y;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(float s, Vec a) { return {s * a.x, s * a.y}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
float Length(Vec a) { return std::sqrt(Dot(a, a)); }

// Everything is drawn in design pixels, which the canvas maps to its own at
// its scale.
class Canvas {
public:
    Canvas(int num, int den)
        : scale_(float(num) / float(den)),
          width_(art::Scaled(kDesignWidth, num, den)),
          height_(art::Scaled(kDesignHeight, num, den)),
          px_(std::size_t(width_) * height_) {}

    float Scale() const { return scale_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Coverage of a pixel centre at signed distance d (design pixels) from
    // an edge (inside < 0): the ramp is one pixel of the picture's own wide,
    // so edges stay as sharp at every scale.
    float Cover(float d) const { return std::clamp(0.5f - d * scale_, 0.f, 1.f); }

    // Blends `colour` over the pixels where `coverage(x, y)` (pixel centres,
    // in design pixels) is above 0, limited to the box [x0, x1) x [y0, y1)
    // of design pixels.
    template <class F>
    void Paint(int x0, int y0, int x1, int y1, Rgb colour, F coverage, float opacity = 1) {
        const int px0 = int(std::floor(x0 * scale_)), py0 = int(std::floor(y0 * scale_));
        const int px1 = int(std::ceil(x1 * scale_)), py1 = int(std::ceil(y1 * scale_));
        for (int y = std::max(py0, 0); y < std::min(py1, height_); ++y)
            for (int x = std::max(px0, 0); x < std::min(px1, width_); ++x) {
                const float a =
                    std::clamp(coverage((x + 0.5f) / scale_, (y + 0.5f) / scale_), 0.f, 1.f) * opacity;
                if (a <= 0) continue;
                Rgb& p = px_[std::size_t(y) * width_ + x];
                p = {p.r + (colour.r - p.r) * a, p.g + (colour.g - p.g) * a, p.b + (colour.b - p.b) * a};
            }
    }
    // The same where `coverage` is 0 outside the box [x0, x1) x [y0, y1):
    // the pixels it reaches past the box's edge, and no more.
    template <class F>
    void PaintWithin(float x0, float y0, float x1, float y1, Rgb colour, F coverage) {
        const int pad = 1 + int(Reach());
        Paint(int(std::floor(x0)) - pad, int(std::floor(y0)) - pad, int(std::ceil(x1)) + pad,
              int(std::ceil(y1)) + pad, colour, coverage);
    }
    // How far outside an edge (design pixels) Cover still gives a pixel
    // some colour, and a little more.
    float Reach() const { return 0.5f / scale_ + 0.01f; }

    Rgb& At(int x, int y) { return px_[std::size_t(y) * width_ + x]; }

    img::Image Image() const {
        img::Image out;
        out.width = width_;
        out.height = height_;
        out.bitsPerPixel = 24;
        out.pixels.reserve(px_.size());
        // Rounded half away from zero, as lround would: exact in double.
        const auto byte = [](float c) { return std::uint32_t(double(std::clamp(c, 0.f, 255.f)) + 0.5); };
        for (const Rgb& p : px_) out.pixels.push_back(0xFF000000u | byte(p.r) << 16 | byte(p.g) << 8 | byte(p.b));
        return out;
    }

private:
    float scale_;
    int width_, height_;  // the picture's own pixels
    std::vector<Rgb> px_;
};

float RoundRectDistance(float x, float y, float x0, float y0, float x1, float y1, float r) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float qx = std::abs(x - cx) - ((x1 - x0) / 2 - r), qy = std::abs(y - cy) - ((y1 - y0) / 2 - r);
    return Length({std::max(qx, 0.f), std::max(qy, 0.f)}) + std::min(std::max(qx, qy), 0.f) - r;
}

float SegmentDistance(Vec p, Vec a, Vec b) {
    const Vec ab = b - a;
    const float t = std::clamp(Dot(p - a, ab) / std::max(Dot(ab, ab), 1e-6f), 0.f, 1.f);
    return Length(p - (a + t * ab));
}

// ---- The stroke font -------------------------------------------------------
// Units: 100 to the em, y up from the baseline. Centre lines sit half a stroke
// (5 units) inside the outline: round letters run from 0 to the x-height 52,
// ascenders reach 76, capitals and figures 72, descenders -22.

using Polyline = std::vector<Vec>;

struct Glyph {
    char ch;
    float advance;
    std::vector<Polyline> strokes;
};

// Centre line of a circular arc from angle a0 to a1 (degrees, counter-clockwise
// from the x axis; a1 < a0 runs clockwise).
Polyline Arc(Vec c, float r, float a0, float a1) {
    Polyline p;
    const int steps = std::max(6, int(std::abs(a1 - a0) / 6));
    for (int i = 0; i <= steps; ++i) {
        const float a = (a0 + (a1 - a0) * float(i) / float(steps)) * std::numbers::pi_v<float> / 180;
        p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return p;
}

Polyline Line(Vec a, Vec b) { return {a, b}; }

Polyline Join(Polyline a, const Polyline& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<Glyph>& Font() {
    static const std::vector<Glyph> font = [] {
        const Vec bowl{26, 26};  // centre of the round lowercase letters
        const float r = 21;
        std::vector<Glyph> f;
        f.push_back({' ', 26, {}});
        f.push_back({'a', 62, {Arc(bowl, r, 0, 360), Line({47, 5}, {47, 47})}});
        f.push_back({'d', 62, {Arc(bowl, r, 0, 360), Line({47, 5}, {47, 71})}});
        f.push_back({'e', 62, {Join(Line({5, 26}, {47, 26}), Arc(bowl, r, 0, 318))}});
        f.push_back({'f', 40, {Join(Line({15, 5}, {15, 57}), Arc({30, 57}, 15, 180, 55)), Line({4, 47}, {31, 47})}});
        f.push_back({'h', 62, {Line({5, 5}, {5, 71}), Join(Arc(bowl, r, 180, 0), Line({47, 26}, {47, 5}))}});
        f.push_back({'l', 20, {Line({5, 5}, {5, 71})}});
        f.push_back({'o', 62, {Arc(bowl, r, 0, 360)}});
        f.push_back({'r', 42, {Line({5, 5}, {5, 47}), Arc({27, 25}, 22, 180, 72)}});
        f.push_back({'t', 38, {Line({15, 5}, {15, 66}), Line({4, 47}, {28, 47})}});
        f.push_back({'y', 58, {Line({5, 47}, {27, 3}), Line({49, 47}, {16, -20})}});
        f.push_back({'Y', 70, {Line({5, 67}, {33, 34}), Line({61, 67}, {33, 34}), Line({33, 34}, {33, 5})}});
        f.push_back({'2', 62, {Join(Arc({28, 46}, 21, 155, -38), {{5, 5}, {51, 5}})}});
        f.push_back({'4', 62, {{{40, 5}, {40, 67}, {5, 22}, {53, 22}}}});
        return f;
    }();
    return font;
}

const Glyph& GlyphOf(char ch) {
    for (const Glyph& g : Font())
        if (g.ch == ch) return g;
    throw std::logic_error(std::string("the banner's font has no glyph for '") + ch + "'");
}

// Pairs that sit better closer together.
float Kerning(char a, char b) {
    if (a == 'Y' && (b == 'e' || b == 'a' || b == 'o')) return -10;
    if (a == 'r' && (b == 't' || b == 'a')) return -4;
    if (a == 't' && b == 'a') return -3;
    return 0;
}

float TextWidth(std::string_view text) {
    float w = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        w += GlyphOf(text[i]).advance + (i + 1 < text.size() ? Kerning(text[i], text[i + 1]) : 0);
    return w;
}

// Draws `text` with its baseline at `y`, from `x`, `size` pixels to the em;
// `weight` is the stroke width in font units. Returns the x after the text.
float DrawText(Canvas& canvas, float x, float y, float size, float weight, std::string_view text, Rgb colour) {
    const float scale = size / 100;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph& g = GlyphOf(text[i]);
        const float half = weight * scale / 2, reach = half + canvas.Reach();
        // Each segment with the box beyond which it colours nothing: a pixel
        // outside takes only the segments whose box it is in, and where it
        // is in none, its coverage is 0 all the same.
        struct Segment {
            Vec a, b;
            float x0, y0, x1, y1;
        };
        std::vector<Segment> segments;
        for (const Polyline& line : g.strokes)
            for (std::size_t k = 0; k + 1 < line.size(); ++k) {
                const Vec a{x + line[k].x * scale, y - line[k].y * scale};
                const Vec b{x + line[k + 1].x * scale, y - line[k + 1].y * scale};
                segments.push_back({a, b, std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach,
                                    std::max(a.x, b.x) + reach, std::max(a.y, b.y) + reach});
            }
        // The pixels come row by row: the row's segments are picked once.
        std::vector<const Segment*> row;
        float rowY = -1e9f;
        canvas.Paint(int(x - size * 0.1f), int(y - size * 0.85f), int(x + g.advance * scale + size * 0.1f) + 1,
                     int(y + size * 0.3f) + 1, colour, [&](float px, float py) {
                         if (py != rowY) {
                             rowY = py;
                             row.clear();
                             for (const Segment& s : segments)
                                 if (py >= s.y0 && py <= s.y1) row.push_back(&s);
                         }
                         float d = 1e9f;
                         for (const Segment* s : row)
                             if (px >= s->x0 && px <= s->x1) d = std::min(d, SegmentDistance({px, py}, s->a, s->b));
                         return canvas.Cover(d - half);
                     });
        x += (g.advance + (i + 1 < text.size() ? Kerning(text[i], text[i + 1]) : 0)) * scale;
    }
    return x;
}

// ---- The picture -----------------------------------------------------------

void DrawBackground(Canvas& c) {
    const int w = c.Width(), h = c.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float t = (y + 0.5f) / h * 0.8f + (x + 0.5f) / w * 0.2f;
            c.At(x, y) = {kPaperTop.r + (kPaperBottom.r - kPaperTop.r) * t,
                          kPaperTop.g + (kPaperBottom.g - kPaperTop.g) * t,
                          kPaperTop.b + (kPaperBottom.b - kPaperTop.b) * t};
        }
}

// A soft shadow under a rounded box: coverage falls off over `blur` pixels.
void DrawShadow(Canvas& c, float x0, float y0, float x1, float y1, float r, float blur, float opacity) {
    c.Paint(int(x0 - 2 * blur), int(y0 - 2 * blur), int(x1 + 2 * blur) + 1, int(y1 + 2 * blur) + 1, kShadow,
            [&](float x, float y) {
                const float d = RoundRectDistance(x, y, x0, y0, x1, y1, r);
                const float t = std::clamp((d + blur) / (2 * blur), 0.f, 1.f);
                return 1 - t * t * (3 - 2 * t);
            },
            opacity);
}

// The calendar page: a card with a red header band hung on two rings, and
// the day of the month in large figures.
void DrawCalendarPage(Canvas& c, float x0, float y0, float x1, float y1) {
    constexpr float kRadius = 6, kBand = 21;
    DrawShadow(c, x0, y0 + 2, x1, y1 + 2, kRadius, 4, 0.28f);
    c.PaintWithin(x0, y0, x1, y1, kCard,
                  [&](float x, float y) { return c.Cover(RoundRectDistance(x, y, x0, y0, x1, y1, kRadius)); });
    c.PaintWithin(x0, y0, x1, y0 + kBand, kRed, [&](float x, float y) {
        return std::min(c.Cover(RoundRectDistance(x, y, x0, y0, x1, y1, kRadius)), c.Cover(y - (y0 + kBand)));
    });
    // A hairline where the band meets the page.
    c.PaintWithin(x0, y0 + kBand - 1, x1, y0 + kBand, kRedDark, [&](float x, float y) {
        return std::min(c.Cover(RoundRectDistance(x, y, x0, y0, x1, y1, kRadius)),
                        c.Cover(std::abs(y - (y0 + kBand - 0.5f)) - 0.5f));
    });
    for (float rx : {x0 + (x1 - x0) * 0.28f, x0 + (x1 - x0) * 0.72f}) {
        c.PaintWithin(rx - 3.2f, y0 + 9 - 3.2f, rx + 3.2f, y0 + 9 + 3.2f, kRedDark,
                      [&](float x, float y) { return c.Cover(Length({x - rx, y - (y0 + 9)}) - 3.2f); });
        c.PaintWithin(rx - 1.8f, y0 - 6, rx + 1.8f, y0 + 9.5f, kRing, [&](float x, float y) {
            return c.Cover(RoundRectDistance(x, y, rx - 1.8f, y0 - 6, rx + 1.8f, y0 + 9.5f, 1.8f));
        });
    }
    const float size = 40, weight = 12;
    const float w = TextWidth("24") * size / 100;
    DrawText(c, (x0 + x1) / 2 - w / 2 + 0.5f, y1 - 10, size, weight, "24", kInk);
}

// The year as a tally: 53 weeks of 7 days, Monday on top, squares of 4 pixels
// one pixel apart. Days gone by are filled, today is red, the rest are pale;
// alternate months take alternate shades so the months read as bands.
void DrawYearTally(Canvas& c, int left, int top) {
    constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    constexpr int kFirstWeekday = 3;  // 1 January on a Thursday
    constexpr int kToday = 358;       // 24 December, day 358 of a common year
    int day = 0;
    for (int month = 0; month < 12; ++month)
        for (int d = 0; d < kDaysInMonth[month]; ++d, ++day) {
            const int slot = day + kFirstWeekday;
            const float x = float(left + slot / 7 * 5), y = float(top + slot % 7 * 5);
            const Rgb colour = day + 1 == kToday ? kRed
                               : day + 1 < kToday ? kDaysGone[month % 2]
                                                  : kDaysAhead[month % 2];
            c.Paint(int(x) - 1, int(y) - 1, int(x) + 6, int(y) + 6, colour,
                    [&](float px, float py) { return c.Cover(RoundRectDistance(px, py, x, y, x + 4, y + 4, 0.9f)); });
        }
}

void DrawBanner(Canvas& c) {
    DrawBackground(c);
    DrawCalendarPage(c, 21, 14, 89, 86);

    const float size = 41, weight = 10, baseline = 52;
    const float x = DrawText(c, 106, baseline, size, weight, "Year", kInk);
    DrawText(c, x + Kerning('r', 't') * size / 100, baseline, size, weight, "tally", kRed);
    DrawText(c, 107, 76, 15.5f, 11, "the day of the year", kInkSoft);

    DrawYearTally(c, 21, 99);
}

}  // namespace

img::Image art::Banner(int num, int den) {
    if (num <= 0 || den <= 0) throw std::invalid_argument("the banner's scale must be above 0");
    Canvas canvas(num, den);
    DrawBanner(canvas);
    return canvas.Image();
}
