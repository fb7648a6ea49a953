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
# object it hands out for about 15 s unless a listening client caches it
# (a time-out of its own, once), and events keep objects up to 4 s. So:
# 17 s after the last visit, then quiet for 5, then measured.
VISITED=$SECONDS
settle() {
  local last now quiet=0 deadline=$((SECONDS + 60))
  last=$(switches)
  while ((SECONDS < deadline)) && { ((quiet < 5)) || ((SECONDS < VISITED + 17)); }; do
    sleep 1
    now=$(switches)
    if [ "$now" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; fi
    last=$now
  done
}
idle_wakeups() {
  settle
  local before after
  before=$(switches)
  sleep "${IDLE_SECONDS:-10}"
  after=$(switches)
  echo $((after - before))
}

client find
VISITED=$SECONDS
check "read, then left alone: no wake-up in 10 s" eq "$(idle_wakeups)" 0

client_start listen --ready "$TMP/listening" --stop "$TMP/stop"
wait_file "$TMP/listening" || { client_wait; exit 1; }
VISITED=$SECONDS
check "a screen reader listening: no wake-up in 10 s" eq "$(idle_wakeups)" 0
key alt+a
wait_window '^About Yeartally v 1.0$' 5 >/dev/null
VISITED=$SECONDS  # the listening client is told of the box and reads it
check "About box, screen reader listening: no wake-up in 10 s" eq "$(idle_wakeups)" 0
key Return
touch "$TMP/stop"
client_wait
key alt+x
wait_exit 5
check "Exit ends with status 0" eq "$EXIT_STATUS" 0
finish
