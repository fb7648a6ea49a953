// Decoders for the Windows bitmap and icon formats the program ships its art
// in, and a PNG encoder for the desktop icon. Standard library only.
//
// Every read is bounds-checked: a malformed, truncated or lying file raises
// FormatError with a message naming what is wrong; nothing is read outside the
// given span.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace img {

struct Image {
    int width = 0, height = 0;
    int bitsPerPixel = 0;                // of the source
    std::vector<std::uint32_t> palette;  // 0xAARRGGBB, empty for true colour
    std::vector<std::uint32_t> pixels;   // 0xAARRGGBB, top row first, width*height
};

class FormatError : public std::runtime_error {
    using runtime_error::runtime_error;
};

// Larger images are refused rather than allocated: the program's art is tiny,
// and a lying header must not make us reserve gigabytes.
inline constexpr int kMaxSide = 16384;
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 25;

// A .bmp file: BITMAPFILEHEADER, then a DIB. 1/4/8-bit palettized and 24/32-bit
// uncompressed, bottom-up and top-down. Opaque.
Image DecodeBmp(std::span<const unsigned char> file);

// A DIB from BITMAPINFOHEADER (or BITMAPCOREHEADER) onward with its pixels
// right after the colour table: a .bmp without its 14-byte file header, which
// is what a BITMAP resource holds.
Image DecodeDib(std::span<const unsigned char> dib);

// One icon image as an RT_ICON resource or an .ico entry holds it: a DIB of
// twice the height, the colour (XOR) bits followed by the 1-bit AND mask.
// Masked pixels get alpha 0; a 32-bit image with any alpha uses its own.
Image DecodeIconDib(std::span<const unsigned char> dib);

// A .ico file: the largest of its images, the deepest of equal sizes, the
// first of equal ones.
Image DecodeIco(std::span<const unsigned char> file);

// An 8-bit RGBA PNG with stored deflate blocks. std::invalid_argument for an
// image whose pixels do not match its size.
std::vector<unsigned char> EncodePng(const Image& image);

}  // namespace img
