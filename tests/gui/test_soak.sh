#!/usr/bin/env bash
# Two hundred About/OK cycles leave the program's memory where it was.
source "$(dirname "$0")/lib.sh"
start_x 1024x768x24
start_app "2027-01-05 12:00:00"
wait_window '^Yeartally$' >/dev/null || { echo "no main window" >&2; exit 1; }

rss() { awk '/^VmRSS/ {print $2}' "/proc/$APP_PID/status"; }
cycle() {
  xdotool key alt+a
  wait_window '^About Yeartally v 1.0$' 5 >/dev/null || return 1
  xdotool key Return
  wait_no_window '^About Yeartally v 1.0$' 5
}

for i in $(seq 40); do cycle || { check "cycle $i" false; break; }; done
before=$(rss)
for i in $(seq 41 200); do cycle || { check "cycle $i" false; break; }; done
after=$(rss)
echo "VmRSS after 40 cycles: $before KiB; after 200: $after KiB"
check "RSS flat over 160 more cycles (within 4 pages)" test "$((after - before))" -le 16
check "still running" alive
key alt+x
wait_exit 5
check "Exit ends with status 0" eq "$EXIT_STATUS" 0
finish
