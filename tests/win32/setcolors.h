// What setcolors and its hook in the window's process share: a table in a
// named mapping of the setcolors process's id, which the hook answers in.
#pragma once

#include <windows.h>

#include <string>

constexpr unsigned kSetColorsMax = 16;
// Posted to the window, with the setcolors process's id as wParam.
constexpr const char* kSetColorsMessage = "Yeartally.SetColors";

struct SetColorsTable {
    enum Op : int { Set, PaintOver } op;
    int count;
    int indices[kSetColorsMax];
    COLORREF values[kSetColorsMax];  // PaintOver: values[0]
    volatile LONG done;              // 0 until answered, then 1 (done) or 2 (failed)
};

inline std::string SetColorsTableName(DWORD pid) { return "Local\\YeartallySetColors." + std::to_string(pid); }
