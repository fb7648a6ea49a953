#!/bin/sh
# dynlist.sh NM MODULE OUT: the linker's dynamic list for the program, of
# exactly the class library's symbols that MODULE takes from it, so that
# the program exports nothing more (each export costs it at start-up).
set -eu
"$1" -D --undefined-only "$2" | awk '{ print $NF }' | grep -E '^_Z(TI|TV)?NK?(3vcl|3rtl|3res|5fonts)' | sort -u |
  awk 'BEGIN { print "{" } { print "  " $0 ";" } END { print "};" }' >"$3.tmp"
mv "$3.tmp" "$3"
