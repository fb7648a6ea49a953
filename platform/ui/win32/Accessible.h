// What a screen reader learns of the program's own window classes through
// Active Accessibility, where the system's object for them says too little.
#pragma once

#include "WinApi.h"

#include <string>

namespace vcl::win32 {

// MSAA roles (ROLE_SYSTEM_DIALOG, ROLE_SYSTEM_GRAPHIC).
inline constexpr long kRoleDialog = 0x12;
inline constexpr long kRoleGraphic = 0x28;

// The answer to WM_GETOBJECT for the window's client object: the system's
// object for it, with `role` and `name` for the window itself (0, or empty,
// keep the system's). 0 for any other object, or when it cannot be made:
// the caller then leaves the message to the system.
LRESULT AnswerGetObject(HWND hwnd, WPARAM w, LPARAM l, long role, const std::string& name);

}  // namespace vcl::win32
