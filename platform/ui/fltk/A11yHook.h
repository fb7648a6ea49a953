// The FLTK backend's hook for accessibility on Linux: it tells the bridge
// (platform/a11y) what happens to forms and controls, and offers it each
// key first. Until the bridge has loaded its module, after the first
// painting and only when accessibility is wanted, each call does nothing.
#pragma once

namespace vcl {
class TControl;
}

namespace vcl::fltk {

// The first window was painted.
void AccessibilityPainted();
// Focus, activation, enabling or modality changed for the control or the
// form, or for what it holds.
void AccessibilityStatesChanged(const TControl& control);
// A form was shown or hidden.
void AccessibilityShownChanged();
// A caption changed.
void AccessibilityTextChanged(const TControl& control);
// The key FLTK is handling now, offered to the screen reader first: true
// when it took the key, and then the program does not act on it.
bool AccessibilityTookKey(bool press);

}  // namespace vcl::fltk
