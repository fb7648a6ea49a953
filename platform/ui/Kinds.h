// The kinds of control a form description may hold. A kind registers
// itself, beside its class, with VCL_REGISTER_CONTROL_KIND: the form reader
// finds it by its class's name, and every backend shows it through the one
// generic peer creation (Backend::CreatePeer), so a new kind is its class
// and, only where the platform has a native control for it, one peer.
#pragma once

#include <string_view>
#include <vector>

#include "Properties.h"

namespace vcl {

class TComponent;
class TControl;

// One kind as the form reader meets it: how to make one, and its settings.
struct ControlKind {
    TControl* (*Create)(TComponent* owner);
    const PropertyTable& (*Properties)();
};

// The kind named `className` ("TButton"), or null.
const ControlKind* FindControlKind(std::string_view className);
// Every kind registered, by name.
std::vector<std::string_view> ControlKindNames();

struct ControlKindRegistration {
    ControlKindRegistration(std::string_view className, ControlKind kind);
};

}  // namespace vcl

// In the kind's own source file, at namespace scope.
#define VCL_REGISTER_CONTROL_KIND(Class)                                                             \
    static const ::vcl::ControlKindRegistration vclControlKind##Class{                             \
        Class::kClassName, ::vcl::ControlKind{[](::vcl::TComponent* owner) -> ::vcl::TControl* {    \
                                                  return new Class(owner);                         \
                                              },                                                   \
                                              &Class::Properties}}
