#include "StartupNotify.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Atoms.h"

namespace vcl::x11 {

StartupNotification& Startup() {
    static StartupNotification s;
    return s;
}

void StartupNotification::TakeFromEnvironment() {
    if (const char* id = std::getenv("DESKTOP_STARTUP_ID")) id_ = id;
    unsetenv("DESKTOP_STARTUP_ID");
}

void StartupNotification::Tag(Display* d, ::Window w) const {
    if (id_.empty()) return;
    XChangeProperty(d, w, AtomOf(XAtom::NetStartupId), AtomOf(XAtom::Utf8String), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(id_.data()),
                    static_cast<int>(id_.size()));
}

void StartupNotification::Complete(Display* d) {
    if (!Pending()) return;
    done_ = true;
    // A value quotes its spaces, quotes and backslashes with a backslash.
    std::string message = "remove: ID=";
    for (char c : id_) {
        if (c == ' ' || c == '"' || c == '\\') message += '\\';
        message += c;
    }
    // An X message: 20-byte pieces to the root, the first of type _BEGIN,
    // the end marked by a NUL; the sender is named by a window of its own.
    const ::Window root = DefaultRootWindow(d);
    XSetWindowAttributes attr{};
    attr.override_redirect = True;
    const ::Window sender = XCreateWindow(d, root, -100, -100, 1, 1, 0, CopyFromParent, InputOnly,
                                          CopyFromParent, CWOverrideRedirect, &attr);
    const Atom begin = AtomOf(XAtom::NetStartupInfoBegin), more = AtomOf(XAtom::NetStartupInfo);
    const std::size_t total = message.size() + 1;  // with the NUL
    for (std::size_t at = 0; at < total; at += 20) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = sender;
        e.xclient.message_type = at == 0 ? begin : more;
        e.xclient.format = 8;
        const std::size_t n = std::min<std::size_t>(20, total - at);
        std::memcpy(e.xclient.data.b, message.c_str() + at, n);
        XSendEvent(d, root, False, PropertyChangeMask, &e);
    }
    XDestroyWindow(d, sender);
    XFlush(d);
}

}  // namespace vcl::x11
