#include "Gdi.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace vcl::win32 {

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

HFONT FontFor(const TFont& font, int designPpi) {
    static std::map<std::tuple<std::string, int, unsigned, int>, HFONT> fonts;  // kept for the whole run
    const int px = FontPixelSize(font, designPpi, ScreenPpi());
    const int height = font.Height < 0 ? -px : px;
    const auto key = std::make_tuple(font.Name, height, font.Style, font.Charset);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    HFONT made = CreateFontA(height, 0, 0, 0, font.Bold() ? FW_BOLD : FW_NORMAL, (font.Style & fsItalic) != 0,
                             (font.Style & fsUnderline) != 0, (font.Style & fsStrikeOut) != 0,
                             static_cast<BYTE>(font.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.Name.c_str());
    if (!made) made = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts.emplace(key, made);
    return made;
}

HFONT FontOf(const TControl& control) { return FontFor(control.Font(), control.DesignPixelsPerInch()); }

TextExtent MeasureLine(const TFont& font, int designPpi, std::string_view text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontFor(font, designPpi));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {static_cast<int>(size.cx), static_cast<int>(tm.tmHeight)};
}

}  // namespace vcl::win32
