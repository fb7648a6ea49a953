// draw_banner [--scale S] <out.bmp>: the About picture (art::Banner) as a
// 24-bit .bmp file: ABOUTPICTURE at its own size, or drawn at S times it,
// S a decimal (1.5) or a fraction (20/13), as the program draws it for a
// denser screen.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "Art.h"

namespace {

// Builds the whole file in memory: a 14-byte file header, a 40-byte info header, then the pixel
// rows, each padded to a multiple of 4 bytes. The size fields are the sum of these parts.
std::vector<unsigned char> Bmp(const img::Image& image, double scale) {
    const int w = image.width, h = image.height;
    // Each row holds 3 bytes a pixel, rounded up to 4: a width of 13 gives 39 bytes, so the stride
    // is 40, with one pad byte.
    const std::uint32_t stride = (w * 3 + 3) / 4 * 4, pixels = stride * h;
    std::vector<unsigned char> out;
    const auto put16 = [&](unsigned v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    const auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    out.push_back('B');  // BITMAPFILEHEADER
    out.push_back('M');
    put32(14 + 40 + pixels);
    put32(0);
    put32(14 + 40);
    put32(40);  // BITMAPINFOHEADER: bottom-up, 24 bits, BI_RGB
    put32(w);
    put32(h);
    put16(1);
    put16(24);
    put32(0);
    put32(pixels);
    // Pixels per metre: 96 dpi times the scale.
    put32(static_cast<std::uint32_t>(std::lround(3780 * scale)));
    put32(static_cast<std::uint32_t>(std::lround(3780 * scale)));
    put32(0);
    put32(0);
    // A positive height means the rows are stored bottom-up, so the last image row is written
    // first.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            // The low byte goes out first, then the next two, which the file format reads as blue,
            // green, red. The top byte is dropped.
            const std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * w + x];
            out.push_back(static_cast<unsigned char>(p));
            out.push_back(static_cast<unsigned char>(p >> 8));
            out.push_back(static_cast<unsigned char>(p >> 16));
        }
        out.insert(out.end(), stride - w * 3, 0);
    }
    return out;
}

// "1.5" as 1500/1000, "20/13" as it is; false for anything else.
bool ParseScale(const std::string& text, int& num, int& den) {
    // With a slash, strtol must stop exactly at it. "20/13" gives 20 and 13, and "20x/13" fails.
    // Without one, "1.5" becomes lround(1500) over 1000.
    char* end = nullptr;
    if (const auto slash = text.find('/'); slash != std::string::npos) {
        num = static_cast<int>(std::strtol(text.c_str(), &end, 10));
        if (end != text.c_str() + slash) return false;
        den = static_cast<int>(std::strtol(text.c_str() + slash + 1, &end, 10));
    } else {
        const double s = std::strtod(text.c_str(), &end);
        num = static_cast<int>(std::lround(s * 1000));
        den = 1000;
    }
    // end points past the last number parsed, so trailing text such as "1.5x" is rejected. Zero or
    // negative parts are rejected too.
    return *end == '\0' && num > 0 && den > 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string_view out_path;
    int num = 1, den = 1;
    bool ok = true;
    for (int i = 1; i < argc && ok; ++i) {
        const std::string_view a = argv[i];
        if (a == "--scale" && i + 1 < argc)
            ok = ParseScale(argv[++i], num, den);
        else if (out_path.empty() && !a.starts_with("--"))
            out_path = a;
        else
            ok = false;
    }
    // The scale must lie in [1, 8], checked without division: 20/13 passes because 20 >= 13 and 20
    // <= 104.
    if (!ok || out_path.empty() || num < den || num > 8 * den) {
        std::cerr << "usage: draw_banner [--scale S] <out.bmp>   (S from 1 to 8: 1.5, or 20/13)\n";
        return 2;
    }
    // The banner is drawn at the exact fraction. The double is used only for the resolution
    // fields.
    const std::vector<unsigned char> bmp = Bmp(art::Banner(num, den), double(num) / den);
    std::ofstream out(std::string(out_path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    // A stream that failed to open also fails here, so one check covers open and write errors.
    if (!out.flush()) {
        std::cerr << "draw_banner: cannot write " << out_path << "\n";
        return 1;
    }
    return 0;
}
