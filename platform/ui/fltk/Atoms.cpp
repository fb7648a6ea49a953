/*
 * Gives the X atom for each XAtom name, interning every name in one request the first time any is
 * asked for.
 */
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
};
constexpr int kCount = static_cast<int>(std::size(kNames));

}  // namespace

::Atom AtomOf(XAtom name) {
    // Filled on the first call, so the display must be open by then.
    static const std::array<::Atom, kCount> atoms = [] {
        std::array<::Atom, kCount> a{};
        XInternAtoms(fl_display, const_cast<char**>(kNames), kCount, False, a.data());
        return a;
    }();
    return atoms[static_cast<std::size_t>(name)];
}

}  // namespace vcl::fltk
