// Colours and fonts.
#pragma once

#include <cstdint>
#include <string>

namespace vcl {

// 0x00BBGGRR for a plain colour; system colours have the top byte set and
// name an entry of the platform's scheme.
using TColor = std::int32_t;

inline constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
inline constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);
inline constexpr TColor clBtnShadow = static_cast<TColor>(0xFF000010);
inline constexpr TColor clBtnHighlight = static_cast<TColor>(0xFF000014);
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr int DEFAULT_CHARSET = 1;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TFont {
public:
    std::string Name = "MS Sans Serif";
    // Negative: the character height in pixels at the form's PixelsPerInch;
    // positive: the cell height, internal leading included.
    int Height = -11;
    unsigned Style = 0;  // TFontStyle bits
    TColor Color = clWindowText;
    int Charset = DEFAULT_CHARSET;

    bool Bold() const { return (Style & fsBold) != 0; }
    bool operator==(const TFont&) const = default;
};

}  // namespace vcl
