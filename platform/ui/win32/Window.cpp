/*
 * Registers the program's window classes, all with one window procedure, and ties each window to
 * its Window object. Create passes the object as the creation parameter, and WindowProc stores it
 * in GWLP_USERDATA at WM_NCCREATE, so even messages sent before CreateWindowExA returns reach
 * Handle. Destroy clears that pointer first, and any handler exception goes to
 * Application->HandleException instead of unwinding through the system.
 */
#include "Window.h"

namespace vcl::win32 {

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

void RegisterWindowClasses() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &WindowProc;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // The form class carries MAINICON: every form shows the application's
    // icon and none sets its own.
    wc.hIcon = LoadIconA(Instance(), "MAINICON");
    wc.hIconSm = static_cast<HICON>(LoadImageA(Instance(), "MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    wc.lpszClassName = kFormClass;
    if (!RegisterClassExA(&wc)) throw Exception("cannot register the window class " + std::string(kFormClass));
    // The same structure is reused, so panels and pictures share the procedure and arrow cursor
    // but carry no icon.
    wc.hIcon = wc.hIconSm = nullptr;
    wc.lpszClassName = kPanelClass;
    if (!RegisterClassExA(&wc)) throw Exception("cannot register the window class " + std::string(kPanelClass));
    wc.lpszClassName = kImageClass;
    if (!RegisterClassExA(&wc)) throw Exception("cannot register the window class " + std::string(kImageClass));
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(l)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    // Messages that come before WM_NCCREATE find no pointer yet and get the default handling.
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
    // The result of CreateWindowExA is not read: hwnd_ is set by WindowProc at WM_NCCREATE, and
    // stays null when creation never got that far.
    if (!hwnd_) throw EInvalidOperation("cannot create a window of class " + std::string(cls));
}

void Window::Destroy() {
    if (!hwnd_) return;
    // With the pointer cleared first, WM_DESTROY and the messages after it go to DefWindowProcA,
    // not to Handle.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

}  // namespace vcl::win32
