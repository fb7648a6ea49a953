# A screen reader on Wayland: with a private session bus and the
# accessibility bus beside it, an AT-SPI client reads both windows of the
# program running natively on sway (names, roles, states), presses their
# buttons through the Action interface, and is offered keys first; the
# program ends with 0 and, read and left alone, sleeps. An accessibility
# bus that never answers leaves it responsive, with one line on stderr.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/app.sh"
source "$(dirname "$0")/../a11y/common.sh"
require_a11y
command -v wtype >/dev/null || skip "wtype is missing (scripts/install-deps installs it)"
shot() { wl_shot "$ARTIFACTS/$TEST_NAME-$1.png" 2>/dev/null || true; }
# Through a file: grep -q, or grep to /dev/null, stops reading at the first
# match, and pipefail then takes sway_tree.py's broken pipe for a failure.
shows() { sway_windows >"$TMP/windows" && grep -Eq "^app_id=$APP_ID title=$1 " "$TMP/windows"; }
a11y_cleanup() { stop_app; cleanup; stop_buses; }
trap a11y_cleanup EXIT

DATE="2027-01-05 12:00:00"
start_sway SWAY
swaymsg "for_window [app_id=\"$APP_ID\"] floating enable" >/dev/null
# A keyboard on the seat throughout, as a desktop has (sway headless has
# none but wl_keys' passing ones): without it no window is ever active.
wtype -s 600000 "" &
BG_PIDS+=("$!")
# The buses under the test's own runtime directory; the compositor keeps
# its socket in its own.
mkdir -p "$TMP/run" && chmod 700 "$TMP/run"
export XDG_RUNTIME_DIR=$TMP/run YEARTALLY_BACKEND=wayland
start_bus "$TMP" || exit 1
start_a11y_bus_in "$TMP" 1 -u DISPLAY || exit 1

# Listening before the program starts, as a screen reader would. No
# global positions on Wayland: each window's client area is at 0, 0.
echo "0 0" >"$TMP/origin"
client_start operate --date '1 / 5 / 2027' --day 5 --origin "$TMP/origin" --ready "$TMP/listening" \
  --toolkit Wayland
wait_file "$TMP/listening" || { client_wait; exit 1; }
# The client reads and operates the program as soon as it shows, and its
# Exit may come before any look from here: what it saw is the check.
start_app "$DATE"
client_wait
wait_exit 5
check "Exit's action ends the program with status 0" eq "$EXIT_STATUS" 0
check "nothing said on stderr" eq "$(cat "$TMP/app.err")" ""
stop_app

# Keys reach the screen reader first: taken, the program does not act.
start_app "$DATE"
eventually 5 shows "$MAIN_TITLE" || true
check "the module is loaded" wait_module
client keys --typist wtype

switches() {
  cat /proc/"$APP_PID"/task/*/status | awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n}'
}
# Quiet for longer than the bridge's leases on the objects it handed out
# (15 s, see tests/a11y/test_a11y_idle.sh), then counted.
settled() {
  local last now quiet=0 deadline=$((SECONDS + 75))
  last=$(switches)
  while ((quiet < 20)); do
    ((SECONDS < deadline)) || { echo "  never quiet for 20 s in 75 s" >&2; return 1; }
    sleep 1
    now=$(switches)
    if [ "$now" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; fi
    last=$now
  done
}
check "read and operated, then left alone: it settles" settled
before=$(switches)
sleep 5
check "and then no wake-up in 5 s" eq "$(switches)" "$before"
# The loop's one sleep: poll with no time-out, on the compositor, the
# wake-up and GLib's descriptors.
check "asleep in poll with no time-out" grep -Eq '^7 0x[0-9a-f]+ 0x[0-9a-f]+ 0xf+ ' "/proc/$APP_PID/syscall"
wl_keys -M alt x -m alt
wait_exit 5
check "Alt+X still ends it with status 0" eq "$EXIT_STATUS" 0

# org.a11y.Bus says accessibility is on and gives a bus that accepts a
# connection and then says nothing: the probe's time-out runs on this
# loop, and keys work meanwhile.
"$PY" -c 'from gi.repository import Gio' 2>/dev/null || skip "$PY cannot import gi (scripts/install-deps installs python3-gi)"
stop_tree "$A11Y_PID"
A11Y_PID=""
"$PY" "$A11Y_HERE/fake_bus.py" silent "$TMP/silent.sock" >"$TMP/silent.log" 2>&1 &
BG_PIDS+=("$!")
eventually 10 test -e "$TMP/silent.sock.ready" || { cat "$TMP/silent.log" >&2; exit 1; }
"$PY" "$A11Y_HERE/fake_a11y_service.py" "unix:path=$TMP/silent.sock" >"$TMP/service.out" 2>&1 &
BG_PIDS+=("$!")
eventually 10 grep -q ready "$TMP/service.out" || { cat "$TMP/service.out" >&2; exit 1; }
responsive() {
  wl_keys -M alt a -m alt
  eventually 5 shows "$ABOUT_TITLE" || return 1
  wl_keys -k Return
  eventually 5 not shows "$ABOUT_TITLE"
}
said_off() { grep -q "accessibility is off for this run: the accessibility bus at .* does not answer" "$TMP/app.err"; }
start_app "$DATE"
eventually 5 shows "$MAIN_TITLE" || true
check "silent bus: keys work while the bus is asked" responsive
check "it says the bus does not answer" eventually 10 said_off
check "and the module is not loaded" not module_loaded
check "keys work afterwards" responsive
wl_keys -M alt x -m alt
wait_exit 5
check "silent bus: ends with status 0" eq "$EXIT_STATUS" 0
check "silent bus: stderr is that one line" eq "$(wc -l <"$TMP/app.err")" 1
finish
