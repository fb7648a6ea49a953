#!/usr/bin/env bash
# The module is loaded only when accessibility is wanted, and the program
# asks without starting anything: no GLib in its memory otherwise.
source "$(dirname "$0")/../gui/lib.sh"
source "$(dirname "$0")/common.sh"
require_a11y
start_x 1024x768x24

# Once the window is painted the program decides; a trip through the About
# box shows it has gone round its loop since.
settle() {
  key alt+a
  wait_window '^About Yeartally v 1.0$' 5 >/dev/null || return 1
  key Return
  wait_no_window '^About Yeartally v 1.0$' 5
}
run() {  # run ENV...: the program with these variables set (or unset with -u)
  env "$@" $YT_APP >"$TMP/app.out" 2>"$TMP/app.err" &
  APP_PID=$!
  wait_window '^Yeartally$' >/dev/null || { echo "no main window" >&2; return 1; }
}
end() {
  key alt+x
  wait_exit 5
  check "$1: ends with status 0" eq "$EXIT_STATUS" 0
  stop_app
}
not_loaded() { ! module_loaded && ! glib_loaded; }

# Nothing to ask: no session bus, no accessibility bus on the root window.
run -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$TMP/none"
settle
check "no buses: the module is not loaded, nor GLib" not_loaded
end "no buses"
run DBUS_SESSION_BUS_ADDRESS=autolaunch: XDG_RUNTIME_DIR="$TMP/none"
settle
check "an address that would start a bus is not used" not_loaded
end "autolaunch:"

start_session_bus
# What the program says on the session bus.
dbus-monitor --session "type='method_call',path='/org/a11y/bus'" "type='error'" >"$TMP/monitor.log" 2>&1 &
BG_PIDS+=($!)
until grep -q 'became a monitor' "$TMP/dbus.log" 2>/dev/null; do sleep 0.05; done
asked() { [ "$(grep -c 'path=/org/a11y/bus; interface=org.freedesktop.DBus.Properties; member=Get' "$TMP/monitor.log")" -ge "$1" ]; }
refused() { [ "$(grep -c 'error_name=org.freedesktop.DBus.Error.NameHasNoOwner' "$TMP/monitor.log")" -ge "$1" ]; }

# A session bus without the accessibility service: asked, never started.
run
check "the program asks about IsEnabled and ScreenReaderEnabled" eventually 10 asked 2
check "without starting the service that would answer" eventually 10 refused 2
settle
check "no service: the module is not loaded, nor GLib" not_loaded
no_activation() { ! grep -q Activating "$TMP/dbus.log"; }
no_owner() { ! bus_has_owner "$1"; }
check "the service was not started" no_activation
check "nothing owns org.a11y.Bus" no_owner org.a11y.Bus

# The service appears with accessibility off: asked again, still off.
start_a11y_bus 0
check "the program asks again when the service appears" eventually 10 asked 4
settle
check "accessibility off: the module is not loaded" not_loaded

# A screen reader starts and says so: the program follows.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true >/dev/null
check "a screen reader turning on loads the module" wait_module
client find
end "turned on later"

# Where the module is looked for: beside the program, else in its
# installed library directory; missing or broken, the program runs as
# today. Accessibility is on for each of these.
app_at() {  # app_at DIR: a copy of the program in DIR
  mkdir -p "$1"
  cp "${YT_APP##* }" "$1/yeartally"
  YT_APP_SAVED=${YT_APP_SAVED:-$YT_APP}
  YT_APP="$1/yeartally"
}
prefix=$TMP/prefix
app_at "$prefix/${YT_BINDIR:-bin}"
mkdir -p "$prefix/${YT_A11Y_INSTALL_DIR:-lib/yeartally/modules}"
cp "$MODULE" "$prefix/${YT_A11Y_INSTALL_DIR:-lib/yeartally/modules}/"
run
check "installed: the module is found in the library directory" wait_module
check "the installed one" maps_has "$prefix/${YT_A11Y_INSTALL_DIR:-lib/yeartally/modules}/yeartally-a11y.so"
end "installed"
app_at "$TMP/alone"
run
settle
check "without the module the program runs as today" not_loaded
end "without the module"
app_at "$TMP/broken"
echo "not a shared object" >"$TMP/broken/yeartally-a11y.so"
run
settle
check "with a broken module too" not_loaded
# That one is there and cannot be loaded: one line says why.
says_broken() {
  eq "$(cat "$TMP/app.err")" \
    "yeartally: accessibility is off for this run: the module cannot be loaded: $TMP/broken/yeartally-a11y.so: file too short"
}
check "and one line says why" says_broken
end "with a broken module"
YT_APP=$YT_APP_SAVED
# Too little address space for the module's libraries, the window fine:
# dlopen's own reason, in one line. (The sanitizers' run time cannot start
# under such a limit.)
if [ -z "${YT_SANITIZED:-}" ]; then
  YT_APP_SAVED=$YT_APP
  printf 'ulimit -v 16384 || exit 99\nexec "$@"\n' >"$TMP/limited"
  YT_APP="bash $TMP/limited $YT_APP_SAVED"
  run
  settle
  check "too little memory: the module is not loaded" not_loaded
  says_no_memory() { grep -Eqx 'yeartally: accessibility is off for this run: the module cannot be loaded: .*(cannot|failed to) map.*' "$TMP/app.err" && [ "$(wc -l <"$TMP/app.err")" = 1 ]; }
  check "and one line gives dlopen's reason" says_no_memory
  end "too little memory"
  YT_APP=$YT_APP_SAVED
fi

# NO_AT_BRIDGE=1 wins over everything.
run NO_AT_BRIDGE=1
settle
check "NO_AT_BRIDGE=1: the module is not loaded" not_loaded
end "NO_AT_BRIDGE=1"

# $XDG_RUNTIME_DIR/bus is the session bus when no address is given.
run -u DBUS_SESSION_BUS_ADDRESS
check "the bus in XDG_RUNTIME_DIR: the module is loaded" wait_module
end "XDG_RUNTIME_DIR/bus"

# No session bus at all, but an accessibility bus on the root window.
[ -n "$(xprop -root AT_SPI_BUS 2>/dev/null | grep -v 'not found')" ] || check "the launcher set AT_SPI_BUS" false
run -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$TMP/none"
check "AT_SPI_BUS on the root window: the module is loaded" wait_module
client find
end "AT_SPI_BUS"
finish
