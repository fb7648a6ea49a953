#define FL_INTERNALS 1  // Fl_X::set_xid: FLTK adopts the X window made here

#include "FormPeer.h"

#include <FL/x.H>

#include <algorithm>
#include <set>
#include <vector>

#include "DesktopLook.h"
#include "Drawing.h"
#include "Forms.h"
#include "FormWidget.h"
#include "x11/Atoms.h"
#include "x11/Monitors.h"
#include "x11/StartupNotify.h"
#include "x11/WindowManager.h"

namespace vcl::fltk {
namespace {

// Forms shown modally, innermost last.
std::vector<FormPeer*>& ModalStack() {
    static std::vector<FormPeer*> stack;
    return stack;
}

// Forms whose X window exists. Never destroyed: forms outlive statics.
std::vector<FormPeer*>& Shown() {
    static auto* shown = new std::vector<FormPeer*>;
    return *shown;
}

void Forget(FormPeer* peer) {
    auto& shown = Shown();
    shown.erase(std::remove(shown.begin(), shown.end(), peer), shown.end());
}

// X windows of ours that another client destroyed.
std::set<unsigned long>& GoneWindows() {
    static auto* gone = new std::set<unsigned long>;
    return *gone;
}

// Whether the window manager answers a frame-extents request for a window
// it has not mapped yet: unknown until the first showing. The last frame it
// gave stands in for the next window's until that one's is known.
enum class FrameAnswers { unknown, yes, no };
FrameAnswers frameAnswers = FrameAnswers::unknown;
x11::Frame lastFrame;

}  // namespace

FormPeer::FormPeer(TForm& form, FormPeer* owner)
    : form_(form), owner_(owner), window_(new FormWidget(form)), caption_(form.Caption()) {
    window_->label(caption_.c_str());
}

FormPeer::~FormPeer() {
    SetModalFor(nullptr);
    Forget(this);
    window_->hide();
    delete window_;
}

Fl_Group& FormPeer::Group() { return *window_; }

::Window FormPeer::ShownXid(const FormPeer* peer) {
    return peer && peer->window_->shown() ? fl_xid(peer->window_) : 0;
}

void FormPeer::CaptionChanged() {
    caption_ = form_.Caption();
    window_->label(caption_.c_str());
    if (window_->shown()) x11::SetNames(fl_display, fl_xid(window_), caption_);
}

void FormPeer::SetModalFor(TForm* owner) {
    modalFor_ = owner;
    auto& stack = ModalStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    if (owner) stack.push_back(this);
}

void FormPeer::ActivateTopModal() {
    auto& stack = ModalStack();
    if (const ::Window xid = stack.empty() ? 0 : ShownXid(stack.back())) x11::ActivateWindow(fl_display, xid);
}

void FormPeer::StateChanged() {
    // A disabled form has let go of what it was pressing (TControl::LetGo).
}

void FormPeer::ColorsChanged() {
    window_->color(ColorOf(clBtnFace, Application->ColorScheme()));
    window_->redraw();
}

void FormPeer::Show() {
    if (window_->shown())
        XMapRaised(fl_display, fl_xid(window_));
    else
        Realize();
}

void FormPeer::Hide() {
    Forget(this);
    window_->hide();
    // With no window manager to do it, the focus goes back to the owner.
    if (modalFor_ && modalFor_->FormPeerPtr() && !x11::WindowManagerRunning(fl_display))
        if (const ::Window xid = ShownXid(static_cast<FormPeer*>(modalFor_->FormPeerPtr())))
            XSetInputFocus(fl_display, xid, RevertToParent, CurrentTime);
}

void FormPeer::SetHints(::Window xid) {
    x11::SetFrameHints(fl_display, xid, form_);
    const ::Window transientFor =
        modalFor_ ? ShownXid(static_cast<FormPeer*>(modalFor_->FormPeerPtr())) : 0;
    x11::SetWindowRole(fl_display, xid, form_.IsDialog(), transientFor);
    x11::SetClientHints(fl_display, xid, ShownXid(owner_));
    x11::SetNames(fl_display, xid, form_.Caption());
}

void FormPeer::Realize() {
    Display* d = fl_display;
    const ::Window root = RootWindow(d, fl_screen);
    const TRect screen{0, 0, DisplayWidth(d, fl_screen), DisplayHeight(d, fl_screen)};
    const bool sizeable = form_.WindowFrame().Resizable;

    // Created unmapped at a provisional size; hints first, then the frame.
    XSetWindowAttributes attr{};
    attr.colormap = fl_colormap;
    attr.border_pixel = 0;
    attr.bit_gravity = NorthWestGravity;
    attr.background_pixel = 0;  // the first paint comes with the first expose
    attr.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                      KeymapStateMask | FocusChangeMask | ButtonPressMask | ButtonReleaseMask |
                      EnterWindowMask | LeaveWindowMask | PointerMotionMask | PropertyChangeMask;
    int cw = std::max(1, form_.SizeIsClient() ? form_.ClientWidth() : form_.Width());
    int ch = std::max(1, form_.SizeIsClient() ? form_.ClientHeight() : form_.Height());
    const ::Window xid = XCreateWindow(d, root, 0, 0, static_cast<unsigned>(cw), static_cast<unsigned>(ch), 0,
                                       fl_visual->depth, InputOutput, fl_visual->visual,
                                       CWColormap | CWBorderPixel | CWBitGravity | CWEventMask, &attr);
    SetHints(xid);
    x11::SetSizeHints(d, xid, 0, 0, cw, ch, sizeable);
    const bool wm = x11::WindowManagerRunning(d);
    x11::Frame f;
    bool known = true;
    if (wm) {
        // A manager that answers for a window it has not mapped does so in
        // milliseconds; one that does not (fluxbox) answers once it has
        // mapped the window, and is not waited for again.
        const int wait = frameAnswers == FrameAnswers::no ? 0 : frameAnswers == FrameAnswers::yes ? 250 : 100;
        known = x11::RequestFrameExtents(d, xid, wait, f);
        if (frameAnswers == FrameAnswers::unknown) frameAnswers = known ? FrameAnswers::yes : FrameAnswers::no;
        if (!known) f = lastFrame;
    }
    if (known) lastFrame = f;
    // A manager that starts after the program, or names itself late, may
    // still frame the window: its word on the frame is taken when it comes.
    frameUnknown_ = !known || !wm;
    reparented_ = false;
    area_ = form_.Position() == poScreenCenter ? x11::PlacementArea(d, fl_screen) : screen;
    Fl_X::set_xid(window_, xid);
    Place(f);
    desk::TheDesktopLook().AwaitFirstAnswer();  // painted in the desktop's colours from the first
    window_->MakeVisible();
    window_->redraw();
    x11::Startup().Tag(d, xid);
    Shown().push_back(this);
    XMapWindow(d, xid);
    XFlush(d);
}

void FormPeer::Place(const x11::Frame& f) {
    const ::Window xid = fl_xid(window_);
    const bool sizeable = form_.WindowFrame().Resizable;
    form_.SetFrame(f.left, f.top, f.right, f.bottom);
    const int cw = std::max(1, form_.ClientWidth()), ch = std::max(1, form_.ClientHeight());
    const int outerW = cw + f.left + f.right, outerH = ch + f.top + f.bottom;
    const TPoint outer = form_.PlaceIn(area_, outerW, outerH);
    const int x = outer.X + f.left, y = outer.Y + f.top;
    XMoveResizeWindow(fl_display, xid, x, y, static_cast<unsigned>(cw), static_cast<unsigned>(ch));
    x11::SetSizeHints(fl_display, xid, x, y, cw, ch, sizeable);
    form_.WindowBoundsChanged(outer.X, outer.Y, outerW, outerH);
    window_->Place(x, y, cw, ch);
}

FormPeer* FormPeer::Of(::Window xid) {
    for (FormPeer* p : Shown())
        if (ShownXid(p) == xid) return p;
    return nullptr;
}

bool FormPeer::Gone(unsigned long xid) { return GoneWindows().count(xid) != 0; }

void FormPeer::Mapped() {
    // No window manager gives a new window the focus: take it, as the user
    // opened this window to use it; only once it is viewable, and not where
    // a manager (one that knows no EWMH, say) framed it.
    if (!reparented_ && !x11::WindowManagerRunning(fl_display))
        XSetInputFocus(fl_display, fl_xid(window_), RevertToParent, CurrentTime);
}

void FormPeer::FrameExtentsChanged() {
    x11::Frame f;
    if (!frameUnknown_ || !x11::ReadFrameExtents(fl_display, fl_xid(window_), f)) return;
    frameUnknown_ = false;
    lastFrame = f;
    Place(f);
    XFlush(fl_display);
}

// Another client destroyed the window: as good as a close, and FLTK must
// not bring back a window of its own for it.
void FormPeer::Destroyed() {
    GoneWindows().insert(fl_xid(window_));
    Forget(this);
    window_->hide();
    try {
        form_.Close();
    } catch (...) {
        Application->HandleException();
    }
}

int FormPeer::SystemEvent(void* event, void*) {
    const XEvent& e = *static_cast<const XEvent*>(event);
    switch (e.type) {
    case ReparentNotify:
        if (FormPeer* p = Of(e.xreparent.window)) p->reparented_ = true;
        break;
    case MapNotify:
        if (e.xmap.event == e.xmap.window)
            if (FormPeer* p = Of(e.xmap.window)) p->Mapped();
        break;
    case PropertyNotify:
        if (e.xproperty.atom == x11::AtomOf(x11::XAtom::NetFrameExtents))
            if (FormPeer* p = Of(e.xproperty.window)) p->FrameExtentsChanged();
        break;
    case ClientMessage: {
        // The program takes no drops: drag-and-drop messages never reach
        // FLTK, which would read the source's type list, however large,
        // and answer windows that may not exist.
        const ::Atom t = e.xclient.message_type;
        using x11::AtomOf, x11::XAtom;
        if (t == AtomOf(XAtom::XdndEnter) || t == AtomOf(XAtom::XdndPosition) || t == AtomOf(XAtom::XdndLeave) ||
            t == AtomOf(XAtom::XdndDrop) || t == AtomOf(XAtom::XdndStatus) || t == AtomOf(XAtom::XdndFinished))
            return 1;
        break;
    }
    case DestroyNotify:
        if (e.xdestroywindow.event == e.xdestroywindow.window)
            if (FormPeer* p = Of(e.xdestroywindow.window)) {
                p->Destroyed();
                return 1;  // FLTK's own handling would revive the window
            }
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace vcl::fltk
