#!/usr/bin/env bash
# An accessibility bus that accepts a connection and then says nothing, or
# stops answering later, never freezes the program: it goes on without
# accessibility, says so in one line, and takes keys and clicks as ever.
source "$(dirname "$0")/../gui/lib.sh"
source "$(dirname "$0")/common.sh"
require_a11y
"$PY" -c 'from gi.repository import Gio' 2>/dev/null || skip "$PY cannot import gi (scripts/install-deps installs python3-gi)"
start_x 1024x768x24

MAIN='^Yeartally$'
ABOUT='^About Yeartally v 1.0$'

# fake_bus MODE NAME: a bus that is not one (fake_bus.py), at $TMP/NAME.
fake_bus() {
  "$PY" "$A11Y_HERE/fake_bus.py" "$1" "$TMP/$2" >"$TMP/$2.log" 2>&1 &
  BG_PIDS+=($!)
  eventually 10 test -e "$TMP/$2.ready" || { cat "$TMP/$2.log"; check "fake bus $1 started" false; }
}
fake_bus silent silent.sock
fake_bus reader reader.sock

run() {  # run ENV...: the program, its stderr in $TMP/app.err
  env "$@" $YT_APP >"$TMP/app.out" 2>"$TMP/app.err" &
  APP_PID=$!
  wait_window "$MAIN" >/dev/null || { echo "no main window" >&2; return 1; }
}
said_off() { grep -q "accessibility is off for this run: $1" "$TMP/app.err"; }
# The About box opens and closes from the keyboard while the bus hangs.
responsive() {
  key alt+a
  wait_window "$ABOUT" 5 >/dev/null || return 1
  key Return
  wait_no_window "$ABOUT" 5
}
end() {  # end CASE: Alt+X ends the program with 0, and stderr held one line
  key alt+x
  wait_exit 5
  check "$1: ends with status 0" eq "$EXIT_STATUS" 0
  check "$1: stderr is that one line" eq "$(wc -l <"$TMP/app.err")" 1
  [ "$(wc -l <"$TMP/app.err")" = 1 ] || cat "$TMP/app.err" >&2
  stop_app
}
root_bus() { xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$1"; }
no_session=(-u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$TMP/none")

# Before: the module's D-Bus library waited in poll() without a bound for
# the bus to authenticate; the window neither repainted nor took keys.
root_bus "unix:path=$TMP/silent.sock"
run "${no_session[@]}"
check "root window, silent bus: keys work while the bus is asked" responsive
check "it says the bus does not answer" eventually 10 said_off 'the accessibility bus at "unix:path=.*silent.sock" does not answer'
check "and the module is not loaded" not module_loaded
check "keys work afterwards" responsive
end "silent bus on the root window"

# Before: GLib's multi-line dbind warning on stderr.
root_bus "not-an-address"
run "${no_session[@]}"
check "root window, no address: one line says why" eventually 10 said_off 'the accessibility bus.s address "not-an-address" names no local socket'
end "no address on the root window"

# A bus that answers at first and then stops: the module runs, and each
# key waited for the registry's word. Two slow keys, then it is dropped.
root_bus "unix:path=$TMP/reader.sock"
run "${no_session[@]}"
check "a bus that stops answering: the module runs" wait_module
check "keys reach the window" responsive
check "it says the bus stopped answering" eventually 5 said_off 'the accessibility bus stopped answering'
for i in 1 2 3; do check "key $i afterwards" responsive; done
end "a bus that stops answering"
xprop -root -remove AT_SPI_BUS

# The session bus's way: org.a11y.Bus says accessibility is on, and then
# never gives the address, or gives one where nobody answers.
start_session_bus
for mode in mute "unix:path=$TMP/silent.sock"; do
  "$PY" "$A11Y_HERE/fake_a11y_service.py" "$mode" >"$TMP/service.out" 2>&1 &
  SERVICE_PID=$!
  BG_PIDS+=("$SERVICE_PID")
  eventually 10 grep -q ready "$TMP/service.out" || { cat "$TMP/service.out"; check "the fake service started" false; }
  run
  check "session bus, $mode: keys work while the bus is asked" responsive
  case $mode in
  mute) check "it says the session bus does not say where the bus is" eventually 10 said_off 'the session bus does not say where' ;;
  *) check "it says the bus does not answer" eventually 10 said_off 'the accessibility bus at .* does not answer' ;;
  esac
  check "the module is not loaded" not module_loaded
  end "session bus, $mode"
  stop_tree "$SERVICE_PID"
done
finish
