#!/usr/bin/env bash
# The library stand-ins (platform/ui/x11/LibraryStandIns.cpp) keep their
# libraries out of the running program: with both windows shown (the
# monitors asked for, the double buffer set up), none of them is mapped nor
# named by the program's link, and the input method and the demangler are
# not Xlib's and the run time's.
source "$(dirname "$0")/lib.sh"
start_x 1024x768x24
start_app
wait_window '^Yeartally$' >/dev/null || { echo "no main window" >&2; exit 1; }
key alt+a
wait_window '^About Yeartally v 1.0$' 5 >/dev/null || { echo "no About box" >&2; exit 1; }

exe=/proc/$APP_PID/exe
mapped() { grep -o '/[^ ]*\.so[.0-9]*$' "/proc/$APP_PID/maps" | sort -u; }
needed() { readelf -d "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
# lists LIST LIB: whether a list of files names the library (libXext:
# libXext.so.6.4.0, not libXext2.so).
lists() { grep -Eq "(^|/)$2\.so(\.|\$)" <<<"$1"; }
lacks() { ! lists "$@"; }

# The lists are read at all, or every "lacks" would pass.
check "maps name libX11" lists "$(mapped)" libX11
check "the link names libX11" lists "$(needed)" libX11

# Xdbe and Xinerama: libXext and libXinerama; FLTK's dlopen: libXrandr;
# Xlib's, for the cursor theme at the icon's mask: libXcursor and libXfixes.
for lib in libXext libXinerama libXrandr libXcursor libXfixes; do
  check "$lib not mapped" lacks "$(mapped)" "$lib"
done
for lib in libXcursor libXfixes libXext libXinerama; do
  check "$lib not in the link" lacks "$(needed)" "$lib"
done
# FLTK's call binds to the program's own XOpenIM, not Xlib's.
check "XOpenIM is the program's" grep -Eq ' T XOpenIM$' <(nm -D "$exe")
# The run time's verbose terminate handler brings the demangler, whose
# strings would then be in the program.
no_demangler() { ! grep -aqF '{default arg#' "$exe"; }
check "no demangler in the program" no_demangler

key Return
key alt+x
wait_exit 5
check "Exit ends with status 0" eq "$EXIT_STATUS" 0
finish
