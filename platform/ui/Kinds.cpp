/*
 * Keeps the control kinds by class name, filled by registration objects while files initialise and
 * read by lookups later. The map is a function-local static, so it exists before any file's
 * registration runs, whatever their order.
 */
#include "Kinds.h"

#include <map>
#include <string>

namespace vcl {

namespace {
// Filled while the kinds' files initialise, before anything reads a form.
std::map<std::string, ControlKind, std::less<>>& Registry() {
    static std::map<std::string, ControlKind, std::less<>> kinds;
    return kinds;
}
}  // namespace

ControlKindRegistration::ControlKindRegistration(std::string_view className, ControlKind kind) {
    // emplace keeps an existing entry, so a second registration under the same name is ignored.
    Registry().emplace(std::string(className), kind);
}

const ControlKind* FindControlKind(std::string_view className) {
    auto it = Registry().find(className);
    return it == Registry().end() ? nullptr : &it->second;
}

std::vector<std::string_view> ControlKindNames() {
    std::vector<std::string_view> names;
    // Names come out in the map's sorted order.
    for (const auto& [name, kind] : Registry()) names.push_back(name);
    return names;
}

}  // namespace vcl
