// Named, read-only data compiled into the executable (see cmake/Embed.cmake):
// the Linux counterpart of Windows PE resources, looked up by the same names.
#pragma once

#include <span>
#include <string_view>

namespace res {

// The bytes registered under `name`; an empty span when there are none.
std::span<const unsigned char> Find(std::string_view name);

// Each generated source holds one static Registrar. The name and bytes must
// outlive the program (both are static arrays there). A name registered twice
// keeps its first bytes; the build refuses duplicates before that can happen.
struct Registrar {
    Registrar(std::string_view name, std::span<const unsigned char> bytes);
};

}  // namespace res
