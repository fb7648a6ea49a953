/*
 * Gives each control other than a form its native child window and keeps that window in step with
 * the core through the Changed methods: bounds, font and caption, focus and enabled state. Each
 * peer is stored as a property on its own window. A container's WM_COMMAND and WM_CTLCOLOR
 * messages name the child's handle and so find the child's peer and control, and SubclassProc
 * finds the peer the same way. BUTTON and STATIC windows come from CreateWindowExA; panel and
 * image windows are the program's own classes, made with Window's Create and Destroy and painted
 * here. Each peer sets the property once its window exists and removes it before the window goes.
 */
#include "ControlPeers.h"

#include <cstddef>
#include <string>

#include "Accessible.h"
#include "Gdi.h"

namespace vcl::win32 {
namespace {

// The peer of a child window by its handle, for the windows made here.
ChildPeer* PeerOf(HWND hwnd) {
    // Null for a null handle, and for any window that SetPeerOf never registered.
    return hwnd ? reinterpret_cast<ChildPeer*>(GetPropA(hwnd, "YeartallyPeer")) : nullptr;
}
// Removing the property makes any message that arrives later find no peer.
void SetPeerOf(HWND hwnd, ChildPeer* peer) {
    if (peer) SetPropA(hwnd, "YeartallyPeer", peer);
    else RemovePropA(hwnd, "YeartallyPeer");
}

}  // namespace

// ----------------------------------------------------------- every child

void ChildPeer::BoundsChanged() {
    // The core's Left and Top are in the parent's client coordinates; TRUE repaints the moved
    // window.
    MoveWindow(Hwnd(), control_.Left(), control_.Top(), control_.Width(), control_.Height(), TRUE);
}

// The font goes first without a redraw, then the text; the single InvalidateRect, which also
// erases, repaints both changes once.
void ChildPeer::CaptionChanged() {
    SendMessageA(Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(control_)), FALSE);
    SetWindowTextA(Hwnd(), control_.Caption().c_str());
    InvalidateRect(Hwnd(), nullptr, TRUE);
}

// The focus moves only when the core has it on this control, the window lacks it, and the form
// holding it is the active window, so the core's focus in an inactive form leaves the system's
// focus alone.
void ChildPeer::FocusChanged() {
    if (control_.Focused() && GetFocus() != Hwnd() && GetActiveWindow() == GetAncestor(Hwnd(), GA_ROOT))
        SetFocus(Hwnd());
}

void ChildPeer::StateChanged() {
    // Both sides are negated into bools because IsWindowEnabled returns a BOOL; EnableWindow runs
    // only when the two differ.
    if (!IsWindowEnabled(Hwnd()) != !control_.Enabled()) EnableWindow(Hwnd(), control_.Enabled());
}

HWND HwndOf(const TControl* control) {
    // Null for a null control, a control without a peer, or a peer that is not a child's, such as
    // a form's.
    auto* p = control ? dynamic_cast<ChildPeer*>(control->Peer()) : nullptr;
    return p ? p->Hwnd() : nullptr;
}

// ------------------------------------------------------------ containers

bool ContainerPeer::ChildMessage(UINT msg, WPARAM w, LPARAM l, LRESULT& result) {
    // Returns true only when it handled the message and set result; on false the caller passes the
    // message on.
    switch (msg) {
    case WM_COMMAND:
        // Only buttons notify: the labels have no SS_NOTIFY. The core
        // refuses a control that takes no input.
        if (HIWORD(w) == BN_CLICKED)
            if (ChildPeer* p = PeerOf(reinterpret_cast<HWND>(l))) {
                // Click runs the core's handlers.
                p->Control().Click();
                result = 0;
                return true;
            }
        return false;
    // For these messages w is the child's device context and l its handle.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        // Labels are transparent to their container's colour.
        auto dc = reinterpret_cast<HDC>(w);
        // A label shows its own colour, which is its container's unless set.
        const TControl* child = nullptr;
        if (ChildPeer* p = PeerOf(reinterpret_cast<HWND>(l))) child = &p->Control();
        // A label (WM_CTLCOLORSTATIC) shows its own Color; a button, or a child without a peer,
        // shows the container's.
        const TColor back = msg == WM_CTLCOLORSTATIC && child ? child->Color() : container_.Color();
        if (child) SetTextColor(dc, ColorRef(child->Font().Color));
        SetBkColor(dc, ColorRef(back));
        // The returned brush fills the child's background.
        result = reinterpret_cast<LRESULT>(BrushOf(back));
        return true;
    }
    // This is the container's own erasing: its client area is filled with its colour, and 1 tells
    // the system it is done.
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(Hwnd(), &r);
        FillRect(reinterpret_cast<HDC>(w), &r, BrushOf(container_.Color()));
        result = 1;
        return true;
    }
    default:
        return false;
    }
}

// Throws for a parent whose peer holds no controls, such as a button's.
ContainerPeer& ContainerOf(ControlPeer& parent) {
    if (auto* c = dynamic_cast<ContainerPeer*>(&parent)) return *c;
    throw EInvalidOperation("a control cannot hold controls here");
}

// ------------------------------------------------------- system controls

SystemControlPeer::SystemControlPeer(TControl& control, const char* cls, DWORD style, HWND parent)
    : ChildPeer(control) {
    // The window is visible at once, with the core's caption and bounds inside the parent.
    hwnd_ = CreateWindowExA(0, cls, control.Caption().c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                            control.Left(), control.Top(), control.Width(), control.Height(), parent, nullptr,
                            Instance(), nullptr);
    // On failure nothing is registered and the peer is never built.
    if (!hwnd_) throw EInvalidOperation("cannot create a " + std::string(cls) + " for " + control.Name());
    // Registered at once, so the parent's notifications find the peer from now on.
    SetPeerOf(hwnd_, this);
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(control)), FALSE);
}

// The original procedure is restored first, so messages sent during DestroyWindow bypass
// SubclassProc. IsWindow covers a window already destroyed along with its parent.
SystemControlPeer::~SystemControlPeer() {
    if (original_) SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    SetPeerOf(hwnd_, nullptr);
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

// SetWindowLongPtrA returns the previous procedure, which CallOriginal forwards to. A second call
// would store SubclassProc itself as the original.
void SystemControlPeer::Subclass() {
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
}

// static_cast is used because only SystemControlPeer windows are subclassed. A window without a
// peer gets DefWindowProcA, and any exception is passed to the application here instead of leaving
// the system's callback.
LRESULT CALLBACK SystemControlPeer::SubclassProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    auto* self = static_cast<SystemControlPeer*>(PeerOf(hwnd));
    if (!self) return DefWindowProcA(hwnd, msg, w, l);
    try {
        return self->Subclassed(msg, w, l);
    } catch (...) {
        Application->HandleException();
        return 0;
    }
}

ButtonPeer::ButtonPeer(TButton& button, HWND parent)
    : SystemControlPeer(button, "BUTTON", WS_TABSTOP | (button.Active() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                        parent),
      button_(button) {
    // Called after the base constructor registered the property, so SubclassProc finds the peer
    // from the first message.
    Subclass();
}

// BS_TYPEMASK isolates the button type from the other style bits; BM_SETSTYLE with TRUE redraws,
// and only when the default mark must change.
void ButtonPeer::FocusChanged() {
    const bool active = button_.Active();
    const bool shown = (GetWindowLongA(hwnd_, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if (active != shown) SendMessageA(hwnd_, BM_SETSTYLE, active ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    SystemControlPeer::FocusChanged();
}

void ButtonPeer::StateChanged() {
    // Held down by Space, which the core handles: drawn pushed in.
    const bool shown = (SendMessageA(hwnd_, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    // BM_SETSTATE is sent only when the drawn state differs from the core's Pressed.
    if (shown != button_.Pressed()) SendMessageA(hwnd_, BM_SETSTATE, button_.Pressed(), 0);
    SystemControlPeer::StateChanged();
}

LRESULT ButtonPeer::Subclassed(UINT msg, WPARAM w, LPARAM l) {
    // The BUTTON control handles the message first. The Focused check stops a loop when the core's
    // own SetFocus, through FocusChanged, caused this WM_SETFOCUS.
    const LRESULT r = CallOriginal(msg, w, l);
    // A click or the system focusing the button: the core follows.
    if (msg == WM_SETFOCUS && !button_.Focused() && button_.CanFocus()) button_.SetFocus();
    return r;
}

LabelPeer::LabelPeer(TLabel& label, HWND parent)
    : SystemControlPeer(label, "STATIC", SS_LEFTNOWORDWRAP | (label.ShowAccelChar() ? 0 : SS_NOPREFIX), parent),
      label_(label) {}

// The prefix bit is cleared and set again on each change because ShowAccelChar may have changed;
// the base's invalidation then draws the text with the new style.
void LabelPeer::CaptionChanged() {
    SetWindowLongA(hwnd_, GWL_STYLE, static_cast<LONG>((GetWindowLongA(hwnd_, GWL_STYLE) & ~SS_NOPREFIX) |
                                                       (label_.ShowAccelChar() ? 0 : SS_NOPREFIX)));
    SystemControlPeer::CaptionChanged();
}

// -------------------------------------------------- the program's classes

PanelPeer::PanelPeer(TPanel& panel, HWND parent) : ChildPeer(panel), ContainerPeer(panel), panel_(panel) {
    // WS_CLIPCHILDREN keeps the panel's painting off its controls; WS_EX_CONTROLPARENT marks it as
    // a parent of controls.
    Create(WS_EX_CONTROLPARENT, kPanelClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
           panel.Left(), panel.Top(), panel.Width(), panel.Height(), parent);
    SetPeerOf(hwnd_, this);
}

// The property goes before Destroy, so messages sent during destruction find no peer.
PanelPeer::~PanelPeer() {
    SetPeerOf(hwnd_, nullptr);
    Destroy();
}

LRESULT PanelPeer::Handle(UINT msg, WPARAM w, LPARAM l) {
    LRESULT result;
    // Handled first: erasing fills the panel's colour, and its children's notifications and
    // colours are answered before the bevels are painted.
    if (ChildMessage(msg, w, l, result)) return result;
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        Paint(dc);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    return Window::Handle(msg, w, l);
}

void PanelPeer::Paint(HDC dc) const {
    RECT client;
    GetClientRect(hwnd_, &client);
    for (const TBevelRing& ring : panel_.BevelRings()) {
        RECT r = client;
        // Each ring lies Inset pixels inside the client area: in a 100 by 50 client, an inset of 2
        // gives (2,2)-(98,48).
        InflateRect(&r, -ring.Inset, -ring.Inset);
        DrawEdge(dc, &r, ring.Raised ? BDR_RAISEDINNER : BDR_SUNKENINNER, BF_RECT);
    }
}

ImagePeer::ImagePeer(TImage& image, HWND parent) : ChildPeer(image), image_(image) {
    Create(0, kImageClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, image.Left(), image.Top(), image.Width(),
           image.Height(), parent);
    SetPeerOf(hwnd_, this);
}

ImagePeer::~ImagePeer() {
    SetPeerOf(hwnd_, nullptr);
    Destroy();
}

LRESULT ImagePeer::Handle(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd_, &r);
        const TControl* parent = image_.Parent();
        // A picture without a parent fills with clBtnFace.
        FillRect(reinterpret_cast<HDC>(w), &r, BrushOf(parent ? parent->Color() : clBtnFace));
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        Paint(dc);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_NCHITTEST:
        // Mouse input passes through to the window beneath, so the picture never takes a click.
        return HTTRANSPARENT;
    case WM_GETOBJECT:
        // A picture has no caption: the system's object would be nameless.
        if (const LRESULT r = AnswerGetObject(hwnd_, w, l, image_)) return r;
        return Window::Handle(msg, w, l);
    default:
        return Window::Handle(msg, w, l);
    }
}

void ImagePeer::Paint(HDC dc) const {
    const auto& bmp = image_.Picture();
    // Nothing is drawn for a null picture, a size that is not positive, or too few pixels: 4 by 3
    // needs 12. The product is taken in size_t.
    if (!bmp || bmp->Width <= 0 || bmp->Height <= 0 ||
        bmp->Pixels.size() < static_cast<std::size_t>(bmp->Width) * static_cast<std::size_t>(bmp->Height))
        return;
    // 0xAARRGGBB in memory order is B, G, R, A: a top-down 32-bit DIB.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = bmp->Width;
    // A negative height makes the rows top-down, so the first pixel is the top-left one.
    info.bmiHeader.biHeight = -bmp->Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const TRect place = image_.PictureRect();
    // When the placed size differs from the picture's, the whole bitmap is scaled into place.
    if (place.Width() != bmp->Width || place.Height() != bmp->Height) {
        StretchDIBits(dc, place.Left, place.Top, place.Width(), place.Height(), 0, 0, bmp->Width, bmp->Height,
                      bmp->Pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    SetDIBitsToDevice(dc, place.Left, place.Top, static_cast<DWORD>(bmp->Width), static_cast<DWORD>(bmp->Height),
                      0, 0, 0, static_cast<UINT>(bmp->Height), bmp->Pixels.data(), &info, DIB_RGB_COLORS);
}

}  // namespace vcl::win32
