#!/usr/bin/env bash
# The Windows executable as outside tools read it: its format, header and
# imports (file, objdump), its resources (wrestool, icotool), its version
# record (exiftool, and the raw VS_VERSIONINFO block for the order of the
# strings) and its manifest (xmllint).
#
# check_exe.sh EXE MACHINE: MACHINE is what file(1) names the format, e.g.
# "PE32 executable (GUI) Intel 80386". YT_STRIPPED=1: a release build, which
# carries no symbols and no debugging information.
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

format=$(file -b "$EXE")
check "format: $MACHINE" eq "$(sed 's/, [0-9]* sections$//; s/, for MS Windows//; s/ (stripped to external PDB)//' <<<"$format")" "$MACHINE"

# The header: Windows 7 (6.1) as the oldest system and subsystem, aware of
# terminal services, no time stamp (the same sources give the same bytes).
header=$(TZ=UTC "$OBJDUMP" -p "$EXE")
field() { sed -n "s/^$1[[:space:]]*//p" <<<"$header" | head -n1; }
check "oldest system and subsystem 6.1" eq "$(field MajorOSystemVersion).$(field MinorOSystemVersion) $(field MajorSubsystemVersion).$(field MinorSubsystemVersion)" "6.1 6.1"
check "terminal-services aware" grep -q -x '[[:space:]]*TERMINAL_SERVICE_AWARE' <<<"$header"
check "no time stamp" eq "$(field 'Time\/Date')" "Thu Jan  1 00:00:00 1970"
if [ "${YT_STRIPPED:-0}" = 1 ]; then
  check "stripped: no symbols" grep -q 'symbols stripped' <<<"$header"
  check "stripped: no debugging information" bash -c "! \"\$0\" -h \"\$1\" | grep -q '\.debug_'" "$OBJDUMP" "$EXE"
fi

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
# The one bitmap, app/about.bmp's DIB byte for byte: the program draws the
# picture for denser screens itself.
check "no other bitmap" eq "$(grep -c -- '--type=2 ' <<<"$listing")" 1
if [ -n "${YT_ABOUT_PICTURE:-}" ]; then
  wrestool -x --raw -t 2 -n ABOUTPICTURE "$EXE" >"$TMP/about.dib"
  tail -c +15 "$YT_ABOUT_PICTURE" >"$TMP/about-file.dib"
  check "ABOUTPICTURE is app/about.bmp without its file header" cmp -s "$TMP/about.dib" "$TMP/about-file.dib"
fi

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

# The manifest: resource 1 of type 24, generated with the version record.
check "one manifest, resource 1 of type 24" eq "$(grep -c -- "--type=24 --name=1 " <<<"$listing")" 1
wrestool -x --raw -t 24 -n 1 "$EXE" >"$TMP/manifest.xml"
check "the manifest is well-formed XML" xmllint --noout "$TMP/manifest.xml"
xp() { xmllint --xpath "$1" "$TMP/manifest.xml" 2>/dev/null || true; }
el() { echo "*[local-name()='$1']"; }  # an element of any namespace
case $MACHINE in *80386*) arch=x86 ;; *) arch=amd64 ;; esac
id="/$(el assembly)/$(el assemblyIdentity)"
check "its identity: the record's file version, $arch" \
  eq "$(xp "string($id/@version)") $(xp "string($id/@processorArchitecture)")" \
  "$(exiftool -s -s -s -FileVersionNumber "$EXE") $arch"
check "its description: the record's FileDescription" \
  eq "$(xp "string(//$(el description))")" "$(exiftool -s -s -s -FileDescription "$EXE")"
dep="//$(el dependentAssembly)/$(el assemblyIdentity)"
check "common controls 6" eq "$(xp "string($dep/@name)") $(xp "string($dep/@version)") $(xp "string($dep/@publicKeyToken)")" \
  "Microsoft.Windows.Common-Controls 6.0.0.0 6595b64144ccf1df"
level="//$(el requestedExecutionLevel)"
check "run as the invoker" eq "$(xp "string($level/@level)") $(xp "string($level/@uiAccess)")" "asInvoker false"
# Windows 7, 8, 8.1, and 10 and 11.
check "supported: Windows 7 to 11" \
  eq "$(xp "//$(el supportedOS)/@Id" | sed 's/^ *Id="\(.*\)"$/\1/' | sort | tr '\n' ' ')" \
  "{1f676c76-80e1-4239-95bb-83d0f6d0da78} {35138b9a-5d96-4fbd-8e2d-a2440225f93a} {4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38} {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a} "
check "DPI awareness: per monitor, version 2 first" \
  eq "$(xp "string(//$(el dpiAwareness))")|$(xp "string(//$(el dpiAware))")" "PerMonitorV2, PerMonitor|true/pm"

echo "$PASSES passed, $FAILURES failed"
[ "$FAILURES" -eq 0 ]
