/*
 * Decodes the program's icon resource once and gives it to the window manager in two forms: the
 * EWMH icon property (width, height, then the pixels) and an ICCCM pixmap with a one-bit mask
 * placed in WM hints. Both setters go through AppIcon and do nothing when it is null. SetIconHints
 * only fills the hints structure it is handed; the caller is the one that sets them on the window.
 */
#include "Icon.h"

#include <X11/Xatom.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "Atoms.h"
#include "Image.h"
#include "Resources.h"

namespace vcl::fltk {
namespace {

// The application icon, decoded once; null when the program has none or
// it does not decode (then the window manager shows its own).
const img::Image* AppIcon() {
    // A function-local static is built on the first call only, so a failed decode is also
    // remembered and is reported to stderr just once.
    static const std::unique_ptr<img::Image> icon = []() -> std::unique_ptr<img::Image> {
        const auto bytes = res::Find("MAINICON");
        if (bytes.empty()) return nullptr;
        try {
            // Only img::FormatError is caught here; any other exception from decoding leaves this
            // initialiser.
            return std::make_unique<img::Image>(img::DecodeIco(bytes));
        } catch (const img::FormatError& e) {
            std::fprintf(stderr, "MAINICON: %s\n", e.what());
            return nullptr;
        }
    }();
    return icon.get();
}

}  // namespace

void SetNetWmIcon(Display* d, Window w) {
    const img::Image* icon = AppIcon();
    if (!icon) return;
    // CARDINALs are longs on the client side, whatever their size.
    std::vector<unsigned long> data;
    // The property holds two header items and then one item per pixel: a 16×16 icon gives 2 + 256
    // = 258 items.
    data.reserve(2 + icon->pixels.size());
    data.push_back(static_cast<unsigned long>(icon->width));
    data.push_back(static_cast<unsigned long>(icon->height));
    for (std::uint32_t p : icon->pixels) data.push_back(p);
    // Format 32 with a count of data.size(): Xlib reads each item from the buffer as a long.
    XChangeProperty(d, w, AtomOf(XAtom::NetWmIcon), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
}

void SetIconHints(Display* d, Window, XWMHints* hints) {
    const img::Image* icon = AppIcon();
    if (!icon) return;
    // One pixmap and mask per display, shared by every window.
    static Pixmap pixmap = 0, mask = 0;
    // The pixels are drawn only on the first call; every later call reuses the same two pixmap
    // ids.
    if (!pixmap) {
        const int screen = DefaultScreen(d);
        const auto width = static_cast<unsigned>(icon->width), height = static_cast<unsigned>(icon->height);
        pixmap = XCreatePixmap(d, RootWindow(d, screen), width, height,
                               static_cast<unsigned>(DefaultDepth(d, screen)));
        mask = XCreatePixmap(d, RootWindow(d, screen), width, height, 1);
        GC gc = XCreateGC(d, pixmap, 0, nullptr);
        GC mgc = XCreateGC(d, mask, 0, nullptr);
        Visual* visual = DefaultVisual(d, screen);
        // Pixels are row-major, at index y * width + x, with alpha in the top byte and red, green
        // and blue below it, as the shifts read them.
        for (int y = 0; y < icon->height; ++y)
            for (int x = 0; x < icon->width; ++x) {
                const std::uint32_t p = icon->pixels[static_cast<std::size_t>(y * icon->width + x)];
                XColor c{};
                // Multiplying by 257 spreads 0..255 over X's 0..65535: 0xFF gives 0xFFFF and 0x80
                // gives 0x8080.
                c.red = static_cast<unsigned short>(((p >> 16) & 0xFF) * 257);
                c.green = static_cast<unsigned short>(((p >> 8) & 0xFF) * 257);
                c.blue = static_cast<unsigned short>((p & 0xFF) * 257);
                c.flags = DoRed | DoGreen | DoBlue;
                // On a TrueColor visual the pixel value is built directly with the channels at
                // bits 16, 8 and 0; other visuals get a colour allocated in the default colormap.
                if (visual->c_class == TrueColor)
                    c.pixel = ((c.red >> 8) << 16) | ((c.green >> 8) << 8) | (c.blue >> 8);
                else
                    XAllocColor(d, DefaultColormap(d, screen), &c);
                XSetForeground(d, gc, c.pixel);
                XDrawPoint(d, pixmap, gc, x, y);
                // The mask shows a pixel when its alpha is at least 0x80: 0x7F is hidden and 0x80
                // is shown.
                XSetForeground(d, mgc, (p >> 24) >= 0x80 ? 1 : 0);
                XDrawPoint(d, mask, mgc, x, y);
            }
        // The GCs are freed, but the pixmaps stay for the life of the process because every
        // window's hints name them.
        XFreeGC(d, gc);
        XFreeGC(d, mgc);
    }
    // The flags are ORed in, so the hints the caller already set are kept.
    hints->flags |= IconPixmapHint | IconMaskHint;
    hints->icon_pixmap = pixmap;
    hints->icon_mask = mask;
}

}  // namespace vcl::fltk
