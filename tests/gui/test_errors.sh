#!/usr/bin/env bash
# A clock beyond the year 9999 is reported in a message box, and the program
# goes on; without a display the program says so and fails.
source "$(dirname "$0")/lib.sh"

YEAR_10000=253402300800  # 10000-01-01 00:00:00 UTC

# No display at all, and one that does not answer.
out=$(env -u DISPLAY $YT_APP 2>&1 >/dev/null) && status=0 || status=$?
check "no DISPLAY: status 1" eq "$status" 1
check "no DISPLAY: one line on stderr" eq "$out" "yeartally: cannot open display: DISPLAY is not set"
out=$(DISPLAY=:1999 $YT_APP 2>&1 >/dev/null) && status=0 || status=$?
check "unreachable display: status 1" eq "$status" 1
check "unreachable display: says which" eq "$out" 'yeartally: cannot open display ":1999"'

start_x 1024x768x24
for how in Return space Escape close; do
  TZ=UTC start_app_at_epoch "$((YEAR_10000 + 3600))"
  B=$(wait_window '^Yeartally$') || { echo "no message box" >&2; exit 1; }
  check "$how: the box comes first, as a dialog" \
    eq "$(xprop -id "$B" _NET_WM_WINDOW_TYPE | sed -n 's/.*= //p')" _NET_WM_WINDOW_TYPE_DIALOG
  check "$how: only the box is shown" eq "$(xdotool search --onlyvisible --pid "$APP_PID" | wc -l)" 1
  [ "$how" = Return ] && shot box
  if [ "$how" = close ]; then wmctrl -c Yeartally; else key "$how"; fi
  check "$how: the box goes" wait_no_window_id "$B"
  W=$(wait_window '^Yeartally$') || true
  check "$how: then the main window is shown" \
    eq "$(xprop -id "$W" _NET_WM_WINDOW_TYPE 2>/dev/null | sed -n 's/.*= //p')" _NET_WM_WINDOW_TYPE_NORMAL
  key alt+x
  wait_exit 5
  check "$how: Exit still ends with status 0" eq "$EXIT_STATUS" 0
  check "$how: nothing on stderr" eq "$(cat "$TMP/app.err")" ""
done

finish
