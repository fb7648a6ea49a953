// What Forms.cpp and FormInput.cpp, the two halves of TForm, share.
#pragma once

#include <vector>

#include "Controls.h"

namespace vcl {

// Every control inside `parent`, depth first in creation order.
void CollectControls(const TWinControl& parent, std::vector<TControl*>& out);

}  // namespace vcl
