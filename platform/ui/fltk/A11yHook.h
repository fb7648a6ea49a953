// Accessibility on Linux for the FLTK backend: the bridge (platform/a11y)
// listens to the core, and what only this backend knows (windows on the
// screen, the X event of a key, FLTK's loop) reaches it from here. Until
// the bridge has loaded its module, after the first painting and only when
// accessibility is wanted, nothing else of it runs.
#pragma once

namespace vcl::fltk {

// Once the display is open.
void InstallAccessibility();

}  // namespace vcl::fltk
