/*
 * Writes the hints a window manager reads from a top-level window and reads back what it reports.
 * ManagerCheck asks two property questions in sequence through Reply, so the asking never blocks.
 * The frame-extents functions send a request to the root and then wait on the event queue for the
 * property change, up to a deadline. The Set* functions each replace their properties on the
 * window and leave flushing to the caller.
 */
#include "WindowManager.h"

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

namespace vcl::x11 {
namespace {

// The window field names the window the message is about; the message goes to the root with the
// substructure masks, where the window manager listens.
void SendToRoot(Display* d, ::Window xid, XAtom type, long data0, long data1) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xid;
    e.xclient.message_type = AtomOf(type);
    e.xclient.format = 32;
    e.xclient.data.l[0] = data0;
    e.xclient.data.l[1] = data1;
    XSendEvent(d, DefaultRootWindow(d), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &e);
}

// Input, initial state and group, as every window of the program has them.
XWMHints* ClientWmHints(::Window xid, ::Window leader) {
    XWMHints* wm = XAllocWMHints();
    wm->flags = InputHint | StateHint | WindowGroupHint;
    wm->input = True;
    wm->initial_state = NormalState;
    // A zero leader makes the window lead its own group.
    wm->window_group = leader ? leader : xid;
    return wm;
}

}  // namespace

void ManagerCheck::Ask(Display* d) {
    const ::Atom check = AtomOf(XAtom::NetSupportingWmCheck);
    // First call: ask the root for the check window's id.
    if (!root_.Waiting() && !root_.Answered()) {
        root_.AskProperty(d, DefaultRootWindow(d), check, XA_WINDOW, 1);
        return;
    }
    // second_ keeps the second question to one asking, once the first answer is in.
    if (root_.Waiting() || second_) return;
    second_ = true;
    unsigned long w = 0;
    // A missing, erroneous or zero answer leaves own_ unasked, so Done holds and Running stays
    // false.
    if (!root_.Card32(XA_WINDOW, w) || !w) return;
    window_ = w;
    own_.AskProperty(d, window_, check, XA_WINDOW, 1);
}

bool ManagerCheck::Done() const { return second_ && !own_.Waiting(); }

void ManagerCheck::Await(Display* d) {
    for (Ask(d); !Done(); Ask(d)) AwaitAnswers(d, [this] { return Waiting(); });
}

bool ManagerCheck::Running() const {
    unsigned long w = 0;
    // The check window must name exactly itself; a stale id from a manager that has gone gets an
    // error, and Card32 fails.
    return window_ && own_.Card32(XA_WINDOW, w) && w == window_;
}

bool WindowManagerRunning(Display* d) {
    ManagerCheck check;
    check.Await(d);
    return check.Running();
}

bool SaneFrameExtents(const long extents[4], int w, int h) {
    // Format 32 comes as long; CARDINALs are unsigned, so what reads as
    // negative or huge was never a frame.
    const long limits[4] = {w / 4, w / 4, h / 4, h / 4};
    for (int i = 0; i < 4; ++i)
        if (extents[i] < 0 || extents[i] > limits[i]) return false;
    return true;
}

bool ReadFrameExtents(Display* d, ::Window xid, Frame& f) {
    ::Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    const int screen = DefaultScreen(d);
    // Only 4 CARDINALs are asked, and count and format are checked before the data is read as
    // long.
    const bool ok = XGetWindowProperty(d, xid, AtomOf(XAtom::NetFrameExtents), 0, 4, False,
                                       XA_CARDINAL, &type, &format, &n, &after, &data) == Success && data &&
                    n == 4 && format == 32 &&
                    SaneFrameExtents(reinterpret_cast<const long*>(data), DisplayWidth(d, screen),
                                     DisplayHeight(d, screen));
    if (ok) {
        const long* v = reinterpret_cast<const long*>(data);
        f = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
    }
    if (data) XFree(data);
    return ok;
}

void AskFrameExtents(Display* d, ::Window xid) { SendToRoot(d, xid, XAtom::NetRequestFrameExtents, 0, 0); }

bool AwaitFrameExtents(Display* d, ::Window xid, int waitMs, Frame& f) {
    // The request from AskFrameExtents must reach the server before waiting.
    XFlush(d);
    // Wait for the answer; other events stay queued for the toolkit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    struct Match { ::Window w; ::Atom a; };
    Match m{xid, AtomOf(XAtom::NetFrameExtents)};
    // The predicate captures nothing, so it converts to the plain function pointer XCheckIfEvent
    // takes; the window and atom come through arg.
    auto pred = [](Display*, XEvent* ev, XPointer arg) -> Bool {
        const Match* mm = reinterpret_cast<const Match*>(arg);
        return ev->type == PropertyNotify && ev->xproperty.window == mm->w && ev->xproperty.atom == mm->a;
    };
    for (;;) {
        XEvent ev;
        // Only the matching PropertyNotify is removed from the queue.
        if (XCheckIfEvent(d, &ev, pred, reinterpret_cast<XPointer>(&m))) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        // An interrupted poll just loops again; any other poll failure ends the wait.
        if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
        // Moves whatever has arrived on the socket into the queue, so the next check can see it.
        XEventsQueued(d, QueuedAfterReading);
    }
    // The result comes from the property itself, so extents already set still count after a
    // timeout, and a timeout without them gives false.
    return ReadFrameExtents(d, xid, f);
}

void SetNames(Display* d, ::Window xid, const std::string& title) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.c_str());
    const int n = static_cast<int>(title.size());
    const ::Atom utf8 = AtomOf(XAtom::Utf8String);
    XChangeProperty(d, xid, AtomOf(XAtom::NetWmName), utf8, 8, PropModeReplace, bytes, n);
    XChangeProperty(d, xid, AtomOf(XAtom::NetWmIconName), utf8, 8, PropModeReplace, bytes, n);
    XChangeProperty(d, xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, n);
    XChangeProperty(d, xid, XA_WM_ICON_NAME, XA_STRING, 8, PropModeReplace, bytes, n);
}

void SetSizeHints(Display* d, ::Window xid, int x, int y, int w, int h, bool sizeable) {
    XSizeHints* size = XAllocSizeHints();
    // Both user- and program-specified flags are set for place and size.
    size->flags = USPosition | PPosition | USSize | PSize | PWinGravity;
    size->x = x;
    size->y = y;
    size->width = w;
    size->height = h;
    // StaticGravity makes x and y the position of the window itself rather than of its frame.
    size->win_gravity = StaticGravity;
    if (!sizeable) {
        // A fixed size is min equal to max.
        size->flags |= PMinSize | PMaxSize;
        size->min_width = size->max_width = w;
        size->min_height = size->max_height = h;
    } else {
        size->flags |= PMinSize;
        // A resizable window may shrink to 1x1.
        size->min_width = size->min_height = 1;
    }
    XSetWMNormalHints(d, xid, size);
    XFree(size);
}

void SetFrameHints(Display* d, ::Window xid, const TForm& form) {
    enum { FUNCTIONS = 1, DECORATIONS = 2 };
    // Bit values in the Motif hints layout.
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
    // Fields: flags, functions, decorations, then two left zero; with both flag bits set, a form
    // that allows nothing gets no functions and no decorations.
    long motif[5] = {FUNCTIONS | DECORATIONS, functions, decorations, 0, 0};
    const ::Atom hints = AtomOf(XAtom::MotifWmHints);
    XChangeProperty(d, xid, hints, hints, 32, PropModeReplace, reinterpret_cast<unsigned char*>(motif), 5);
}

void SetWindowRole(Display* d, ::Window xid, bool dialog, ::Window transientFor) {
    ::Atom type = AtomOf(dialog ? XAtom::NetWmWindowTypeDialog : XAtom::NetWmWindowTypeNormal);
    XChangeProperty(d, xid, AtomOf(XAtom::NetWmWindowType), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    // Replacing _NET_WM_STATE leaves modal as its only state; windows without an owner lose any
    // state set earlier.
    if (transientFor) {
        ::Atom modal = AtomOf(XAtom::NetWmStateModal);
        XChangeProperty(d, xid, AtomOf(XAtom::NetWmState), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&modal), 1);
        XSetTransientForHint(d, xid, transientFor);
    } else {
        XDeleteProperty(d, xid, AtomOf(XAtom::NetWmState));
    }
}

void SetIcons(Display* d, ::Window xid, ::Window leader) {
    XWMHints* wm = ClientWmHints(xid, leader);
    // The icon goes into the same WM_HINTS, so one XSetWMHints carries input, state, group and
    // icon.
    SetIconHints(d, xid, wm);
    XSetWMHints(d, xid, wm);
    XFree(wm);
    SetNetWmIcon(d, xid);
}

void SetClientHints(Display* d, ::Window xid, ::Window leader) {
    XWMHints* wm = ClientWmHints(xid, leader);
    XSetWMHints(d, xid, wm);
    XFree(wm);

    // The class is the program's name with a capital, as X programs do.
    std::string resName = program_invocation_short_name;
    std::string resClass = resName;
    // An empty program name leaves the class empty.
    if (!resClass.empty()) resClass[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(resClass[0])));
    XClassHint cls{resName.data(), resClass.data()};
    XSetClassHint(d, xid, &cls);

    ::Atom protocols[] = {AtomOf(XAtom::WmDeleteWindow)};
    XSetWMProtocols(d, xid, protocols, 1);
    // Format 32 data is passed as long.
    long pid = static_cast<long>(getpid());
    XChangeProperty(d, xid, AtomOf(XAtom::NetWmPid), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    char host[256] = {};
    // The buffer is zeroed and one byte short is passed, so the name stays NUL-terminated even
    // when truncated.
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty tp;
        char* list[] = {host};
        if (XStringListToTextProperty(list, 1, &tp)) {
            XSetWMClientMachine(d, xid, &tp);
            XFree(tp.value);
        }
    }
}

void ActivateWindow(Display* d, ::Window xid) {
    // The second field is the timestamp, CurrentTime here.
    SendToRoot(d, xid, XAtom::NetActiveWindow, 1 /* from an application */, CurrentTime);
    XRaiseWindow(d, xid);
    XFlush(d);
}

}  // namespace vcl::x11
