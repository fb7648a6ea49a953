// The application icon in true colour, drawn at any size.
//
// One drawing, a list of shapes in pixels of the size being drawn, rendered
// to pixels or written as SVG. Its measures are fitted to the pixel grid at
// each size: the foot of the 2, the stem and the bar of the 4 and the
// stroke width are whole pixels on whole-pixel edges, so that the straight
// parts stay sharp; only curves and diagonals are shaded.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "Art.h"

namespace {

struct Point {
    double x, y;
};

// Angles in degrees, counter-clockwise from the x axis with y pointing up,
// as on paper; arcs run clockwise, from `from` down to `to`.
struct Shape {
    enum Kind { kRect, kRoundRect, kArc, kStroke, kPolygon } kind;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, radius = 0;  // rectangles; the arc's centre and radius
    double from = 0, to = 0, width = 0;                  // arcs: butt ends; strokes: round ends
    std::vector<Point> points;                           // a stroke's two ends; a convex polygon
    // A polygon's edges as lines a x + b y = c (a, b the unit normal facing
    // out): a point's distance outside an edge is a x + b y - c.
    struct Edge {
        double a, b, c;
    };
    std::vector<Edge> edges;
};

struct Colour {
    double r, g, b;
};
constexpr Colour Rgb(std::uint32_t v) { return {double(v >> 16 & 0xFF), double(v >> 8 & 0xFF), double(v & 0xFF)}; }

// A group of shapes painted together: a vertical gradient from `top` at y0
// to `bottom` at y1, within an optional clip rectangle.
struct Group {
    std::vector<Shape> shapes;
    Colour top, bottom;
    double gradientY0, gradientY1;
    bool clipped = false;
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
};

Shape Rect(double x0, double y0, double x1, double y1) { return {Shape::kRect, x0, y0, x1, y1, 0, 0, 0, 0, {}, {}}; }
Shape RoundRect(double x0, double y0, double x1, double y1, double r) {
    return {Shape::kRoundRect, x0, y0, x1, y1, r, 0, 0, 0, {}, {}};
}
Shape Arc(double cx, double cy, double r, double from, double to, double width) {
    return {Shape::kArc, cx, cy, 0, 0, r, from, to, width, {}, {}};
}
Shape Stroke(Point a, Point b, double width) { return {Shape::kStroke, 0, 0, 0, 0, 0, 0, 0, width, {a, b}, {}}; }
Shape Polygon(std::vector<Point> points) {
    Shape s{Shape::kPolygon, 0, 0, 0, 0, 0, 0, 0, 0, std::move(points), {}};
    double area = 0;  // twice the signed area: its sign is the winding
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        const Point a = s.points[i], b = s.points[(i + 1) % s.points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        const Point a = s.points[i], b = s.points[(i + 1) % s.points.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        if (len == 0) continue;
        const double sign = area > 0 ? 1 : -1, nx = sign * (b.y - a.y) / len, ny = -sign * (b.x - a.x) / len;
        s.edges.push_back({nx, ny, nx * a.x + ny * a.y});
    }
    return s;
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }
Point OnCircle(double cx, double cy, double r, double degrees) {
    return {cx + r * std::cos(Radians(degrees)), cy - r * std::sin(Radians(degrees))};
}

double SegmentDistance(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / std::max(dx * dx + dy * dy, 1e-12), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool Inside(const Shape& s, Point p) {
    switch (s.kind) {
        case Shape::kRect: return p.x >= s.x0 && p.x < s.x1 && p.y >= s.y0 && p.y < s.y1;
        case Shape::kRoundRect: {
            const double qx = std::abs(p.x - (s.x0 + s.x1) / 2) - ((s.x1 - s.x0) / 2 - s.radius);
            const double qy = std::abs(p.y - (s.y0 + s.y1) / 2) - ((s.y1 - s.y0) / 2 - s.radius);
            return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) <= s.radius;
        }
        case Shape::kArc: {
            if (std::abs(std::hypot(p.x - s.x0, p.y - s.y0) - s.radius) > s.width / 2) return false;
            const double angle = std::atan2(s.y0 - p.y, p.x - s.x0) * 180 / std::numbers::pi;
            return std::fmod(s.from - angle + 720, 360) <= s.from - s.to;
        }
        case Shape::kStroke: return SegmentDistance(p, s.points[0], s.points[1]) <= s.width / 2;
        case Shape::kPolygon: {
            // Convex, either winding: inside when on the same side of every edge.
            int sign = 0;
            for (std::size_t i = 0; i < s.points.size(); ++i) {
                const Point a = s.points[i], b = s.points[(i + 1) % s.points.size()];
                const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                const int side = cross > 0 ? 1 : cross < 0 ? -1 : 0;
                if (side != 0 && sign != 0 && side != sign) return false;
                if (side != 0) sign = side;
            }
            return true;
        }
    }
    return false;
}

// How much of the pixel whose top-left corner is (x, y) a shape takes, where
// that is plain from its centre: every sample lies within kReach of it, and
// the distances below change by no more than the point moves.
enum class Coverage { kNone, kAll, kSome };
constexpr double kReach = 0.625;  // a corner sample's 7/16 * sqrt(2), and a little more

Coverage ByDistance(double d) {  // d: signed distance from the edge, inside < 0
    return d > kReach ? Coverage::kNone : d < -kReach ? Coverage::kAll : Coverage::kSome;
}

// A box's coverage of the pixel: no sample lies on the pixel's edges.
Coverage BoxCoverage(double x0, double y0, double x1, double y1, int x, int y) {
    if (x + 1 <= x0 || x >= x1 || y + 1 <= y0 || y >= y1) return Coverage::kNone;
    if (x >= x0 && x + 1 <= x1 && y >= y0 && y + 1 <= y1) return Coverage::kAll;
    return Coverage::kSome;
}

Coverage CoverageOf(const Shape& s, int x, int y) {
    const Point c{x + 0.5, y + 0.5};
    switch (s.kind) {
        case Shape::kRect: return BoxCoverage(s.x0, s.y0, s.x1, s.y1, x, y);
        case Shape::kRoundRect: {
            // Between the corners' columns or rows it is the box.
            if ((x >= s.x0 + s.radius && x + 1 <= s.x1 - s.radius) || (y >= s.y0 + s.radius && y + 1 <= s.y1 - s.radius))
                return BoxCoverage(s.x0, s.y0, s.x1, s.y1, x, y);
            const double qx = std::abs(c.x - (s.x0 + s.x1) / 2) - ((s.x1 - s.x0) / 2 - s.radius);
            const double qy = std::abs(c.y - (s.y0 + s.y1) / 2) - ((s.y1 - s.y0) / 2 - s.radius);
            return ByDistance(std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) -
                              s.radius);
        }
        case Shape::kArc: {
            const double r = std::hypot(c.x - s.x0, c.y - s.y0);
            const Coverage ring = ByDistance(std::abs(r - s.radius) - s.width / 2);
            if (ring == Coverage::kNone || r <= kReach) return ring == Coverage::kNone ? ring : Coverage::kSome;
            // The samples' angles lie within `spread` of the centre's.
            const double spread = std::asin(kReach / r) * 180 / std::numbers::pi + 1e-6;
            const double angle = std::atan2(s.y0 - c.y, c.x - s.x0) * 180 / std::numbers::pi;
            const double along = std::fmod(s.from - angle + 720, 360), span = s.from - s.to;
            if (along > span + spread && along < 360 - spread) return Coverage::kNone;
            if (ring == Coverage::kAll && along > spread && along < span - spread) return Coverage::kAll;
            return Coverage::kSome;
        }
        case Shape::kStroke: return ByDistance(SegmentDistance(c, s.points[0], s.points[1]) - s.width / 2);
        case Shape::kPolygon: {
            // Convex: the centre's distance outside the edge it is furthest
            // outside of.
            double outside = -1e9;
            for (const Shape::Edge& e : s.edges) outside = std::max(outside, e.a * c.x + e.b * c.y - e.c);
            return ByDistance(outside);
        }
    }
    return Coverage::kSome;
}

// A group's coverage of a pixel, and where it is some, the shapes a sample
// need ask: the others take none of it, or all of it (`whole`).
struct GroupCoverage {
    Coverage coverage = Coverage::kNone;
    bool whole = false;
    std::vector<const Shape*> edges;
};

void CoverageOf(const Group& g, int x, int y, GroupCoverage& out) {
    out = {Coverage::kNone, false, std::move(out.edges)};
    out.edges.clear();
    bool clipped = false;
    if (g.clipped) {
        if (x + 1 <= g.cx0 || x >= g.cx1 || y + 1 <= g.cy0 || y >= g.cy1) return;
        clipped = !(x >= g.cx0 && x + 1 <= g.cx1 && y >= g.cy0 && y + 1 <= g.cy1);
    }
    for (const Shape& s : g.shapes) {
        const Coverage c = CoverageOf(s, x, y);
        if (c == Coverage::kAll) out.whole = true;
        if (c == Coverage::kSome) out.edges.push_back(&s);
    }
    if (out.whole && !clipped) out.coverage = Coverage::kAll;
    else if (out.whole || !out.edges.empty()) out.coverage = Coverage::kSome;
}

// Whether a sample in a pixel whose coverage is `c` is inside the group:
// inside its clip and inside one of its shapes.
bool Inside(const Group& g, const GroupCoverage& c, Point p) {
    if (g.clipped && (p.x < g.cx0 || p.x >= g.cx1 || p.y < g.cy0 || p.y >= g.cy1)) return false;
    return c.whole || std::any_of(c.edges.begin(), c.edges.end(), [&](const Shape* s) { return Inside(*s, p); });
}

Colour PaintAt(const Group& g, double y) {
    const double t = std::clamp((y - g.gradientY0) / (g.gradientY1 - g.gradientY0), 0.0, 1.0);
    return {g.top.r + (g.bottom.r - g.top.r) * t, g.top.g + (g.bottom.g - g.top.g) * t,
            g.top.b + (g.bottom.b - g.top.b) * t};
}

// The measures at one size, in whole pixels.
struct Measures {
    int inset, corner;       // the tile
    int stroke;              // of every line of the digits
    int top, bottom;         // of both digits
    int two, four, width;    // left edges of the digits, and their width
    int bar;                 // top of the 4's crossbar
    int stem;                // left of the 4's stem
    double slant;            // thickness of the 4's diagonal
    double tail;             // where the 2's bowl starts, degrees
};

Measures MeasuresAt(int n) {
    Measures m{};
    m.inset = n <= 16 ? 0 : int(std::lround(n / 32.0));
    m.corner = int(std::lround(n * 0.17));
    m.stroke = std::max(2, int(std::lround(n * 0.105)));
    const int height = int(std::lround(n * 0.58));
    m.top = (n - height) / 2;
    m.bottom = m.top + height;
    m.width = int(std::lround(n * 0.33));
    const int gap = std::max(2, int(std::lround(n * 0.06)));
    m.two = (n - 2 * m.width - gap) / 2;
    m.four = m.two + m.width + gap;
    m.bar = m.top + int(std::lround(height * 0.62));
    m.stem = m.four + m.width - m.stroke - std::max(1, int(std::lround(m.stroke * 0.3)));
    // A diagonal as thick as the stems looks heavier: at small sizes it would
    // fill the 4's counter.
    m.slant = m.stroke * (n <= 24 ? 0.7 : 0.9);
    m.tail = 200;
    if (n == 16) {  // too few pixels for the rules: placed by hand
        m.stroke = 2, m.top = 3, m.bottom = 13, m.two = 2, m.width = 6, m.four = 9, m.bar = 9, m.stem = 12;
        m.slant = 1.4, m.tail = 180;
    }
    return m;
}

// The tile, then the 2 and the 4, each clipped to its box.
std::vector<Group> Drawing(int n) {
    const Measures m = MeasuresAt(n);
    const double w = m.stroke;
    std::vector<Group> groups;

    Group tile{{}, Rgb(0x2E2E33), Rgb(0x050506), 0, double(n)};
    tile.shapes.push_back(RoundRect(m.inset, m.inset, n - m.inset, n - m.inset, m.corner));
    groups.push_back(tile);

    const Colour redTop = Rgb(0xFF4A38), redBottom = Rgb(0xE0161B);
    auto digit = [&](int left) {
        Group g{{}, redTop, redBottom, double(m.top), double(m.bottom)};
        g.clipped = true;
        g.cx0 = left, g.cy0 = m.top, g.cx1 = left + m.width, g.cy1 = m.bottom;
        return g;
    };

    // The 2: a bowl, a diagonal leaving it on its tangent, and a foot.
    Group two = digit(m.two);
    const double r = (m.width - w) / 2, cx = m.two + m.width / 2.0, cy = m.top + m.width / 2.0;
    const Point foot{m.two + w / 2, m.bottom - w};
    const double d = std::hypot(foot.x - cx, foot.y - cy);
    const double toFoot = std::atan2(cy - foot.y, foot.x - cx) * 180 / std::numbers::pi;
    const double tangent = toFoot + std::acos(r / d) * 180 / std::numbers::pi;  // the right-hand one
    two.shapes.push_back(Arc(cx, cy, r, m.tail, tangent - 360 * (tangent > m.tail), w));
    two.shapes.push_back(Stroke(OnCircle(cx, cy, r, tangent), foot, w));
    two.shapes.push_back(Rect(m.two, m.bottom - w, m.two + m.width, m.bottom));
    groups.push_back(two);

    // The 4: a stem, a crossbar, and a diagonal from the top of the stem to
    // the left end of the bar.
    Group four = digit(m.four);
    four.shapes.push_back(Rect(m.stem, m.top, m.stem + w, m.bottom));
    four.shapes.push_back(Rect(m.four, m.bar, m.four + m.width, m.bar + w));
    // Its left edge runs from the top of the stem to the bar's lower left
    // corner; the horizontal thickness that gives `slant` across the line.
    const double rise = m.bar + w - m.top, run = m.stem + w * 0.5 - m.four;
    const double across = m.slant * std::hypot(run, rise) / rise;
    four.shapes.push_back(Polygon({{m.stem + w * 0.5 - across, double(m.top)}, {m.stem + w * 0.5, double(m.top)},
                                   {m.four + across, m.bar + w}, {double(m.four), m.bar + w}}));
    groups.push_back(four);
    return groups;
}

// 8 x 8 samples a pixel: sharp where an edge lies on the pixel grid. Only
// the pixels an edge runs through are sampled; the rest are plainly in or
// out, which is what their samples would say.
img::Image Render(int n) {
    constexpr int kSamples = 8;
    const std::vector<Group> groups = Drawing(n);
    img::Image image;
    image.width = image.height = n;
    image.bitsPerPixel = 32;
    image.pixels.resize(std::size_t(n) * n);
    GroupCoverage coverage;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double alpha = 0;
            Colour c{0, 0, 0};
            for (const Group& g : groups) {
                CoverageOf(g, x, y, coverage);
                int hits = coverage.coverage == Coverage::kAll ? kSamples * kSamples : 0;
                if (coverage.coverage == Coverage::kSome)
                    for (int sy = 0; sy < kSamples; ++sy)
                        for (int sx = 0; sx < kSamples; ++sx)
                            hits += Inside(g, coverage, {x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples});
                const double a = double(hits) / (kSamples * kSamples);
                if (a == 0) continue;
                const Colour p = PaintAt(g, y + 0.5);
                // "Over", with colours not premultiplied.
                const double out = a + alpha * (1 - a);
                c = {(p.r * a + c.r * alpha * (1 - a)) / out, (p.g * a + c.g * alpha * (1 - a)) / out,
                     (p.b * a + c.b * alpha * (1 - a)) / out};
                alpha = out;
            }
            // lround, clamped to a byte: v - floor(v) is exact for v >= 0.
            const auto byte = [](double v) {
                if (!(v > 0)) return 0u;
                if (v >= 255) return 255u;
                const auto whole = std::uint32_t(v);
                return whole + (v - whole >= 0.5);
            };
            image.pixels[std::size_t(y) * n + x] =
                alpha == 0 ? 0 : byte(alpha * 255) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
        }
    return image;
}

// Text with numbers as an ostream writes them by default (%g), without
// the streams, which would bring their locales into the program.
class Text {
public:
    Text& operator<<(const char* v) { return text_ += v, *this; }
    Text& operator<<(const std::string& v) { return text_ += v, *this; }
    Text& operator<<(char v) { return text_ += v, *this; }
    Text& operator<<(bool v) { return text_ += v ? '1' : '0', *this; }
    Text& operator<<(int v) { return Format("%d", v); }
    Text& operator<<(std::size_t v) { return Format("%zu", v); }
    Text& operator<<(double v) { return Format("%g", v); }
    std::string str() const { return text_; }

private:
    template <class T>
    Text& Format(const char* format, T v) {
        char s[32];
        std::snprintf(s, sizeof s, format, v);
        return text_ += s, *this;
    }
    std::string text_;
};

std::string Hex(Colour c) {
    char s[8];
    std::snprintf(s, sizeof s, "#%02X%02X%02X", unsigned(c.r), unsigned(c.g), unsigned(c.b));
    return s;
}

}  // namespace

img::Image art::Icon(int n) {
    if (n <= 0) throw std::invalid_argument("an icon's size must be above 0");
    return Render(n);
}

// Each shape as its SVG element.
std::string art::IconSvg(int n) {
    Text svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << n << "\" height=\"" << n << "\" viewBox=\"0 0 "
        << n << ' ' << n << "\">\n  <defs>\n";
    const std::vector<Group> groups = Drawing(n);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        svg << "    <linearGradient id=\"paint" << i << "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\""
            << g.gradientY0 << "\" x2=\"0\" y2=\"" << g.gradientY1 << "\"><stop offset=\"0\" stop-color=\""
            << Hex(g.top) << "\"/><stop offset=\"1\" stop-color=\"" << Hex(g.bottom) << "\"/></linearGradient>\n";
        if (g.clipped)
            svg << "    <clipPath id=\"clip" << i << "\"><rect x=\"" << g.cx0 << "\" y=\"" << g.cy0 << "\" width=\""
                << g.cx1 - g.cx0 << "\" height=\"" << g.cy1 - g.cy0 << "\"/></clipPath>\n";
    }
    svg << "  </defs>\n";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        svg << "  <g fill=\"url(#paint" << i << ")\" stroke=\"url(#paint" << i << ")\" stroke-width=\"0\"";
        if (g.clipped) svg << " clip-path=\"url(#clip" << i << ")\"";
        svg << ">\n";
        for (const Shape& s : g.shapes) {
            svg << "    ";
            switch (s.kind) {
                case Shape::kRect:
                case Shape::kRoundRect:
                    svg << "<rect x=\"" << s.x0 << "\" y=\"" << s.y0 << "\" width=\"" << s.x1 - s.x0
                        << "\" height=\"" << s.y1 - s.y0 << '"';
                    if (s.kind == Shape::kRoundRect) svg << " rx=\"" << s.radius << '"';
                    svg << "/>";
                    break;
                case Shape::kArc: {
                    const Point a = OnCircle(s.x0, s.y0, s.radius, s.from), b = OnCircle(s.x0, s.y0, s.radius, s.to);
                    svg << "<path fill=\"none\" stroke-width=\"" << s.width << "\" d=\"M " << a.x << ' ' << a.y
                        << " A " << s.radius << ' ' << s.radius << " 0 " << (s.from - s.to > 180) << " 1 " << b.x
                        << ' ' << b.y << "\"/>";
                    break;
                }
                case Shape::kStroke:
                    svg << "<line fill=\"none\" stroke-width=\"" << s.width << "\" stroke-linecap=\"round\" x1=\""
                        << s.points[0].x << "\" y1=\"" << s.points[0].y << "\" x2=\"" << s.points[1].x << "\" y2=\""
                        << s.points[1].y << "\"/>";
                    break;
                case Shape::kPolygon:
                    svg << "<polygon points=\"";
                    for (std::size_t k = 0; k < s.points.size(); ++k)
                        svg << (k ? " " : "") << s.points[k].x << ',' << s.points[k].y;
                    svg << "\"/>";
                    break;
            }
            svg << '\n';
        }
        svg << "  </g>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}
