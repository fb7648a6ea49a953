// .ico files: a directory of images, each a DIB with its AND mask.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "ByteReader.h"
#include "Image.h"

namespace img {

// Reads the 6-byte header and the 16-byte directory entries, picks one entry, and decodes its data
// with DecodeIconDib. It then insists that the bitmap's size matches the entry's width and height
// bytes.
Image DecodeIco(std::span<const unsigned char> file) {
    const detail::ByteReader in(file, "icon file");
    if (in.U16(0) != 0) in.Fail("not an icon file (reserved field is not 0)");
    if (const std::uint16_t type = in.U16(2); type != 1)
        in.Fail(type == 2 ? "a cursor, not an icon" : "not an icon file (type " + std::to_string(type) + ")");
    const std::uint16_t count = in.U16(4);
    if (count == 0) in.Fail("the directory lists no images");
    // Computed in 64 bits; with at most 65535 entries it stays far from overflow.
    const std::uint64_t directoryEnd = 6 + 16 * std::uint64_t{count};
    in.Require(0, directoryEnd, "directory");

    // A byte of 0 in the directory means 256.
    const auto side = [&](std::uint64_t at) { return in.U8(at) == 0 ? 256 : int{in.U8(at)}; };
    int best = 0;
    std::uint64_t bestArea = 0;
    int bestDepth = -1;
    for (int i = 0; i < count; ++i) {
        const std::uint64_t e = 6 + 16 * std::uint64_t(i);
        const std::uint64_t area = std::uint64_t(side(e)) * std::uint64_t(side(e + 1));
        const int depth = in.U16(e + 6);
        // A strict comparison keeps the earliest entry among equals. The depth is the entry's
        // bit-count field at +6.
        if (area > bestArea || (area == bestArea && depth > bestDepth)) {
            best = i;
            bestArea = area;
            bestDepth = depth;
        }
    }

    const std::uint64_t e = 6 + 16 * std::uint64_t(best);
    const std::string which = "image " + std::to_string(best + 1);
    const std::uint32_t size = in.U32(e + 8), offset = in.U32(e + 12);
    if (offset < directoryEnd) in.Fail(which + " starts at offset " + std::to_string(offset) + ", inside the directory");
    // The sum is taken in 64 bits so that a large offset plus size cannot wrap past the check.
    if (std::uint64_t{offset} + size > file.size())
        in.Fail(which + " of " + std::to_string(size) + " bytes at offset " + std::to_string(offset) +
                " runs past the end of the " + std::to_string(file.size()) + "-byte file");
    const auto data = file.subspan(offset, size);
    static constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G'};
    // Only the first four bytes of the PNG signature are compared.
    if (data.size() >= 4 && std::equal(std::begin(kPngSignature), std::end(kPngSignature), data.begin()))
        in.Fail(which + " is PNG-compressed, which is not supported");

    Image image = DecodeIconDib(data);
    // A directory byte of 0 reads as 256 through `side`, so a 256-pixel image matches.
    if (image.width != side(e) || image.height != side(e + 1))
        in.Fail("the directory gives " + which + " as " + std::to_string(side(e)) + " x " +
                std::to_string(side(e + 1)) + ", its bitmap is " + std::to_string(image.width) + " x " +
                std::to_string(image.height));
    return image;
}

}  // namespace img
