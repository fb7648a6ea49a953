#!/usr/bin/env bash
# The Windows program as a screen reader reads it under Wine, through Active
# Accessibility from a second process (accinfo): the main window's labels and
# buttons by their texts, the About box announced as a dialog, its picture
# named, its panel's lines readable as text, and a focus event when the modal
# box gives the focus back to the main window.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wine.sh"
start_x 1024x768x24
start_wine
export TZ=UTC
: "${YT_ACCINFO:?YT_ACCINFO names the accinfo tool}"

# Each line ends in a space, so that every field is followed by one.
acc() { "$YT_WINE" "$YT_ACCINFO" "$@" 2>/dev/null | tr -d '\r' | sed 's/$/ /'; }
# acc_by FIELD VALUE: the first line of $ACC whose field is that value.
acc_by() { grep -F " $1=$2 " <<<"$ACC" | head -n1 || true; }
acc_text() { acc_by text "\"$1\""; }
field() { win_field "$1" "$2"; }
# Read as a screen reader reads a line of text: its name is its text.
reads_as() {
  local l
  l=$(acc_text "$1")
  [ -n "$l" ] || { echo "  no window with the text \"$1\"" >&2; return 1; }
  eq "$(field "$l" name)" "$2"
}
about_listed() { ACC=$(acc); [ -n "$(acc_text "About Yeartally v 1.0")" ]; }
about_unlisted() { ACC=$(acc); [ -z "$(acc_text "About Yeartally v 1.0")" ]; }

start_app "2026-12-25 00:00:00"
wait_window '^Yeartally$' 60 >/dev/null || { echo "no main window" >&2; exit 1; }
ACC=$(acc)
sed 's/^/  /' <<<"$ACC"
check "the main window is named by its caption" reads_as "Yeartally" "Yeartally"
check "the date label reads as its text" reads_as "Today's Date:  12 / 25 / 2026" "Today's Date:  12 / 25 / 2026"
check "the day-number label reads as its text" reads_as "Yeartally:  359" "Yeartally:  359"
check "Exit is named without the &" reads_as "E&xit" "Exit"
check "About is named without the &" reads_as "&About" "About"

key alt+a
check "About opens" eventually 20 about_listed
sed 's/^/  /' <<<"$ACC"
ABOUT=$(acc_text "About Yeartally v 1.0")
check "About: announced as a dialog, named by its caption" \
  eq "$(field "$ABOUT" role) $(field "$ABOUT" name)" "dialog About Yeartally v 1.0"
PICTURE=$(acc_by class YeartallyImage)
check "About: the picture is a graphic named Yeartally banner" \
  eq "$(field "$PICTURE" role) $(field "$PICTURE" name)" "graphic Yeartally banner"
PANEL=$(acc_by class YeartallyPanel)
lines=$(grep -F " parent=$(field "$PANEL" hwnd) " <<<"$ACC" | grep -F ' class=Static ' | sed 's/.* name=\("[^"]*"\) text=\("[^"]*"\) $/\1 \2/')
check "About: the panel's lines read as text, names and texts alike" eq "$lines" \
  "\"Yeartally 1.0, written by Yeartally developers\" \"Yeartally 1.0, written by Yeartally developers\"
\"Comments? Suggestions?  E-mail me at:  yeartally@example.org\" \"Comments? Suggestions?  E-mail me at:  yeartally@example.org\""
check "About: OK is named without the &" reads_as "&OK" "OK"

# The focus events a screen reader hears while OK closes the box.
"$YT_WINE" "$YT_ACCINFO" focus 20 2>/dev/null >"$TMP/focus.out" &
LISTENER=$!
check "a listener for focus events" eventually 10 grep -q ready "$TMP/focus.out"
key Return
check "OK closes the box" eventually 20 about_unlisted
back_on_exit() { tr -d '\r' <"$TMP/focus.out" | grep -q -F ' class=Button text="E&xit"'; }
check "a focus event when the box gives the focus back to Exit" eventually 20 back_on_exit
kill "$LISTENER" 2>/dev/null || true
wait "$LISTENER" 2>/dev/null || true
sed 's/^/  /' <"$TMP/focus.out" | tr -d '\r'

key alt+x
wait_exit 10
check "Alt+X ends with status 0" eq "$EXIT_STATUS" 0

finish
