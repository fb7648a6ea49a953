// The system's colours, changed live as a user's colour scheme or a
// high-contrast switch changes them, for the GUI tests under Wine.
//
// setcolors                      prints the colours as a new process reads
//                                them, in the words that set them again
// setcolors [--into TITLE] NAME=RRGGBB...
//                                sets them with SetSysColors; with --into,
//                                from inside the process of the top-level
//                                window of that title, and prints "done"
// setcolors --into TITLE paint=RRGGBB
//                                paints over every window of that window's
//                                thread, invalidating none: what only the
//                                program's own repaint takes away
// setcolors --broadcast          sends every top-level window
//                                WM_SYSCOLORCHANGE, and nothing else
//
// NAME: face (COLOR_BTNFACE, which is COLOR_3DFACE), btntext, windowtext,
// text (both texts), highlight (COLOR_3DHIGHLIGHT), light (COLOR_3DLIGHT),
// shadow (COLOR_3DSHADOW), dkshadow (COLOR_3DDKSHADOW).
//
// Why --into: Windows keeps one colour table for the session, so a change
// from any process reaches every program's GetSysColor. Wine's SetSysColors
// does broadcast WM_SYSCOLORCHANGE to other processes' top-level windows,
// and repaints them, but each process keeps the colours it read first, so
// they repaint in the old ones; only processes started later read the new
// table. So the change is made where the program reads it:
// setcolors_hook.dll, hooked into the window's thread (WH_GETMESSAGE), calls
// SetSysColors there on a message of ours, and that call broadcasts, as on
// Windows. It also repaints every window itself, which is why a test of the
// program's own answer to WM_SYSCOLORCHANGE paints over the windows and
// then broadcasts the message alone.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "setcolors.h"

namespace {

struct Name {
    const char* word;
    int index;
};
// In the order printed; "text" is a shorthand, never printed.
const Name kNames[] = {{"face", COLOR_BTNFACE},         {"btntext", COLOR_BTNTEXT},
                       {"windowtext", COLOR_WINDOWTEXT}, {"highlight", COLOR_3DHIGHLIGHT},
                       {"light", COLOR_3DLIGHT},         {"shadow", COLOR_3DSHADOW},
                       {"dkshadow", COLOR_3DDKSHADOW}};
constexpr int kPaint = -1;  // the index of paint=

int Usage() {
    std::fprintf(stderr, "usage: setcolors [--into TITLE] NAME=RRGGBB... | --into TITLE paint=RRGGBB | --broadcast\n");
    return 2;
}

bool Parse(const char* arg, std::vector<int>& indices, std::vector<COLORREF>& values) {
    const char* eq = std::strchr(arg, '=');
    if (!eq || std::strlen(eq + 1) != 6) return false;
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(eq + 1, &end, 16);
    if (*end) return false;
    const COLORREF value = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    const std::string word(arg, eq);
    const std::size_t before = indices.size();
    for (const Name& n : kNames)
        if (word == n.word || (word == "text" && (n.index == COLOR_BTNTEXT || n.index == COLOR_WINDOWTEXT)))
            indices.push_back(n.index);
    if (word == "paint") indices.push_back(kPaint);
    values.resize(indices.size(), value);
    return indices.size() > before;
}

void Print() {
    for (const Name& n : kNames) {
        const COLORREF c = GetSysColor(n.index);
        std::printf("%s%s=%02X%02X%02X", &n == kNames ? "" : " ", n.word, GetRValue(c), GetGValue(c), GetBValue(c));
    }
    std::printf("\n");
}

// Has the thread of the window TITLE run the table, and waits for its
// answer.
int Into(const char* title, const SetColorsTable& request) {
    HWND w = FindWindowA(nullptr, title);
    if (!w) {
        std::printf("no window \"%s\"\n", title);
        return 1;
    }
    const DWORD thread = GetWindowThreadProcessId(w, nullptr);
    const DWORD self = GetCurrentProcessId();
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(SetColorsTable),
                                        SetColorsTableName(self).c_str());
    auto* table = mapping ? static_cast<SetColorsTable*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0)) : nullptr;
    if (!table) {
        std::printf("cannot share the table\n");
        return 1;
    }
    *table = request;
    HMODULE dll = LoadLibraryA("setcolors_hook.dll");  // from this program's folder
    auto hook = dll ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(dll, "SetColorsHook")))
                    : nullptr;
    HHOOK h = hook ? SetWindowsHookExA(WH_GETMESSAGE, hook, dll, thread) : nullptr;
    if (!h) {
        std::printf("cannot hook into the thread of \"%s\"\n", title);
        return 1;
    }
    // Posted to the window: a modal loop runs GetMessage as the main one does.
    int result = 1;
    if (PostMessageA(w, RegisterWindowMessageA(kSetColorsMessage), self, 0)) {
        for (int i = 0; i < 1000 && table->done == 0; ++i) Sleep(10);
        if (table->done == 1) {
            std::printf("done\n");
            result = 0;
        } else {
            std::printf(table->done ? "failed in the window's process\n" : "no answer\n");
        }
    }
    UnhookWindowsHookEx(h);
    UnmapViewOfFile(table);
    CloseHandle(mapping);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--broadcast") == 0)
        return SendMessageTimeoutA(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0, SMTO_ABORTIFHUNG, 10000, nullptr) ? 0 : 1;
    int first = 1;
    const char* into = nullptr;
    if (argc > 2 && std::strcmp(argv[1], "--into") == 0) {
        into = argv[2];
        first = 3;
    }
    if (first == argc) {
        if (into) return Usage();
        Print();
        return 0;
    }
    std::vector<int> indices;
    std::vector<COLORREF> values;
    for (int i = first; i < argc; ++i)
        if (!Parse(argv[i], indices, values)) return Usage();
    const bool paint = indices[0] == kPaint;
    // paint= alone, and only into a window.
    if (indices.size() > kSetColorsMax || (paint && (indices.size() != 1 || !into)) ||
        (!paint && std::find(indices.begin(), indices.end(), kPaint) != indices.end()))
        return Usage();
    if (!into) return SetSysColors(static_cast<int>(indices.size()), indices.data(), values.data()) ? 0 : 1;
    SetColorsTable table{};
    table.op = paint ? SetColorsTable::PaintOver : SetColorsTable::Set;
    table.count = static_cast<int>(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        table.indices[i] = indices[i];
        table.values[i] = values[i];
    }
    return Into(into, table);
}
