#!/usr/bin/env bash
# test_kinds_a11y.sh x11|wayland: with a screen reader's buses, an AT-SPI
# client reads yt-kinds' check boxes (role, name, states, action, key),
# toggles one through its action and through keys, is told of each change,
# and ends the program through Close; on X11 (Xvfb + openbox) or natively
# on sway. What each toggle's OnClick saw is on the program's stdout.
KINDS_HERE=$(cd "$(dirname "$0")" && pwd)
PLATFORM=${1:?x11 or wayland}
case $PLATFORM in
  x11)
    source "$KINDS_HERE/../gui/lib.sh"
    source "$KINDS_HERE/../a11y/common.sh"
    require_a11y
    start_x 1024x768x24
    start_session_bus
    start_a11y_bus 1
    TYPIST=xdotool
    ;;
  wayland)
    source "$KINDS_HERE/../wayland/lib.sh"
    source "$KINDS_HERE/../wayland/app.sh"
    source "$KINDS_HERE/../a11y/common.sh"
    require_a11y
    command -v wtype >/dev/null || skip "wtype is missing (scripts/install-deps installs it)"
    shot() { wl_shot "$ARTIFACTS/$TEST_NAME-$1.png" 2>/dev/null || true; }
    a11y_cleanup() { stop_app; cleanup; stop_buses; }
    trap a11y_cleanup EXIT
    start_sway SWAY
    swaymsg "for_window [app_id=\"$APP_ID\"] floating enable" >/dev/null
    # A keyboard on the seat throughout: without one no window is active.
    wtype -s 600000 "" &
    BG_PIDS+=("$!")
    # The buses under the test's own runtime directory.
    mkdir -p "$TMP/run" && chmod 700 "$TMP/run"
    export XDG_RUNTIME_DIR=$TMP/run YEARTALLY_BACKEND=wayland
    start_bus "$TMP" || exit 1
    start_a11y_bus_in "$TMP" 1 -u DISPLAY || exit 1
    TYPIST=wtype
    ;;
  *) echo "no platform $PLATFORM: x11 or wayland" >&2; exit 2 ;;
esac
source "$KINDS_HERE/kinds.sh"
TEST_NAME=test_kinds_a11y_$PLATFORM

# Listening before the program starts, as a screen reader would.
CLIENT_WHAT=kinds
"$PY" "$KINDS_HERE/kinds_client.py" --ready "$TMP/listening" --typist "$TYPIST" >"$TMP/client.out" 2>&1 &
CLIENT_PID=$!
BG_PIDS+=("$CLIENT_PID")
wait_file "$TMP/listening" || { client_wait; exit 1; }
start_app
client_wait
wait_exit 5
check "Close's action ends the program with 0" eq "$EXIT_STATUS" 0
check "OnClick ran after each toggle, and not for the disabled one" said \
  "remember checked" "remember unchecked" "remember checked" "remember unchecked" "close unchecked"
check "nothing on stderr" eq "$(cat "$TMP/app.err")" ""
finish
