#include "Resources.h"

#include <map>
#include <string>

namespace res {
namespace {

// A function-local static, so registrars in other translation units may run
// before or after this one's statics.
std::map<std::string, std::span<const unsigned char>, std::less<>>& Registry() {
    static std::map<std::string, std::span<const unsigned char>, std::less<>> registry;
    return registry;
}

}  // namespace

std::span<const unsigned char> Find(std::string_view name) {
    const auto& registry = Registry();
    const auto it = registry.find(name);
    return it == registry.end() ? std::span<const unsigned char>{} : it->second;
}

Registrar::Registrar(std::string_view name, std::span<const unsigned char> bytes) {
    Registry().emplace(std::string(name), bytes);
}

}  // namespace res
