// Waits until the window manager answers a _NET_REQUEST_FRAME_EXTENTS for a
// fresh window: its "running" marker appears before it handles requests.
// Exit 0 when it answered within the time-out (seconds, default 10).
//
//   wmready [SECONDS]            the manager answers _NET_REQUEST_FRAME_EXTENTS
//   wmready --redirect [SECONDS] some client holds SubstructureRedirect on the
//                                root: for managers that know no EWMH (twm)
//   wmready --ewmh [SECONDS]     that, and a _NET_SUPPORTING_WM_CHECK window
//                                that names itself: for managers that never
//                                answer the request for an unmapped window
//                                (fluxbox)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

bool CheckWindow(Display* d) {
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    auto read = [&](Window w, Window& out) {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        const bool ok = XGetWindowProperty(d, w, check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after,
                                           &data) == Success && data && n == 1;
        if (ok) out = *reinterpret_cast<Window*>(data);
        if (data) XFree(data);
        return ok;
    };
    Window w = 0, self = 0;
    return read(DefaultRootWindow(d), w) && read(w, self) && self == w;
}

// A manager selects SubstructureRedirect on the root as it starts. The
// root's event masks of all clients together say whether one has, without
// asking for the redirect ourselves: a manager starting in the moment we
// held it would take us for another manager, and give up.
int WaitForRedirect(Display* d, double timeout, bool ewmh) {
    const Window root = DefaultRootWindow(d);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (std::chrono::steady_clock::now() < deadline) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, root, &a) && (a.all_event_masks & SubstructureRedirectMask) &&
            (!ewmh || CheckWindow(d))) {
            XCloseDisplay(d);
            return 0;
        }
        poll(nullptr, 0, 20);
    }
    XCloseDisplay(d);
    std::fprintf(stderr, "wmready: no window manager took the root\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool redirect = argc > 1 && std::string_view(argv[1]) == "--redirect";
    const bool ewmh = argc > 1 && std::string_view(argv[1]) == "--ewmh";
    if (redirect || ewmh) --argc, ++argv;
    const double timeout = argc > 1 ? std::atof(argv[1]) : 10.0;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "wmready: cannot open display\n");
        return 2;
    }
    if (redirect || ewmh) return WaitForRedirect(d, timeout, ewmh);
    const Window root = DefaultRootWindow(d);
    const Atom request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (std::chrono::steady_clock::now() < deadline) {
        XSetWindowAttributes attr{};
        attr.event_mask = PropertyChangeMask;
        const Window w = XCreateWindow(d, root, 0, 0, 10, 10, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWEventMask, &attr);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = request;
        e.xclient.format = 32;
        XSendEvent(d, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
        XFlush(d);
        const auto roundEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (std::chrono::steady_clock::now() < roundEnd) {
            while (XPending(d)) {
                XEvent ev;
                XNextEvent(d, &ev);
                if (ev.type == PropertyNotify && ev.xproperty.atom == extents) {
                    XDestroyWindow(d, w);
                    XCloseDisplay(d);
                    return 0;
                }
            }
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 20);
        }
        XDestroyWindow(d, w);
    }
    XCloseDisplay(d);
    std::fprintf(stderr, "wmready: no answer from a window manager\n");
    return 1;
}
