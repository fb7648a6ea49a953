#include "Atoms.h"

#include <FL/x.H>

#include <array>
#include <iterator>

namespace vcl::fltk {
namespace {

const char* const kNames[] = {
#define YT_ATOM_NAME(name, text) text,
    YT_X_ATOMS(YT_ATOM_NAME)
#undef YT_ATOM_NAME
    // FLTK 1.3's fl_open_display, after ours
    "TARGETS", "CLIPBOARD", "TIMESTAMP", "PRIMARY_TIMESTAMP", "CLIPBOARD_TIMESTAMP", "XdndAware",
    "XdndSelection", "XdndEnter", "XdndTypeList", "XdndPosition", "XdndLeave", "XdndDrop", "XdndStatus",
    "XdndActionCopy", "XdndFinished", "text/uri-list", "text/plain;charset=UTF-8", "text/plain;charset=utf-8",
    "text/plain", "TEXT", "COMPOUND_TEXT", "image/bmp", "image/png", "INCR", "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_FULLSCREEN_MONITORS", "_NET_WORKAREA"};
constexpr int kCount = static_cast<int>(std::size(kNames));
constexpr int kOurs = 0
#define YT_ATOM_COUNT(name, text) +1
    YT_X_ATOMS(YT_ATOM_COUNT)
#undef YT_ATOM_COUNT
    ;

std::array<::Atom, kCount>& Table() {
    static std::array<::Atom, kCount> atoms{};
    return atoms;
}

}  // namespace

void InternAtoms(Display* d) {
    XInternAtoms(d, const_cast<char**>(kNames), kCount, False, Table().data());
}

::Atom AtomOf(XAtom name) {
    static_assert(kOurs <= kCount);
    if (!Table()[0]) InternAtoms(fl_display);  // a display opened elsewhere (tests)
    return Table()[static_cast<std::size_t>(name)];
}

}  // namespace vcl::fltk
