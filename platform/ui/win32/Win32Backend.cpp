// The class library on native Win32 controls.
//
// Each form is a top-level window of the program's own class, which carries
// MAINICON, so every form shows the application icon and none sets its own.
// The main form is the task-bar window; the other forms are owned by it.
// Buttons are BUTTON controls and labels STATIC controls; panels and pictures
// are child windows of the program's own classes, painted here.
//
// Keyboard handling belongs to the core. Before a key message is dispatched,
// the loop hands Tab, the arrows, Enter and Escape to TForm::DialogKey and
// characters to TForm::DialogChar, where IsDialogMessage would act, so that
// both backends agree. Space is left to the BUTTON control.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <vector>

// The core's names first: <windows.h> defines some of them (VK_TAB,
// DEFAULT_CHARSET) as macros, with the same values.
#include "ExtCtrls.h"
#include "Forms.h"
#include "Image.h"
#include "StdCtrls.h"

#include <windows.h>

namespace vcl {
namespace {

constexpr char kFormClass[] = "YeartallyForm";
constexpr char kPanelClass[] = "YeartallyPanel";
constexpr char kImageClass[] = "YeartallyImage";

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

// ----------------------------------------------------------------- colours

// A system colour names its entry of the scheme in the low byte, as
// GetSysColor numbers them; a plain one is already a COLORREF.
COLORREF ColorRef(TColor c) {
    const auto v = static_cast<std::uint32_t>(c);
    if (v & 0xFF000000u) return GetSysColor(static_cast<int>(v & 0xFF));
    return static_cast<COLORREF>(v & 0xFFFFFF);
}

HBRUSH BrushOf(TColor c) {
    const auto v = static_cast<std::uint32_t>(c);
    if (v & 0xFF000000u) return GetSysColorBrush(static_cast<int>(v & 0xFF));
    static std::map<std::uint32_t, HBRUSH> brushes;  // kept for the whole run
    auto it = brushes.find(v);
    if (it == brushes.end()) it = brushes.emplace(v, CreateSolidBrush(v & 0xFFFFFF)).first;
    return it->second;
}

// ------------------------------------------------------------------- fonts

int ScreenPpi() {
    static const int ppi = [] {
        HDC dc = GetDC(nullptr);
        const int v = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
        return v > 0 ? v : 96;
    }();
    return ppi;
}

int DesignPpi(const TControl& c) {
    const TForm* f = c.ParentForm();
    return f ? f->PixelsPerInch() : 96;
}

// The font by name at the screen's pixel size; a negative height asks for
// the character height, a positive one for the cell, as CreateFont does.
HFONT FontFor(const TFont& f, int designPpi) {
    static std::map<std::tuple<std::string, int, unsigned, int>, HFONT> fonts;  // kept for the whole run
    const int px = FontPixelSize(f, designPpi, ScreenPpi());
    const int height = f.Height < 0 ? -px : px;
    const auto key = std::make_tuple(f.Name, height, f.Style, f.Charset);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    HFONT font = CreateFontA(height, 0, 0, 0, f.Bold() ? FW_BOLD : FW_NORMAL, (f.Style & fsItalic) != 0,
                             (f.Style & fsUnderline) != 0, (f.Style & fsStrikeOut) != 0,
                             static_cast<BYTE>(f.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, f.Name.c_str());
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts.emplace(key, font);
    return font;
}

HFONT FontOf(const TControl& c) { return FontFor(c.Font(), DesignPpi(c)); }

// ------------------------------------------------------------------- peers

// A window whose messages come here: forms, panels and pictures. The window
// keeps a pointer to it from WM_NCCREATE on.
class Window {
public:
    virtual ~Window() = default;
    virtual LRESULT Handle(UINT msg, WPARAM w, LPARAM l) { return DefWindowProcA(hwnd_, msg, w, l); }
    HWND Hwnd() const { return hwnd_; }

protected:
    // Creates the window; its messages are handled from the first one on.
    void Create(DWORD exStyle, const char* cls, const std::string& text, DWORD style, int x, int y,
                int w, int h, HWND parent);
    // Forgets the window and destroys it, so that none of its last messages
    // reach a half-destroyed peer.
    void Destroy();
    HWND hwnd_ = nullptr;

private:
    friend LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
};

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(l)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hwnd, msg, w, l);
    // No exception may cross the system's frames.
    try {
        return self->Handle(msg, w, l);
    } catch (...) {
        Application->HandleException();
        return 0;
    }
}

void Window::Create(DWORD exStyle, const char* cls, const std::string& text, DWORD style, int x, int y,
                    int w, int h, HWND parent) {
    CreateWindowExA(exStyle, cls, text.c_str(), style, x, y, w, h, parent, nullptr, Instance(), this);
    if (!hwnd_) throw EInvalidOperation("cannot create a window of class " + std::string(cls));
}

void Window::Destroy() {
    if (!hwnd_) return;
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

// The native side of a control other than a form: one child window.
class ChildPeer : public ControlPeer {
public:
    explicit ChildPeer(TControl& c) : control_(c) {}
    virtual HWND Hwnd() const = 0;
    TControl& Control() const { return control_; }
    void BoundsChanged() override {
        MoveWindow(Hwnd(), control_.Left(), control_.Top(), control_.Width(), control_.Height(), TRUE);
    }
    void CaptionChanged() override {
        SendMessageA(Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(control_)), FALSE);
        SetWindowTextA(Hwnd(), control_.Caption().c_str());
        InvalidateRect(Hwnd(), nullptr, TRUE);
    }
    void FocusChanged() override {
        auto* w = dynamic_cast<TWinControl*>(&control_);
        if (w && w->Focused() && GetFocus() != Hwnd() && GetActiveWindow() == GetAncestor(Hwnd(), GA_ROOT))
            SetFocus(Hwnd());
    }

private:
    TControl& control_;
};

// The peer of a child window by its handle, for the windows made here.
ChildPeer* PeerOf(HWND hwnd) {
    return hwnd ? reinterpret_cast<ChildPeer*>(GetPropA(hwnd, "YeartallyPeer")) : nullptr;
}
void SetPeerOf(HWND hwnd, ChildPeer* peer) {
    if (peer) SetPropA(hwnd, "YeartallyPeer", peer);
    else RemovePropA(hwnd, "YeartallyPeer");
}

HWND HwndOf(const TControl* c);

// A control of one of the system's classes: BUTTON or STATIC.
class SystemControlPeer : public ChildPeer {
public:
    SystemControlPeer(TControl& c, const char* cls, DWORD style, HWND parent) : ChildPeer(c) {
        hwnd_ = CreateWindowExA(0, cls, c.Caption().c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                                c.Left(), c.Top(), c.Width(), c.Height(), parent, nullptr, Instance(), nullptr);
        if (!hwnd_) throw EInvalidOperation("cannot create a " + std::string(cls) + " for " + c.Name());
        SetPeerOf(hwnd_, this);
        SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(c)), FALSE);
    }
    ~SystemControlPeer() override {
        if (original_) SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
        SetPeerOf(hwnd_, nullptr);
        if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    }
    HWND Hwnd() const override { return hwnd_; }

protected:
    // Routes the control's messages through Subclassed first.
    void Subclass() {
        original_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
    }
    virtual LRESULT Subclassed(UINT msg, WPARAM w, LPARAM l) { return CallOriginal(msg, w, l); }
    LRESULT CallOriginal(UINT msg, WPARAM w, LPARAM l) { return CallWindowProcA(original_, hwnd_, msg, w, l); }
    HWND hwnd_ = nullptr;

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
        auto* self = static_cast<SystemControlPeer*>(PeerOf(hwnd));
        if (!self) return DefWindowProcA(hwnd, msg, w, l);
        try {
            return self->Subclassed(msg, w, l);
        } catch (...) {
            Application->HandleException();
            return 0;
        }
    }
    WNDPROC original_ = nullptr;
};

// BS_DEFPUSHBUTTON marks the button Enter would press: the focused button,
// or the form's default button while the focus is on no button.
class ButtonPeer : public SystemControlPeer {
public:
    ButtonPeer(TButton& b, HWND parent)
        : SystemControlPeer(b, "BUTTON", WS_TABSTOP | (b.Active() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), parent),
          button_(b) {
        Subclass();
    }
    TButton& Button() const { return button_; }
    void FocusChanged() override {
        const bool active = button_.Active();
        const bool shown = (GetWindowLongA(hwnd_, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        if (active != shown) SendMessageA(hwnd_, BM_SETSTYLE, active ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
        SystemControlPeer::FocusChanged();
    }

private:
    LRESULT Subclassed(UINT msg, WPARAM w, LPARAM l) override {
        const LRESULT r = CallOriginal(msg, w, l);
        // A click or the system focusing the button: the core follows.
        if (msg == WM_SETFOCUS && !button_.Focused() && button_.CanFocus()) button_.SetFocus();
        return r;
    }
    TButton& button_;
};

// One line of text on its container's colour; "&" underlines the next letter
// unless ShowAccelChar is off.
class LabelPeer : public SystemControlPeer {
public:
    LabelPeer(TLabel& l, HWND parent) : SystemControlPeer(l, "STATIC", StyleFor(l), parent), label_(l) {}
    void CaptionChanged() override {
        SetWindowLongA(hwnd_, GWL_STYLE, static_cast<LONG>((GetWindowLongA(hwnd_, GWL_STYLE) & ~SS_NOPREFIX) |
                                                           (label_.ShowAccelChar() ? 0 : SS_NOPREFIX)));
        SystemControlPeer::CaptionChanged();
    }

private:
    static DWORD StyleFor(const TLabel& l) {
        return SS_LEFTNOWORDWRAP | (l.ShowAccelChar() ? 0 : SS_NOPREFIX);
    }
    TLabel& label_;
};

// What a form and a panel both do for the controls on them.
class Container {
public:
    explicit Container(TControl& c) : container_(c) {}
    // The answer to a message from a child, or to the background's erasing,
    // or false when it is none of these.
    bool ChildMessage(HWND self, UINT msg, WPARAM w, LPARAM l, LRESULT& result) {
        switch (msg) {
        case WM_COMMAND:
            if (HIWORD(w) == BN_CLICKED)
                if (auto* b = dynamic_cast<ButtonPeer*>(PeerOf(reinterpret_cast<HWND>(l)))) {
                    TForm* form = b->Button().ParentForm();
                    if (form && form->Enabled()) b->Button().Click();
                    result = 0;
                    return true;
                }
            return false;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            // Labels are transparent to their container's colour.
            auto dc = reinterpret_cast<HDC>(w);
            if (ChildPeer* p = PeerOf(reinterpret_cast<HWND>(l))) SetTextColor(dc, ColorRef(p->Control().Font().Color));
            SetBkColor(dc, ColorRef(container_.Color()));
            result = reinterpret_cast<LRESULT>(BrushOf(container_.Color()));
            return true;
        }
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(self, &r);
            FillRect(reinterpret_cast<HDC>(w), &r, BrushOf(container_.Color()));
            result = 1;
            return true;
        }
        default:
            return false;
        }
    }

private:
    TControl& container_;
};

// A raised or lowered bevel around the panel's own colour; the parent of its
// controls. The raised bevel is highlight over shadow, as the class
// library's panels have always been drawn: DrawEdge's BDR_RAISEDINNER.
class PanelPeer : public ChildPeer, public Window, public Container {
public:
    PanelPeer(TPanel& p, HWND parent) : ChildPeer(p), Container(p), panel_(p) {
        Create(WS_EX_CONTROLPARENT, kPanelClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
               p.Left(), p.Top(), p.Width(), p.Height(), parent);
        SetPeerOf(hwnd_, this);
    }
    ~PanelPeer() override {
        SetPeerOf(hwnd_, nullptr);
        Destroy();
    }
    HWND Hwnd() const override { return hwnd_; }
    void CaptionChanged() override { InvalidateRect(hwnd_, nullptr, TRUE); }
    LRESULT Handle(UINT msg, WPARAM w, LPARAM l) override {
        LRESULT result;
        if (ChildMessage(hwnd_, msg, w, l, result)) return result;
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            RECT r;
            GetClientRect(hwnd_, &r);
            for (TPanelBevel b : {panel_.BevelOuter(), panel_.BevelInner()}) {
                if (b == bvNone) continue;
                for (int i = 0; i < panel_.BevelWidth(); ++i) {
                    DrawEdge(dc, &r, b == bvRaised ? BDR_RAISEDINNER : BDR_SUNKENINNER, BF_RECT);
                    InflateRect(&r, -1, -1);
                }
            }
            EndPaint(hwnd_, &ps);
            return 0;
        }
        return Window::Handle(msg, w, l);
    }

private:
    TPanel& panel_;
};

// The picture at its own size from the top-left corner (or centred, or
// stretched), clipped to the control; the rest shows the parent's colour.
class ImagePeer : public ChildPeer, public Window {
public:
    ImagePeer(TImage& i, HWND parent) : ChildPeer(i), image_(i) {
        Create(0, kImageClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, i.Left(), i.Top(), i.Width(),
               i.Height(), parent);
        SetPeerOf(hwnd_, this);
    }
    ~ImagePeer() override {
        SetPeerOf(hwnd_, nullptr);
        Destroy();
    }
    HWND Hwnd() const override { return hwnd_; }
    void CaptionChanged() override { InvalidateRect(hwnd_, nullptr, TRUE); }
    LRESULT Handle(UINT msg, WPARAM w, LPARAM l) override {
        switch (msg) {
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(hwnd_, &r);
            const TControl* parent = image_.Parent();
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
            return HTTRANSPARENT;
        default:
            return Window::Handle(msg, w, l);
        }
    }

private:
    void Paint(HDC dc) const {
        const auto& bmp = image_.Picture();
        if (!bmp || bmp->Width <= 0 || bmp->Height <= 0 ||
            bmp->Pixels.size() < static_cast<std::size_t>(bmp->Width) * static_cast<std::size_t>(bmp->Height))
            return;
        // 0xAARRGGBB in memory order is B, G, R, A: a top-down 32-bit DIB.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = bmp->Width;
        info.bmiHeader.biHeight = -bmp->Height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        if (image_.Stretch()) {
            StretchDIBits(dc, 0, 0, image_.Width(), image_.Height(), 0, 0, bmp->Width, bmp->Height,
                          bmp->Pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
            return;
        }
        int x = 0, y = 0;
        if (image_.Center()) {
            x = (image_.Width() - bmp->Width) / 2;
            y = (image_.Height() - bmp->Height) / 2;
        }
        SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(bmp->Width), static_cast<DWORD>(bmp->Height), 0, 0, 0,
                          static_cast<UINT>(bmp->Height), bmp->Pixels.data(), &info, DIB_RGB_COLORS);
    }
    TImage& image_;
};

HWND HwndOf(const TControl* c) {
    auto* p = c ? dynamic_cast<ChildPeer*>(c->Peer()) : nullptr;
    return p ? p->Hwnd() : nullptr;
}

// ------------------------------------------------------------- form peer

class FormWindow;

// The window a hidden modal form was active over: it takes the activation
// back once the core enables it again. The system would not give it then,
// since the owner is still disabled when the modal form goes.
HWND pendingActivation = nullptr;

class FormWindow : public FormPeer, public Window, public Container {
public:
    explicit FormWindow(TForm& form) : Container(form), form_(form) {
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
        const unsigned icons = form.BorderIcons();
        if (form.BorderStyle() != bsNone && (icons & biSystemMenu)) {
            style_ |= WS_SYSMENU;
            if (form.BorderStyle() != bsDialog) {
                if (icons & biMinimize) style_ |= WS_MINIMIZEBOX;
                if (icons & biMaximize) style_ |= WS_MAXIMIZEBOX;
            }
        }
        // The frame the system adds: the core keeps outer and client size in
        // step with it from now on.
        RECT r{0, 0, 100, 100};
        AdjustWindowRectEx(&r, style_, FALSE, exStyle_);
        form.SetFrame(-r.left, -r.top, r.right - 100, r.bottom - 100);
        syncing_ = true;
        Create(exStyle_, kFormClass, form.Caption(), style_, form.Left(), form.Top(), form.Width(),
               form.Height(), DefaultOwner());
        syncing_ = false;
    }
    ~FormWindow() override {
        if (pendingActivation == hwnd_) pendingActivation = nullptr;
        Destroy();
    }

    TForm& Form() const { return form_; }

    void BoundsChanged() override {
        if (syncing_) return;
        Place(form_.Left(), form_.Top());
    }
    void CaptionChanged() override { SetWindowTextA(hwnd_, form_.Caption().c_str()); }
    void FocusChanged() override {}

    void Show() override {
        if (!IsWindowVisible(hwnd_)) {
            int x = form_.Left(), y = form_.Top();
            RECT area;
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
            if (form_.Position() == poScreenCenter) {
                x = area.left + (area.right - area.left - form_.Width()) / 2;
                y = area.top + (area.bottom - area.top - form_.Height()) / 2;
            }
            // Never off the top-left corner: the caption stays reachable.
            Place(std::max<int>(x, area.left), std::max<int>(y, area.top));
        }
        UpdateButtons();
        ShowWindow(hwnd_, SW_SHOWNORMAL);
        SetForegroundWindow(hwnd_);
        UpdateWindow(hwnd_);
    }

    void Hide() override {
        const bool active = GetActiveWindow() == hwnd_;
        HWND owner = GetWindow(hwnd_, GW_OWNER);
        ShowWindow(hwnd_, SW_HIDE);
        if (active && owner && !IsWindowEnabled(owner)) pendingActivation = owner;
    }

    void EnabledChanged() override {
        EnableWindow(hwnd_, form_.Enabled());
        if (form_.Enabled() && pendingActivation == hwnd_) {
            pendingActivation = nullptr;
            if (IsWindowVisible(hwnd_)) SetForegroundWindow(hwnd_);
        }
    }

    void SetModalFor(TForm* owner) override {
        HWND o = owner && owner->FormPeerPtr() ? static_cast<FormWindow*>(owner->FormPeerPtr())->Hwnd()
                                               : DefaultOwner();
        SetWindowLongPtrA(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(o));
    }

    LRESULT Handle(UINT msg, WPARAM w, LPARAM l) override {
        LRESULT result;
        if (ChildMessage(hwnd_, msg, w, l, result)) return result;
        switch (msg) {
        case WM_CLOSE:
            // The core decides: the main form ends the program.
            form_.CloseRequested();
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(w) != WA_INACTIVE && !HIWORD(w)) {
                UpdateButtons();
                FocusActiveControl();
            }
            return 0;
        case WM_SETFOCUS:
            FocusActiveControl();
            return 0;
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
                if (w == form_.Width() && h == form_.Height()) form_.TControl::SetBounds(r.left, r.top, w, h);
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

private:
    HWND DefaultOwner() const {
        TForm* main = Application->MainForm();
        if (!main || main == &form_) return nullptr;
        main->HandleNeeded();
        return static_cast<FormWindow*>(main->FormPeerPtr())->Hwnd();
    }

    void Place(int x, int y) {
        syncing_ = true;
        SetWindowPos(hwnd_, nullptr, x, y, form_.Width(), form_.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        form_.TControl::SetBounds(x, y, form_.Width(), form_.Height());
        syncing_ = false;
    }

    // The core may have chosen the focused control without telling the
    // buttons: bring the default-button marks up to date.
    void UpdateButtons() {
        std::vector<const TControl*> stack(form_.Controls().begin(), form_.Controls().end());
        while (!stack.empty()) {
            const TControl* c = stack.back();
            stack.pop_back();
            if (auto* p = dynamic_cast<ButtonPeer*>(c->Peer())) p->FocusChanged();
            if (auto* wc = dynamic_cast<const TWinControl*>(c))
                stack.insert(stack.end(), wc->Controls().begin(), wc->Controls().end());
        }
    }

    void FocusActiveControl() {
        HWND target = HwndOf(form_.ActiveControl());
        SetFocus(target ? target : hwnd_);
    }

    TForm& form_;
    DWORD style_ = 0, exStyle_ = 0;
    bool syncing_ = false;
};

// The form whose window, or a window in it, a message is for.
FormWindow* FormOf(HWND hwnd) {
    HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    if (!root) return nullptr;
    char cls[32] = {};
    if (!GetClassNameA(root, cls, sizeof cls) || std::strcmp(cls, kFormClass) != 0) return nullptr;
    return dynamic_cast<FormWindow*>(reinterpret_cast<Window*>(GetWindowLongPtrA(root, GWLP_USERDATA)));
}

// The dialog keys and characters of a form, before the message is
// dispatched. Returns whether the form took it.
bool PreTranslate(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN && msg.message != WM_CHAR &&
        msg.message != WM_SYSCHAR)
        return false;
    FormWindow* fw = FormOf(msg.hwnd);
    if (!fw) return false;
    TForm& form = fw->Form();
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (ctrl) return false;
    try {
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            // The core's key codes are the system's virtual keys.
            switch (msg.wParam) {
            case VK_TAB: case VK_RETURN: case VK_ESCAPE:
            case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: break;
            default: return false;
            }
            const int key = static_cast<int>(msg.wParam);
            const bool shift = GetKeyState(VK_SHIFT) < 0;
            const bool alt = msg.message == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0;
            return form.DialogKey(key, shift, alt);
        }
        // Space belongs to the focused button; control characters to nobody.
        const auto c = static_cast<unsigned char>(msg.wParam);
        if (c <= ' ' || c == 0x7F) return false;
        return form.DialogChar(static_cast<char>(c), msg.message == WM_SYSCHAR);
    } catch (...) {
        Application->HandleException();
        return true;
    }
}

// ---------------------------------------------------------------- backend

class Win32Backend : public Backend {
public:
    void Open() override {
        if (opened_) return;
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &WindowProc;
        wc.hInstance = Instance();
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        // Every form shows the application's icon; none sets its own.
        wc.hIcon = LoadIconA(Instance(), "MAINICON");
        wc.hIconSm = static_cast<HICON>(LoadImageA(Instance(), "MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
        wc.lpszClassName = kFormClass;
        if (!RegisterClassExA(&wc)) throw Exception("cannot register the window class " + std::string(kFormClass));
        wc.hIcon = wc.hIconSm = nullptr;
        wc.lpszClassName = kPanelClass;
        if (!RegisterClassExA(&wc)) throw Exception("cannot register the window class " + std::string(kPanelClass));
        wc.lpszClassName = kImageClass;
        if (!RegisterClassExA(&wc)) throw Exception("cannot register the window class " + std::string(kImageClass));
        opened_ = true;
    }

    int ScreenPixelsPerInch() override { return ScreenPpi(); }

    TextExtent MeasureText(const TFont& font, int designPpi, std::string_view text) override {
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, FontFor(font, designPpi));
        SIZE size{};
        GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        return {static_cast<int>(size.cx), static_cast<int>(tm.tmHeight)};
    }

    std::unique_ptr<FormPeer> CreateFormPeer(TForm& form) override { return std::make_unique<FormWindow>(form); }

    std::unique_ptr<ControlPeer> CreateControlPeer(TControl& control, ControlPeer& parent) override {
        HWND parentHwnd = nullptr;
        if (auto* f = dynamic_cast<FormWindow*>(&parent)) parentHwnd = f->Hwnd();
        else if (auto* p = dynamic_cast<PanelPeer*>(&parent)) parentHwnd = p->Hwnd();
        else throw EInvalidOperation("a control cannot hold controls here");
        if (auto* l = dynamic_cast<TLabel*>(&control)) return std::make_unique<LabelPeer>(*l, parentHwnd);
        if (auto* b = dynamic_cast<TButton*>(&control)) return std::make_unique<ButtonPeer>(*b, parentHwnd);
        if (auto* p = dynamic_cast<TPanel*>(&control)) return std::make_unique<PanelPeer>(*p, parentHwnd);
        if (auto* i = dynamic_cast<TImage*>(&control)) return std::make_unique<ImagePeer>(*i, parentHwnd);
        throw EInvalidOperation("no native control for " + control.Name());
    }

    // One message per call, so that the caller's loop sees ModalResult and
    // Terminate after each; GetMessage blocks: no timers, no polling.
    void WaitAndDispatch() override {
        MSG msg;
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            Application->Terminate();  // WM_QUIT: the session is ending
            return;
        }
        if (got < 0 || PreTranslate(msg)) return;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }

    // A posted WM_NULL: a GetMessage that is blocked returns, and the caller
    // looks at what it waits for.
    void Wake() override { PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0); }

    void ShowErrorBox(const std::string& title, const std::string& text) override {
        // Over the active form, or on its own while none is shown yet.
        MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }

    std::shared_ptr<const TBitmap> LoadPicture(std::string_view name) override {
        const std::string key(name);
        if (auto it = pictures_.find(key); it != pictures_.end()) return it->second;
        HRSRC res = FindResourceA(Instance(), key.c_str(), reinterpret_cast<LPCSTR>(RT_BITMAP));
        if (!res) return nullptr;
        HGLOBAL data = LoadResource(Instance(), res);
        const void* bytes = data ? LockResource(data) : nullptr;
        if (!bytes) return nullptr;
        const std::span<const unsigned char> dib(static_cast<const unsigned char*>(bytes),
                                                 SizeofResource(Instance(), res));
        const img::Image image = img::DecodeDib(dib);  // a bad picture fails the form's reading
        auto bmp = std::make_shared<TBitmap>();
        bmp->Width = image.width;
        bmp->Height = image.height;
        bmp->BitsPerPixel = image.bitsPerPixel;
        bmp->Pixels = image.pixels;
        pictures_.emplace(key, bmp);
        return bmp;
    }

private:
    bool opened_ = false;
    std::map<std::string, std::shared_ptr<const TBitmap>> pictures_;
};

}  // namespace

std::unique_ptr<Backend> CreatePlatformBackend() { return std::make_unique<Win32Backend>(); }

}  // namespace vcl
