#include "Kinds.h"

#include <map>
#include <string>

#include "ExtCtrls.h"
#include "StdCtrls.h"

namespace vcl {

namespace {
template <class C>
std::pair<const std::string, ControlKind> KindOf() {
    return {C::kClassName, ControlKind{[](TComponent* owner) -> TControl* { return new C(owner); }, C::Properties()}};
}
}  // namespace

const ControlKind* FindControlKind(std::string_view className) {
#define VCL_KIND_ENTRY(Kind) KindOf<T##Kind>(),
    static const std::map<std::string, ControlKind, std::less<>> kinds{VCL_CONTROL_KINDS(VCL_KIND_ENTRY)};
#undef VCL_KIND_ENTRY
    auto it = kinds.find(className);
    return it == kinds.end() ? nullptr : &it->second;
}

}  // namespace vcl
