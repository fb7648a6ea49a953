// The core's headers, then <windows.h>, in the one order that compiles:
// <windows.h> defines some of the core's names (VK_TAB, DEFAULT_CHARSET) as
// macros, with the same values. Every file of this backend includes this
// one before any other.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <windows.h>
