// A deliberately small PNG reader for the tests: it checks every chunk's CRC,
// the zlib header and Adler-32, and reads stored deflate blocks and filter 0
// only, which is all our writer emits. Anything else throws.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace minipng {

// Read fills every field only after all of its checks have passed, so a returned Png always holds
// 8-bit RGBA data with `pixels` complete.
struct Png {
    std::uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    std::vector<std::string> chunks;      // types, in file order
    // Pixels are stored row by row from the top, width × height entries. For example, the stored
    // bytes R=0x33, G=0x66, B=0x99, A=0xFF become 0xFF336699.
    std::vector<std::uint32_t> pixels;    // 0xAARRGGBB, for 8-bit RGBA
};

// Bit by bit, not by table, so it does not share a bug with the writer's.
inline std::uint32_t Crc32(std::span<const unsigned char> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        // This is the reflected CRC-32 with polynomial 0xEDB88320. `0u - (crc & 1)` is all ones
        // when the low bit is set and zero otherwise, so it decides whether the polynomial is
        // XORed in without branching.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

inline std::uint32_t BigEndian32(std::span<const unsigned char> b, std::size_t at) {
    // The bounds check comes before any read, so a short buffer throws instead of reading past its
    // end.
    if (at + 4 > b.size()) throw std::runtime_error("png: truncated");
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

inline Png Read(std::span<const unsigned char> file) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin()))
        throw std::runtime_error("png: bad signature");
    Png png;
    std::vector<unsigned char> z;
    std::size_t at = 8;
    while (at < file.size()) {
        const std::uint32_t length = BigEndian32(file, at);
        // Each chunk is 4 bytes of length, 4 of type, the data and 4 of CRC, so it takes 12 +
        // length bytes. The 64-bit sum keeps a huge length from wrapping around.
        if (at + 12 + std::uint64_t{length} > file.size()) throw std::runtime_error("png: chunk runs past the end");
        const auto typeAndData = file.subspan(at + 4, 4 + length);
        // The CRC covers the type and the data but not the length field.
        if (Crc32(typeAndData) != BigEndian32(file, at + 8 + length)) throw std::runtime_error("png: bad CRC");
        const std::string type(typeAndData.begin(), typeAndData.begin() + 4);
        const auto data = typeAndData.subspan(4);
        png.chunks.push_back(type);
        if (type == "IHDR") {
            if (length != 13) throw std::runtime_error("png: IHDR length");
            png.width = BigEndian32(data, 0);
            png.height = BigEndian32(data, 4);
            png.bitDepth = data[8];
            png.colourType = data[9];
        } else if (type == "IDAT") {
            // IDAT payloads are joined in file order, because one zlib stream may be split across
            // several chunks.
            z.insert(z.end(), data.begin(), data.end());
        }
        at += 12 + length;
    }
    // Only the first and last chunk types are checked; chunks in between are allowed in any order.
    if (png.chunks.empty() || png.chunks.front() != "IHDR" || png.chunks.back() != "IEND")
        throw std::runtime_error("png: IHDR must come first and IEND last");
    if (png.bitDepth != 8 || png.colourType != 6) throw std::runtime_error("png: not 8-bit RGBA");

    // The stream needs at least 2 header bytes and a 4-byte Adler-32. The method nibble must be 8
    // (deflate), the two header bytes read big-endian must divide by 31, and the preset-dictionary
    // bit 0x20 must be clear. For example, 0x78 0x01 gives 30721 = 31 × 991.
    if (z.size() < 6 || (z[0] & 0x0F) != 8 || (z[0] << 8 | z[1]) % 31 != 0 || (z[1] & 0x20))
        throw std::runtime_error("png: bad zlib header");
    std::vector<unsigned char> raw;
    std::size_t p = 2;
    for (bool last = false; !last;) {
        if (p + 5 > z.size()) throw std::runtime_error("png: truncated deflate stream");
        // Bit 0 is BFINAL and bits 1–2 are BTYPE. Only BTYPE 0 (stored) is accepted, and its LEN
        // starts at the next byte.
        last = z[p] & 1;
        if ((z[p] >> 1 & 3) != 0) throw std::runtime_error("png: not a stored block");
        const unsigned len = z[p + 1] | z[p + 2] << 8, nlen = z[p + 3] | z[p + 4] << 8;
        // NLEN must be the one's complement of LEN. For example, LEN 0x0010 needs NLEN 0xFFEF.
        if ((len ^ 0xFFFF) != nlen) throw std::runtime_error("png: LEN/NLEN mismatch");
        p += 5;
        if (p + len > z.size()) throw std::runtime_error("png: stored block runs past the end");
        raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(p), z.begin() + static_cast<std::ptrdiff_t>(p + len));
        p += len;
    }
    // Adler-32 runs over the inflated bytes, with a starting at 1 and b at 0, both modulo 65521.
    // The checksum is stored big-endian as b<<16 | a and must end exactly at the end of the
    // stream.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    if (p + 4 != z.size() || BigEndian32(z, p) != (b << 16 | a)) throw std::runtime_error("png: bad Adler-32");

    // Each row is a filter byte followed by 4 bytes per pixel. A width of 3 gives 13 bytes per
    // row.
    const std::size_t rowBytes = 1 + std::size_t{png.width} * 4;
    if (raw.size() != rowBytes * png.height) throw std::runtime_error("png: image data has the wrong size");
    for (std::size_t y = 0; y < png.height; ++y) {
        const unsigned char* row = raw.data() + y * rowBytes;
        if (row[0] != 0) throw std::runtime_error("png: filter other than 0");
        for (std::size_t x = 0; x < png.width; ++x) {
            const unsigned char* q = row + 1 + 4 * x;
            png.pixels.push_back(std::uint32_t{q[3]} << 24 | std::uint32_t{q[0]} << 16 | std::uint32_t{q[1]} << 8 | q[2]);
        }
    }
    return png;
}

}  // namespace minipng
