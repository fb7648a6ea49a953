#!/usr/bin/env bash
# Window managers other than openbox: fluxbox lists _NET_REQUEST_FRAME_EXTENTS
# but answers it only once a window is mapped; twm knows no EWMH at all.
# Either way both windows come out at their size and place, and the X server
# rejects nothing the program asks.
source "$(dirname "$0")/lib.sh"
placed() { [ "$(outer_geometry "$1")" = "$2" ]; }
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

for wm in fluxbox twm; do
  for p in "$WM_PID" "$XVFB_PID"; do [ -n "$p" ] && { kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; }; done
  WM_PID="" XVFB_PID=""
  YT_WM=$wm start_x 1024x768x24
  start_app "2027-01-05 12:00:00"
  M=$(wait_window '^Yeartally$') || { echo "$wm: no main window" >&2; exit 1; }
  # The frame may come a moment after the window: wait for the final place.
  want="$(((1024 - 262) / 2)) $(((768 - 142) / 2)) 262 142"
  eventually 5 placed "$M" "$want" || true
  check "$wm: the main window is 262 x 142 outside, centred" eq "$(outer_geometry "$M")" "$want"
  # Neither gives a new window the focus as openbox does: twm's follows the
  # pointer, fluxbox's is given here.
  xdotool mousemove --window "$M" 100 20
  xdotool windowfocus "$M"
  eventually 5 focused "$M" || true
  key alt+a
  A=$(wait_window '^About Yeartally v 1.0$' 5) || true
  check "$wm: the About box has its client size" eq "$(client_size "$A")" "402 265"
  key Return
  wait_no_window_id "$A"
  key alt+x
  wait_exit 5
  check "$wm: Exit ends with status 0" eq "$EXIT_STATUS" 0
  check "$wm: no X error" eq "$(cat "$TMP/app.err")" ""
done

finish
