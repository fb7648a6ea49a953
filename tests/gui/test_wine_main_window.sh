#!/usr/bin/env bash
# The Windows program under Wine: the main window as Windows and the window
# manager see it, today's figures under a faked clock, the keyboard, and
# every way of ending the program. One prefix serves every scenario.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wine.sh"
start_x 1024x768x24
start_wine
export TZ=UTC

label_text() { win_field "$(labels | sed -n "$1p")" text; }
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
main_focus_on() { main_line; focused_default "$(button "$1")"; }
panel() { win_children "$SNAP" "$ABOUT" | grep -F " class=YeartallyPanel " || true; }
geometry() { echo "$(win_field "$1" x) $(win_field "$1" y) $(win_field "$1" w) $(win_field "$1" h)"; }

start_app "2027-01-05 12:00:00"
W=$(wait_window '^Yeartally$' 60) || { echo "no main window" >&2; exit 1; }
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

# The About box, modal over the main window.
key alt+a
check "Alt+A opens the About box" eventually 20 about_shown
A=$(wait_window '^About Yeartally v 1.0$') || true
shot about
HWND_ABOUT=$(win_field "$ABOUT" hwnd)
check "About: a form, owned by the main window" eq "$(win_field "$ABOUT" class) $(win_field "$ABOUT" owner)" \
  "YeartallyForm Yeartally"
check "About: client area 402 x 265" eq "$(win_field "$ABOUT" cw) $(win_field "$ABOUT" ch)" "402 265"
check "About: centred on the work area" eq "$(win_field "$ABOUT" x) $(win_field "$ABOUT" y)" \
  "$(((1024 - $(win_field "$ABOUT" w)) / 2)) $(((768 - $(win_field "$ABOUT" h)) / 2))"
check "About: a caption and a fixed single frame" has_flags "$ABOUT" CAPTION
check "About: no system menu, no sizing, no minimise or maximise box" \
  not grep -q -E 'SYSMENU|THICKFRAME|MINIMIZEBOX|MAXIMIZEBOX' <<<"$(win_field "$ABOUT" style)"
check "About: the main window is disabled" eq "$(win_field "$MAIN" enabled)" 0
check "About: OK has the focus and the default frame" focused_default "$(win_child "$SNAP" "$ABOUT" Button "&OK")"
check "About: the picture at 44,0, 313 x 145" \
  eq "$(geometry "$(win_children "$SNAP" "$ABOUT" | grep -F ' class=YeartallyImage ')")" "44 0 313 145"
check "About: the panel at 8,152, 385 x 73" eq "$(geometry "$(panel)")" "8 152 385 73"
check "About: the panel holds the credit and the contact lines" \
  eq "$(win_children "$SNAP" "$(panel)" | grep -c -E ' class=Static .*text="(Yeartally 1.0, written by |Comments\? Suggestions\?  E-mail me at:  )')" 2
check "About: no task-bar entry of its own" grep -q SKIP_TASKBAR < <(xprop -id "$A" _NET_WM_STATE)
check "About: kept above the main window" grep -q "window id # $(printf '0x%x' "$W")" < <(xprop -id "$A" WM_TRANSIENT_FOR)
check "About: the window manager offers no resizing" \
  grep -q 'maximum size: 402 by 265' < <(xprop -id "$A" WM_NORMAL_HINTS)
check "About: the same icon as the main window" \
  eq "$(xprop -id "$A" _NET_WM_ICON | md5sum)" "$(xprop -id "$W" _NET_WM_ICON | md5sum)"
click_at "$W" $((48 + 37)) $((80 + 12))  # Exit, under the box or not
key Escape
key Tab
sleep 0.3
about_line
check "About: clicks on the main window, Escape and Tab change nothing" \
  eq "$(win_field "$ABOUT" visible) $(win_field "$MAIN" enabled)" "1 0"
check "About: the program is still running" alive
key Return
check "Enter closes it and the main window takes the input back" eventually 20 about_gone
check "the focus is back where it was" eventually 20 main_focus_on "E&xit"
# Shown again by the button: the same box; closed each way in turn.
for how in alt+o space click; do
  click_at "$W" $((136 + 37)) $((80 + 12))
  check "About again ($how): the same window" eventually 20 about_is "$HWND_ABOUT"
  case $how in
    click) click_at "$A" $((164 + 37)) $((232 + 12)) ;;
    *) key "$how" ;;
  esac
  check "About again: $how closes it" eventually 20 about_gone
done
check "a click on About gave it the focus and the default frame" eventually 20 main_focus_on "&About"
check "and Exit is plain" plain_unfocused "$(button "E&xit")"
main_line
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

# Today's figures on other days, each run ended another way. Wine needs a
# clock that runs, so the last day of a year starts a minute before its end:
# a loaded machine may take seconds to show the window.
while IFS='|' read -r when date number how; do
  start_app "$when"
  W=$(wait_window '^Yeartally$' 60) || { check "$when: a main window" false; continue; }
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
2024-12-31 23:59:00|12 / 31 / 2024|366|click
2025-12-31 23:59:00|12 / 31 / 2025|365|close
2024-02-29 12:00:00|2 / 29 / 2024|60|alt+F4
2025-03-01 12:00:00|3 / 1 / 2025|60|space
EOF

finish
