// Device-independent bitmaps: the common body of .bmp files, BITMAP resources
// and icon images.
#include <cstdint>
#include <string>

#include "ByteReader.h"
#include "Image.h"

namespace img {
namespace {

using detail::ByteReader;

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint64_t kFileHeaderSize = 14;

// Produced by ReadLayout and consumed by ReadPixels and DefaultPixelOffset. All offsets are
// relative to the start of the DIB header.
struct DibLayout {
    int width = 0;
    int height = 0;        // rows of colour bits (half the header's height for icons)
    bool topDown = false;
    int bpp = 0;
    // `entrySize` stays at 4 bytes per colour-table entry, except for the 12-byte header, whose
    // entries are 3 bytes.
    std::uint64_t paletteOffset = 0, paletteEntries = 0, entrySize = 4;
    std::uint64_t stride = 0;  // bytes per row of colour bits, padded to 4
};

// Reads the header and colour-table geometry; `icon` halves the height, which
// there counts the AND mask as well.
DibLayout ReadLayout(const ByteReader& in, bool icon) {
    DibLayout d;
    // The header's size, stored at offset 0, picks which layout of fields follows.
    const std::uint32_t headerSize = in.U32(0);
    std::int64_t width = 0, height = 0;
    int planes = 0;
    std::uint32_t compression = kBiRgb, colorsUsed = 0;
    // An icon with a 12-byte header falls through to the final branch and is refused.
    if (headerSize == 12 && !icon) {  // BITMAPCOREHEADER: 16-bit sizes, RGB triples
        width = in.U16(4);
        height = in.U16(6);
        planes = in.U16(8);
        d.bpp = in.U16(10);
        d.entrySize = 3;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
        // The whole declared header must be present, not just the fields read below, because the
        // colour table starts after it.
        in.Require(0, headerSize, "bitmap header");
        width = in.I32(4);
        height = in.I32(8);
        planes = in.U16(12);
        d.bpp = in.U16(14);
        compression = in.U32(16);
        colorsUsed = in.U32(32);
    } else {
        in.Fail("unsupported bitmap header size " + std::to_string(headerSize));
    }

    if (planes != 1) in.Fail("bitmap has " + std::to_string(planes) + " planes, not 1");
    if (d.bpp != 1 && d.bpp != 4 && d.bpp != 8 && d.bpp != 24 && d.bpp != 32)
        in.Fail("unsupported bit depth " + std::to_string(d.bpp));
    if (compression != kBiRgb) in.Fail("unsupported compression " + std::to_string(compression));

    if (icon) {
        // An icon's header height covers both the colour rows and the mask rows, so 64 becomes 32.
        // Refusing negative values keeps icons bottom-up.
        if (height <= 0 || height % 2 != 0)
            in.Fail("icon bitmap height " + std::to_string(height) + " is not a positive even number");
        height /= 2;
    }
    d.topDown = height < 0;
    if (height < 0) height = -height;  // int64: INT32_MIN negates safely
    // Each side is bounded before the product is taken, so the int64 multiplication cannot
    // overflow. A 16384 x 16384 image passes the side checks but exceeds kMaxPixels.
    if (width <= 0 || height == 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        in.Fail("unsupported dimensions " + std::to_string(width) + " x " + std::to_string(height));
    d.width = static_cast<int>(width);
    d.height = static_cast<int>(height);

    // Evaluated only for 8 bits or fewer, giving 2 entries for 1-bit pixels and 256 for 8-bit.
    const std::uint64_t maxEntries = d.bpp <= 8 ? std::uint64_t{1} << d.bpp : 0;
    if (d.bpp <= 8) {
        // A count of 0 means the full table for the depth.
        d.paletteEntries = colorsUsed == 0 ? maxEntries : colorsUsed;
        if (d.paletteEntries > maxEntries)
            in.Fail("colour table of " + std::to_string(colorsUsed) + " entries for " + std::to_string(d.bpp) +
                    "-bit pixels");
    } else {
        d.paletteEntries = colorsUsed;  // an optional table for true colour: skipped, not used
    }
    d.paletteOffset = headerSize;
    // A huge `colorsUsed` times 4 still fits in 64 bits, so Require rejects it rather than
    // wrapping.
    in.Require(d.paletteOffset, d.paletteEntries * d.entrySize, "colour table");
    // Rows are padded to whole 32-bit words. At width 5 and 24 bits, 120 bits + 31 = 151, and 151
    // / 32 = 4 words, so 16 bytes, 1 of them padding.
    d.stride = (static_cast<std::uint64_t>(d.width) * d.bpp + 31) / 32 * 4;
    return d;
}

std::uint32_t Opaque(unsigned r, unsigned g, unsigned b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// Colour bits at `pixelOffset` into `out`, all opaque.
void ReadPixels(const ByteReader& in, const DibLayout& d, std::uint64_t pixelOffset, Image& out) {
    out.width = d.width;
    out.height = d.height;
    out.bitsPerPixel = d.bpp;
    if (d.bpp <= 8) {
        out.palette.resize(static_cast<std::size_t>(d.paletteEntries));
        for (std::size_t i = 0; i < out.palette.size(); ++i) {
            const std::uint64_t at = d.paletteOffset + i * d.entrySize;
            // Table entries hold blue, green, red in that order, so red is at +2.
            out.palette[i] = Opaque(in.U8(at + 2), in.U8(at + 1), in.U8(at));
        }
    }
    // The whole pixel area is checked once here, which is why the raw pointers below need no
    // further checks.
    const auto bits = in.Sub(pixelOffset, d.stride * static_cast<std::uint64_t>(d.height), "pixel data");
    out.pixels.resize(static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height));
    for (int row = 0; row < d.height; ++row) {
        // Bottom-up data stores the last image row first: data row 0 lands at y = height - 1.
        const int y = d.topDown ? row : d.height - 1 - row;
        const unsigned char* src = bits.data() + static_cast<std::size_t>(row) * d.stride;
        std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(d.width);
        for (int x = 0; x < d.width; ++x) {
            if (d.bpp <= 8) {
                const int perByte = 8 / d.bpp;
                // Pixels are packed from the high bits. At 4 bits, x = 0 gives shift 4 and x = 1
                // gives shift 0.
                const int shift = 8 - d.bpp * (x % perByte + 1);
                const unsigned index = (src[x / perByte] >> shift) & ((1u << d.bpp) - 1);
                // A table shorter than 2^bpp leaves some indexes without a colour, so each index
                // is checked before use.
                if (index >= out.palette.size())
                    in.Fail("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") uses colour " +
                            std::to_string(index) + " of a " + std::to_string(out.palette.size()) +
                            "-entry colour table");
                dst[x] = out.palette[index];
            } else {
                // Both 24- and 32-bit pixels are blue, green, red. The fourth byte of 32-bit
                // pixels is left for DecodeIconDib.
                const unsigned char* p = src + static_cast<std::size_t>(x) * static_cast<std::size_t>(d.bpp / 8);
                dst[x] = Opaque(p[2], p[1], p[0]);
            }
        }
    }
}

std::uint64_t DefaultPixelOffset(const DibLayout& d) { return d.paletteOffset + d.paletteEntries * d.entrySize; }

// With a null `pixelOffset`, the pixels follow the colour table. Otherwise the offset is relative
// to the DIB start and must not fall before the table's end.
Image DecodeDibAt(const ByteReader& in, std::uint64_t* pixelOffset) {
    const DibLayout d = ReadLayout(in, false);
    const std::uint64_t tableEnd = DefaultPixelOffset(d);
    std::uint64_t offset = tableEnd;
    if (pixelOffset) {
        if (*pixelOffset < tableEnd)
            in.Fail("pixel data offset " + std::to_string(*pixelOffset + kFileHeaderSize) + " overlaps the headers");
        offset = *pixelOffset;
    }
    Image out;
    ReadPixels(in, d, offset, out);
    return out;
}

}  // namespace

Image DecodeDib(std::span<const unsigned char> dib) {
    return DecodeDibAt(ByteReader(dib, "bitmap"), nullptr);
}

Image DecodeBmp(std::span<const unsigned char> file) {
    const ByteReader in(file, "bitmap file");
    in.Require(0, kFileHeaderSize, "file header");
    // Indexing `file` directly is within range because of the Require above.
    if (file[0] != 'B' || file[1] != 'M') in.Fail("not a bitmap file (no \"BM\" signature)");
    const std::uint32_t fileSize = in.U32(2);
    if (fileSize > file.size())  // 0 is common and means unknown
        in.Fail("file header gives a size of " + std::to_string(fileSize) + " bytes, the file has " +
                std::to_string(file.size()));
    const std::uint32_t offBits = in.U32(10);
    if (offBits < kFileHeaderSize) in.Fail("pixel data offset " + std::to_string(offBits) + " overlaps the headers");
    // For example, offBits 54 gives 40, which is right after a 40-byte header with no table.
    std::uint64_t pixelOffset = offBits - kFileHeaderSize;
    // Reading from a subspan keeps ReadLayout's offsets relative to the DIB header.
    return DecodeDibAt(ByteReader(file.subspan(kFileHeaderSize), "bitmap file"), &pixelOffset);
}

Image DecodeIconDib(std::span<const unsigned char> dib) {
    const ByteReader in(dib, "icon image");
    const DibLayout d = ReadLayout(in, true);
    Image out;
    // The colour bits follow the table, and the AND mask follows the colour bits.
    const std::uint64_t colourOffset = DefaultPixelOffset(d);
    ReadPixels(in, d, colourOffset, out);

    // The mask has 1 bit per pixel, padded to 4 bytes: width 32 gives 4 bytes per row, width 48
    // gives 8.
    const std::uint64_t maskStride = (static_cast<std::uint64_t>(d.width) + 31) / 32 * 4;
    // The mask must be present even when 32-bit alpha makes it unused.
    const auto mask = in.Sub(colourOffset + d.stride * static_cast<std::uint64_t>(d.height),
                             maskStride * static_cast<std::uint64_t>(d.height), "AND mask");

    bool ownAlpha = false;
    if (d.bpp == 32) {  // the byte ReadPixels ignored: per-pixel alpha, when any is set
        const auto bits = in.Sub(colourOffset, d.stride * static_cast<std::uint64_t>(d.height), "pixel data");
        for (int row = 0; row < d.height; ++row) {
            // Icons are always bottom-up here, so the rows are flipped without checking `topDown`.
            std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(d.height - 1 - row) * d.width;
            for (int x = 0; x < d.width; ++x) {
                const std::uint32_t a = bits[static_cast<std::size_t>(row) * d.stride + static_cast<std::size_t>(x) * 4 + 3];
                dst[x] = (dst[x] & 0x00FFFFFFu) | a << 24;
                // If every alpha byte is 0, the image falls back to the mask below, which also
                // overwrites those alphas.
                ownAlpha = ownAlpha || a != 0;
            }
        }
    }
    if (ownAlpha) return out;
    for (int row = 0; row < d.height; ++row) {
        std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(d.height - 1 - row) * d.width;
        const unsigned char* m = mask.data() + static_cast<std::size_t>(row) * maskStride;
        for (int x = 0; x < d.width; ++x)
            dst[x] = m[x / 8] >> (7 - x % 8) & 1 ? dst[x] & 0x00FFFFFFu : dst[x] | 0xFF000000u;
    }
    return out;
}

}  // namespace img
