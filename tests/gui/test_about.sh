#!/usr/bin/env bash
# The About box: modal, centred, fixed, and left only through OK.
source "$(dirname "$0")/lib.sh"
start_x 1024x768x24

start_app "2027-01-05 12:00:00"
M=$(wait_window '^Yeartally$') || { echo "no main window" >&2; exit 1; }
check "only the main window at start" eq "$(xdotool search --onlyvisible --pid "$APP_PID" | wc -l)" 1

about_shown() { [ -n "$(xdotool search --onlyvisible --name '^About Yeartally v 1.0$' 2>/dev/null)" ]; }
about_hidden() { wait_no_window '^About Yeartally v 1.0$' 3; }
centred() {
  local g; g=$(outer_geometry "$1")
  read -r x y w h <<<"$g"
  eq "$x $y" "$(((1024 - w) / 2)) $(((768 - h) / 2))"
}

key alt+a
A=$(wait_window '^About Yeartally v 1.0$' 5) || { echo "no About box" >&2; exit 1; }
check "client area 402 x 265" eq "$(client_size "$A")" "402 265"
check "centred on the screen" centred "$A"
check "transient for the main window" \
  eq "$(xprop -id "$A" WM_TRANSIENT_FOR | sed -n 's/.*# //p')" "$(printf '0x%x' "$M")"
check "modal to the window manager" \
  eq "$(xprop -id "$A" _NET_WM_STATE | sed -n 's/.*= //p')" _NET_WM_STATE_MODAL
check "fixed size" eq "$(xprop -id "$A" WM_NORMAL_HINTS | grep -c 'imum size: 402 by 265')" 2
motif=$(xprop -id "$A" _MOTIF_WM_HINTS | sed -n 's/.*= //p')
check "no resize, minimise, maximise or close" eq "$(( $(echo "$motif" | cut -d, -f2) & (2 | 8 | 16 | 32) ))" 0
check "no system menu or boxes" eq "$(( $(echo "$motif" | cut -d, -f3) & (4 | 16 | 32 | 64) ))" 0
shot about

# The main window takes no input meanwhile.
click_at "$M" $((48 + 37)) $((80 + 12))
xdotool key --window "$M" alt+x
sleep 0.3
check "Exit cannot be reached while the box is shown" alive
check "the box stays after a click on Exit" about_shown
key alt+x
key Escape
check "Alt+X and Escape press nothing in the box" about_shown
check "still running" alive

for how in Return space alt+o click close; do
  if ! about_shown; then
    if [ "$how" = space ]; then click_at "$M" $((136 + 37)) $((80 + 12)); else key alt+a; fi
    A=$(wait_window '^About Yeartally v 1.0$' 5) || { check "About opens again before $how" false; continue; }
  fi
  case $how in
    click) click_at "$A" $((164 + 37)) $((232 + 12)) ;;
    close) wmctrl -c 'About Yeartally v 1.0' ;;  # a window manager's close is taken as OK
    *) key "$how" ;;
  esac
  check "$how hides the box" about_hidden
  check "$how leaves the program running" alive
done

# Centred again after the window manager moved it.
key alt+a
A=$(wait_window '^About Yeartally v 1.0$' 5)
xdotool windowmove "$A" 20 30
sleep 0.3
key Return
about_hidden
key alt+a
A=$(wait_window '^About Yeartally v 1.0$' 5)
check "centred again when shown again" centred "$A"
key Return
about_hidden

key alt+x
wait_exit 5
check "after OK, Exit ends with status 0" eq "$EXIT_STATUS" 0
finish
