// What another client sees of the program, and what another client can do
// to it, for the GUI tests.
//
//   xwatch listen    one line per event, flushed, until killed:
//                      ready                      (selection in place)
//                      create 0xID                (a new top-level window, anyone's)
//                      startup <message>          (a whole startup-notification message)
//                      map 0xID pid=N class=C startup_id=S
//                    for each new top-level window when it is first mapped;
//                    startup_id is the _NET_STARTUP_ID it had before
//                    mapping ("-": none)
//   xwatch destroy 0xID   destroys a window of another client
//   xwatch drag 0xID MB   offers a drag to a window of another client, as a
//                    source whose XdndTypeList holds MB megabytes of types,
//                    then 100 positions from windows that do not exist, a
//                    leave and a drop; keeps its window a second for the
//                    target to read the list
//   xwatch dead-wm   leaves on the root what a window manager that died
//                    leaves: _NET_SUPPORTING_WM_CHECK naming a window that
//                    does not exist
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

Display* d;
Atom startupBegin, startupMore, startupId, netWmPid;

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

std::string StartupIdOf(Window w) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::string v = "-";
    if (XGetWindowProperty(d, w, startupId, 0, 1024, False, AnyPropertyType, &type, &format, &n, &after,
                           &data) == Success && data && type != None)
        v.assign(reinterpret_cast<char*>(data), n);
    if (data) XFree(data);
    return v;
}

long PidOf(Window w) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(d, w, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
            Success && data && n == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
}

std::string ClassOf(Window w) {
    XClassHint hint{};
    std::string v = "-";
    if (XGetClassHint(d, w, &hint)) {
        if (hint.res_class) v = hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return v;
}

struct Watched {
    std::string startupId = "-";  // as known before the first map
    bool mapped = false;
};

void Report(Window w, Watched& info) {
    info.mapped = true;
    std::printf("map 0x%lx pid=%ld class=%s startup_id=%s\n", w, PidOf(w), ClassOf(w).c_str(),
                info.startupId.c_str());
    std::fflush(stdout);
}

int Listen() {
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask | PropertyChangeMask);
    XSync(d, False);
    std::puts("ready");
    std::fflush(stdout);
    std::map<Window, Watched> windows;
    std::map<Window, std::string> partial;  // startup messages by sender window
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        switch (e.type) {
        case CreateNotify: {
            if (e.xcreatewindow.parent != root || e.xcreatewindow.override_redirect) break;
            const Window w = e.xcreatewindow.window;
            std::printf("create 0x%lx\n", w);
            std::fflush(stdout);
            XSelectInput(d, w, StructureNotifyMask | PropertyChangeMask);
            // Whatever it did before the selection took effect.
            Watched& info = windows[w];
            info.startupId = StartupIdOf(w);
            XWindowAttributes wa;
            if (XGetWindowAttributes(d, w, &wa) && wa.map_state != IsUnmapped) Report(w, info);
            break;
        }
        case PropertyNotify:
            if (auto it = windows.find(e.xproperty.window);
                it != windows.end() && !it->second.mapped && e.xproperty.atom == startupId)
                it->second.startupId = e.xproperty.state == PropertyNewValue ? StartupIdOf(it->first) : "-";
            break;
        case MapNotify:
            if (auto it = windows.find(e.xmap.window); it != windows.end() && !it->second.mapped)
                Report(it->first, it->second);
            break;
        case DestroyNotify:
            windows.erase(e.xdestroywindow.window);
            break;
        case ClientMessage: {
            const Atom t = e.xclient.message_type;
            if ((t != startupBegin && t != startupMore) || e.xclient.format != 8) break;
            std::string& text = partial[e.xclient.window];
            if (t == startupBegin) text.clear();
            const char* b = e.xclient.data.b;
            const std::size_t len = strnlen(b, 20);
            text.append(b, len);
            if (len < 20) {  // the terminating NUL came
                std::printf("startup %s\n", text.c_str());
                std::fflush(stdout);
                partial.erase(e.xclient.window);
            }
            break;
        }
        default:
            break;
        }
    }
}

}  // namespace

// XdndEnter, XdndPosition and the rest to `target`, as a drag source would
// send them: the first three longs of each after the source window.
int Drag(Window target, long megabytes) {
    const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom typeList = XInternAtom(d, "XdndTypeList", False);
    // A megabyte a request: one request may hold no more than the server's
    // limit.
    const std::vector<long> types(256 * 1024, XA_STRING);
    for (long i = 0; i < megabytes; ++i)
        XChangeProperty(d, source, typeList, XA_ATOM, 32, i == 0 ? PropModeReplace : PropModeAppend,
                        reinterpret_cast<const unsigned char*>(types.data()), static_cast<int>(types.size()));
    auto send = [&](const char* name, Window from, long l1, long l2, long l3) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = target;
        e.xclient.message_type = XInternAtom(d, name, False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(from);
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        XSendEvent(d, target, False, NoEventMask, &e);
    };
    // Version 5, and more than three types: the list is in the property.
    send("XdndEnter", source, (5L << 24) | 1, 0, 0);
    for (long i = 0; i < 100; ++i) send("XdndPosition", static_cast<Window>(0x3FFF000 + i), 0, (10L << 16) | 10, CurrentTime);
    send("XdndLeave", source, 0, 0, 0);
    send("XdndDrop", static_cast<Window>(0x3FFFF00), 0, CurrentTime, 0);
    XSync(d, False);
    sleep(1);
    XDestroyWindow(d, source);
    XCloseDisplay(d);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "destroy") == 0 && argc < 3) ||
        (std::strcmp(argv[1], "drag") == 0 && argc < 4)) {
        std::fprintf(stderr, "usage: xwatch listen | xwatch destroy WINDOW | xwatch drag WINDOW MB | xwatch dead-wm\n");
        return 2;
    }
    d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "xwatch: cannot open display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);  // watched windows come and go
    startupBegin = XInternAtom(d, "_NET_STARTUP_INFO_BEGIN", False);
    startupMore = XInternAtom(d, "_NET_STARTUP_INFO", False);
    startupId = XInternAtom(d, "_NET_STARTUP_ID", False);
    netWmPid = XInternAtom(d, "_NET_WM_PID", False);
    if (std::strcmp(argv[1], "listen") == 0) return Listen();
    if (std::strcmp(argv[1], "destroy") == 0) {
        const Window w = std::strtoul(argv[2], nullptr, 0);
        XDestroyWindow(d, w);
        XSync(d, False);
        XCloseDisplay(d);
        return 0;
    }
    if (std::strcmp(argv[1], "drag") == 0) return Drag(std::strtoul(argv[2], nullptr, 0), std::atol(argv[3]));
    if (std::strcmp(argv[1], "dead-wm") == 0) {
        // An id in the range of the last client the server takes: a window
        // of this client would be gone, and its ids given to the next one.
        Window gone = 0x1FFFFFFF;
        XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&gone), 1);
        XSync(d, False);
        XCloseDisplay(d);
        return 0;
    }
    std::fprintf(stderr, "xwatch: unknown command %s\n", argv[1]);
    return 2;
}
