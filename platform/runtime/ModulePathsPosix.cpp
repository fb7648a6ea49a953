/*
 * Builds two paths for a module from the program's own location, read through /proc/self/exe: one
 * in the program's directory, then one under `installedDir` beside it. An unreadable link gives an
 * empty list.
 */
#include "ModulePaths.h"

#include <unistd.h>

namespace rtl {

std::vector<std::string> ModuleCandidates(std::string_view file, std::string_view installedDir) {
    std::vector<std::string> paths;
    char exe[4096];
    // The result is not NUL-terminated, so the returned length is used instead.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return paths;
    std::string dir(exe, static_cast<std::size_t>(n));
    // Keeps the trailing slash, so names can be appended directly.
    dir.erase(dir.rfind('/') + 1);
    paths.push_back(dir + std::string(file));
    paths.push_back(dir + std::string(installedDir) + "/" + std::string(file));
    return paths;
}

}  // namespace rtl
