#include "FormPeer.h"

#include <cstring>

#include "Accessible.h"
#include "Gdi.h"

namespace vcl::win32 {
namespace {

// Per-monitor densities came with Windows 10 (1607): looked up, so that
// the program still starts on Windows 7 and 8.
template <class F>
F User32(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

int WindowPpi(HWND hwnd) {
    static const auto getDpiForWindow = User32<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    const UINT dpi = getDpiForWindow && hwnd ? getDpiForWindow(hwnd) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : ScreenPpi();
}

#ifndef WM_DPICHANGED
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

// The window a hidden modal form was active over: it takes the activation
// back once the core enables it again. The system would not give it then,
// since the owner is still disabled when the modal form goes.
HWND pendingActivation = nullptr;

}  // namespace

FormPeer::FormPeer(TForm& form, vcl::FormPeer* owner)
    : ContainerPeer(form), form_(form), owner_(owner ? static_cast<FormPeer*>(owner)->Hwnd() : nullptr),
      ppi_(ScreenPpi()) {
    style_ = WS_CLIPCHILDREN;
    exStyle_ = 0;
    switch (form.BorderStyle()) {
    case bsNone: style_ |= WS_POPUP; break;
    case bsSingle: style_ |= WS_CAPTION; break;
    case bsSizeable: style_ |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
        style_ |= WS_POPUP | WS_CAPTION;
        exStyle_ |= WS_EX_DLGMODALFRAME;
        break;
    }
    const TForm::FrameRules frame = form.WindowFrame();
    if (frame.SystemMenu) style_ |= WS_SYSMENU;
    if (frame.Minimize) style_ |= WS_MINIMIZEBOX;
    if (frame.Maximize) style_ |= WS_MAXIMIZEBOX;
    UpdateFrame();
    syncing_ = true;
    Create(exStyle_, kFormClass, form.Caption(), style_, form.Left(), form.Top(), form.Width(), form.Height(),
           owner_);
    syncing_ = false;
}

void FormPeer::UpdateFrame() {
    // The frame the system adds: the core keeps outer and client size in
    // step with it from now on.
    static const auto adjustForDpi = User32<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    RECT r{0, 0, 100, 100};
    if (!adjustForDpi || !adjustForDpi(&r, style_, FALSE, exStyle_, static_cast<UINT>(ppi_)))
        AdjustWindowRectEx(&r, style_, FALSE, exStyle_);
    form_.SetFrame(-r.left, -r.top, r.right - 100, r.bottom - 100);
}

void FormPeer::ChangeDensity(int ppi, const RECT* suggested) {
    if (ppi == ppi_ || ppi <= 0) return;
    ppi_ = ppi;
    UpdateFrame();
    syncing_ = true;
    form_.ScreenChanged();
    syncing_ = false;
    if (!suggested) {
        Place(form_.Left(), form_.Top());
        return;
    }
    // The core learns the bounds from WM_WINDOWPOSCHANGED.
    SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
}

int ScreenPpiOf(const TControl& control) {
    const TForm* form = control.ParentForm();
    const auto* peer = form ? dynamic_cast<const FormPeer*>(form->FormPeerPtr()) : nullptr;
    return peer ? peer->Ppi() : ScreenPpi();
}

FormPeer::~FormPeer() {
    if (pendingActivation == hwnd_) pendingActivation = nullptr;
    Destroy();
}

void FormPeer::BoundsChanged() {
    if (syncing_) return;
    Place(form_.Left(), form_.Top());
}

void FormPeer::Show() {
    if (!IsWindowVisible(hwnd_)) {
        // The form was laid out for the system's screen; a window made on a
        // monitor of another density follows that one.
        ChangeDensity(WindowPpi(hwnd_), nullptr);
        RECT work;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        const TRect area{static_cast<int>(work.left), static_cast<int>(work.top), static_cast<int>(work.right),
                         static_cast<int>(work.bottom)};
        const TPoint at = form_.PlaceIn(area, form_.Width(), form_.Height());
        Place(at.X, at.Y);
    }
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd_);
    UpdateWindow(hwnd_);
}

void FormPeer::Hide() {
    const bool active = GetActiveWindow() == hwnd_;
    HWND owner = GetWindow(hwnd_, GW_OWNER);
    ShowWindow(hwnd_, SW_HIDE);
    if (active && owner && !IsWindowEnabled(owner)) pendingActivation = owner;
}

void FormPeer::StateChanged() {
    EnableWindow(hwnd_, form_.Enabled());
    if (form_.Enabled() && pendingActivation == hwnd_) {
        pendingActivation = nullptr;
        if (IsWindowVisible(hwnd_)) SetForegroundWindow(hwnd_);
    }
}

void FormPeer::ColorsChanged() {
    // The controls' colours come from GetSysColor at each painting.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void FormPeer::SetModalFor(TForm* owner) {
    HWND o = owner && owner->FormPeerPtr() ? static_cast<FormPeer*>(owner->FormPeerPtr())->Hwnd() : owner_;
    SetWindowLongPtrA(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(o));
}

LRESULT FormPeer::Handle(UINT msg, WPARAM w, LPARAM l) {
    LRESULT result;
    if (ChildMessage(msg, w, l, result)) return result;
    switch (msg) {
    case WM_CLOSE:
        // The core decides: the main form ends the program.
        form_.CloseRequested();
        return 0;
    case WM_ACTIVATE:
        form_.SetWindowActive(LOWORD(w) != WA_INACTIVE);
        if (LOWORD(w) != WA_INACTIVE && !HIWORD(w)) FocusActiveControl();
        return 0;
    case WM_SETFOCUS:
        FocusActiveControl();
        return 0;
    case WM_DPICHANGED:
        ChangeDensity(HIWORD(w), reinterpret_cast<const RECT*>(l));
        return 0;
    case WM_SYSCOLORCHANGE:
        // Sent to every top-level window (SetSysColors, a high-contrast
        // switch); invalidating twice costs one painting.
        Application->SystemColorsChanged();
        return 0;
    case WM_GETOBJECT:
        // A screen reader announces a dialog as such; the system's object
        // for a window of our class says only "client".
        if (const LRESULT r = AnswerGetObject(hwnd_, w, l, form_)) return r;
        break;
    case WM_WINDOWPOSCHANGED: {
        // Moved or resized by the user or the window manager: the core
        // learns the new outer bounds.
        if (!syncing_ && !IsIconic(hwnd_)) {
            RECT r;
            GetWindowRect(hwnd_, &r);
            const int w = r.right - r.left, h = r.bottom - r.top;
            syncing_ = true;
            // A move alone keeps the size as the form gives it, outer or
            // client.
            if (w == form_.Width() && h == form_.Height()) form_.WindowBoundsChanged(r.left, r.top, w, h);
            else form_.SetBounds(r.left, r.top, w, h);
            syncing_ = false;
        }
        break;
    }
    default:
        break;
    }
    return Window::Handle(msg, w, l);
}

void FormPeer::Place(int x, int y) {
    syncing_ = true;
    SetWindowPos(hwnd_, nullptr, x, y, form_.Width(), form_.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    form_.WindowBoundsChanged(x, y, form_.Width(), form_.Height());
    syncing_ = false;
}

void FormPeer::FocusActiveControl() {
    HWND target = HwndOf(form_.ActiveControl());
    if (!target) target = hwnd_;
    const HWND previous = SetFocus(target);
    // The focus given back from nowhere, as when a modal form has gone, is
    // announced to screen readers: Wine tells them of a move of the focus
    // from one window to another only.
    if (!previous && GetFocus() == target) NotifyWinEvent(EVENT_OBJECT_FOCUS, target, OBJID_CLIENT, CHILDID_SELF);
}

FormPeer* FormPeerOf(HWND hwnd) {
    HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    if (!root) return nullptr;
    char cls[32] = {};
    if (!GetClassNameA(root, cls, sizeof cls) || std::strcmp(cls, kFormClass) != 0) return nullptr;
    return dynamic_cast<FormPeer*>(reinterpret_cast<Window*>(GetWindowLongPtrA(root, GWLP_USERDATA)));
}

}  // namespace vcl::win32
