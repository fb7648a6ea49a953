// What a screen reader is told about forms and controls, in the core's own
// terms: each kind of control describes itself (TControl's Accessible...
// methods), and the core reports changes to one optional observer. A
// backend's accessibility layer translates both; no backend peer takes part.
#pragma once

namespace vcl {

class TControl;
class TForm;

enum class TAccessibleRole { Frame, Dialog, Label, PushButton, Image, Panel };

// What a control is in, as bits.
enum TAccessibleState : unsigned {
    asEnabled = 1u << 0,    // takes input: it and every parent are enabled
    asVisible = 1u << 1,    // it and every parent are visible
    asShowing = 1u << 2,    // visible on a form that is shown
    asFocusable = 1u << 3,
    asFocused = 1u << 4,    // has the keyboard focus in the active window
    asActive = 1u << 5,     // a form: its window has the keyboard focus
    asModal = 1u << 6,      // a form shown modally
    asResizable = 1u << 7,
    asDefault = 1u << 8,    // a button that Enter presses
};

// What changed, for TAccessibilityObserver::Changed.
enum TAccessibleChange : unsigned {
    acStates = 1u << 0,      // any TAccessibleState of the control or of anything in it
    acName = 1u << 1,
    acText = 1u << 2,
    acBounds = 1u << 3,
    acShownForms = 1u << 4,  // control null: a form was shown or hidden
};

// Hears what a screen reader may need to know. Everything is called on the
// event loop's thread, from where the change happens.
class TAccessibilityObserver {
public:
    // The form's window was painted.
    virtual void Painted(TForm& form) = 0;
    virtual void Changed(const TControl* control, unsigned changes) = 0;  // TAccessibleChange bits
    // The key the backend is handling now, before anything acts on it:
    // true when the observer took it, and then nothing else may act on it.
    virtual bool KeyOffered(TForm& form, bool press) = 0;

protected:
    ~TAccessibilityObserver() = default;
};

// Null by default: without a screen reader no change costs more than this
// pointer's test.
TAccessibilityObserver* AccessibilityObserver();
void SetAccessibilityObserver(TAccessibilityObserver* observer);

// Tells the observer, if any.
inline void NotifyAccessibility(const TControl* control, unsigned changes) {
    if (TAccessibilityObserver* o = AccessibilityObserver()) o->Changed(control, changes);
}

}  // namespace vcl
