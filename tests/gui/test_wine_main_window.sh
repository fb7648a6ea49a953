#!/usr/bin/env bash
# The Windows program under Wine: the main window as Windows and the window
# manager see it, today's figures under a faked clock, the keyboard, and
# every way of ending the program. One prefix serves every scenario.
source "$(dirname "$0")/lib.sh"
start_x 1024x768x24
start_wine
export TZ=UTC

# main_line: the main window in a fresh snapshot (sets SNAP and MAIN).
main_line() {
  SNAP=$(wininfo)
  MAIN=$(win_top "$SNAP" Yeartally)
}
button() { win_child "$SNAP" "$MAIN" Button "$1"; }
labels() { win_children "$SNAP" "$MAIN" | grep -F " class=Static " || true; }
label_text() { win_field "$(labels | sed -n "$1p")" text; }
not() { ! "$@"; }
has_flags() { local f; for f in "${@:2}"; do has_flag "$1" "$f" || return 1; done; }
# The button Enter would press, with the focus: the heavy frame.
focused_default() { has_flag "$1" BS_DEFPUSHBUTTON && [ "$(win_field "$1" focus)" = 1 ]; }
plain_unfocused() { has_flag "$1" BS_PUSHBUTTON && [ "$(win_field "$1" focus)" = 0 ]; }
labels_fit() {
  local l
  while read -r l; do
    [ $(($(win_field "$l" x) + $(win_field "$l" w))) -le "$(win_field "$MAIN" cw)" ] || return 1
  done < <(labels)
}
no_prefix_off() { ! labels | grep -q SS_NOPREFIX; }

start_app "2027-01-05 12:00:00"
W=$(wait_window '^Yeartally$') || { echo "no main window" >&2; exit 1; }
main_line
shot main
check "task-bar title" eq "$(xprop -id "$W" _NET_WM_NAME | sed -n 's/.* = //p')" '"Yeartally"'
check "on the task bar" not grep -q SKIP_TASKBAR < <(xprop -id "$W" _NET_WM_STATE)
check "one form, shown" eq "$(grep -c '^top .* class=YeartallyForm .* visible=1 ' <<<"$SNAP")" 1
check "outer size 262 x 142" eq "$(win_field "$MAIN" w) $(win_field "$MAIN" h)" "262 142"
check "centred on the work area" eq "$(win_field "$MAIN" x) $(win_field "$MAIN" y)" \
  "$(((1024 - 262) / 2)) $(((768 - 142) / 2))"
# The window manager frames the client area that Windows computes.
read -r cx cy cw ch < <(xwininfo -id "$W" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
  /^  Width/ {w=$2} /^  Height/ {h=$2} END {print x, y, w, h}')
check "X window is the client area" eq "$cx $cy $cw $ch" \
  "$(win_field "$MAIN" cx) $(win_field "$MAIN" cy) $(win_field "$MAIN" cw) $(win_field "$MAIN" ch)"
check "caption, system menu, minimise box, sizing frame" has_flags "$MAIN" CAPTION SYSMENU MINIMIZEBOX THICKFRAME
check "no maximise box" not has_flag "$MAIN" MAXIMIZEBOX
motif=$(xprop -id "$W" _MOTIF_WM_HINTS | sed -n 's/.*= //p')
functions=$(( $(echo "$motif" | cut -d, -f2) ))
decorations=$(( $(echo "$motif" | cut -d, -f3) ))
check "window manager: no maximise" eq "$(( (functions & 16) | (decorations & 64) ))" 0
check "window manager: resize, minimise and close" eq "$(( functions & (2 | 8 | 32) ))" 42
check "the class icon, none of its own" eq "$(win_field "$MAIN" bigicon)$(win_field "$MAIN" smallicon)" 00
check "the window manager has the 32 x 32 icon" grep -q 'Icon (32 x 32)' < <(xprop -id "$W" _NET_WM_ICON)
check "date label" eq "$(label_text 1)" "Today's Date:  1 / 5 / 2027"
check "day-number label" eq "$(label_text 2)" "Yeartally:  5"
check "labels underline the accelerator letter" no_prefix_off
check "labels are sized to their text and fit" labels_fit
check "Exit has the focus and the default frame" focused_default "$(button "E&xit")"
check "About is a plain button" plain_unfocused "$(button "&About")"

# Tab and the arrows move the focus and the default frame with it.
key Tab
main_line
check "Tab: About has the focus and the default frame" focused_default "$(button "&About")"
check "Tab: Exit is plain again" plain_unfocused "$(button "E&xit")"
key shift+Tab
main_line
check "Shift+Tab: back on Exit" focused_default "$(button "E&xit")"
key Right
main_line
check "Right: on About" focused_default "$(button "&About")"
key Left
key Escape
sleep 0.3
check "Escape leaves the program running" alive
xdotool windowsize "$W" 320 200
sleep 0.5
main_line
check "the frame resizes, and Windows follows" eq "$(client_size "$W") $(win_field "$MAIN" cw) $(win_field "$MAIN" ch)" \
  "320 200 320 200"
key alt+x
wait_exit 10
check "Alt+X ends with status 0" eq "$EXIT_STATUS" 0

# Today's figures on other days, each run ended another way.
while IFS='|' read -r when date number how; do
  start_app "$when"
  W=$(wait_window '^Yeartally$') || { check "$when: a main window" false; continue; }
  main_line
  check "$when: date $date" eq "$(label_text 1)" "Today's Date:  $date"
  check "$when: day number $number" eq "$(label_text 2)" "Yeartally:  $number"
  case $how in
    space|Return|alt+F4) key "$how" ;;
    click) click_at "$W" $((48 + 37)) $((80 + 12)) ;;  # middle of Exit
    close) wmctrl -c Yeartally ;;
  esac
  wait_exit 10
  check "$when: $how ends with status 0" eq "$EXIT_STATUS" 0
done <<'EOF'
2026-12-25 00:00:00|12 / 25 / 2026|359|space
2027-01-01 00:00:00|1 / 1 / 2027|1|Return
2024-12-31 23:59:59|12 / 31 / 2024|366|click
2025-12-31 23:59:59|12 / 31 / 2025|365|close
2024-02-29 12:00:00|2 / 29 / 2024|60|alt+F4
2025-03-01 12:00:00|3 / 1 / 2025|60|space
EOF

finish
