#include "Icon.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "Atoms.h"
#include "Graphics.h"
#include "Image.h"
#include "Resources.h"

namespace vcl::x11 {
namespace {

// The application icon, decoded once; null when the program has none or
// it does not decode (then the window manager shows its own).
const img::Image* AppIcon() {
    static const std::unique_ptr<img::Image> icon = []() -> std::unique_ptr<img::Image> {
        const auto bytes = res::Find("MAINICON");
        if (bytes.empty()) return nullptr;
        try {
            return std::make_unique<img::Image>(img::DecodeIco(bytes));
        } catch (const img::FormatError& e) {
            std::fprintf(stderr, "MAINICON: %s\n", e.what());
            return nullptr;
        }
    }();
    return icon.get();
}

// The icon the program draws, at the sizes of NetWmIconData. It goes out in
// pieces appended to the property, so that its words never sit in memory a
// second time as longs.
bool SetNetWmIconSizes(Display* d, Window w) {
    const std::vector<std::uint32_t>& words = NetWmIconData();
    if (words.empty()) return false;
    constexpr std::size_t kPiece = 4096;
    std::vector<unsigned long> piece;  // CARDINALs are longs on the client side
    piece.reserve(kPiece);
    int mode = PropModeReplace;
    for (std::size_t i = 0; i < words.size(); i += kPiece) {
        piece.assign(words.begin() + static_cast<std::ptrdiff_t>(i),
                     words.begin() + static_cast<std::ptrdiff_t>(std::min(words.size(), i + kPiece)));
        XChangeProperty(d, w, AtomOf(XAtom::NetWmIcon), XA_CARDINAL, 32, mode,
                        reinterpret_cast<const unsigned char*>(piece.data()), static_cast<int>(piece.size()));
        mode = PropModeAppend;
    }
    return true;
}

// The pixel value of an opaque RGB colour in a TrueColor visual: each
// channel scaled to its mask.
unsigned long TrueColorPixel(const Visual& v, std::uint32_t rgb) {
    auto channel = [](unsigned long mask, unsigned value) {
        if (!mask) return 0UL;
        int shift = 0, bits = 0;
        while (!(mask >> shift & 1)) ++shift;
        while (mask >> (shift + bits) & 1) ++bits;
        const unsigned long v8 = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
        return v8 << shift & mask;
    };
    return channel(v.red_mask, rgb >> 16 & 0xFF) | channel(v.green_mask, rgb >> 8 & 0xFF) |
           channel(v.blue_mask, rgb & 0xFF);
}

// Puts an image of width x height pixels, each given by `pixel`, into a new
// pixmap of `depth` with one request.
template <typename PixelOf>
Pixmap MakePixmap(Display* d, Visual* visual, unsigned depth, int width, int height, PixelOf pixel) {
    const int screen = DefaultScreen(d);
    XImage* image = XCreateImage(d, visual, depth, ZPixmap, 0, nullptr, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, 0);
    if (!image) return 0;
    std::vector<char> data(static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height));
    image->data = data.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) XPutPixel(image, x, y, pixel(x, y));
    const Pixmap pixmap =
        XCreatePixmap(d, RootWindow(d, screen), static_cast<unsigned>(width), static_cast<unsigned>(height), depth);
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFreeGC(d, gc);
    image->data = nullptr;  // ours, not Xlib's to free
    XDestroyImage(image);
    return pixmap;
}

}  // namespace

void SetNetWmIcon(Display* d, Window w) {
    // Every size the program has; MAINICON's one where it has no more.
    if (SetNetWmIconSizes(d, w)) return;
    const img::Image* icon = AppIcon();
    if (!icon) return;
    // CARDINALs are longs on the client side, whatever their size.
    std::vector<unsigned long> data;
    data.reserve(2 + icon->pixels.size());
    data.push_back(static_cast<unsigned long>(icon->width));
    data.push_back(static_cast<unsigned long>(icon->height));
    for (std::uint32_t p : icon->pixels) data.push_back(p);
    XChangeProperty(d, w, AtomOf(XAtom::NetWmIcon), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
}

void SetIconHints(Display* d, Window, XWMHints* hints) {
    const img::Image* icon = AppIcon();
    if (!icon) return;
    // One pixmap and mask per display, shared by every window.
    static Pixmap pixmap = 0, mask = 0;
    if (!pixmap) {
        const int screen = DefaultScreen(d);
        Visual* visual = DefaultVisual(d, screen);
        const int w = icon->width, h = icon->height;
        auto at = [&](int x, int y) { return icon->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                                          static_cast<std::size_t>(x)]; };
        // Colours of another visual class are asked of the colormap, once
        // each.
        std::map<std::uint32_t, unsigned long> allocated;
        auto colour = [&](int x, int y) -> unsigned long {
            const std::uint32_t rgb = at(x, y) & 0xFFFFFF;
            if (visual->c_class == TrueColor) return TrueColorPixel(*visual, rgb);
            if (auto it = allocated.find(rgb); it != allocated.end()) return it->second;
            XColor c{};
            c.red = static_cast<unsigned short>((rgb >> 16) * 257);
            c.green = static_cast<unsigned short>((rgb >> 8 & 0xFF) * 257);
            c.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
            c.flags = DoRed | DoGreen | DoBlue;
            XAllocColor(d, DefaultColormap(d, screen), &c);
            return allocated[rgb] = c.pixel;
        };
        pixmap = MakePixmap(d, visual, static_cast<unsigned>(DefaultDepth(d, screen)), w, h, colour);
        mask = MakePixmap(d, visual, 1, w, h, [&](int x, int y) { return (at(x, y) >> 24) >= 0x80 ? 1UL : 0UL; });
    }
    if (!pixmap || !mask) return;
    hints->flags |= IconPixmapHint | IconMaskHint;
    hints->icon_pixmap = pixmap;
    hints->icon_mask = mask;
}

const std::vector<std::uint32_t>& NetWmIconData() {
    static const std::vector<std::uint32_t> words = [] {
        std::vector<std::uint32_t> w;
        for (int n : {16, 24, 32, 48, 64, 128}) {
            const auto icon = DrawPicture("APPICON", n, 32);
            if (!icon) return std::vector<std::uint32_t>{};
            w.push_back(static_cast<std::uint32_t>(icon->Width));
            w.push_back(static_cast<std::uint32_t>(icon->Height));
            w.insert(w.end(), icon->Pixels.begin(), icon->Pixels.end());
        }
        return w;
    }();
    return words;
}

}  // namespace vcl::x11
