/*
 * Decides whether a Wayland session is there and loads the module that drives it.
 * CompositorOffered looks at the environment and the default socket. LoadBackend tries each
 * candidate path until one opens and exports the entry point, then asks that entry for a connected
 * backend. `why` holds the latest failure, and `tried` holds the message reported when no backend
 * comes back.
 */
#include "Loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "Module.h"
#include "ModulePaths.h"

#ifndef YT_WAYLAND_MODULE_DIR
#error "YT_WAYLAND_MODULE_DIR: where the module is installed, relative to the program, given by the build"
#endif

namespace vcl::wl {

bool CompositorOffered() {
    // An empty WAYLAND_DISPLAY counts as unset.
    if (const char* d = std::getenv("WAYLAND_DISPLAY"); d && *d) return true;
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || !*dir) return false;
    struct stat st {};
    // Only a socket counts, so a regular file named wayland-0 does not.
    return stat((std::string(dir) + "/wayland-0").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

namespace {
std::string NoCompositor() {
    const char* d = std::getenv("WAYLAND_DISPLAY");
    return std::string("cannot connect to the Wayland compositor \"") + (d && *d ? d : "wayland-0") + "\"";
}
}  // namespace

std::unique_ptr<Backend> LoadBackend(std::string& why, std::string& tried) {
    // This text survives only when no candidate is readable, because each failure below overwrites
    // it.
    why = "the Wayland module " YT_WAYLAND_MODULE_FILE " is not installed";
    for (const std::string& path : rtl::ModuleCandidates(YT_WAYLAND_MODULE_FILE, YT_WAYLAND_MODULE_DIR)) {
        if (access(path.c_str(), R_OK) != 0) continue;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            why = dlerror();
            continue;
        }
        auto entry = reinterpret_cast<YtWaylandEntry>(dlsym(handle, YT_WAYLAND_MODULE_ENTRY));
        if (!entry) {
            why = path + " is not the program's Wayland module";
            continue;  // left loaded: whatever it set up stays valid
        }
        // Once an entry is found, its null answer ends the search: no later candidate is tried.
        if (Backend* b = entry(YT_WAYLAND_MODULE_ABI)) return std::unique_ptr<Backend>(b);
        why = tried = NoCompositor();
        return nullptr;
    }
    // Reached only when no candidate gave an entry point, so the message carries the last reason,
    // such as the not-installed text when none was readable.
    tried = NoCompositor() + " (" + why + ")";
    return nullptr;
}

}  // namespace vcl::wl
