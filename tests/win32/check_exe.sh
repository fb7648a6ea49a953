#!/usr/bin/env bash
# The Windows executable as outside tools read it: its format and imports
# (file, objdump), its resources (wrestool, icotool) and its version record
# (exiftool, and the raw VS_VERSIONINFO block for the order of the strings).
#
# check_exe.sh EXE MACHINE: MACHINE is what file(1) names the format, e.g.
# "PE32 executable (GUI) Intel 80386".
set -euo pipefail
EXE=$1 MACHINE=$2
OBJDUMP=${YT_OBJDUMP:-objdump}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
PASSES=0 FAILURES=0

check() {
  local name=$1; shift
  if "$@"; then PASSES=$((PASSES + 1)); echo "ok - $name"
  else FAILURES=$((FAILURES + 1)); echo "FAIL - $name" >&2; fi
}
eq() { [ "$1" = "$2" ] || { echo "  expected [$2], got [$1]" >&2; return 1; }; }

check "format: $MACHINE" eq "$(file -b "$EXE" | sed 's/, [0-9]* sections$//; s/, for MS Windows//')" "$MACHINE"

# Only the system's DLLs: the compiler's run-times are linked in.
system_dlls='^(kernel32|user32|gdi32|msvcrt|advapi32|shell32|comctl32|ole32)\.dll$'
dlls=$("$OBJDUMP" -p "$EXE" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
check "imports only system DLLs ($dlls)" bash -c "for d in $dlls; do [[ \$d =~ $system_dlls ]] || { echo \"  not a system DLL: \$d\" >&2; exit 1; }; done"

# The icon: one group MAINICON of one 32 x 32 image in 16 colours.
listing=$(wrestool -l "$EXE")
check "MAINICON is a group icon" grep -q -- "--type=14 --name='MAINICON'" <<<"$listing"
check "one icon image" eq "$(grep -c -- '--type=3 ' <<<"$listing")" 1
wrestool -x -t 14 -n MAINICON "$EXE" >"$TMP/mainicon.ico"
check "the image is 32 x 32 in 16 colours" eq "$(icotool -l "$TMP/mainicon.ico")" \
  "--icon --index=1 --width=32 --height=32 --bit-depth=4 --palette-size=16"
check "ABOUTPICTURE is a bitmap" grep -q -- "--type=2 --name='ABOUTPICTURE'" <<<"$listing"

# The version record as exiftool reads it.
exif=$(exiftool -s -s -s -FileVersion -ProductVersion -FileDescription -FileVersionNumber \
  -ProductVersionNumber -FileOS -ObjectFileType -LanguageCode -CharacterSet -FileFlags -FileSubtype "$EXE")
check "version record" eq "$exif" "1.0
1.0
Yeartally binary
1.0.0.0
1.0.0.0
Win32
Executable application
English (U.S.)
Windows, Latin1
(none)
0"

# The string keys in the record's order, one string table, and the
# translation entry: the raw block's UTF-16 strings in file order.
wrestool -x --raw -t 16 "$EXE" >"$TMP/version.bin"
keys="CompanyName FileDescription FileVersion InternalName LegalCopyright LegalTrademarks OriginalFilename ProductName ProductVersion Comments"
found=$(strings -el -n 1 "$TMP/version.bin" | grep -x -E "$(tr ' ' '|' <<<"$keys")" | tr '\n' ' ' | sed 's/ $//')
check "string keys in order" eq "$found" "$keys"
check "one string table, 040904E4" eq "$(strings -el -n 1 "$TMP/version.bin" | grep -c -x -E '[0-9A-F]{8}')" 1
check "its block is 040904E4" grep -q -x 040904E4 < <(strings -el -n 1 "$TMP/version.bin")
check "Translation is 0x0409, 1252" eq "$(tail -c 4 "$TMP/version.bin" | od -An -tx1 | tr -d ' \n')" "0904e404"

echo "$PASSES passed, $FAILURES failed"
[ "$FAILURES" -eq 0 ]
