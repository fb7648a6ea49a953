// What the program and the Wayland module agree on: one C entry point,
// looked up by name after dlopen. No Wayland header here, so that the
// program's side can include it.
#pragma once

namespace vcl {
class Backend;
}

// Bumped whenever the classes the module shares with the program change
// shape: a module from another build is then refused, not run.
#define YT_WAYLAND_MODULE_ABI 1
#define YT_WAYLAND_MODULE_ENTRY "yeartally_wayland_backend"
#define YT_WAYLAND_MODULE_FILE "yeartally-wayland.so"

// Connects to the compositor named by the environment; null (and nothing
// printed) when none answers within about a second, so that the caller can
// fall back to X11. The backend it gives is the caller's to delete.
extern "C" {
using YtWaylandEntry = vcl::Backend* (*)(int abi);
}
