// Every role and state a screen reader is told of, listed once. The core's
// enums (AccessibleInfo.h), the accessibility module's (a11y/Accessibility.h)
// and each translation to a platform's names follow from these lists, as
// switches the compiler checks: a role or state added here and not
// translated somewhere fails the build. Macros alone, so that the module,
// which includes no header of the class library, can include this one.
#pragma once

#define VCL_ACCESSIBLE_ROLES(X) X(Frame) X(Dialog) X(Label) X(PushButton) X(CheckBox) X(Image) X(Panel)

// Frame, in order: takes input (it and every parent enabled); visible (it
// and every parent); visible on a form that is shown; can take the focus;
// has the keyboard focus in the active window; a form whose window has the
// keyboard focus; a form shown modally; resizable; a button Enter presses;
// a check box that is checked.
#define VCL_ACCESSIBLE_STATES(X) \
    X(Enabled) X(Visible) X(Showing) X(Focusable) X(Focused) X(Active) X(Modal) X(Resizable) X(Default) X(Checked)

// What changed, in order: any state of the control or of anything in it;
// the name; the text; the bounds; with no control, the forms shown.
#define VCL_ACCESSIBLE_CHANGES(X) X(States) X(Name) X(Text) X(Bounds) X(ShownForms)
