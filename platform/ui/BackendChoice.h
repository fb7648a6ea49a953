// The choice of a backend among those a build can run on. Each platform's
// build has one list of them (Platforms*.cpp beside this file): a new
// backend is a folder and one line there.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "Backend.h"

namespace vcl {

struct BackendEntry {
    const char* name;  // as YEARTALLY_BACKEND names it
    // Whether the session offers it (a compositor is named, say): asked
    // only when the environment names none. Null: always.
    bool (*offered)();
    // The backend, or null. `why` is the line said when it was asked for
    // by name; `tried` how its failure reads before a later one's (the last
    // entry's create gets the earlier ones' in `tried`).
    std::unique_ptr<Backend> (*create)(std::string& why, std::string& tried);
};

// YEARTALLY_BACKEND's entry, which is then that or one line on stderr and
// status 1; else the first entry offered that opens, quietly passing over
// the others; the last entry is the fallback, offered or not.
std::unique_ptr<Backend> ChooseBackend(std::span<const BackendEntry> entries);

}  // namespace vcl
