// What a Win32 program's windows look like from outside, as xprop and
// xwininfo show an X client's: run under Wine beside the program, it prints
// one line per top-level window (the visible ones, and the program's own
// forms, shown or hidden) and one per window inside each, as key=value pairs
// with quoted texts.
//
// top   hwnd class title visible x y w h (outer, screen) cx cy cw ch (client,
//       screen) style ex owner enabled active focus bigicon smallicon
// child hwnd parent class text x y w h (relative to the parent's client)
//       cw ch (client size) style enabled focus [ink]
//
// wininfo dpichanged TITLE DPI LEFT TOP RIGHT BOTTOM sends the top-level
// window of that title WM_DPICHANGED, as Windows does when a window moves to
// a monitor of another density, with the suggested rectangle placed in the
// window's process (the message carries a pointer). Prints "sent" or why not.
//
// ink, for a STATIC control: the box l,t,r,b (r and b exclusive, relative
// to the control) of the pixels on the screen that differ from the
// control's most frequent colour, its background; "none" when all are
// background. A label that cuts its text has ink in its last column.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

std::string Text(HWND w) {
    char buf[512] = {};
    GetWindowTextA(w, buf, sizeof buf);
    std::string out = "\"";
    for (const char* p = buf; *p; ++p) out += (*p == '"' || *p == '\\') ? std::string("\\") + *p : std::string(1, *p);
    return out + "\"";
}

std::string ClassOf(HWND w) {
    char buf[128] = {};
    GetClassNameA(w, buf, sizeof buf);
    return buf;
}

std::string Flags(DWORD style, const std::string& cls) {
    struct Flag { DWORD bit; const char* name; };
    static const Flag common[] = {
        {WS_POPUP, "POPUP"}, {WS_CHILD, "CHILD"}, {WS_VISIBLE, "VISIBLE"}, {WS_DISABLED, "DISABLED"},
        {WS_CLIPSIBLINGS, "CLIPSIBLINGS"}, {WS_CLIPCHILDREN, "CLIPCHILDREN"}, {WS_BORDER, "BORDER"},
        {WS_DLGFRAME, "DLGFRAME"}, {WS_CAPTION, "CAPTION"}, {WS_VSCROLL, "VSCROLL"}, {WS_HSCROLL, "HSCROLL"},
        {WS_SYSMENU, "SYSMENU"}, {WS_THICKFRAME, "THICKFRAME"}};
    std::string out;
    for (const Flag& f : common)
        if ((style & f.bit) == f.bit) out += std::string(out.empty() ? "" : "|") + f.name;
    if (!(style & WS_CHILD)) {
        if (style & WS_MINIMIZEBOX) out += "|MINIMIZEBOX";
        if (style & WS_MAXIMIZEBOX) out += "|MAXIMIZEBOX";
    } else if (cls == "Button") {
        out += (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? "|BS_DEFPUSHBUTTON" : (style & BS_TYPEMASK) == BS_PUSHBUTTON ? "|BS_PUSHBUTTON" : "|BS_OTHER";
    } else if (cls == "Static") {
        if (style & SS_NOPREFIX) out += "|SS_NOPREFIX";
    }
    return out.empty() ? "0" : out;
}

std::string Ex(DWORD ex) {
    struct Flag { DWORD bit; const char* name; };
    static const Flag flags[] = {{WS_EX_DLGMODALFRAME, "DLGMODALFRAME"}, {WS_EX_TOPMOST, "TOPMOST"},
                                 {WS_EX_TOOLWINDOW, "TOOLWINDOW"}, {WS_EX_WINDOWEDGE, "WINDOWEDGE"},
                                 {WS_EX_CLIENTEDGE, "CLIENTEDGE"}, {WS_EX_APPWINDOW, "APPWINDOW"},
                                 {WS_EX_CONTROLPARENT, "CONTROLPARENT"}};
    std::string out;
    for (const Flag& f : flags)
        if (ex & f.bit) out += std::string(out.empty() ? "" : "|") + f.name;
    return out.empty() ? "0" : out;
}

// The ink of a window's rectangle as the screen shows it.
std::string Ink(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return "none";
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::string out = "unreadable";
    if (bmp && bits) {
        HGDIOBJ old = SelectObject(mem, bmp);
        if (BitBlt(mem, 0, 0, width, height, screen, r.left, r.top, SRCCOPY)) {
            const auto* px = static_cast<const std::uint32_t*>(bits);
            const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
            std::map<std::uint32_t, std::size_t> counts;
            for (std::size_t i = 0; i < n; ++i) ++counts[px[i] & 0xFFFFFF];
            std::uint32_t bg = 0;
            std::size_t most = 0;
            for (const auto& [colour, count] : counts)
                if (count > most) {
                    bg = colour;
                    most = count;
                }
            int left = width, top = height, right = 0, bottom = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if ((px[y * width + x] & 0xFFFFFF) != bg) {
                        left = std::min(left, x);
                        top = std::min(top, y);
                        right = std::max(right, x + 1);
                        bottom = std::max(bottom, y + 1);
                    }
            out = right == 0 ? "none"
                             : std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
                                   std::to_string(bottom);
        }
        SelectObject(mem, old);
    }
    if (bmp) DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return out;
}

GUITHREADINFO gui{};

bool Focused(HWND w) { return gui.hwndFocus == w; }

BOOL CALLBACK Child(HWND w, LPARAM) {
    RECT r, c;
    GetWindowRect(w, &r);
    GetClientRect(w, &c);
    HWND parent = GetParent(w);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    const std::string cls = ClassOf(w);
    const std::string ink = cls == "Static" ? " ink=" + Ink(w) : "";
    std::printf("child hwnd=%p parent=%p class=%s text=%s x=%ld y=%ld w=%ld h=%ld cw=%ld ch=%ld style=%s enabled=%d "
                "focus=%d%s\n",
                static_cast<void*>(w), static_cast<void*>(parent), cls.c_str(), Text(w).c_str(), r.left, r.top,
                r.right - r.left, r.bottom - r.top, c.right, c.bottom,
                Flags(static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)), cls).c_str(), IsWindowEnabled(w) ? 1 : 0,
                Focused(w) ? 1 : 0, ink.c_str());
    return TRUE;
}

BOOL CALLBACK Top(HWND w, LPARAM) {
    const bool visible = IsWindowVisible(w);
    if (!visible && ClassOf(w) != "YeartallyForm") return TRUE;
    gui = GUITHREADINFO{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &gui);
    RECT r, c;
    GetWindowRect(w, &r);
    GetClientRect(w, &c);
    MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&c), 2);
    HWND owner = GetWindow(w, GW_OWNER);
    // A window's own icon; the class's cannot be read from another process.
    const auto big = SendMessageA(w, WM_GETICON, ICON_BIG, 0);
    const auto small = SendMessageA(w, WM_GETICON, ICON_SMALL, 0);
    std::printf("top hwnd=%p class=%s title=%s visible=%d x=%ld y=%ld w=%ld h=%ld cx=%ld cy=%ld cw=%ld ch=%ld "
                "style=%s ex=%s owner=%s enabled=%d active=%d focus=%d bigicon=%d smallicon=%d\n",
                static_cast<void*>(w), ClassOf(w).c_str(), Text(w).c_str(), visible ? 1 : 0, r.left, r.top,
                r.right - r.left, r.bottom - r.top, c.left, c.top, c.right - c.left, c.bottom - c.top,
                Flags(static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)), ClassOf(w)).c_str(),
                Ex(static_cast<DWORD>(GetWindowLongA(w, GWL_EXSTYLE))).c_str(), owner ? Text(owner).c_str() : "-",
                IsWindowEnabled(w) ? 1 : 0, gui.hwndActive == w ? 1 : 0, Focused(w) ? 1 : 0, big ? 1 : 0,
                small ? 1 : 0);
    EnumChildWindows(w, Child, 0);
    return TRUE;
}

#ifndef WM_DPICHANGED
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

int SendDpiChanged(const char* title, int dpi, RECT suggested) {
    HWND w = FindWindowA(nullptr, title);
    if (!w) {
        std::printf("no window \"%s\"\n", title);
        return 1;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
    void* remote = process ? VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)
                           : nullptr;
    SIZE_T written = 0;
    if (!remote || !WriteProcessMemory(process, remote, &suggested, sizeof suggested, &written) ||
        written != sizeof suggested) {
        std::printf("cannot write the rectangle into process %lu\n", pid);
        return 1;
    }
    DWORD_PTR result = 0;
    const bool sent = SendMessageTimeoutA(w, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote),
                                          SMTO_ABORTIFHUNG, 10000, &result) != 0;
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    std::printf(sent ? "sent\n" : "not answered\n");
    return sent ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 8 && std::string(argv[1]) == "dpichanged")
        return SendDpiChanged(argv[2], std::atoi(argv[3]),
                              RECT{std::atol(argv[4]), std::atol(argv[5]), std::atol(argv[6]), std::atol(argv[7])});
    EnumWindows(Top, 0);
    return 0;
}
