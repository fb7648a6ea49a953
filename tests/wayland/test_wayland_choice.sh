# Which backend runs: Wayland where a compositor answers, else X11 quietly;
# YEARTALLY_BACKEND overrides, and says so when its value is unknown. On
# X11 no Wayland library is loaded; on Wayland no X11 connection is made.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/app.sh"

wayland_libs() { grep -Eo 'lib(wayland-client|decor-0|xkbcommon|cairo)\.so[^ ]*' "/proc/$APP_PID/maps" | sort -u | tr '\n' ' '; }
# An X connection among the program's: a peer under /tmp/.X11-unix, or an
# abstract one (@/tmp/.X11-unix/X...).
x11_peer() { out_has '\.X11-unix' peer_sockets; }

XVFB="" SWAY=""
# A compositor stopped on purpose goes on first, or it could not be stopped.
trap '[ -z "$SWAY" ] || kill -CONT "$SWAY" 2>/dev/null || true
      stop_app; [ -z "$XVFB" ] || stop_tree "$XVFB"; cleanup' EXIT

# Without a display of either kind, the lines each choice gives: the
# automatic one names both what it tried and the missing DISPLAY.
for case in "bogus|yeartally: YEARTALLY_BACKEND=\"bogus\" is not a backend: x11 or wayland" \
            "wayland|yeartally: cannot connect to the Wayland compositor \"$TMP/none\"" \
            "|yeartally: cannot connect to the Wayland compositor \"$TMP/none\", and DISPLAY is not set" \
            "x11|yeartally: cannot open display: DISPLAY is not set"; do
  value=${case%%|*} line=${case#*|}
  status=0
  err=$(env -u DISPLAY WAYLAND_DISPLAY="$TMP/none" YEARTALLY_BACKEND="$value" "$YT_APP" 2>&1 >/dev/null) || status=$?
  check "YEARTALLY_BACKEND=$value, nothing answers: one line, status 1" eq "$status: $err" "1: $line"
done

# Both an X server and a compositor: Wayland, unless told otherwise.
start_display XVFB "$TMP/xdisplay" "$TMP/xvfb.log" Xvfb -nolisten tcp -screen 0 1024x768x24
XDISPLAY=$DISPLAY
start_sway SWAY 1
export DISPLAY=$XDISPLAY

start_app "2024-02-29 12:00:00"
eventually 5 has_window "$MAIN_TITLE" || true
check "both there: it runs on Wayland" has_window "$MAIN_TITLE"
check "with no X connection" not x11_peer
stop_app

YEARTALLY_BACKEND=x11 start_app "2024-02-29 12:00:00"
eventually 5 bash -c "xdotool search --onlyvisible --name '^Yeartally\$' >/dev/null" || true
check "YEARTALLY_BACKEND=x11: on the X server" x11_peer
check "with no Wayland library loaded" eq "$(wayland_libs)" ""
stop_app

# A compositor that takes the connection and then answers nothing: the
# wait for it is bounded (about a second), then X11 where there is one,
# else one line and status 1, not a hang (timeout's 124).
kill -STOP "$SWAY"
for case in "wayland|yeartally: cannot connect to the Wayland compositor \"$WAYLAND_DISPLAY\"" \
            "|yeartally: cannot connect to the Wayland compositor \"$WAYLAND_DISPLAY\", and DISPLAY is not set"; do
  value=${case%%|*} line=${case#*|}
  status=0
  err=$(env -u DISPLAY YEARTALLY_BACKEND="$value" timeout 10 "$YT_APP" 2>&1 >/dev/null) || status=$?
  check "a stuck compositor, no DISPLAY, YEARTALLY_BACKEND=$value: one line, status 1" eq "$status: $err" "1: $line"
done
start_app "2024-02-29 12:00:00"
eventually 5 bash -c "xdotool search --onlyvisible --name '^Yeartally\$' >/dev/null" || true
check "a stuck compositor and an X server: on X11" x11_peer
stop_app
kill -CONT "$SWAY"

# Without the module beside it (nor installed), it falls back to X11.
mkdir "$TMP/bare"
cp "$YT_APP" "$TMP/bare/yeartally"
YT_APP=$TMP/bare/yeartally start_app "2024-02-29 12:00:00"
eventually 5 bash -c "xdotool search --onlyvisible --name '^Yeartally\$' >/dev/null" || true
check "no module: on X11 all the same" x11_peer
stop_app
status=0
err=$(YEARTALLY_BACKEND=wayland "$TMP/bare/yeartally" 2>&1 >/dev/null) || status=$?
check "no module, Wayland asked for: one line, status 1" eq "$status: $err" \
  "1: yeartally: the Wayland module yeartally-wayland.so is not installed"
status=0
err=$(env -u DISPLAY YEARTALLY_BACKEND= "$TMP/bare/yeartally" 2>&1 >/dev/null) || status=$?
check "no module, no DISPLAY: one line, status 1" eq "$status: $err" \
  "1: yeartally: cannot connect to the Wayland compositor \"$WAYLAND_DISPLAY\" (the Wayland module yeartally-wayland.so is not installed), and DISPLAY is not set"

# A peer that answers with bytes that are no Wayland message, and then keeps
# the connection open: no compositor, known at once, not at the end of the
# wait (no poll of the program's runs out).
"$WL_PY" - "$TMP/garbage.sock" "$TMP/garbage.ready" >"$TMP/garbage.log" 2>&1 <<'PY' &
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(sys.argv[1])
s.listen(4)
open(sys.argv[2], "w").close()
kept = []
while True:
    c, _ = s.accept()
    c.sendall(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")
    kept.append(c)
PY
BG_PIDS+=($!)
eventually 5 test -e "$TMP/garbage.ready" || true
for case in "wayland|yeartally: cannot connect to the Wayland compositor \"$TMP/garbage.sock\"" \
            "|yeartally: cannot connect to the Wayland compositor \"$TMP/garbage.sock\", and DISPLAY is not set"; do
  value=${case%%|*} line=${case#*|}
  status=0
  err=$(env -u DISPLAY WAYLAND_DISPLAY="$TMP/garbage.sock" YEARTALLY_BACKEND="$value" \
    timeout 10 "$YT_APP" 2>&1 >/dev/null) || status=$?
  check "garbage from the compositor, YEARTALLY_BACKEND=$value: one line, status 1" eq "$status: $err" "1: $line"
  # Traced, its polls: none runs out. (The leak checker of a sanitized
  # build cannot run under a tracer.)
  env -u DISPLAY WAYLAND_DISPLAY="$TMP/garbage.sock" YEARTALLY_BACKEND="$value" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    strace -f -qq -e trace=poll,ppoll -o "$TMP/garbage.strace" timeout 10 "$YT_APP" >/dev/null 2>&1 || true
  check "garbage, YEARTALLY_BACKEND=$value: taken at once, no wait runs out" not grep -q 'Timeout' "$TMP/garbage.strace"
done

finish
