// draw_icon: the application icon, in two forms drawn by one program.
//
// draw_icon <out.ico> writes MAINICON: one 32 x 32 image in the standard 16
// colours, "24" in red on black, drawn pixel by pixel below so that the
// digits stay crisp at the one size the icon has. Maroon pixels soften the
// curves and diagonals. The Windows build uses it as it is.
//
// draw_icon --desktop <dir> writes the icons a desktop asks for: the same
// "24" in red on a black tile, in true colour with alpha, at each size of
// kDesktopSizes (yeartally-<n>.png), as yeartally.svg, and as netwmicon.bin,
// the sizes up to 128 in _NET_WM_ICON's layout: what the X11 backend sends,
// drawn by the same code at run time, for the tests to compare with.
#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Art.h"
#include "Image.h"

namespace {

constexpr int kSize = 32;

// '.' black ground, '#' red, '+' maroon.
constexpr std::array<const char*, kSize> kArt = {
    "................................",
    "................................",
    "................................",
    "......#####.............#####...",
    "....+#######+...........#####...",
    "...+#########+.........+#####...",
    "...###########.........######...",
    "..#####...#####.......+######...",
    "..####.....####.......#######...",
    "..####.....####......+#######...",
    "..##+......####......########...",
    "..........+####.....+###+####...",
    ".........+####......####.####...",
    ".........#####.....+###+.####...",
    "........#####......####..####...",
    "........####+.....+###+..####...",
    ".......#####......####...####...",
    "......+####+.....+###+...####...",
    "......#####......####....####...",
    ".....+####+......#############..",
    ".....#####.......#############..",
    "....+####........#############..",
    "....#####........#############..",
    "...#####.................####...",
    "...####+.................####...",
    "..#############..........####...",
    "..#############..........####...",
    "..#############..........####...",
    "..#############..........####...",
    "................................",
    "................................",
    "................................",
};

// The standard 16-colour palette, as RGB.
constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
constexpr int kBlack = 0, kMaroon = 1, kRed = 9;

constexpr bool ArtIsWellFormed() {
    for (const char* row : kArt) {
        int n = 0;
        for (; row[n] != '\0'; ++n)
            if (row[n] != '.' && row[n] != '#' && row[n] != '+') return false;
        if (n != kSize) return false;
    }
    return true;
}
static_assert(ArtIsWellFormed(), "every row of the art is 32 of '.', '#' and '+'");

int IndexOf(char c) {
    switch (c) {
        case '#': return kRed;
        case '+': return kMaroon;
        default: return kBlack;
    }
}

void Put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::vector<unsigned char> IconFile() {
    constexpr std::uint32_t kHeader = 40, kColours = 16 * 4;
    constexpr std::uint32_t kXorBytes = kSize * kSize / 2;          // 4 bits a pixel, rows already 4-aligned
    constexpr std::uint32_t kAndBytes = kSize * ((kSize + 31) / 32 * 4);
    constexpr std::uint32_t kImageBytes = kHeader + kColours + kXorBytes + kAndBytes;
    constexpr std::uint32_t kDirectoryBytes = 6 + 16;

    std::vector<unsigned char> out;
    Put16(out, 0);  // ICONDIR: reserved, type icon, one image
    Put16(out, 1);
    Put16(out, 1);
    out.insert(out.end(), {kSize, kSize, 16, 0});  // ICONDIRENTRY: size, colours, reserved
    Put16(out, 1);                                  // planes
    Put16(out, 4);                                  // bits per pixel
    Put32(out, kImageBytes);
    Put32(out, kDirectoryBytes);

    Put32(out, kHeader);  // BITMAPINFOHEADER; the height counts the AND mask too
    Put32(out, kSize);
    Put32(out, 2 * kSize);
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, 0);  // BI_RGB
    Put32(out, kXorBytes + kAndBytes);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);  // all 16 colours
    Put32(out, 0);
    for (std::uint32_t rgb : kPalette) Put32(out, rgb);  // RGBQUAD is B, G, R, 0: the same bytes

    for (int y = kSize - 1; y >= 0; --y)  // bottom-up
        for (int x = 0; x < kSize; x += 2)
            out.push_back(static_cast<unsigned char>(IndexOf(kArt[y][x]) << 4 | IndexOf(kArt[y][x + 1])));
    out.insert(out.end(), kAndBytes, 0);  // every pixel opaque: the black ground is part of the picture
    return out;
}

constexpr std::array<int, 7> kDesktopSizes = {16, 24, 32, 48, 64, 128, 256};
constexpr std::array<int, 6> kWindowIconSizes = {16, 24, 32, 48, 64, 128};  // _NET_WM_ICON's, in this order

void PutLe32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

bool Write(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (out.flush()) return true;
    std::cerr << "draw_icon: cannot write " << path << "\n";
    return false;
}

int WriteDesktopIcons(const std::string& dir) {
    std::vector<unsigned char> windowIcons;
    for (int n : kDesktopSizes) {
        const img::Image image = art::Icon(n);
        if (!Write(dir + "/yeartally-" + std::to_string(n) + ".png", img::EncodePng(image))) return 1;
        if (std::find(kWindowIconSizes.begin(), kWindowIconSizes.end(), n) == kWindowIconSizes.end()) continue;
        PutLe32(windowIcons, std::uint32_t(n));
        PutLe32(windowIcons, std::uint32_t(n));
        for (std::uint32_t p : image.pixels) PutLe32(windowIcons, p);
    }
    const std::string svg = art::IconSvg(kDesktopSizes.back());
    if (!Write(dir + "/yeartally.svg", {svg.begin(), svg.end()})) return 1;
    return Write(dir + "/netwmicon.bin", windowIcons) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--desktop") return WriteDesktopIcons(argv[2]);
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << "usage: draw_icon <out.ico> | draw_icon --desktop <dir>\n";
        return 2;
    }
    return Write(argv[1], IconFile()) ? 0 : 1;
}
