/*
 * Expands YT_X_ATOMS into the name table, so kNames follows XAtom's order and an enum value
 * indexes it directly. InternAtoms sends every name in one XInternAtoms call and keeps only the
 * first kCount results; AtomOf reads zeros until then.
 */
#include "Atoms.h"

#include <array>
#include <algorithm>
#include <iterator>
#include <vector>

namespace vcl::x11 {
namespace {

const char* const kNames[] = {
#define YT_ATOM_NAME(name, text) text,
    YT_X_ATOMS(YT_ATOM_NAME)
#undef YT_ATOM_NAME
};
constexpr std::size_t kCount = std::size(kNames);

std::array<::Atom, kCount>& Table() {
    static std::array<::Atom, kCount> atoms{};
    return atoms;
}

}  // namespace

void InternAtoms(Display* d, std::span<const char* const> alsoNeeded) {
    std::vector<char*> names;
    names.reserve(kCount + alsoNeeded.size());
    // The casts only fit XInternAtoms' char** parameter.
    for (const char* n : kNames) names.push_back(const_cast<char*>(n));
    for (const char* n : alsoNeeded) names.push_back(const_cast<char*>(n));
    std::vector<::Atom> atoms(names.size());
    XInternAtoms(d, names.data(), static_cast<int>(names.size()), False, atoms.data());
    std::copy_n(atoms.begin(), kCount, Table().begin());
}

::Atom AtomOf(XAtom name) { return Table()[static_cast<std::size_t>(name)]; }

}  // namespace vcl::x11
