#!/usr/bin/env bash
# Idle means asleep: over ten seconds with nothing happening, the program
# is not woken once, with the main window and with the About box shown.
source "$(dirname "$0")/lib.sh"
start_x 1024x768x24
start_app "2027-01-05 12:00:00"
wait_window '^Yeartally$' >/dev/null || { echo "no main window" >&2; exit 1; }

switches() {
  cat /proc/"$APP_PID"/task/*/status |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n}'
}
idle_wakeups() {
  sleep 1  # let the last input and paint settle
  local before after
  before=$(switches)
  sleep "${IDLE_SECONDS:-10}"
  after=$(switches)
  echo $((after - before))
}

check "main window: no wake-up in 10 s" eq "$(idle_wakeups)" 0
key alt+a
wait_window '^About Yeartally v 1.0$' 5 >/dev/null
check "About box: no wake-up in 10 s" eq "$(idle_wakeups)" 0
key Return
key alt+x
wait_exit 5
check "Exit ends with status 0" eq "$EXIT_STATUS" 0
finish
