// The dialog keys of a form, handed to the core before the message is
// dispatched.
//
// Keyboard handling belongs to the core. Before a key message is dispatched,
// the loop hands Tab, the arrows, Enter and Escape to TForm::DialogKey and
// characters to TForm::DialogChar, where IsDialogMessage would act, so that
// both backends agree. Space is left to the BUTTON control.
#pragma once

#include "WinApi.h"

namespace vcl::win32 {

// Returns whether the form took the message: then it is not dispatched.
bool PreTranslateDialogKey(const MSG& msg);

}  // namespace vcl::win32
