#!/usr/bin/env bash
# With a screen reader's buses, a client of the accessibility bus reads both
# windows and operates them through AT-SPI alone; the program ends with
# status 0. Keys reach the screen reader before the program.
source "$(dirname "$0")/../gui/lib.sh"
source "$(dirname "$0")/common.sh"
require_a11y
start_x 1024x768x24
start_session_bus
start_a11y_bus 1

# The client listens before the program starts, as a screen reader would.
client_start operate --date '1 / 5 / 2027' --day 5 --origin "$TMP/origin" --ready "$TMP/listening"
wait_file "$TMP/listening" || { client_wait; exit 1; }
start_app "2027-01-05 12:00:00"
M=$(wait_window '^Yeartally$') || { echo "no main window" >&2; exit 1; }
check "the module is loaded" wait_module
client_origin "$M" >"$TMP/origin.new" && mv "$TMP/origin.new" "$TMP/origin"
client_wait
wait_exit 5
check "Exit's action ends the program with status 0" eq "$EXIT_STATUS" 0
stop_app

start_app "2027-01-05 12:00:00"
wait_window '^Yeartally$' >/dev/null || { echo "no main window" >&2; exit 1; }
client keys
key alt+x
wait_exit 5
check "Alt+X still ends it with status 0" eq "$EXIT_STATUS" 0
finish
