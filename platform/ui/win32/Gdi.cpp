#include "Gdi.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

namespace vcl::win32 {
namespace {

// A screen DC with one font selected, given back on destruction.
class FontDc {
public:
    explicit FontDc(HFONT font) : dc_(GetDC(nullptr)), old_(SelectObject(dc_, font)) {}
    ~FontDc() {
        SelectObject(dc_, old_);
        ReleaseDC(nullptr, dc_);
    }
    FontDc(const FontDc&) = delete;
    FontDc& operator=(const FontDc&) = delete;
    HDC Dc() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

HFONT Create(const TFont& font, int height, const char* face) {
    return CreateFontA(height, 0, 0, 0, font.Bold() ? FW_BOLD : FW_NORMAL, (font.Style & fsItalic) != 0,
                       (font.Style & fsUnderline) != 0, (font.Style & fsStrikeOut) != 0,
                       static_cast<BYTE>(font.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face);
}

// Whether the face the system made is scalable and really of the height
// asked for: the character height for a negative height, the cell's for a
// positive one. A bitmap face (MS Sans Serif on Windows) has a few sizes
// only, which the system stretches or leaves short on a dense screen.
bool ScalableAt(HFONT font, int height) {
    FontDc dc(font);
    TEXTMETRICA tm{};
    if (!GetTextMetricsA(dc.Dc(), &tm) || !(tm.tmPitchAndFamily & TMPF_VECTOR)) return false;
    const int got = height < 0 ? tm.tmHeight - tm.tmInternalLeading : tm.tmHeight;
    return got == std::abs(height);
}

// Whether the system gave the face asked for rather than its closest match.
bool IsFace(HFONT font, const std::string& face, const char* alias) {
    FontDc dc(font);
    char got[LF_FACESIZE] = {};
    GetTextFaceA(dc.Dc(), sizeof got, got);
    return _stricmp(got, face.c_str()) == 0 || (alias && _stricmp(got, alias) == 0);
}

std::string MessageFontFace() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) && metrics.lfMessageFont.lfFaceName[0])
        return metrics.lfMessageFont.lfFaceName;
    return "Tahoma";
}

HFONT Resolve(const TFont& font, int height) {
    HFONT asked = Create(font, height, font.Name.c_str());
    if (asked && ScalableAt(asked, height)) return asked;
    struct Candidate { std::string face; const char* alias; };
    const Candidate candidates[] = {
        {"Microsoft Sans Serif", nullptr}, {"MS Shell Dlg 2", "Tahoma"}, {"Tahoma", nullptr}};
    for (const Candidate& c : candidates) {
        HFONT f = Create(font, height, c.face.c_str());
        if (f && IsFace(f, c.face, c.alias) && ScalableAt(f, height)) {
            if (asked) DeleteObject(asked);
            return f;
        }
        if (f) DeleteObject(f);
    }
    HFONT message = Create(font, height, MessageFontFace().c_str());
    if (message) {
        if (asked) DeleteObject(asked);
        return message;
    }
    return asked ? asked : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace

COLORREF ColorRef(TColor color) {
    const auto v = static_cast<std::uint32_t>(color);
    if (v & 0xFF000000u) return GetSysColor(static_cast<int>(v & 0xFF));
    return static_cast<COLORREF>(v & 0xFFFFFF);
}

HBRUSH BrushOf(TColor color) {
    const auto v = static_cast<std::uint32_t>(color);
    if (v & 0xFF000000u) return GetSysColorBrush(static_cast<int>(v & 0xFF));
    static std::map<std::uint32_t, HBRUSH> brushes;  // kept for the whole run
    auto it = brushes.find(v);
    if (it == brushes.end()) it = brushes.emplace(v, CreateSolidBrush(v & 0xFFFFFF)).first;
    return it->second;
}

int ScreenPpi() {
    static const int ppi = [] {
        HDC dc = GetDC(nullptr);
        const int v = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
        return v > 0 ? v : 96;
    }();
    return ppi;
}

HFONT FontFor(const TFont& font, int designPpi, int screenPpi) {
    static std::map<std::tuple<std::string, int, unsigned, int>, HFONT> fonts;  // kept for the whole run
    const int px = FontPixelSize(font, designPpi, screenPpi);
    const int height = font.Height < 0 ? -px : px;
    const auto key = std::make_tuple(font.Name, height, font.Style, font.Charset);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    return fonts.emplace(key, Resolve(font, height)).first->second;
}

HFONT FontOf(const TControl& control) {
    return FontFor(control.Font(), control.DesignPixelsPerInch(), ScreenPpiOf(control));
}

namespace {

// Where the text as drawn ends: drawn once off the screen and read back.
// Past the advance reach the last letter's overhang and, on renderers that
// place letters at fractions of a pixel, the rounding of every place.
int InkRight(HFONT font, std::string_view text, int advance, int height) {
    const int width = advance + 2 * height + 2;  // room for any overhang
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    int right = advance;
    if (bitmap && bits) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        HGDIOBJ oldFont = SelectObject(dc, font);
        RECT r{0, 0, width, height};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        GdiFlush();
        const auto* px = static_cast<const std::uint32_t*>(bits);
        for (int x = width - 1; x >= advance && right == advance; --x)
            for (int y = 0; y < height; ++y)
                if ((px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] &
                     0xFFFFFF) != 0xFFFFFF) {
                    right = x + 1;
                    break;
                }
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
    }
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    return right;
}

}  // namespace

TextExtent MeasureLine(const TFont& font, int designPpi, int screenPpi, std::string_view text) {
    HFONT f = FontFor(font, designPpi, screenPpi);
    FontDc dc(f);
    SIZE size{};
    GetTextExtentPoint32A(dc.Dc(), text.data(), static_cast<int>(text.size()), &size);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc.Dc(), &tm);
    const int advance = static_cast<int>(size.cx), height = static_cast<int>(tm.tmHeight);
    // A label as wide as this shows its last letter whole, with a pixel to
    // spare for antialiased edges.
    const int width = text.empty() ? 0 : std::max(advance, InkRight(f, text, advance, height)) + 1;
    return {width, height};
}

}  // namespace vcl::win32
