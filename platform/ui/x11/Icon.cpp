#include "Icon.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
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
        const auto width = static_cast<unsigned>(icon->width), height = static_cast<unsigned>(icon->height);
        pixmap = XCreatePixmap(d, RootWindow(d, screen), width, height,
                               static_cast<unsigned>(DefaultDepth(d, screen)));
        mask = XCreatePixmap(d, RootWindow(d, screen), width, height, 1);
        GC gc = XCreateGC(d, pixmap, 0, nullptr);
        GC mgc = XCreateGC(d, mask, 0, nullptr);
        Visual* visual = DefaultVisual(d, screen);
        for (int y = 0; y < icon->height; ++y)
            for (int x = 0; x < icon->width; ++x) {
                const std::uint32_t p = icon->pixels[static_cast<std::size_t>(y * icon->width + x)];
                XColor c{};
                c.red = static_cast<unsigned short>(((p >> 16) & 0xFF) * 257);
                c.green = static_cast<unsigned short>(((p >> 8) & 0xFF) * 257);
                c.blue = static_cast<unsigned short>((p & 0xFF) * 257);
                c.flags = DoRed | DoGreen | DoBlue;
                if (visual->c_class == TrueColor)
                    c.pixel = ((c.red >> 8) << 16) | ((c.green >> 8) << 8) | (c.blue >> 8);
                else
                    XAllocColor(d, DefaultColormap(d, screen), &c);
                XSetForeground(d, gc, c.pixel);
                XDrawPoint(d, pixmap, gc, x, y);
                XSetForeground(d, mgc, (p >> 24) >= 0x80 ? 1 : 0);
                XDrawPoint(d, mask, mgc, x, y);
            }
        XFreeGC(d, gc);
        XFreeGC(d, mgc);
    }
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
