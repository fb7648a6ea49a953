#!/usr/bin/env bash
# Two monitors side by side (Xinerama): each window is centred on the
# monitor that holds the pointer, and kept inside it.
source "$(dirname "$0")/lib.sh"

# centred_on GEOMETRY MX MY MW MH: the outer rectangle is centred on the
# monitor, or at its top-left corner where it does not fit.
centred_on() {
  local x y w h ex ey
  read -r x y w h <<<"$1"
  ex=$(($2 + ($4 - w) / 2)) ey=$(($3 + ($5 - h) / 2))
  ((ex < $2)) && ex=$2
  ((ey < $3)) && ey=$3
  eq "$x $y" "$ex $ey"
}

both_windows() {  # both_windows NAME MX MY MW MH: pointer there, then start
  local name=$1; shift
  start_app "2027-01-05 12:00:00"
  M=$(wait_window '^Yeartally$') || { echo "$name: no main window" >&2; exit 1; }
  check "$name: the main window" centred_on "$(outer_geometry "$M")" "$@"
  key alt+a
  A=$(wait_window '^About Yeartally v 1.0$' 5) || true
  check "$name: the About box" centred_on "$(outer_geometry "$A")" "$@"
  key Return
  wait_no_window_id "$A"
  key alt+x
  wait_exit 5
  check "$name: Exit ends with status 0" eq "$EXIT_STATUS" 0
}

start_nested 1280x1024 1024x768
xdotool mousemove 200 300
both_windows "pointer on the left monitor" 0 0 1280 1024
xdotool mousemove 1800 100
both_windows "pointer on the right monitor" 1280 0 1024 768

# A monitor smaller than the window: its top-left corner, not the seam.
stop_app
for p in "$WM_PID" "$NEST_PID" "$XVFB_PID"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
WM_PID="" NEST_PID="" XVFB_PID=""
start_nested 1280x1024 240x120
xdotool mousemove 1300 50
both_windows "pointer on a tiny monitor" 1280 0 240 120

finish
