// The text of each form description, compiled into the program from the
// .form file beside its unit.
#pragma once

#include <string_view>

namespace FormText {
extern const std::string_view Unit1;
extern const std::string_view Unit2;
}
