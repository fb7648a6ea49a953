/*
 * Keeps the one backend in use and a cache of decoded pictures that belongs to it. LoadPicture
 * asks the backend for a resource's bytes, decodes them as a .bmp file or a bare DIB, and caches
 * the bitmap by name. ResizePicture scales in two separable passes. Taps computes, once per axis,
 * which source pixels feed each output pixel and with what weights. These are applied first along
 * rows into float a, r, g, b values, then down columns.
 */
#include "Backend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "Controls.h"
#include "Image.h"

namespace vcl {
namespace {

std::unique_ptr<Backend>& Current() {
    static std::unique_ptr<Backend> backend;
    return backend;
}

// Pictures by name, decoded on first use, for the backend in use.
std::map<std::string, std::shared_ptr<const TBitmap>, std::less<>>& Pictures() {
    static std::map<std::string, std::shared_ptr<const TBitmap>, std::less<>> pictures;
    return pictures;
}

}  // namespace

Backend& Platform() {
    auto& b = Current();
    // The backend is made on the first call, so a test can install its own with UsePlatform before
    // anything uses the platform.
    if (!b) b = CreatePlatformBackend();
    return *b;
}

std::unique_ptr<Backend> UsePlatform(std::unique_ptr<Backend> backend) {
    auto previous = std::move(Current());
    Current() = std::move(backend);
    // Cached pictures came from the old backend's resources, so they are dropped along with it.
    Pictures().clear();
    return previous;
}

TextExtent Backend::MeasureControlText(const TControl& control, std::string_view text) {
    return MeasureText(control.Font(), control.DesignPixelsPerInch(), text);
}

int FontPixelSize(const TFont& font, int designPpi, int screenPpi) {
    const int h = std::abs(font.Height);
    if (designPpi <= 0) designPpi = 96;
    // Rounds to the nearest pixel and ignores the height's sign. For example, height 11 designed
    // at 96 and shown at 144 gives (1584 + 48) / 96 = 17.
    return (h * screenPpi + designPpi / 2) / designPpi;
}

std::shared_ptr<const TBitmap> LoadPicture(std::string_view name) {
    auto& cache = Pictures();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const std::span<const unsigned char> bytes = Platform().PictureResource(name);
    // A missing picture is not cached, so each later call asks the backend again.
    if (bytes.empty()) return nullptr;
    // A .bmp file starts with its file header; a BITMAP resource holds the
    // DIB alone.
    const bool file = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
    img::Image image = file ? img::DecodeBmp(bytes) : img::DecodeDib(bytes);
    auto bmp = std::make_shared<TBitmap>();
    bmp->Width = image.width;
    bmp->Height = image.height;
    bmp->BitsPerPixel = image.bitsPerPixel;
    bmp->Pixels = std::move(image.pixels);
    cache.emplace(std::string(name), bmp);
    return bmp;
}

}  // namespace vcl

namespace vcl {

namespace {
// One axis of a resize: for each of `to` pixels, the source pixels it takes
// and their weights, which add up to 1.
struct Tap {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Tap> Taps(int from, int to) {
    std::vector<Tap> taps(static_cast<std::size_t>(to));
    const double step = double(from) / to;
    for (int i = 0; i < to; ++i) {
        Tap& t = taps[static_cast<std::size_t>(i)];
        if (step >= 1) {
            // Reducing: the area [i, i + 1) covers in the source.
            const double a = i * step, b = (i + 1) * step;
            t.first = static_cast<int>(a);
            // Reducing 4 pixels to 3 gives step 4/3. Output 0 covers [0, 1.33): all of source 0
            // with weight 1/1.33 = 0.75, and a third of source 1 with weight 0.25. The s < from
            // test keeps a b that rounding carries past the end from reading beyond the row.
            for (int s = t.first; s < from && s < b; ++s)
                t.weights.push_back(static_cast<float>((std::min<double>(s + 1, b) - std::max<double>(s, a)) / step));
        } else {
            // Enlarging: between the two nearest centres.
            const double c = std::clamp((i + 0.5) * step - 0.5, 0.0, double(from - 1));
            t.first = std::min(static_cast<int>(c), from - 1);
            const float f = static_cast<float>(c - t.first);
            // The last source pixel has no right neighbour, so it is taken alone with weight 1.
            t.weights = t.first + 1 < from ? std::vector<float>{1 - f, f} : std::vector<float>{1};
        }
    }
    return taps;
}
}  // namespace

std::shared_ptr<const TBitmap> ResizePicture(const TBitmap& picture, int w, int h) {
    auto out = std::make_shared<TBitmap>();
    out->Width = std::max(w, 0);
    out->Height = std::max(h, 0);
    out->BitsPerPixel = picture.BitsPerPixel;
    // An empty target, an empty source or a pixel buffer shorter than Width*Height gives a bitmap
    // of the requested size with no pixels, and nothing is read.
    if (out->Width == 0 || out->Height == 0 || picture.Width <= 0 || picture.Height <= 0 ||
        picture.Pixels.size() < static_cast<std::size_t>(picture.Width) * picture.Height)
        return out;
    const std::vector<Tap> xs = Taps(picture.Width, out->Width), ys = Taps(picture.Height, out->Height);
    // Rows first, in floating point: a, r, g, b of each pixel.
    std::vector<float> rows(static_cast<std::size_t>(picture.Height) * out->Width * 4);
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < out->Width; ++x) {
            float acc[4] = {};
            const Tap& t = xs[static_cast<std::size_t>(x)];
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const std::uint32_t p = picture.Pixels[static_cast<std::size_t>(y) * picture.Width + t.first + k];
                // Channel c is the byte at bit 24 - 8c, so c = 0 is the top byte and c = 3 the low
                // byte, matching the a, r, g, b order of rows.
                for (int c = 0; c < 4; ++c) acc[c] += t.weights[k] * float(p >> (24 - 8 * c) & 0xFF);
            }
            std::copy(acc, acc + 4, &rows[(static_cast<std::size_t>(y) * out->Width + x) * 4]);
        }
    out->Pixels.resize(static_cast<std::size_t>(out->Width) * out->Height);
    for (int y = 0; y < out->Height; ++y)
        for (int x = 0; x < out->Width; ++x) {
            float acc[4] = {};
            const Tap& t = ys[static_cast<std::size_t>(y)];
            for (std::size_t k = 0; k < t.weights.size(); ++k)
                for (int c = 0; c < 4; ++c)
                    acc[c] += t.weights[k] * rows[((t.first + k) * out->Width + x) * 4 + c];
            std::uint32_t p = 0;
            for (int c = 0; c < 4; ++c)
                p |= static_cast<std::uint32_t>(std::clamp(std::lround(acc[c]), 0L, 255L)) << (24 - 8 * c);
            out->Pixels[static_cast<std::size_t>(y) * out->Width + x] = p;
        }
    return out;
}

}  // namespace vcl
