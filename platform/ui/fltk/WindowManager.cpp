/*
 * Writes the properties a window manager reads from a top-level X window, and sends it EWMH
 * requests as client messages to the root. Every function uses FLTK's connection, fl_display.
 * RequestFrameExtents is the only one that reads events itself, and it takes just its own answer
 * from the queue. The setters replace their properties outright, so calling one again overwrites
 * what it wrote before.
 */
#include "WindowManager.h"

#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>

#include "Atoms.h"
#include "Forms.h"
#include "Icon.h"

namespace vcl::fltk {
namespace {

// EWMH requests go to the root window with the substructure masks; the event's window field names
// the window the request is about.
void SendToRoot(::Window xid, XAtom type, long data0, long data1) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xid;
    e.xclient.message_type = AtomOf(type);
    e.xclient.format = 32;
    e.xclient.data.l[0] = data0;
    e.xclient.data.l[1] = data1;
    XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &e);
}

}  // namespace

// The EWMH check: the root's _NET_SUPPORTING_WM_CHECK names a window, and that window must carry
// the same property naming itself.
bool WindowManagerRunning() {
    ::Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    const ::Window root = RootWindow(fl_display, fl_screen);
    const ::Atom check = AtomOf(XAtom::NetSupportingWmCheck);
    bool running = false;
    // Reads at most one 32-bit item. The buffer is freed and reset between the two reads so the
    // second read can reuse `data`.
    if (XGetWindowProperty(fl_display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after,
                           &data) == Success && data && n == 1) {
        const ::Window checkWindow = *reinterpret_cast<::Window*>(data);
        XFree(data);
        data = nullptr;
        // The check window must name itself, or the marker is stale.
        if (XGetWindowProperty(fl_display, checkWindow, check, 0, 1, False, XA_WINDOW, &type, &format, &n,
                               &after, &data) == Success && data && n == 1)
            running = *reinterpret_cast<::Window*>(data) == checkWindow;
    }
    // Frees a buffer that was returned but then rejected by the count check.
    if (data) XFree(data);
    return running;
}

bool ReadFrameExtents(::Window xid, Frame& f) {
    ::Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    // Four CARDINALs in the order left, right, top, bottom, which is also the order of Frame's
    // fields.
    const bool ok = XGetWindowProperty(fl_display, xid, AtomOf(XAtom::NetFrameExtents), 0, 4, False,
                                       XA_CARDINAL, &type, &format, &n, &after, &data) == Success && data &&
                    n == 4 && format == 32;
    if (ok) {
        // Format-32 data arrives on the client side as an array of longs.
        const long* v = reinterpret_cast<const long*>(data);
        f = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
    }
    if (data) XFree(data);
    return ok;
}

bool RequestFrameExtents(::Window xid, int waitMs, Frame& f) {
    SendToRoot(xid, XAtom::NetRequestFrameExtents, 0, 0);
    // The flush sends the request before the wait starts, so the answer can arrive while this loop
    // waits.
    XFlush(fl_display);
    // Wait for the answer; other events stay queued for FLTK.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    struct Match { ::Window w; ::Atom a; };
    Match m{xid, AtomOf(XAtom::NetFrameExtents)};
    // Matches only a PropertyNotify for _NET_FRAME_EXTENTS on this window. XCheckIfEvent removes
    // that one event and leaves all others in the queue.
    auto pred = [](Display*, XEvent* ev, XPointer arg) -> Bool {
        const Match* mm = reinterpret_cast<const Match*>(arg);
        return ev->type == PropertyNotify && ev->xproperty.window == mm->w && ev->xproperty.atom == mm->a;
    };
    for (;;) {
        XEvent ev;
        if (XCheckIfEvent(fl_display, &ev, pred, reinterpret_cast<XPointer>(&m))) break;
        // The remaining time is recomputed on each pass: with waitMs 100 and 30 ms already gone,
        // poll waits at most 70 ms more.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{ConnectionNumber(fl_display), POLLIN, 0};
        // On EINTR the loop simply runs again; any other poll error ends the wait.
        if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
        // Moves what has arrived on the socket into Xlib's queue, so the next XCheckIfEvent can
        // see it.
        XEventsQueued(fl_display, QueuedAfterReading);
    }
    // The property is read whether or not an answer came. It fills f if the manager has set it;
    // otherwise the result is false and f is left as it was.
    return ReadFrameExtents(xid, f);
}

// All four names get the same bytes: the EWMH names are typed UTF8_STRING and the ICCCM names are
// typed STRING.
void SetNames(::Window xid, const std::string& title) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.c_str());
    const int n = static_cast<int>(title.size());
    const ::Atom utf8 = AtomOf(XAtom::Utf8String);
    XChangeProperty(fl_display, xid, AtomOf(XAtom::NetWmName), utf8, 8, PropModeReplace, bytes, n);
    XChangeProperty(fl_display, xid, AtomOf(XAtom::NetWmIconName), utf8, 8, PropModeReplace, bytes, n);
    XChangeProperty(fl_display, xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, n);
    XChangeProperty(fl_display, xid, XA_WM_ICON_NAME, XA_STRING, 8, PropModeReplace, bytes, n);
}

void SetSizeHints(::Window xid, int x, int y, int w, int h, bool sizeable) {
    XSizeHints* size = XAllocSizeHints();
    // StaticGravity makes x and y the place of the client area itself, not of the frame the
    // manager adds around it.
    size->flags = USPosition | PPosition | USSize | PSize | PWinGravity;
    size->x = x;
    size->y = y;
    size->width = w;
    size->height = h;
    size->win_gravity = StaticGravity;
    // A fixed window gets equal minimum and maximum sizes, so 300×200 allows only 300×200. A
    // sizeable one gets a 1×1 minimum and no maximum.
    if (!sizeable) {
        size->flags |= PMinSize | PMaxSize;
        size->min_width = size->max_width = w;
        size->min_height = size->max_height = h;
    } else {
        size->flags |= PMinSize;
        size->min_width = size->min_height = 1;
    }
    XSetWMNormalHints(fl_display, xid, size);
    XFree(size);
}

void SetFrameHints(::Window xid, const TForm& form) {
    // _MOTIF_WM_HINTS is five longs: flags, functions, decorations, input mode and status. Flags
    // 1|2 marks both the functions and the decorations as given.
    enum { FUNCTIONS = 1, DECORATIONS = 2 };
    enum { F_RESIZE = 2, F_MOVE = 4, F_MINIMIZE = 8, F_MAXIMIZE = 16, F_CLOSE = 32 };
    enum { D_BORDER = 2, D_RESIZEH = 4, D_TITLE = 8, D_MENU = 16, D_MINIMIZE = 32, D_MAXIMIZE = 64 };
    const TForm::FrameRules frame = form.WindowFrame();
    long functions = 0, decorations = 0;
    if (frame.Movable) functions |= F_MOVE;
    if (frame.Border) decorations |= D_BORDER;
    if (frame.Title) decorations |= D_TITLE;
    if (frame.Resizable) { functions |= F_RESIZE; decorations |= D_RESIZEH; }
    if (frame.SystemMenu) decorations |= D_MENU;
    if (frame.Close) functions |= F_CLOSE;
    if (frame.Minimize) { functions |= F_MINIMIZE; decorations |= D_MINIMIZE; }
    if (frame.Maximize) { functions |= F_MAXIMIZE; decorations |= D_MAXIMIZE; }
    long motif[5] = {FUNCTIONS | DECORATIONS, functions, decorations, 0, 0};
    const ::Atom hints = AtomOf(XAtom::MotifWmHints);
    XChangeProperty(fl_display, xid, hints, hints, 32, PropModeReplace, reinterpret_cast<unsigned char*>(motif), 5);
}

void SetWindowRole(::Window xid, bool dialog, ::Window transientFor) {
    ::Atom type = AtomOf(dialog ? XAtom::NetWmWindowTypeDialog : XAtom::NetWmWindowTypeNormal);
    XChangeProperty(fl_display, xid, AtomOf(XAtom::NetWmWindowType), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    // With a parent, the window is marked modal and transient for that parent. Without one, the
    // whole state property is deleted, which also removes any other state it held.
    if (transientFor) {
        ::Atom modal = AtomOf(XAtom::NetWmStateModal);
        XChangeProperty(fl_display, xid, AtomOf(XAtom::NetWmState), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&modal), 1);
        XSetTransientForHint(fl_display, xid, transientFor);
    } else {
        XDeleteProperty(fl_display, xid, AtomOf(XAtom::NetWmState));
    }
}

void SetClientHints(::Window xid, ::Window leader) {
    XWMHints* wm = XAllocWMHints();
    // Sets the group leader to `leader` when given, otherwise the window leads its own group;
    // input is accepted and the window starts in the normal state.
    wm->flags = InputHint | StateHint | WindowGroupHint;
    wm->input = True;
    wm->initial_state = NormalState;
    wm->window_group = leader ? leader : xid;
    // The icon pixmap and mask are added to these hints before XSetWMHints sends them.
    SetIconHints(fl_display, xid, wm);
    XSetWMHints(fl_display, xid, wm);
    XFree(wm);
    SetNetWmIcon(fl_display, xid);

    // The class is the program's name with a capital, as X programs do.
    std::string resName = program_invocation_short_name;
    std::string resClass = resName;
    // For example "notepad" gives the class "Notepad"; an empty name stays empty.
    if (!resClass.empty()) resClass[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(resClass[0])));
    XClassHint cls{resName.data(), resClass.data()};
    XSetClassHint(fl_display, xid, &cls);

    ::Atom protocols[] = {AtomOf(XAtom::WmDeleteWindow)};
    // With WM_DELETE_WINDOW listed, a close from the frame arrives as a message to the program
    // instead of the connection being cut.
    XSetWMProtocols(fl_display, xid, protocols, 1);
    long pid = static_cast<long>(getpid());
    XChangeProperty(fl_display, xid, AtomOf(XAtom::NetWmPid), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    char host[256] = {};
    // Passing size − 1 keeps the last byte zero, so the name ends even if gethostname truncates it
    // without a terminator.
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty tp;
        char* list[] = {host};
        if (XStringListToTextProperty(list, 1, &tp)) {
            XSetWMClientMachine(fl_display, xid, &tp);
            XFree(tp.value);
        }
    }
}

void ActivateWindow(::Window xid) {
    // Source 1 marks the request as coming from an application, with CurrentTime as its timestamp;
    // the window is also raised directly.
    SendToRoot(xid, XAtom::NetActiveWindow, 1 /* from an application */, CurrentTime);
    XRaiseWindow(fl_display, xid);
    XFlush(fl_display);
}

}  // namespace vcl::fltk
