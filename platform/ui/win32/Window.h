// The window base: a window whose messages come to an object here (forms,
// panels and pictures), the window procedure that routes them, and the
// program's own window classes.
#pragma once

#include "WinApi.h"

#include <string>

namespace vcl::win32 {

inline constexpr char kFormClass[] = "YeartallyForm";
inline constexpr char kPanelClass[] = "YeartallyPanel";
inline constexpr char kImageClass[] = "YeartallyImage";

// The program's module: the owner of its window classes and resources.
HINSTANCE Instance();

// Registers the form, panel and picture classes. Throws rtl::Exception
// naming the class it cannot register.
void RegisterWindowClasses();

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);

// A window of one of the program's classes. The window keeps a pointer to
// it from WM_NCCREATE on.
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

}  // namespace vcl::win32
