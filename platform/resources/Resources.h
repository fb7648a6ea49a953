// Named, read-only data compiled into the executable (see cmake/Embed.cmake):
// the Linux counterpart of Windows PE resources, looked up by the same names.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace res {

// The bytes registered under `name`; an empty span when there are none.
std::span<const unsigned char> Find(std::string_view name);

// One resource of a table: its name, NUL-terminated, and its bytes.
struct Entry {
    char name[32];
    const unsigned char* bytes;
    std::size_t size;
};

// Each generated source holds one table and one static Registrar for it,
// which only links the table in: nothing of it is read until a look-up.
// The table must outlive the program (a static array). The build refuses a
// name in two tables.
class Registrar {
public:
    explicit Registrar(std::span<const Entry> entries);

private:
    friend std::span<const unsigned char> Find(std::string_view name);
    std::span<const Entry> entries_;
    const Registrar* next_;
};

}  // namespace res
