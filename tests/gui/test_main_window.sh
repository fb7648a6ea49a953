#!/usr/bin/env bash
# The main window as the window manager and the user see it, and every way
# of ending the program.
source "$(dirname "$0")/lib.sh"
start_x 1024x768x24

start_app "2027-01-05 12:00:00"
W=$(wait_window '^Yeartally$') || { echo "no main window" >&2; exit 1; }

check "title" eq "$(xprop -id "$W" _NET_WM_NAME | sed -n 's/.*= //p')" '"Yeartally"'
check "outer size 262 x 142" eq "$(outer_geometry "$W" | cut -d' ' -f3-)" "262 142"
check "outer rectangle centred on the screen" eq "$(outer_geometry "$W" | cut -d' ' -f1-2)" \
  "$(((1024 - 262) / 2)) $(((768 - 142) / 2))"
check "only one window mapped at start" eq "$(xdotool search --onlyvisible --pid "$APP_PID" | wc -l)" 1
motif=$(xprop -id "$W" _MOTIF_WM_HINTS | sed -n 's/.*= //p')
functions=$(( $(echo "$motif" | cut -d, -f2) ))
decorations=$(( $(echo "$motif" | cut -d, -f3) ))
check "no maximise function or box" eq "$(( (functions & 16) | (decorations & 64) ))" 0
check "resize, minimise and close offered" eq "$(( functions & (2 | 8 | 32) ))" 42
check "system menu and minimise box" eq "$(( decorations & (16 | 32) ))" 48
check "frame can be resized (no maximum size)" \
  bash -c "! xprop -id $W WM_NORMAL_HINTS | grep -q 'maximum size'"
check "normal window type" eq "$(xprop -id "$W" _NET_WM_WINDOW_TYPE | sed -n 's/.*= //p')" _NET_WM_WINDOW_TYPE_NORMAL
check "close request understood" bash -c "xprop -id $W WM_PROTOCOLS | grep -q WM_DELETE_WINDOW"

# Escape closes nothing.
key Escape
sleep 0.3
check "Escape leaves the program running" alive
xdotool windowsize "$W" 320 200
sleep 0.3
check "the frame resizes" eq "$(client_size "$W")" "320 200"
key alt+x
wait_exit 5
check "Alt+X ends with status 0" eq "$EXIT_STATUS" 0

# Pressed on Exit and let go off it, quickly, as a change of mind: nothing
# happens, however the release and the last move come (FLTK may fold the
# move into the release).
start_app "2027-01-05 12:00:00"
W=$(wait_window '^Yeartally$')
x=$(xwininfo -id "$W" | awk '/Absolute upper-left X/ {print $4}')
y=$(xwininfo -id "$W" | awk '/Absolute upper-left Y/ {print $4}')
for i in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((x + 85)) $((y + 92)) mousedown 1 mousemove $((x + 85)) $((y + 140)) mouseup 1
done
sleep 0.3
check "let go off Exit, eight times: still running" alive
key alt+x
wait_exit 5

# Each other way out, on a fresh start.
for how in space enter click close; do
  start_app "2027-01-05 12:00:00"
  W=$(wait_window '^Yeartally$')
  case $how in
    space) key space ;;
    enter) key Return ;;
    click) click_at "$W" $((48 + 37)) $((80 + 12)) ;;  # middle of Exit
    close) wmctrl -c Yeartally ;;
  esac
  wait_exit 5
  check "$how ends with status 0" eq "$EXIT_STATUS" 0
done

# Tab moves the focus to About and back: Space then presses what has it.
start_app "2027-01-05 12:00:00"
W=$(wait_window '^Yeartally$')
key Tab
key space
check "Tab moves the focus to About" wait_window '^About Yeartally v 1.0$' 5
key Return
wait_no_window '^About Yeartally v 1.0$' 5
key shift+Tab
key space
wait_exit 5
check "Shift+Tab brings it back to Exit" eq "$EXIT_STATUS" 0

finish
