#include "Win32Backend.h"

#include "ControlPeers.h"
#include "DialogKeys.h"
#include "FormPeer.h"
#include "Gdi.h"
#include "Window.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

namespace vcl {
namespace win32 {

void Win32Backend::Open() {
    if (opened_) return;
    RegisterWindowClasses();
    opened_ = true;
}

int Win32Backend::ScreenPixelsPerInch() { return ScreenPpi(); }

TextExtent Win32Backend::MeasureText(const TFont& font, int designPpi, std::string_view text) {
    return MeasureLine(font, designPpi, ScreenPpi(), text);
}

TextExtent Win32Backend::MeasureControlText(const TControl& control, std::string_view text) {
    return MeasureLine(control.Font(), control.DesignPixelsPerInch(), ScreenPpiOf(control), text);
}

std::unique_ptr<vcl::FormPeer> Win32Backend::CreateFormPeer(TForm& form, vcl::FormPeer* owner) {
    return std::make_unique<FormPeer>(form, owner);
}

// The system's own controls, and the program's classes for panels and
// pictures: one native peer per kind Windows has.
std::unique_ptr<ControlPeer> Win32Backend::CreatePeer(TControl& control, ControlPeer& parent) {
    const HWND hwnd = ContainerOf(parent).Hwnd();
    if (auto* c = dynamic_cast<TButton*>(&control)) return std::make_unique<ButtonPeer>(*c, hwnd);
    if (auto* c = dynamic_cast<TLabel*>(&control)) return std::make_unique<LabelPeer>(*c, hwnd);
    if (auto* c = dynamic_cast<TPanel*>(&control)) return std::make_unique<PanelPeer>(*c, hwnd);
    if (auto* c = dynamic_cast<TImage*>(&control)) return std::make_unique<ImagePeer>(*c, hwnd);
    throw EInvalidOperation("the control " + control.Name() + " is of a kind with no window on Windows");
}

// One message per call, so that the caller's loop sees ModalResult and
// Terminate after each; GetMessage blocks: no timers, no polling.
void Win32Backend::WaitAndDispatch() {
    MSG msg;
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
        Application->Terminate();  // WM_QUIT: the session is ending
        return;
    }
    if (got < 0 || PreTranslateDialogKey(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

// A posted WM_NULL: a GetMessage that is blocked returns, and the caller
// looks at what it waits for.
void Win32Backend::Wake() { PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0); }

void Win32Backend::ShowErrorBox(const std::string& title, const std::string& text) {
    // Over the active form, or on its own while none is shown yet.
    MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

// A BITMAP resource holds the DIB without its file header. Resources stay
// mapped for the whole run.
std::span<const unsigned char> Win32Backend::PictureResource(std::string_view name) {
    const std::string key(name);
    HRSRC res = FindResourceA(Instance(), key.c_str(), reinterpret_cast<LPCSTR>(RT_BITMAP));
    if (!res) return {};
    HGLOBAL data = LoadResource(Instance(), res);
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes) return {};
    return {static_cast<const unsigned char*>(bytes), SizeofResource(Instance(), res)};
}

}  // namespace win32
}  // namespace vcl
