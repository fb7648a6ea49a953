#!/usr/bin/env bash
# Another client destroys one of the program's windows: that is the window
# being closed. The program never maps a window of its own making instead
# (FLTK would, without the program's hints).
source "$(dirname "$0")/lib.sh"
start_x 1024x768x24
start_watch

# The program's windows seen mapped so far (by the pid of the last start,
# which outlives the program).
own_windows() { grep -c " pid=$PID " "$TMP/watch.log" || true; }
strangers() { grep " pid=$PID " "$TMP/watch.log" | grep ' class=FLTK ' || true; }

# The main window, alone and under the modal About box.
for under in alone about; do
  : >"$TMP/watch.log"
  start_app "2027-01-05 12:00:00"
  PID=$APP_PID
  M=$(wait_window '^Yeartally$') || { echo "$under: no main window" >&2; exit 1; }
  if [ "$under" = about ]; then
    key alt+a
    wait_window '^About Yeartally v 1.0$' 5 >/dev/null || true
  fi
  maps=$(own_windows)
  "$YT_XWATCH" destroy "$M"
  wait_exit 5
  check "main window destroyed ($under): the program ends with status 0" eq "$EXIT_STATUS" 0
  sleep 0.3  # a window mapped on the way out would show by now
  check "main window destroyed ($under): no other window mapped" eq "$(own_windows)" "$maps"
  check "main window destroyed ($under): nothing on stderr" eq "$(cat "$TMP/app.err")" ""
done

# The About box: closed, the main window takes input again, and About
# opens a new box.
: >"$TMP/watch.log"
start_app "2027-01-05 12:00:00"
PID=$APP_PID
M=$(wait_window '^Yeartally$')
key alt+a
A=$(wait_window '^About Yeartally v 1.0$' 5) || true
"$YT_XWATCH" destroy "$A"
check "About destroyed: the program goes on" wait_no_window_id "$A"
check "About destroyed: still running" alive
key alt+a
A2=$(wait_window '^About Yeartally v 1.0$' 5) || true
check "About destroyed: About opens a new box" test -n "$A2" -a "$A2" != "$A"
key Return
wait_no_window_id "$A2"
key alt+x
wait_exit 5
check "About destroyed: Exit ends with status 0" eq "$EXIT_STATUS" 0
check "About destroyed: no window of FLTK's own making" eq "$(strangers)" ""

finish
