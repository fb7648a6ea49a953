#!/bin/sh
# dynlist.sh NM MODULE OUT: the linker's dynamic list for the program, of
# exactly the symbols of the class library, the accessibility bridge and the
# portal's settings that MODULE takes from it, so that the program exports
# nothing more (each export costs it at start-up). Type information and
# vtables too: the sanitizers' checks of dynamic types take them from the
# program.
set -eu
"$1" -D --undefined-only "$2" | awk '{ print $NF }' | grep -E '^_Z(TI|TS|TV)?NK?(3vcl|3rtl|3res|4a11y|4desk|4dbus|5fonts)' | sort -u |
  awk 'BEGIN { print "{" } { print "  " $0 ";" } END { print "};" }' >"$3.tmp"
mv "$3.tmp" "$3"
