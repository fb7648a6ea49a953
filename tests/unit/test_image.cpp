/*
 * Checks the bitmap, DIB-resource and icon decoders and the PNG encoder against fixtures built
 * byte by byte here. Dib describes a picture by its pixel values. MakeDib turns it into a header,
 * a colour table, padded rows in either order and, for icons, an AND mask; MakeBmp and MakeIco
 * wrap that in a file header or an icon directory. Expected derives from the same Dib the
 * 0xAARRGGBB pixels a decoder must return. Malformed-input tests spoil a known-good file at fixed
 * byte offsets and look for a fragment of the FormatError text, caught through ErrorOf. Survival
 * tests feed every prefix and edge values in early header bytes, and accept either a FormatError
 * or an image whose pixel count is width times height.
 */
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Image.h"
#include "MiniPng.h"

using Bytes = std::vector<unsigned char>;

namespace {

// ---- Fixtures: small bitmaps and icons written byte by byte ---------------

void Put16(Bytes& b, unsigned v) {
    // Little-endian, low byte first, as bitmap and icon fields are stored: 0x1234 becomes 34 12.
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    // Low half then high half, so 0x11223344 becomes 44 33 22 11.
    Put16(b, v >> 16);
}
// Overwrites a field of a fixture; at() keeps a slip in a test from writing
// past the buffer.
void Poke32(Bytes& b, std::size_t at, std::uint32_t v) {
    // Offsets are absolute positions in the whole file, and bytes go in the same little-endian
    // order as Put32.
    for (std::size_t i = 0; i < 4; ++i) b.at(at + i) = static_cast<unsigned char>(v >> 8 * i);
}
void Poke16(Bytes& b, std::size_t at, unsigned v) {
    b.at(at) = static_cast<unsigned char>(v);
    b.at(at + 1) = static_cast<unsigned char>(v >> 8);
}

struct Dib {
    // A negative height makes the stored rows run top-down; the values are still listed top row
    // first.
    int width = 0, height = 0;  // height < 0: top-down
    int bpp = 0;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::vector<std::uint32_t> values;   // top row first: indices, or 0xAARRGGBB
    // 40 is the common info header; 12 selects the core header, with 16-bit fields and 3-byte
    // colours; 124 is used below as the V5 size.
    std::uint32_t headerSize = 40;
    // Indexed like values, top row first; left empty, nothing is masked.
    std::vector<bool> mask;              // icons: true where masked
};

int Rows(const Dib& d) { return d.height < 0 ? -d.height : d.height; }

// Header, colour table, colour bits and, for an icon, the AND mask.
Bytes MakeDib(const Dib& d, bool icon = false) {
    // Positive row count, whatever the orientation.
    const int rows = Rows(d);
    Bytes b;
    Put32(b, d.headerSize);
    // The core header records the absolute row count in 16 bits and has no compression or
    // colour-count fields.
    if (d.headerSize == 12) {
        Put16(b, static_cast<unsigned>(d.width));
        Put16(b, static_cast<unsigned>(rows));
        Put16(b, 1);
        Put16(b, static_cast<unsigned>(d.bpp));
    } else {
        Put32(b, static_cast<std::uint32_t>(d.width));
        // An icon's header counts the colour rows and the AND-mask rows together, so a 4 x 2 icon
        // records 8 − wait, records 2 x 2 = 4; icon bitmaps are always written bottom-up.
        Put32(b, static_cast<std::uint32_t>(icon ? 2 * rows : d.height));
        Put16(b, 1);
        Put16(b, static_cast<unsigned>(d.bpp));
        // Compression 0 (uncompressed) and an image size of 0, which uncompressed bitmaps may
        // leave unset.
        Put32(b, 0);
        Put32(b, 0);
        // About 72 dots per inch, expressed in pixels per metre.
        Put32(b, 2835);
        Put32(b, 2835);
        // Colours used: 0 stands for the full 2^bpp table, so a count is written only for a
        // shorter table; 8 bits with 5 colours writes 5, 4 bits with 16 writes 0.
        Put32(b, d.bpp <= 8 && d.palette.size() != (1u << d.bpp) ? static_cast<std::uint32_t>(d.palette.size()) : 0);
        Put32(b, 0);
        // For headers longer than 40 bytes this pads with zeros up to headerSize; at 40 it changes
        // nothing.
        b.resize(d.headerSize, 0);  // the rest of a V4/V5 header
    }
    for (std::uint32_t c : d.palette) {
        // Stored blue, green, red: 0x102030 becomes 30 20 10.
        b.insert(b.end(), {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                           static_cast<unsigned char>(c >> 16)});
        // Info headers use 4-byte entries with a zero fourth byte; the core header uses 3-byte
        // entries.
        if (d.headerSize != 12) b.push_back(0);
    }
    // Each row is padded to a whole number of 32-bit words: 5 pixels at 24 bits is 120 bits,
    // giving 16 bytes, and 9 pixels at 1 bit gives 4 bytes.
    const std::size_t stride = (static_cast<std::size_t>(d.width) * d.bpp + 31) / 32 * 4;
    for (int row = 0; row < rows; ++row) {
        // Bottom-up files store the bottom picture row first, so file row 0 takes y = rows - 1.
        const int y = d.height < 0 ? row : rows - 1 - row;
        Bytes line(stride, 0);
        for (int x = 0; x < d.width; ++x) {
            const std::uint32_t v = d.values[static_cast<std::size_t>(y * d.width + x)];
            if (d.bpp <= 8) {
                const int bit = x * d.bpp;
                // The leftmost pixel sits in the high bits. At 4 bits, x = 0 shifts by 4 into the
                // upper nibble and x = 1 shifts by 0 into the lower.
                line[bit / 8] |= static_cast<unsigned char>(v << (8 - d.bpp - bit % 8));
            } else {
                // Each value's bytes are written low first, so 0xRRGGBB lands as blue, green, red,
                // and a 32-bit value adds its alpha as the fourth byte.
                for (int i = 0; i < d.bpp / 8; ++i) line[x * d.bpp / 8 + i] = static_cast<unsigned char>(v >> 8 * i);
            }
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    if (icon) {
        // One bit per pixel, padded to 4 bytes: a width of 5 still takes 4 bytes.
        const std::size_t maskStride = (static_cast<std::size_t>(d.width) + 31) / 32 * 4;
        // The mask is always written bottom-up, whatever the sign of d.height.
        for (int y = rows - 1; y >= 0; --y) {
            Bytes line(maskStride, 0);
            for (int x = 0; x < d.width; ++x)
                if (!d.mask.empty() && d.mask[static_cast<std::size_t>(y * d.width + x)])
                    line[x / 8] |= static_cast<unsigned char>(0x80 >> x % 8);
            b.insert(b.end(), line.begin(), line.end());
        }
    }
    return b;
}

// gap puts filler bytes between the colour table and the pixels, and bfOffBits points past them,
// so only a decoder that follows the offset reads the right pixels.
Bytes MakeBmp(const Dib& d, std::uint32_t gap = 0) {
    const Bytes dib = MakeDib(d);
    // 3 bytes per colour for the core header, 4 otherwise.
    const std::size_t table = d.palette.size() * (d.headerSize == 12 ? 3 : 4);
    Bytes b{'B', 'M'};
    // bfSize: the 5 x 3 4-bit sample gives 14 + 40 + 64 + 12 = 130.
    Put32(b, static_cast<std::uint32_t>(14 + dib.size() + gap));
    Put32(b, 0);
    // bfOffBits: the file header, the DIB header and the colour table, plus any gap.
    Put32(b, static_cast<std::uint32_t>(14 + d.headerSize + table + gap));
    b.insert(b.end(), dib.begin(), dib.begin() + static_cast<std::ptrdiff_t>(d.headerSize + table));
    // The filler is nonzero, so reading pixels from it instead of after it would change them.
    b.insert(b.end(), gap, 0xEE);
    b.insert(b.end(), dib.begin() + static_cast<std::ptrdiff_t>(d.headerSize + table), dib.end());
    return b;
}

// width, height and bpp go into the directory entry; data holds the image's DIB with its mask.
struct IcoEntry {
    int width, height, bpp;
    Bytes data;
};

Bytes MakeIco(const std::vector<IcoEntry>& entries) {
    Bytes b;
    // Reserved 0, then type 1 for an icon, then the image count.
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, static_cast<unsigned>(entries.size()));
    // The images follow the 6-byte header and one 16-byte entry each; with one image they start at
    // 22.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const IcoEntry& e : entries) {
        // Width and height bytes, then a colour count of 2^bpp below 8 bits and 0 otherwise, then
        // a reserved byte.
        b.insert(b.end(), {static_cast<unsigned char>(e.width), static_cast<unsigned char>(e.height),
                           static_cast<unsigned char>(e.bpp < 8 ? 1 << e.bpp : 0), 0});
        Put16(b, 1);
        Put16(b, static_cast<unsigned>(e.bpp));
        // Bytes in the image and its offset from the start of the file, each image following the
        // last.
        Put32(b, static_cast<std::uint32_t>(e.data.size()));
        Put32(b, offset);
        offset += static_cast<std::uint32_t>(e.data.size());
    }
    for (const IcoEntry& e : entries) b.insert(b.end(), e.data.begin(), e.data.end());
    return b;
}

// Entries step by a fixed amount modulo 2^24: entry 0 is 0x102030 and entry 1 is 0x4B3D8F.
std::vector<std::uint32_t> Palette(int entries) {
    std::vector<std::uint32_t> p;
    for (int i = 0; i < entries; ++i)
        p.push_back(static_cast<std::uint32_t>((i * 0x3B1D5F + 0x102030) & 0xFFFFFF));
    return p;
}

// Deterministic values that use every bit of the pixel.
std::vector<std::uint32_t> Values(int count, int bpp) {
    std::vector<std::uint32_t> v;
    std::uint32_t s = 12345;
    for (int i = 0; i < count; ++i) {
        // A linear congruential step; unsigned arithmetic wraps modulo 2^32, so the sequence is
        // the same on every machine.
        s = s * 1103515245u + 12345u;
        // 32 bits takes the whole state, alpha included; 24 bits takes its top 24; lower depths
        // take bits from 16 up, reduced to an index into a full table.
        v.push_back(bpp >= 32 ? s : bpp == 24 ? s >> 8 : (s >> 16) % (1u << bpp));
    }
    return v;
}

// paletteEntries of -1 gives the full 2^bpp table.
Dib Sample(int width, int height, int bpp, int paletteEntries = -1) {
    Dib d;
    d.width = width;
    d.height = height;
    d.bpp = bpp;
    if (bpp <= 8) d.palette = Palette(paletteEntries < 0 ? 1 << bpp : paletteEntries);
    d.values = Values(width * (height < 0 ? -height : height), bpp);
    if (bpp <= 8 && paletteEntries > 0)
        for (auto& v : d.values) v %= static_cast<std::uint32_t>(paletteEntries);
    return d;
}

// What a decoder must make of `d`, masked pixels transparent.
std::vector<std::uint32_t> Expected(const Dib& d, bool alpha = false) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < d.values.size(); ++i) {
        // Indexed depths look up the table; deeper ones keep the low 24 bits.
        std::uint32_t c = d.bpp <= 8 ? d.palette[d.values[i]] : d.values[i] & 0xFFFFFF;
        if (alpha) c |= d.values[i] & 0xFF000000u;
        else c |= !d.mask.empty() && d.mask[i] ? 0 : 0xFF000000u;
        out.push_back(c);
    }
    return out;
}

// Used only to label failures.
std::string Describe(const Dib& d) {
    return std::to_string(d.width) + "x" + std::to_string(d.height) + " " + std::to_string(d.bpp) + "-bit, header " +
           std::to_string(d.headerSize);
}

// The message of the FormatError that `decode` raises, or a note why not.
std::string ErrorOf(const std::function<void()>& decode) {
    // Other exceptions come back prefixed and a clean return gives "no error", so a search for an
    // expected fragment fails in both cases.
    try {
        decode();
    } catch (const img::FormatError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("not a FormatError: ") + e.what();
    }
    return "no error";
}

}  // namespace

// ---- Bitmaps ---------------------------------------------------------------

TEST(DecodeBmp, DecodesEveryDepthAndOrientation) {
    std::vector<Dib> cases = {
        Sample(1, 1, 24),  Sample(3, 2, 24),   Sample(5, -3, 24),  // odd widths pad their rows
        Sample(9, 2, 1),   Sample(33, -2, 1),  Sample(3, 3, 4),     Sample(5, -2, 4),
        Sample(7, 3, 8),   Sample(7, 3, 8, 5),  // a colour table shorter than 256
        Sample(2, 2, 32),
    };
    Dib core = Sample(4, 3, 8);
    core.headerSize = 12;
    Dib core24 = Sample(3, 2, 24);
    core24.headerSize = 12;
    Dib v5 = Sample(3, -2, 4);
    v5.headerSize = 124;
    // The core-header samples cover an indexed and a 24-bit file, and the V5 header a top-down
    // one.
    cases.insert(cases.end(), {core, core24, v5});

    for (const Dib& d : cases) {
        for (std::uint32_t gap : {0u, 6u}) {  // pixels right after the table, or where bfOffBits says
            const Bytes file = MakeBmp(d, gap);
            const img::Image image = img::DecodeBmp(file);
            EXPECT_EQ(image.width, d.width) << Describe(d);
            EXPECT_EQ(image.height, Rows(d)) << Describe(d);
            EXPECT_EQ(image.bitsPerPixel, d.bpp) << Describe(d);
            // The decoded table has as many entries as were written, so the short 5-entry table
            // stays 5 long.
            EXPECT_EQ(image.palette.size(), d.palette.size()) << Describe(d);
            EXPECT_EQ(image.pixels, Expected(d)) << Describe(d) << ", gap " << gap;
        }
        const Bytes dib = MakeDib(d);  // a BITMAP resource: the file less its file header
        EXPECT_EQ(img::DecodeDib(dib).pixels, Expected(d)) << Describe(d);
    }
}

TEST(DecodeBmp, RejectsMalformedFiles) {
    // A valid 5 x 3 4-bit file: file header 0..13, BITMAPINFOHEADER 14..53,
    // 16 colours 54..117, three rows of 4 bytes from 118.
    const Bytes base = MakeBmp(Sample(5, 3, 4));
    // 14 + 40 + 64 + 12: a row of 5 four-bit pixels is 20 bits, padded to 4 bytes.
    ASSERT_EQ(base.size(), 130u);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
        const char* message;  // a part of the error's text
    };
    // Offsets: 2 is bfSize, 10 bfOffBits, 14 the header size, 18 the width, 22 the height, 26 the
    // planes, 28 the bit depth, 30 the compression and 46 the colours used. For the short-table
    // case, byte 118 = 0x35 holds pixels 3 and 5, and with 2 colours the first of them, 3, is
    // reported.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "file header is truncated"},
        {"file header only", [](Bytes& b) { b.resize(14); }, "gives a size of 130 bytes, the file has 14"},
        {"no signature", [](Bytes& b) { b[1] = 'A'; }, "\"BM\" signature"},
        {"file size beyond the file", [](Bytes& b) { Poke32(b, 2, 131); }, "gives a size of 131 bytes"},
        {"pixel offset inside the headers", [](Bytes& b) { Poke32(b, 10, 60); }, "offset 60 overlaps the headers"},
        {"pixel offset below the file header", [](Bytes& b) { Poke32(b, 10, 4); }, "overlaps the headers"},
        {"pixel offset past the end", [](Bytes& b) { Poke32(b, 10, 200); }, "pixel data is truncated"},
        {"header size 0", [](Bytes& b) { Poke32(b, 14, 0); }, "unsupported bitmap header size 0"},
        {"header size 64", [](Bytes& b) { Poke32(b, 14, 64); }, "unsupported bitmap header size 64"},
        {"header longer than the data", [](Bytes& b) { Poke32(b, 14, 124); }, "bitmap header is truncated"},
        {"two planes", [](Bytes& b) { Poke16(b, 26, 2); }, "2 planes"},
        {"16 bits per pixel", [](Bytes& b) { Poke16(b, 28, 16); }, "unsupported bit depth 16"},
        {"0 bits per pixel", [](Bytes& b) { Poke16(b, 28, 0); }, "unsupported bit depth 0"},
        {"RLE4", [](Bytes& b) { Poke32(b, 30, 2); }, "unsupported compression 2"},
        {"width 0", [](Bytes& b) { Poke32(b, 18, 0); }, "dimensions 0 x 3"},
        {"negative width", [](Bytes& b) { Poke32(b, 18, static_cast<std::uint32_t>(-5)); }, "dimensions -5 x 3"},
        {"height 0", [](Bytes& b) { Poke32(b, 22, 0); }, "dimensions 5 x 0"},
        {"height INT32_MIN", [](Bytes& b) { Poke32(b, 22, 0x80000000u); }, "dimensions 5 x 2147483648"},
        {"huge width", [](Bytes& b) { Poke32(b, 18, 100000); }, "dimensions 100000 x 3"},
        {"huge area", [](Bytes& b) { Poke32(b, 18, 10000); Poke32(b, 22, 10000); }, "dimensions 10000 x 10000"},
        {"more colours than 4 bits hold", [](Bytes& b) { Poke32(b, 46, 17); }, "colour table of 17 entries"},
        {"colour count near 2^32", [](Bytes& b) { Poke32(b, 46, 0xFFFFFFFFu); }, "colour table of 4294967295"},
        {"colour index beyond a short table", [](Bytes& b) { Poke32(b, 46, 2); b[118] = 0x35; },
         "uses colour 3 of a 2-entry colour table"},
        {"pixels one byte short", [](Bytes& b) { b.pop_back(); Poke32(b, 2, 0); }, "pixel data is truncated"},
    };
    for (const Case& c : cases) {
        Bytes b = base;
        c.spoil(b);
        const std::string error = ErrorOf([&] { img::DecodeBmp(b); });
        // Only a fragment is matched, so the message may carry more context.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    // A table that ends inside the colours of an 8-bit file.
    Bytes shortTable = MakeBmp(Sample(2, 2, 8));
    // Keeps 100 bytes of the 256-entry table, 25 colours, so the table ends partway through.
    shortTable.resize(14 + 40 + 100);
    // bfSize is cleared as in the survival test, so the check on the declared size does not report
    // first.
    Poke32(shortTable, 2, 0);
    EXPECT_NE(ErrorOf([&] { img::DecodeBmp(shortTable); }).find("colour table is truncated"), std::string::npos);
}

// Bounds checks hold wherever the data stops or whatever a header byte says:
// the decoder returns a consistent image or raises FormatError.
TEST(DecodeBmp, SurvivesTruncationAndCorruptHeaders) {
    Dib core = Sample(3, 2, 4);
    core.headerSize = 12;
    // Each file is taken by value so it can be altered; the three cover a bottom-up 4-bit, a
    // top-down 24-bit and a core-header file.
    for (Bytes file : {MakeBmp(Sample(5, 3, 4)), MakeBmp(Sample(3, -2, 24)), MakeBmp(core)}) {
        Poke32(file, 2, 0);  // no file size, so the deeper checks are reached
        for (std::size_t n = 0; n < file.size(); ++n) {
            const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            // Every prefix, the empty one included, must fail with a bitmap-file error.
            EXPECT_NE(ErrorOf([&] { img::DecodeBmp(prefix); }).find("bitmap file:"), std::string::npos) << n;
        }
        // The first 60 bytes span the file header, the 40-byte info header and the start of the
        // colour table.
        for (std::size_t at = 0; at < 60 && at < file.size(); ++at)
            for (unsigned char value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
                Bytes b = file;
                b[at] = value;
                try {
                    const img::Image image = img::DecodeBmp(b);
                    // A file that is still accepted must give exactly width times height pixels.
                    EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height);
                } catch (const img::FormatError&) {
                }
            }
    }
}

// ---- Icons -----------------------------------------------------------------

TEST(DecodeIco, MaskedPixelsAreTransparent) {
    for (int bpp : {1, 4, 8, 24}) {
        Dib d = Sample(5, 4, bpp);
        // Every third pixel is masked, and pixel 19, the last of 5 x 4.
        for (std::size_t i = 0; i < d.values.size(); ++i) d.mask.push_back(i % 3 == 0 || i == 19);
        const img::Image image = img::DecodeIco(MakeIco({{5, 4, bpp, MakeDib(d, true)}}));
        EXPECT_EQ(image.width, 5);
        EXPECT_EQ(image.height, 4);
        EXPECT_EQ(image.bitsPerPixel, bpp);
        EXPECT_EQ(image.palette.size(), d.palette.size());
        EXPECT_EQ(image.pixels, Expected(d)) << bpp << "-bit";
    }
}

// The mask marks pixels 0 and 5, but while the pixels carry alpha the expected output takes its
// alpha from them.
TEST(DecodeIco, ThirtyTwoBitIconsUseTheirAlphaUnlessItIsEmpty) {
    Dib d = Sample(3, 2, 32);
    d.mask = {true, false, false, false, false, true};
    const img::Image withAlpha = img::DecodeIco(MakeIco({{3, 2, 32, MakeDib(d, true)}}));
    EXPECT_EQ(withAlpha.pixels, Expected(d, true));

    // With every alpha byte zero the AND mask decides instead, so pixels 0 and 5 come out
    // transparent.
    for (auto& v : d.values) v &= 0x00FFFFFF;
    const img::Image noAlpha = img::DecodeIco(MakeIco({{3, 2, 32, MakeDib(d, true)}}));
    EXPECT_EQ(noAlpha.pixels, Expected(d));
}

TEST(DecodeIco, TakesTheLargestThenDeepestThenFirstImage) {
    const Dib small = Sample(16, 16, 8), big4 = Sample(32, 32, 4), big8 = Sample(32, 32, 8), other8 = Sample(32, 32, 8, 7);
    const Bytes ico = MakeIco({{16, 16, 8, MakeDib(small, true)},
                               {32, 32, 4, MakeDib(big4, true)},
                               {32, 32, 8, MakeDib(big8, true)},
                               {32, 32, 8, MakeDib(other8, true)}});
    // big8 wins: larger than small, deeper than big4, and listed before other8, which has the same
    // size and depth.
    EXPECT_EQ(img::DecodeIco(ico).pixels, Expected(big8));
    // RT_ICON resources hold exactly one entry's data.
    EXPECT_EQ(img::DecodeIconDib(MakeDib(big4, true)).pixels, Expected(big4));
}

TEST(DecodeIco, RejectsMalformedFiles) {
    // One 4 x 2 4-bit image: directory 0..21, header 22..61, colours 62..125,
    // colour bits 126..133, AND mask 134..141.
    const Bytes base = MakeIco({{4, 2, 4, MakeDib(Sample(4, 2, 4), true)}});
    // 22 + 40 + 64 + 8 + 8: four 4-bit pixels make 16 bits, padded to 4 bytes per row, and so does
    // the 4-pixel mask row.
    ASSERT_EQ(base.size(), 142u);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
        const char* message;
    };
    // Offsets: 0 reserved, 2 type, 4 count, 6 the entry's width, 14 the image's size, 18 its
    // offset, 22 the bitmap header, 30 its height and 36 its bit depth. "no AND mask" sets the
    // size to 134 - 22 = 112. In the wraparound case 0xFFFFFFF0 + 0x20 wraps in 32 bits to 0x10,
    // yet must still be seen to run past the end.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "icon file: header is truncated"},
        {"reserved field set", [](Bytes& b) { b[0] = 1; }, "reserved field"},
        {"a cursor", [](Bytes& b) { b[2] = 2; }, "a cursor, not an icon"},
        {"unknown type", [](Bytes& b) { b[2] = 7; }, "type 7"},
        {"no images", [](Bytes& b) { b[4] = 0; }, "lists no images"},
        {"directory cut short", [](Bytes& b) { b[4] = 9; }, "directory is truncated"},
        {"image inside the directory", [](Bytes& b) { Poke32(b, 18, 10); }, "inside the directory"},
        {"image past the end", [](Bytes& b) { Poke32(b, 14, 200); }, "runs past the end of the 142-byte file"},
        {"offset and size wrap around", [](Bytes& b) { Poke32(b, 14, 0xFFFFFFF0u); Poke32(b, 18, 0x20); },
         "runs past the end"},
        {"PNG image", [](Bytes& b) { b[22] = 0x89; b[23] = 'P'; b[24] = 'N'; b[25] = 'G'; }, "PNG-compressed"},
        {"odd bitmap height", [](Bytes& b) { Poke32(b, 30, 3); }, "height 3 is not a positive even number"},
        {"top-down bitmap", [](Bytes& b) { Poke32(b, 30, static_cast<std::uint32_t>(-4)); }, "positive even"},
        {"core header", [](Bytes& b) { Poke32(b, 22, 12); }, "unsupported bitmap header size 12"},
        {"no AND mask", [](Bytes& b) { b.resize(134); Poke32(b, 14, 112); }, "AND mask is truncated"},
        {"directory size differs from the bitmap's", [](Bytes& b) { b[6] = 8; },
         "gives image 1 as 8 x 2, its bitmap is 4 x 2"},
        {"16-bit colour", [](Bytes& b) { Poke16(b, 36, 16); }, "unsupported bit depth 16"},
    };
    for (const Case& c : cases) {
        Bytes b = base;
        c.spoil(b);
        const std::string error = ErrorOf([&] { img::DecodeIco(b); });
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(DecodeIco, SurvivesTruncationAndCorruptHeaders) {
    Dib alpha = Sample(3, 2, 32);
    for (const Bytes& file : {MakeIco({{4, 2, 4, MakeDib(Sample(4, 2, 4), true)}}),
                              MakeIco({{3, 2, 32, MakeDib(alpha, true)}})}) {
        for (std::size_t n = 0; n < file.size(); ++n) {
            const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            const std::string error = ErrorOf([&] { img::DecodeIco(prefix); });
            // Every prefix's error must start with "icon ", from the empty file onward.
            EXPECT_EQ(error.rfind("icon ", 0), 0u) << n << ": " << error;
        }
        // The first 62 bytes cover the directory and the image's bitmap header.
        for (std::size_t at = 0; at < 62; ++at)
            for (unsigned char value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
                Bytes b = file;
                b[at] = value;
                try {
                    const img::Image image = img::DecodeIco(b);
                    EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height);
                } catch (const img::FormatError&) {
                }
            }
    }
}

// ---- PNG -------------------------------------------------------------------

TEST(EncodePng, RoundTripsThroughAnIndependentReader) {
    // Alphas of 0, 0x01, 0x7F, 0x80 and 0xFF must all come back unchanged from the independent
    // reader.
    img::Image small{3, 2, 32, {}, {0xFF102030, 0x00FFFFFF, 0x80000000, 0x7F123456, 0xFFFFFFFF, 0x01ABCDEF}};
    // 100 rows of one filter byte plus 800 pixel bytes make 80 100, more than one stored deflate
    // block can hold (65 535).
    img::Image large{200, 100, 32, {}, {}};  // 80 100 bytes of rows: two stored blocks
    // Multiplying by a large odd constant varies every byte of the pixels, alpha included.
    for (std::uint32_t i = 0; i < 200 * 100; ++i) large.pixels.push_back(i * 2654435761u);

    for (const img::Image& image : {small, large}) {
        const Bytes png = img::EncodePng(image);
        const minipng::Png read = minipng::Read(png);
        EXPECT_EQ(read.width, static_cast<std::uint32_t>(image.width));
        EXPECT_EQ(read.height, static_cast<std::uint32_t>(image.height));
        // Exactly these three chunks, in this order.
        EXPECT_EQ(read.chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        EXPECT_EQ(read.pixels, image.pixels);
    }
    // The empty IEND chunk has a well-known CRC: the table is right.
    const Bytes png = img::EncodePng(small);
    // The last 12 bytes are IEND's zero length, its type and its CRC.
    const Bytes iend(png.end() - 12, png.end());
    EXPECT_EQ(iend, (Bytes{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
}

TEST(EncodePng, RefusesImagesThatDoNotAddUp) {
    // An empty image, 3 pixels for a 2 x 2 image, and negative dimensions.
    EXPECT_THROW(img::EncodePng(img::Image{}), std::invalid_argument);
    EXPECT_THROW(img::EncodePng(img::Image{2, 2, 32, {}, {1, 2, 3}}), std::invalid_argument);
    EXPECT_THROW(img::EncodePng(img::Image{-1, -1, 32, {}, {1}}), std::invalid_argument);
}
