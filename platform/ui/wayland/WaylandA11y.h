// Accessibility on the Wayland backend: the same bridge (platform/a11y)
// as on X11, served from this backend's loop and its seat. Until the bridge
// loads its module, after the first painting and only when accessibility
// is wanted, nothing else of it runs.
#pragma once

namespace vcl {
class EventLoop;
}

namespace vcl::wl {

// Once the backend is open; the bridge runs from `loop`.
void InstallAccessibility(EventLoop& loop);

}  // namespace vcl::wl
