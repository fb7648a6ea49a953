#include "Backend.h"

#include <cstdlib>
#include <map>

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
    if (!b) b = CreatePlatformBackend();
    return *b;
}

std::unique_ptr<Backend> UsePlatform(std::unique_ptr<Backend> backend) {
    auto previous = std::move(Current());
    Current() = std::move(backend);
    Pictures().clear();
    return previous;
}

TextExtent Backend::MeasureControlText(const TControl& control, std::string_view text) {
    return MeasureText(control.Font(), control.DesignPixelsPerInch(), text);
}

int FontPixelSize(const TFont& font, int designPpi, int screenPpi) {
    const int h = std::abs(font.Height);
    if (designPpi <= 0) designPpi = 96;
    return (h * screenPpi + designPpi / 2) / designPpi;
}

std::shared_ptr<const TBitmap> LoadPicture(std::string_view name) {
    auto& cache = Pictures();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const std::span<const unsigned char> bytes = Platform().PictureResource(name);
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
