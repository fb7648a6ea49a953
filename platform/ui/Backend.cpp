#include "Backend.h"

#include <cstdlib>

namespace vcl {
namespace {

std::unique_ptr<Backend>& Current() {
    static std::unique_ptr<Backend> backend;
    return backend;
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
    return previous;
}

int FontPixelSize(const TFont& font, int designPpi, int screenPpi) {
    const int h = std::abs(font.Height);
    if (designPpi <= 0) designPpi = 96;
    return (h * screenPpi + designPpi / 2) / designPpi;
}

}  // namespace vcl
