// The program's side of the Wayland module: whether the session offers a
// compositor, and the module loaded and connected to it. No Wayland header
// here: this is compiled into the program, which loads none of Wayland's
// libraries until a compositor is there.
#pragma once

#include <memory>
#include <string>

#include "Backend.h"

namespace vcl::wl {

// WAYLAND_DISPLAY names a compositor, or the default socket exists (as GTK
// and FLTK decide).
bool CompositorOffered();
// The module's backend, connected; null where the module is missing or no
// compositor answers within about a second, `why` and `tried` saying so.
std::unique_ptr<Backend> LoadBackend(std::string& why, std::string& tried);

}  // namespace vcl::wl
