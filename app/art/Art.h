// The program's art, drawn from its description at any size: the About
// picture and the application icon. Linked by the program, which draws them
// at the density a window is shown at, and by the build's drawing programs,
// which write the files shipped beside it. Standard library only.
#pragma once

#include <string>
#include <vector>

#include "Image.h"

namespace art {

// The About picture's own size, at 96 dpi.
inline constexpr int kBannerWidth = 306, kBannerHeight = 142;

// A side of `design` pixels at num/den times, rounded to the nearest pixel
// (half away from zero), as the class library scales a form.
constexpr int Scaled(int design, int num, int den) {
    return static_cast<int>((static_cast<long long>(design) * num + den / 2) / den);
}

// The About picture at num/den times its own size: a tear-off calendar page
// at 24 beside the name, and below them the year as a tally of days. Opaque,
// 24-bit; at 1/1 it is app/about.bmp pixel for pixel.
img::Image Banner(int num, int den);

// The application icon in true colour with alpha, n x n pixels: "24" in red
// on a dark tile, its straight parts fitted to the pixel grid of that size.
img::Image Icon(int n);

// The icon as SVG, the drawing at n pixels with its measures at that size.
std::string IconSvg(int n);

}  // namespace art
