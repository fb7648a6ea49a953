#include "Icon.h"

#include <X11/Xatom.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "Atoms.h"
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

std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// NETWMICON holds the icon at several sizes, already in _NET_WM_ICON's
// layout (width, height, then ARGB pixels, each a little-endian 32-bit
// word). It goes out in pieces appended to the property, so that its words
// never sit in memory all at once as longs; a resource that does not add up
// is not sent at all.
bool SetNetWmIconSizes(Display* d, Window w) {
    const auto bytes = res::Find("NETWMICON");
    if (bytes.empty()) return false;
    const std::size_t words = bytes.size() / 4;
    std::size_t at = 0, icons = 0;
    while (bytes.size() % 4 == 0 && at + 2 <= words) {
        const std::uint64_t width = Le32(&bytes[at * 4]), height = Le32(&bytes[at * 4 + 4]);
        if (width == 0 || height == 0 || width > 1024 || height > 1024) break;
        at += 2 + width * height;
        ++icons;
    }
    if (at != words || icons == 0) {
        std::fprintf(stderr, "NETWMICON: not a list of icons\n");
        return false;
    }
    constexpr std::size_t kPiece = 4096;
    std::vector<unsigned long> piece;  // CARDINALs are longs on the client side
    piece.reserve(kPiece);
    int mode = PropModeReplace;
    for (std::size_t i = 0; i < words; i += kPiece) {
        piece.clear();
        for (std::size_t k = i; k < std::min(words, i + kPiece); ++k) piece.push_back(Le32(&bytes[k * 4]));
        XChangeProperty(d, w, AtomOf(XAtom::NetWmIcon), XA_CARDINAL, 32, mode,
                        reinterpret_cast<const unsigned char*>(piece.data()), static_cast<int>(piece.size()));
        mode = PropModeAppend;
    }
    // The words are read once, at the first showing: their pages of the
    // program's file go back rather than stay resident to the end.
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (begin + page - 1) / page * page, last = (begin + bytes.size()) / page * page;
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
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

}  // namespace vcl::x11
