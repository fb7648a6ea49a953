#!/usr/bin/env bash
# Idle means asleep with accessibility on too: GLib's loop runs inside the
# program's, and neither wakes the program while nothing happens, with or
# without a screen reader listening.
source "$(dirname "$0")/../gui/lib.sh"
source "$(dirname "$0")/common.sh"
require_a11y
start_x 1024x768x24
start_session_bus
start_a11y_bus 1
start_app "2027-01-05 12:00:00"
wait_window '^Yeartally$' >/dev/null || { echo "no main window" >&2; exit 1; }
check "the module is loaded" wait_module

switches() {
  cat /proc/"$APP_PID"/task/*/status |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n}'
}
# What a client's visit sets going ends on its own: the bridge holds each
# object it hands out for 15 s (a whole-second GLib time-out, which may
# come up to a second late, when the lease runs out), and events keep
# objects up to 4 s. When a loaded machine lets the client read late is
# not known, so settled means quiet for longer than the longest lease:
# every lease taken before the quiet began has then run out and its
# wake-up has come. A program that wakes more often than that never
# settles, and fails.
QUIET=20
settle() {
  local last now quiet=0 deadline=$((SECONDS + 75))
  last=$(switches)
  while ((quiet < QUIET)); do
    ((SECONDS < deadline)) || { echo "  never quiet for $QUIET s in 75 s" >&2; return 1; }
    sleep 1
    now=$(switches)
    if [ "$now" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; fi
    last=$now
  done
}
idle_wakeups() {
  settle || { echo unsettled; return; }
  local before after
  before=$(switches)
  sleep "${IDLE_SECONDS:-10}"
  after=$(switches)
  echo $((after - before))
}

client find
check "read, then left alone: no wake-up in 10 s" eq "$(idle_wakeups)" 0

client_start listen --ready "$TMP/listening" --stop "$TMP/stop"
wait_file "$TMP/listening" || { client_wait; exit 1; }
check "a screen reader listening: no wake-up in 10 s" eq "$(idle_wakeups)" 0
key alt+a
wait_window '^About Yeartally v 1.0$' 5 >/dev/null
# The listening client is told of the box and reads it.
check "About box, screen reader listening: no wake-up in 10 s" eq "$(idle_wakeups)" 0
key Return
touch "$TMP/stop"
client_wait
key alt+x
wait_exit 5
check "Exit ends with status 0" eq "$EXIT_STATUS" 0
finish
