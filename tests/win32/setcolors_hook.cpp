// setcolors's hook, loaded by the system into the thread of the window
// that setcolors names: the colours are set, or the windows painted over,
// from inside that process (see setcolors.cpp for why).
#include <windows.h>

#include "setcolors.h"

namespace {

// Ink over a window's client area, behind the program's back: nothing is
// invalidated, so only a repaint of the program's own takes it away.
BOOL CALLBACK PaintOver(HWND w, LPARAM colour) {
    if (!IsWindowVisible(w)) return TRUE;
    RECT r;
    GetClientRect(w, &r);
    HDC dc = GetDC(w);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(colour));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    ReleaseDC(w, dc);
    return TRUE;
}

BOOL CALLBACK PaintOverAll(HWND top, LPARAM colour) {
    if (!IsWindowVisible(top)) return TRUE;
    PaintOver(top, colour);
    EnumChildWindows(top, PaintOver, colour);  // every window inside, depth first
    return TRUE;
}

bool Run(const SetColorsTable& t) {
    if (t.count <= 0 || t.count > static_cast<int>(kSetColorsMax)) return false;
    switch (t.op) {
    case SetColorsTable::Set: return SetSysColors(t.count, t.indices, t.values) != 0;
    case SetColorsTable::PaintOver:
        EnumThreadWindows(GetCurrentThreadId(), PaintOverAll, static_cast<LPARAM>(t.values[0]));
        return GdiFlush() != 0;
    }
    return false;
}

void Answer(DWORD from) {
    HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, SetColorsTableName(from).c_str());
    auto* table = mapping ? static_cast<SetColorsTable*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0)) : nullptr;
    if (table) {
        InterlockedExchange(&table->done, Run(*table) ? 1 : 2);
        UnmapViewOfFile(table);
    }
    if (mapping) CloseHandle(mapping);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK SetColorsHook(int code, WPARAM w, LPARAM l) {
    static const UINT message = RegisterWindowMessageA(kSetColorsMessage);
    auto* msg = reinterpret_cast<MSG*>(l);
    if (code == HC_ACTION && w == PM_REMOVE && msg->message == message) {
        Answer(static_cast<DWORD>(msg->wParam));
        msg->message = WM_NULL;  // the program never sees it
    }
    return CallNextHookEx(nullptr, code, w, l);
}
