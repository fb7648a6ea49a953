// What a screen reader is told about forms and controls, in the core's own
// terms: each kind of control describes itself (TControl's Accessible...
// methods), and the core reports changes to one optional observer. A
// backend's accessibility layer translates both; no backend peer takes part.
#pragma once

#include "AccessibleVocabulary.h"

namespace vcl {

class TControl;
class TForm;

#define VCL_ENUM_ENTRY(Name) Name,
enum class TAccessibleRole { VCL_ACCESSIBLE_ROLES(VCL_ENUM_ENTRY) };
#undef VCL_ENUM_ENTRY

// What a control is in, as bits, one for each state listed (as + its name).
enum TAccessibleStateIndex : unsigned {
#define VCL_INDEX_ENTRY(Name) asi##Name,
    VCL_ACCESSIBLE_STATES(VCL_INDEX_ENTRY)
#undef VCL_INDEX_ENTRY
    asiCount
};
enum TAccessibleState : unsigned {
#define VCL_BIT_ENTRY(Name) as##Name = 1u << asi##Name,
    VCL_ACCESSIBLE_STATES(VCL_BIT_ENTRY)
#undef VCL_BIT_ENTRY
};

// What changed, for TAccessibilityObserver::Changed (ac + its name).
enum TAccessibleChangeIndex : unsigned {
#define VCL_INDEX_ENTRY(Name) aci##Name,
    VCL_ACCESSIBLE_CHANGES(VCL_INDEX_ENTRY)
#undef VCL_INDEX_ENTRY
    aciCount
};
enum TAccessibleChange : unsigned {
#define VCL_BIT_ENTRY(Name) ac##Name = 1u << aci##Name,
    VCL_ACCESSIBLE_CHANGES(VCL_BIT_ENTRY)
#undef VCL_BIT_ENTRY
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
