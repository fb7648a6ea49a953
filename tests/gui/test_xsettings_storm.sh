#!/usr/bin/env bash
# A settings manager gone wild: a 1 MB settings list, appended to a
# thousand times a second (each append a PropertyNotify the program
# hears). The program reads the list at most once a turn of its loop, asks
# its length before its bytes and never transfers one past the bound, so
# it keeps answering: Alt+X ends it during the storm, and what the manager
# last says (a dark theme) is shown once the storm is over. The CPU it
# takes meanwhile is printed (a figure, not a check of speed: a generous
# bound only catches the program that reads the list at every notify).
source "$(dirname "$0")/lib.sh"
: "${YT_XSETTINGS_STORM:?YT_XSETTINGS_STORM names the storm tool}"
start_x 1024x768x24

storm() {  # storm SECONDS: the manager, its lines in $TMP/storm.out
  "$YT_XSETTINGS_STORM" Adwaita 1000000 1000 "$1" >"$TMP/storm.out" 2>"$TMP/storm.err" &
  STORM_PID=$!
  BG_PIDS+=("$STORM_PID")
  eventually 10 grep -q ready "$TMP/storm.out" || { cat "$TMP/storm.err" >&2; exit 1; }
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }

# During the storm.
storm 8
start_app "2027-01-05 12:00:00"
M=$(wait_window '^Yeartally$')
check "the window shows during the storm" test -n "$M"
t0=$(cpu_ticks) s0=${EPOCHREALTIME/[^0-9]/}
sleep 3
t1=$(cpu_ticks) s1=${EPOCHREALTIME/[^0-9]/}
percent=$(((t1 - t0) * 100 * 1000000 / $(getconf CLK_TCK) / (s1 - s0)))
echo "# CPU during the storm: ${percent} %"
check "the storm does not starve it (under half a core)" test "$percent" -lt 50
a0=${EPOCHREALTIME/[^0-9]/}
key alt+x
wait_exit 5
echo "# Alt+X answered in $(((${EPOCHREALTIME/[^0-9]/} - a0) / 1000)) ms during the storm"
check "Alt+X ends it during the storm, with 0" eq "$EXIT_STATUS" 0
stop_tree "$STORM_PID"

# After one: the last settings are the ones shown.
storm 3
start_app "2027-01-05 12:00:00"
M=$(wait_window '^Yeartally$')
eventually 10 grep -q done "$TMP/storm.out" || true
face() { window_shot "$M" "$TMP/main.png" && colour_at "$TMP/main.png" 3 3; }
dark() { [ "$(face)" = 2D2D30 ]; }
check "the theme it names last, dark, is shown" eventually 5 dark
key alt+x
wait_exit 5
check "then Alt+X ends it with 0" eq "$EXIT_STATUS" 0

finish
