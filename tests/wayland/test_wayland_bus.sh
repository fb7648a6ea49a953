#!/usr/bin/env bash
# The first window on sway, whatever the session bus does: none at all, a
# portal that never answers, one that answers 2 s late, and a socket that
# takes the connection and never completes authentication. Nothing on the
# way to the window may wait on the bus but the program's own brief wait
# for the portal: a blocking call would wait out D-Bus's 25 s, or for ever.
# The bound is the time with no bus plus 3 s, for a loaded machine; the
# times are printed, not judged beyond it. Each case ends with Alt+X.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/app.sh"
skip() { echo "SKIP: $*"; exit 77; }
command -v dbus-daemon >/dev/null || skip "dbus-daemon is missing (scripts/install-deps installs dbus)"
"$WL_PY" -c 'from gi.repository import Gio' 2>/dev/null || skip "python3-gi is missing"
bus_cleanup() { stop_app; cleanup; stop_buses; }
trap bus_cleanup EXIT

DATE="2027-01-05 12:00:00"
DARK=2D2D30  # the dark scheme's face
# Long enough to tell 25 s from a slow start, when reporting a failure.
GIVE_UP=30

start_sway SWAY
swaymsg "for_window [app_id=\"$APP_ID\"] floating enable" >/dev/null
export YEARTALLY_BACKEND=wayland

mapped() { [ "$(window_field "$MAIN_TITLE" visible 2>/dev/null)" = yes ]; }
# first_window: starts the program; ELAPSED is how long, in ms, until sway
# shows its window (empty when not within GIVE_UP s).
first_window() {
  local t0=${EPOCHREALTIME/[^0-9]/}
  start_app "$DATE"
  ELAPSED=""
  if eventually "$GIVE_UP" mapped; then
    ELAPSED=$(((${EPOCHREALTIME/[^0-9]/} - t0) / 1000))
  fi
}
seconds() { awk -v ms="$1" 'BEGIN { printf "%.2f s", ms / 1000 }'; }
when() { if [ -n "$1" ]; then echo "after $(seconds "$1")"; else echo "not within $GIVE_UP s"; fi; }
within() { [ -n "$1" ] && [ "$1" -le "$2" ] || { echo "  the window $(when "$1")" >&2; return 1; }; }

# run_case NAME: the program under the bus the caller has set up, its
# window within BOUND ms (once that is known); quit_case NAME: Alt+X.
run_case() {
  local name=$1
  first_window
  echo "# $name: the window $(when "$ELAPSED")"
  if [ -z "$BOUND" ]; then
    check "$name: the window shows" test -n "$ELAPSED"
  else
    check "$name: the window within 3 s of the time with no bus" within "$ELAPSED" "$BOUND"
  fi
  [ -z "$ELAPSED" ] || { wl_shot "$ARTIFACTS/$TEST_NAME-$(tr -c 'A-Za-z0-9\n' - <<<"$name").png" || true; }
}
quit_case() {
  local name=$1
  wl_keys -M alt x -m alt
  wait_exit 5
  check "$name: Alt+X ends it with 0" eq "$EXIT_STATUS" 0
  check "$name: nothing on stderr" eq "$(cat "$TMP/app.err")" ""
  stop_app
}

# --- No session bus: no address, and no socket where one is looked for.
mkdir -p "$TMP/run" && chmod 700 "$TMP/run"
export XDG_RUNTIME_DIR=$TMP/run
unset DBUS_SESSION_BUS_ADDRESS
BOUND=""
run_case "no bus"
NO_BUS=${ELAPSED:-12000}
# Far below the 25 s of D-Bus's default time-out, however slow the machine.
BOUND=$((NO_BUS + 3000 < 15000 ? NO_BUS + 3000 : 15000))
echo "# the bound: $(seconds "$BOUND")"
quit_case "no bus"

# --- A portal on the bus: its name taken, its calls left unanswered, or
# answered 2 s late (dark, which the window then shows).
start_bus "$TMP" || exit 1
PORTAL_PID=""
start_portal() {
  echo "1 0" >"$TMP/portal.state"
  rm -f "$TMP/portal.ready"
  "$WL_PY" "$WL_TEST_DIR/portal.py" "$TMP/portal.state" "$TMP/portal.ready" "$1" >"$TMP/portal.log" 2>&1 &
  PORTAL_PID=$!
  BG_PIDS+=("$PORTAL_PID")
  eventually 10 test -e "$TMP/portal.ready" || { cat "$TMP/portal.log" >&2; exit 1; }
}
face() { colours_at "$TMP/face.png" $(($(window_field "$MAIN_TITLE" x) + 3)) $(($(window_field "$MAIN_TITLE" y) + 3)); }
face_is() { wl_shot "$TMP/face.png" && [ "$(face)" = "$1" ]; }

start_portal never
run_case "portal never answers"
quit_case "portal never answers"
stop_tree "$PORTAL_PID"

start_portal 2
run_case "portal 2 s late"
check "portal 2 s late: its answer still taken: dark" eventually 5 face_is "$DARK"
quit_case "portal 2 s late"
stop_tree "$PORTAL_PID"
stop_buses

# --- A socket that accepts and never says a word: authentication never
# completes.
"$WL_PY" "$WL_TEST_DIR/../a11y/fake_bus.py" silent "$TMP/hung-bus" >"$TMP/fake-bus.log" 2>&1 &
BG_PIDS+=("$!")
eventually 10 test -e "$TMP/hung-bus.ready" || { cat "$TMP/fake-bus.log" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=unix:path=$TMP/hung-bus
run_case "bus never authenticates"
quit_case "bus never authenticates"

finish
