// PNG writer: 8-bit RGBA, unfiltered rows, deflate in stored blocks. The
// images are icons, so compression would buy nothing worth its code.
#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "Image.h"

namespace img {
namespace {

// The CRC-32 table for the reflected polynomial 0xEDB88320, which PNG chunks use, built at compile
// time.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr auto kCrcTable = MakeCrcTable();

void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
    // Most significant byte first, as PNG and zlib both store integers.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// The type array has 5 elements to take the literal with its NUL, but only 4 bytes are written.
void PutChunk(std::vector<unsigned char>& out, const char (&type)[5], const std::vector<unsigned char>& data) {
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    std::uint32_t crc = 0xFFFFFFFFu;  // over type and data
    // Starting at `start` makes the CRC cover the type and data but not the length.
    for (std::size_t i = start; i < out.size(); ++i) crc = kCrcTable[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
    PutU32(out, crc ^ 0xFFFFFFFFu);
}

std::vector<unsigned char> ZlibStored(const std::vector<unsigned char>& raw) {
    constexpr std::size_t kMaxBlock = 65535;
    // 0x7801 is 30721 = 31 x 991, meeting zlib's rule that the two header bytes form a multiple of
    // 31.
    std::vector<unsigned char> z{0x78, 0x01};  // deflate, 32K window, no dictionary
    std::size_t pos = 0;
    // A do-loop so that even empty input gets one final block of length 0.
    do {
        // Stored blocks hold at most 65535 bytes, so 150000 bytes become blocks of 65535, 65535
        // and 18930.
        const std::size_t n = std::min(kMaxBlock, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00
        z.push_back(static_cast<unsigned char>(n));
        z.push_back(static_cast<unsigned char>(n >> 8));
        // The length's ones' complement, low byte first like the length itself.
        z.push_back(static_cast<unsigned char>(~n));
        z.push_back(static_cast<unsigned char>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes, reduced at each step so that neither sum leaves 32 bits.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutU32(z, b << 16 | a);
    return z;
}

}  // namespace

std::vector<unsigned char> EncodePng(const Image& image) {
    // Also refuses a pixel vector that does not match width times height.
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        throw std::invalid_argument("EncodePng: " + std::to_string(image.width) + " x " +
                                    std::to_string(image.height) + " image with " +
                                    std::to_string(image.pixels.size()) + " pixels");

    std::vector<unsigned char> raw;
    // Each row is one filter byte plus 4 bytes per pixel.
    raw.reserve((static_cast<std::size_t>(image.width) * 4 + 1) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            // Splits 0xAARRGGBB into the R, G, B, A byte order that PNG uses.
            raw.insert(raw.end(), {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                   static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24)});
        }
    }

    std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    PutU32(header, static_cast<std::uint32_t>(image.width));
    PutU32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filtering, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", ZlibStored(raw));
    // The empty IEND chunk ends the stream.
    PutChunk(png, "IEND", {});
    return png;
}

}  // namespace img
