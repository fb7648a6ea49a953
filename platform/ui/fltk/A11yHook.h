// Accessibility on Linux for the FLTK backend: the bridge (platform/a11y)
// listens to the core, and what only this backend knows (windows on the
// screen, the X event of a key) reaches it from here. Until the bridge has
// loaded its module, after the first painting and only when accessibility
// is wanted, nothing else of it runs.
#pragma once

namespace vcl {
class EventLoop;
}

namespace vcl::fltk {

// Once the display is open; the bridge runs from `loop`.
void InstallAccessibility(EventLoop& loop);

}  // namespace vcl::fltk
