// Message boxes built from the class library's own controls, for backends
// whose system has none.
#pragma once

#include <string>

namespace vcl {

// A modal box titled `title` with the error icon, `text` and OK. Enter,
// Space, Escape and the close box all dismiss it.
void ShowErrorForm(const std::string& title, const std::string& text);

}  // namespace vcl
