// What a screen reader learns of the program's own window classes through
// Active Accessibility, where the system's object for them says too little.
#pragma once

#include "WinApi.h"

namespace vcl {
class TControl;
}

namespace vcl::win32 {

// The answer to WM_GETOBJECT for the window's client object: the system's
// object for it, with the role and name the core gives the control for the
// window itself. 0 where the system's role serves (for a frame, a label, a
// button, a panel), for any other object, or when it cannot be made: the
// caller then leaves the message to the system.
LRESULT AnswerGetObject(HWND hwnd, WPARAM w, LPARAM l, const TControl& control);

}  // namespace vcl::win32
