/*
 * Supplies picture serial numbers, the WCAG contrast ratio of two colours, and a registry of
 * picture-drawing functions. Each static registrar links itself into a list at construction, and
 * DrawPicture searches that list by name.
 */
#include "Graphics.h"

#include <algorithm>
#include <cmath>

namespace vcl {

std::uint64_t NewPictureSerial() {
    static std::uint64_t last = 0;
    // The first call returns 1.
    return ++last;
}

namespace {
// Relative luminance of an sRGB colour.
double Luminance(unsigned rgb) {
    auto channel = [](unsigned v) {
        const double c = v / 255.0;
        // sRGB decoding to linear light, as the WCAG luminance formula requires.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}
}  // namespace

double ContrastRatio(unsigned a, unsigned b) {
    const double la = Luminance(a), lb = Luminance(b);
    // For white against black this is (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {
const TPictureDrawingRegistrar*& Drawings() {
    static const TPictureDrawingRegistrar* first = nullptr;
    return first;
}
}  // namespace

// Linked, not allocated: registering costs the program's start nothing.
TPictureDrawingRegistrar::TPictureDrawingRegistrar(const char* name, TPictureDrawing draw)
    : name_(name), draw_(draw), next_(Drawings()) {
    // The newest registrar heads the list, so with duplicate names the one constructed last wins.
    Drawings() = this;
}

std::shared_ptr<const TBitmap> DrawPicture(std::string_view name, int num, int den) {
    // A non-positive scale draws nothing.
    if (num <= 0 || den <= 0) return nullptr;
    for (const TPictureDrawingRegistrar* d = Drawings(); d; d = d->next_)
        if (name == d->name_) return std::make_shared<const TBitmap>(d->draw_(num, den));
    return nullptr;
}

}  // namespace vcl
