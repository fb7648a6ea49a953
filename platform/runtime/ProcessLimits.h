// Resource limits set too low for the program, met before anything needs
// them: fontconfig's parse of its configuration alone overflows a 64 KiB
// stack, and a handful of descriptors leaves it none for its files.
#pragma once

#include <string>

namespace rtl {

// Raises a stack soft limit below 8 MiB (the usual default) as far as the
// hard limit allows, and gives threads started later stacks of that size
// (the C library sized them by the limit at start); running out of it,
// whatever its limit, ends the program with one line on stderr, not a
// silent crash. Raises a descriptor soft limit below 1024
// the same way. Returns why the program cannot run even so (too few
// descriptors), or nothing. On the main thread, before anything else.
std::string FitResourceLimits();

}  // namespace rtl
