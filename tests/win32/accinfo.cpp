// What a screen reader learns of a Win32 program's forms, read from a second
// process under Wine through Active Accessibility.
//
//   accinfo          one line per form (top level, class YeartallyForm,
//                    shown) and per window inside it:
//                    acc hwnd parent class role name text
//                    role and name are the client object's, as
//                    AccessibleObjectFromWindow(OBJID_CLIENT) gives them
//                    (role by its name, e.g. dialog, statictext); text is
//                    what WM_GETTEXT gives.
//   accinfo focus S  for S seconds, one line per focus event
//                    (EVENT_OBJECT_FOCUS) of any process:
//                    focus hwnd class text
//                    after a line "ready" once it listens.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) out += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    return out + "\"";
}

std::string Narrow(BSTR s) {
    if (!s) return "";
    const int n = WideCharToMultiByte(CP_ACP, 0, s, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_ACP, 0, s, -1, out.data(), n, nullptr, nullptr);
    return out;
}

std::string ClassOf(HWND w) {
    char buf[128] = {};
    GetClassNameA(w, buf, sizeof buf);
    return buf;
}

// The text as a screen reader asks for it: WM_GETTEXT, which works across
// processes (GetWindowText does not ask another process's window).
std::string GetText(HWND w) {
    char buf[512] = {};
    DWORD_PTR got = 0;
    SendMessageTimeoutA(w, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 2000, &got);
    return buf;
}

std::string RoleName(long role) {
    switch (role) {
    case ROLE_SYSTEM_DIALOG: return "dialog";
    case ROLE_SYSTEM_WINDOW: return "window";
    case ROLE_SYSTEM_CLIENT: return "client";
    case ROLE_SYSTEM_STATICTEXT: return "statictext";
    case ROLE_SYSTEM_PUSHBUTTON: return "pushbutton";
    case ROLE_SYSTEM_GRAPHIC: return "graphic";
    case ROLE_SYSTEM_GROUPING: return "grouping";
    case ROLE_SYSTEM_PANE: return "pane";
    case ROLE_SYSTEM_TEXT: return "text";
    default: return "role" + std::to_string(role);
    }
}

// __uuidof, not IID_IAccessible: MinGW's liboleacc.a imports that as
// data, and without dllimport its address is the import thunk's.
void Print(HWND w) {
    std::string role = "none", name;
    IAccessible* acc = nullptr;
    if (SUCCEEDED(AccessibleObjectFromWindow(w, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&acc))) &&
        acc) {
        VARIANT self;
        VariantInit(&self);
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        VARIANT r;
        VariantInit(&r);
        if (SUCCEEDED(acc->get_accRole(self, &r)) && r.vt == VT_I4) role = RoleName(r.lVal);
        VariantClear(&r);
        BSTR n = nullptr;
        if (acc->get_accName(self, &n) == S_OK) name = Narrow(n);
        SysFreeString(n);
        acc->Release();
    }
    std::printf("acc hwnd=%p parent=%p class=%s role=%s name=%s text=%s\n", static_cast<void*>(w),
                static_cast<void*>(GetParent(w)), ClassOf(w).c_str(), role.c_str(), Quoted(name).c_str(),
                Quoted(GetText(w)).c_str());
}

BOOL CALLBACK Child(HWND w, LPARAM) {
    Print(w);
    return TRUE;
}

BOOL CALLBACK Top(HWND w, LPARAM) {
    if (!IsWindowVisible(w) || ClassOf(w) != "YeartallyForm") return TRUE;
    Print(w);
    EnumChildWindows(w, Child, 0);
    return TRUE;
}

void CALLBACK OnFocus(HWINEVENTHOOK, DWORD event, HWND w, LONG, LONG, DWORD, DWORD) {
    if (event != EVENT_OBJECT_FOCUS) return;
    std::printf("focus hwnd=%p class=%s text=%s\n", static_cast<void*>(w), w ? ClassOf(w).c_str() : "-",
                w ? Quoted(GetText(w)).c_str() : "\"\"");
    std::fflush(stdout);
}

int ListenForFocus(int seconds) {
    // Every event from 0 on, filtered here: Wine tells a process that a hook
    // is active only when the hook's range holds event 0.
    HWINEVENTHOOK hook = SetWinEventHook(0, EVENT_MAX, nullptr, OnFocus, 0, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook) {
        std::printf("no hook\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    for (DWORD now = GetTickCount(); static_cast<LONG>(end - now) > 0; now = GetTickCount()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    UnhookWinEvent(hook);
    return 0;
}

}  // namespace

// A GUI program's main: stdout is still the one Wine was started with.
int main(int argc, char** argv) {
    CoInitialize(nullptr);
    int rc = 0;
    if (argc == 3 && std::string(argv[1]) == "focus") rc = ListenForFocus(std::atoi(argv[2]));
    else EnumWindows(Top, 0);
    CoUninitialize();
    return rc;
}
