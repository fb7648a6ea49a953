// Where the program looks for a module of its own, in order: beside the
// program (a build tree), then in its module directory, given relative to
// the program's own (an installed tree). Not a directory the dynamic
// linker searches: installing a module needs no ldconfig.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rtl {

std::vector<std::string> ModuleCandidates(std::string_view file, std::string_view installedDir);

}  // namespace rtl
