// The backends of the Linux program, in the order they are tried: Wayland
// where a compositor is there, else X11, which also says why there is no
// window at all.
#include "BackendChoice.h"
#include "fltk/FltkBackend.h"
#ifdef YT_WAYLAND_MODULE_DIR
#include "wayland/Loader.h"
#endif

namespace vcl {

namespace {
constexpr BackendEntry kBackends[] = {
#ifdef YT_WAYLAND_MODULE_DIR
    {"wayland", &wl::CompositorOffered, &wl::LoadBackend},
#endif
    {"x11", nullptr, &fltk::CreateBackend},
};
}  // namespace

std::unique_ptr<Backend> CreatePlatformBackend() { return ChooseBackend(kBackends); }

}  // namespace vcl
