/*
 * Picks the backend. A name in YEARTALLY_BACKEND selects that entry, or the program exits with one
 * line on stderr. Otherwise entries are tried in order, skipping those not offered, and the last
 * entry is the fallback.
 */
#include "BackendChoice.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vcl {

std::unique_ptr<Backend> ChooseBackend(std::span<const BackendEntry> entries) {
    std::string why, tried;
    if (const char* v = std::getenv("YEARTALLY_BACKEND"); v && *v) {
        for (const BackendEntry& e : entries)
            if (std::strcmp(v, e.name) == 0) {
                if (auto b = e.create(why, tried)) return b;
                std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
                std::exit(1);
            }
        // The fallback first, as the one nothing else needs.
        std::string names;
        // Entries a, b and c read "c or b or a".
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            names += (names.empty() ? "" : " or ") + std::string(it->name);
        std::fprintf(stderr, "%s: YEARTALLY_BACKEND=\"%s\" is not a backend: %s\n", program_invocation_short_name, v,
                     names.c_str());
        std::exit(1);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const BackendEntry& e = entries[i];
        const bool last = i + 1 == entries.size();
        if (!last && e.offered && !e.offered()) continue;
        std::string theirs;
        // Only the fallback gets the collected tried text. Each earlier create starts with an
        // empty string, and what it writes there becomes tried for the next entry.
        if (last) theirs = tried;
        if (auto b = e.create(why, theirs)) return b;
        if (last) break;
        tried = theirs;
    }
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
    std::exit(1);
}

}  // namespace vcl
