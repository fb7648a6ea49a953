// Colours, fonts and pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// 0x00BBGGRR for a plain colour; system colours have the top byte set and
// name an entry of the platform's scheme.
using TColor = std::int32_t;

inline constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
inline constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);
inline constexpr TColor clBtnShadow = static_cast<TColor>(0xFF000010);
inline constexpr TColor clBtnHighlight = static_cast<TColor>(0xFF000014);
inline constexpr TColor cl3DDkShadow = static_cast<TColor>(0xFF000015);
inline constexpr TColor cl3DLight = static_cast<TColor>(0xFF000016);
inline constexpr TColor clWindow = static_cast<TColor>(0xFF000005);  // the ground of a field, a check box's inside
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

// The desktop's colour schemes, for a backend that draws the controls
// itself (on Win32 the system has its own colours, high contrast included).
enum class TColorScheme { Light, Dark, HighContrast, HighContrastDark };

// A scheme's system colours as 0xRRGGBB.
struct TPalette {
    unsigned Face, Light, Highlight, Shadow, DarkShadow, Text, Window;
};

// Light is the classic scheme. Dark keeps its bevels a step lighter and
// darker than the face; the high-contrast ones draw every edge in the text
// colour, as the desktops' high-contrast themes do.
inline constexpr TPalette kLightPalette{0xD4D0C8, 0xD4D0C8, 0xFFFFFF, 0x808080, 0x404040, 0x000000, 0xFFFFFF};
inline constexpr TPalette kDarkPalette{0x2D2D30, 0x3A3A3E, 0x5A5A60, 0x1C1C1E, 0x0A0A0A, 0xEBEBEB, 0x1E1E1E};
inline constexpr TPalette kHighContrastPalette{0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0x000000, 0xFFFFFF};
inline constexpr TPalette kHighContrastDarkPalette{0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000};

constexpr const TPalette& PaletteOf(TColorScheme s) {
    switch (s) {
    case TColorScheme::Dark: return kDarkPalette;
    case TColorScheme::HighContrast: return kHighContrastPalette;
    case TColorScheme::HighContrastDark: return kHighContrastDarkPalette;
    case TColorScheme::Light: break;
    }
    return kLightPalette;
}

// A colour as 0xRRGGBB: a system colour's entry in the scheme, a plain
// colour's own value.
constexpr unsigned SchemeRgb(TColor c, TColorScheme scheme) {
    const TPalette& p = PaletteOf(scheme);
    switch (c) {
    case clBtnFace: return p.Face;
    case clWindowText: return p.Text;
    case clBtnShadow: return p.Shadow;
    case clBtnHighlight: return p.Highlight;
    case cl3DDkShadow: return p.DarkShadow;
    case cl3DLight: return p.Light;
    case clWindow: return p.Window;
    default: {
        const unsigned v = static_cast<unsigned>(c) & 0xFFFFFF;  // 0xBBGGRR
        return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    }
    }
}

// WCAG's contrast ratio of two 0xRRGGBB colours, from 1 to 21.
double ContrastRatio(unsigned a, unsigned b);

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

struct TPoint {
    int X = 0, Y = 0;
    bool operator==(const TPoint&) const = default;
};

// Left and top inside, right and bottom just outside.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

// A number no other picture made in this run has: what a backend's cache
// of a converted picture is keyed by, where an address may be used again.
std::uint64_t NewPictureSerial();

// Decoded pixels, 0xAARRGGBB, top row first. Not changed once drawn; a
// copy is the same picture.
struct TBitmap {
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0;
    std::vector<std::uint32_t> Pixels;
    std::uint64_t Serial = NewPictureSerial();
};

// A picture the program draws itself: at num/den times its own size, each
// side rounded to the nearest pixel.
using TPictureDrawing = TBitmap (*)(int num, int den);

// Makes `draw` the drawing of the picture `name`; a static object of the
// executable, as its resources are. Where a picture resource has the name,
// the resource is the picture at its own size and the drawing gives it at
// every other.
class TPictureDrawingRegistrar {
public:
    TPictureDrawingRegistrar(const char* name, TPictureDrawing draw);

private:
    friend std::shared_ptr<const TBitmap> DrawPicture(std::string_view, int, int);
    const char* name_;
    TPictureDrawing draw_;
    const TPictureDrawingRegistrar* next_;
};

// `name` drawn afresh at num/den times its size; null where the program
// does not draw it. The caller keeps what it shows.
std::shared_ptr<const TBitmap> DrawPicture(std::string_view name, int num, int den);

// `picture` resized to w x h: each pixel the average of the area it covers
// when reducing, interpolated between the nearest four when enlarging.
std::shared_ptr<const TBitmap> ResizePicture(const TBitmap& picture, int w, int h);

// A picture among the program's resources, decoded once and shared; null
// when there is none. A picture that does not decode raises EFormatError's
// kin, img::FormatError.
std::shared_ptr<const TBitmap> LoadPicture(std::string_view name);

}  // namespace vcl
