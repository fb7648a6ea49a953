// Every kind of control that a form description may hold, listed once:
// each entry is a class's name without its "T". From this list follow the
// backends' peer-creation methods (a backend that lacks one does not
// compile), the form reader's table of kinds and the recording backend's
// declarations. A new kind is its class, an entry here and a peer in each
// backend.
#pragma once

#define VCL_CONTROL_KINDS(X) X(Label) X(Button) X(Panel) X(Image)

// Inside a backend's class: the override of each kind's creation method.
#define VCL_PEER_FACTORY_OVERRIDE(Kind) \
    std::unique_ptr<ControlPeer> Create##Kind##Peer(T##Kind& control, ControlPeer& parent) override;
#define VCL_PEER_FACTORY_OVERRIDES VCL_CONTROL_KINDS(VCL_PEER_FACTORY_OVERRIDE)

#include <string_view>

#include "Properties.h"

namespace vcl {

class TComponent;

// One kind as the form reader meets it: how to make one, and its settings.
struct ControlKind {
    TControl* (*Create)(TComponent* owner);
    const PropertyTable& Properties;
};

// The kind named `className` ("TButton"), or null.
const ControlKind* FindControlKind(std::string_view className);

}  // namespace vcl
