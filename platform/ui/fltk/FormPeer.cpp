#define FL_INTERNALS 1  // Fl_X::set_xid: FLTK adopts the X window made here

#include "FormPeer.h"

#include <FL/x.H>

#include <algorithm>
#include <vector>

#include "Forms.h"
#include "FormWidget.h"
#include "WindowManager.h"

namespace vcl::fltk {
namespace {

// Forms shown modally, innermost last.
std::vector<FormPeer*>& ModalStack() {
    static std::vector<FormPeer*> stack;
    return stack;
}

}  // namespace

FormPeer::FormPeer(TForm& form, FormPeer* owner)
    : form_(form), owner_(owner), window_(new FormWidget(form)), caption_(form.Caption()) {
    window_->label(caption_.c_str());
}

FormPeer::~FormPeer() {
    SetModalFor(nullptr);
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
    if (window_->shown()) SetNames(fl_xid(window_), caption_);
}

void FormPeer::SetModalFor(TForm* owner) {
    modalFor_ = owner;
    auto& stack = ModalStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    if (owner) stack.push_back(this);
}

void FormPeer::ActivateTopModal() {
    auto& stack = ModalStack();
    if (const ::Window xid = stack.empty() ? 0 : ShownXid(stack.back())) ActivateWindow(xid);
}

void FormPeer::EnabledChanged() {
    // A disabled window drops the button it was pressing.
    for (int i = 0; i < window_->children(); ++i)
        if (auto* b = dynamic_cast<ButtonWidget*>(window_->child(i))) b->SetPressed(false);
}

void FormPeer::Show() {
    if (window_->shown()) {
        XMapRaised(fl_display, fl_xid(window_));
        return;
    }
    Realize();
}

void FormPeer::Hide() {
    window_->hide();
    // With no window manager to do it, the focus goes back to the owner.
    if (modalFor_ && modalFor_->FormPeerPtr() && !WindowManagerRunning())
        if (const ::Window xid = ShownXid(static_cast<FormPeer*>(modalFor_->FormPeerPtr())))
            XSetInputFocus(fl_display, xid, RevertToParent, CurrentTime);
}

void FormPeer::SetHints(::Window xid) {
    SetFrameHints(xid, form_);
    const ::Window transientFor =
        modalFor_ ? ShownXid(static_cast<FormPeer*>(modalFor_->FormPeerPtr())) : 0;
    SetWindowRole(xid, form_.IsDialog(), transientFor);
    SetClientHints(xid, ShownXid(owner_));
    SetNames(xid, form_.Caption());
}

void FormPeer::Realize() {
    Display* d = fl_display;
    const ::Window root = RootWindow(d, fl_screen);
    const TRect screen{0, 0, DisplayWidth(d, fl_screen), DisplayHeight(d, fl_screen)};
    const bool sizeable = form_.BorderStyle() == bsSizeable;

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
    SetSizeHints(xid, 0, 0, cw, ch, sizeable);
    const bool wm = WindowManagerRunning();
    const Frame f = wm ? RequestFrameExtents(xid) : Frame{};
    form_.SetFrame(f.left, f.top, f.right, f.bottom);
    cw = std::max(1, form_.ClientWidth());
    ch = std::max(1, form_.ClientHeight());
    const int outerW = cw + f.left + f.right, outerH = ch + f.top + f.bottom;

    const TPoint outer = form_.PlaceIn(screen, outerW, outerH);
    const int x = outer.X + f.left, y = outer.Y + f.top;
    XMoveResizeWindow(d, xid, x, y, static_cast<unsigned>(cw), static_cast<unsigned>(ch));
    SetSizeHints(xid, x, y, cw, ch, sizeable);
    form_.TControl::SetBounds(outer.X, outer.Y, outerW, outerH);

    window_->Place(x, y, cw, ch);
    Fl_X::set_xid(window_, xid);
    window_->MakeVisible();
    window_->redraw();
    XMapWindow(d, xid);
    // No window manager gives a new window the focus: take it, as the user
    // opened this window to use it. Without one the map is immediate, so
    // the window is viewable when the server gets this.
    if (!wm) XSetInputFocus(d, xid, RevertToParent, CurrentTime);
    XFlush(d);
}

}  // namespace vcl::fltk
