// The system side of Now: LocalClockPosix.cpp or LocalClockWin32.cpp, the
// one the build is for, defines SystemClock and SystemLocalTime.
#pragma once

#include "SysUtils.h"

namespace rtl::detail {

// The real-time clock: the default ClockSource.
Instant SystemClock();
// The system's reading of the local wall clock: the default LocalTimeSource.
LocalTime SystemLocalTime();

// The ClockSource in use, and whether a test has set one.
Instant ReadClock();
bool ClockReplaced();

[[noreturn]] void FailEncode();

}  // namespace rtl::detail
