#include "Resources.h"

namespace res {
namespace {

// Constant-initialized: registrars in other translation units may run
// before or after this one's statics.
const Registrar* gFirst = nullptr;

}  // namespace

std::span<const unsigned char> Find(std::string_view name) {
    for (const Registrar* r = gFirst; r; r = r->next_)
        for (const Entry& e : r->entries_)
            if (name == e.name) return {e.bytes, e.size};
    return {};
}

Registrar::Registrar(std::span<const Entry> entries) : entries_(entries), next_(gFirst) { gFirst = this; }

}  // namespace res
