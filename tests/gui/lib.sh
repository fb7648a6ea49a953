# Fixture for the GUI tests, sourced by each test script: its own Xvfb on a
# free display, openbox as window manager, the program under test, and
# helpers that drive it with real input and read what the window manager
# sees. Every process started here is stopped by its pid on exit.
#
# Environment: YT_APP (the program, with any launcher words before it),
# YT_WMREADY (the wmready tool), YT_ARTIFACTS (where failure screenshots go),
# YT_FAKETIME_LIB (libfaketime of the program's architecture), YT_CLOCK_LIB
# (if set, used instead: the fixture's own clock library for 32-bit Wine,
# which moves the wall clock by YT_CLOCK_OFFSET seconds), YT_WM (the window
# manager: openbox, the default, fluxbox or twm), YT_XWATCH (the xwatch tool,
# for start_watch).
#
# What the benchmarks share with it (eventually, the X server, stop_tree,
# the buses) is in session.sh; the Windows programs' helpers are in wine.sh,
# which their scripts source after this.
set -euo pipefail

YT_APP=${YT_APP:-}
: "${YT_WMREADY:?YT_WMREADY names the wmready tool}"
# Screenshots of failures go under the build folder, never where the
# script happens to be run from.
ARTIFACTS=${YT_ARTIFACTS:-$(dirname "$YT_WMREADY")/gui-artifacts}
mkdir -p "$ARTIFACTS"
TEST_NAME=$(basename "$0" .sh)
FAKETIME_LIB=${YT_FAKETIME_LIB:-/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=session.sh
source "$HERE/session.sh"

TMP=$(mktemp -d)
XVFB_PID="" WM_PID="" APP_PID="" WINE_STARTED="" NEST_PID="" WATCH_PID=""
BG_PIDS=()  # helpers a test runs beside the program, stopped on exit
FAILURES=0 PASSES=0

cleanup() {
  local p
  stop_app
  for p in ${BG_PIDS[@]+"${BG_PIDS[@]}"}; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  stop_buses
  # Every process of the prefix (services, the desktop) goes with its server.
  if [ -n "$WINE_STARTED" ]; then
    "$YT_WINESERVER" -k 2>/dev/null || true
    "$YT_WINESERVER" -w 2>/dev/null || true
  fi
  for p in "$WATCH_PID" "$WM_PID" "$NEST_PID" "$XVFB_PID"; do
    [ -n "$p" ] || continue
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  rm -rf "$TMP"
}
trap cleanup EXIT

# Starts Xvfb on a display it picks itself, then openbox, and waits until
# the window manager really answers requests.
start_x() {
  local size=${1:-1024x768x24}; shift || true
  start_display XVFB_PID "$TMP/display" "$TMP/xvfb.log" Xvfb -nolisten tcp -screen 0 "$size" "$@" || exit 1
  # A screen of another density, as a desktop's settings give it.
  if [ -n "${YT_XFT_DPI:-}" ]; then
    echo "Xft.dpi: $YT_XFT_DPI" | xrdb -merge
    [ "$(xrdb -query | sed -n 's/^Xft.dpi:[[:space:]]*//p')" = "$YT_XFT_DPI" ] || { echo "Xft.dpi not set" >&2; exit 1; }
  fi
  if [ "${YT_NO_WM:-0}" != 1 ]; then start_wm; fi
}

start_wm() {
  local wm=${YT_WM:-openbox}
  case $wm in
    openbox) openbox --config-file "$HERE/openbox-rc.xml" >"$TMP/wm.log" 2>&1 & ;;
    # Their own settings in a home of the test's, not the user's.
    fluxbox|twm) mkdir -p "$TMP/home"; HOME="$TMP/home" "$wm" >"$TMP/wm.log" 2>&1 & ;;
    *) echo "unknown window manager $wm" >&2; exit 1 ;;
  esac
  WM_PID=$!
  # Only openbox answers a frame-extents request for a window it has not
  # mapped; fluxbox is ready once it holds the root and names itself, twm
  # (no EWMH) once it holds the root.
  local how=()
  case $wm in fluxbox) how=(--ewmh) ;; twm) how=(--redirect) ;; esac
  "$YT_WMREADY" ${how[@]+"${how[@]}"} 10 || { cat "$TMP/wm.log" >&2; exit 1; }
}

# start_nested SCREEN...: a Xephyr server with one Xinerama monitor per
# SCREEN (WxH, side by side), shown inside an Xvfb that holds them, with the
# window manager on it. DISPLAY is the nested server's.
start_nested() {
  local w=0 h=0 s sw sh args=()
  for s in "$@"; do
    sw=${s%x*} sh=${s#*x}
    w=$((w + sw)); ((sh > h)) && h=$sh
    args+=(-screen "$s")
  done
  YT_NO_WM=1 start_x "$((w + 16))x$((h + 16))x24"
  start_display NEST_PID "$TMP/nested" "$TMP/xephyr.log" Xephyr +xinerama "${args[@]}" -nolisten tcp ||
    exit 1
  start_wm
}

# Listens on the root window for what the program shows other clients (see
# xwatch): the lines go to $TMP/watch.log.
start_watch() {
  : "${YT_XWATCH:?YT_XWATCH names the xwatch tool}"
  "$YT_XWATCH" listen >>"$TMP/watch.log" 2>&1 &  # appends: tests empty the log between cases
  WATCH_PID=$!
  wait_line '^ready$' 10 || { echo "xwatch did not start" >&2; exit 1; }
}

stop_watch() {
  [ -n "$WATCH_PID" ] || return 0
  kill "$WATCH_PID" 2>/dev/null || true
  wait "$WATCH_PID" 2>/dev/null || true
  WATCH_PID=""
}

# wait_line REGEX [TIMEOUT]: waits for a line of the watch log.
wait_line() { eventually "${2:-5}" grep -Eqs "$1" "$TMP/watch.log"; }

# start_app [date-time]: starts the program, at a faked wall-clock time if
# given ("2027-01-05 12:00:00"). Sets APP_PID.
start_app() {
  launch "${1:+@$1}"
}

# launch [FAKETIME value]: the program, its clock faked when a value is given.
launch() {
  local envs=()
  if [ -n "${1:-}" ] && [ -n "${YT_CLOCK_LIB:-}" ]; then
    envs=(LD_PRELOAD="$YT_CLOCK_LIB" YT_CLOCK_OFFSET="$(clock_offset "$1")")
  elif [ -n "${1:-}" ]; then
    envs=(LD_PRELOAD="$FAKETIME_LIB" FAKETIME="$1" NO_FAKE_STAT=1 FAKETIME_DONT_FAKE_MONOTONIC=1)
  fi
  env ${envs[@]+"${envs[@]}"} $YT_APP >"$TMP/app.out" 2>"$TMP/app.err" &
  APP_PID=$!
}

# clock_offset FAKETIME-value: the same clock as seconds from now, for
# YT_CLOCK_LIB: "@date-time" (in the local time zone) or "+seconds".
clock_offset() {
  case $1 in
    @*) echo $(($(date -d "${1#@}" +%s) - $(date +%s))) ;;
    +*) echo "${1#+}" ;;
    *) echo "clock_offset: cannot read '$1'" >&2; return 1 ;;
  esac
}

# wait_window TITLE [TIMEOUT] and wait_no_window TITLE [TIMEOUT]: see
# session.sh.

alive() { [ -n "$APP_PID" ] && [ -d "/proc/$APP_PID" ] && ! grep -q '^[^ ]* ([^)]*) Z' "/proc/$APP_PID/stat" 2>/dev/null; }

# Waits for the program to end and sets EXIT_STATUS (124: still running).
# Not for $(...): only this shell can reap the program.
wait_exit() {
  eventually "${1:-5}" not alive || true
  if alive; then EXIT_STATUS=124; return; fi
  EXIT_STATUS=0
  wait "$APP_PID" || EXIT_STATUS=$?
  APP_PID=""
}

stop_app() {
  [ -n "$APP_PID" ] || return 0
  kill "$APP_PID" 2>/dev/null || true
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
}

# Geometry of a window as the user sees it: outer x y w h (frame included).
outer_geometry() {
  local id=$1 x y w h l r t b
  [ -n "$id" ] || { echo "no window"; return 1; }  # xwininfo -id alone would wait for a click
  x=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $4}')
  w=$(xwininfo -id "$id" | awk '/^  Width/ {print $2}')
  h=$(xwininfo -id "$id" | awk '/^  Height/ {print $2}')
  read -r l r t b < <(frame_extents "$id")
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

client_size() {
  [ -n "$1" ] || { echo "no window"; return 1; }
  xwininfo -id "$1" | awk '/^  Width/ {w=$2} /^  Height/ {h=$2} END {print w, h}'
}

frame_extents() {
  local v
  v=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')
  echo "${v:-0 0 0 0}"
}

screen_size() { xwininfo -root | awk '/^  Width/ {w=$2} /^  Height/ {h=$2} END {print w, h}'; }

# Clicks at a point given relative to a window's client area.
click_at() {
  local id=$1 dx=$2 dy=$3 x y
  [ -n "$id" ] || return 1
  x=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $4}')
  xdotool mousemove "$((x + dx))" "$((y + dy))" click 1
}

key() { xdotool key --clearmodifiers "$@"; sleep 0.15; }

shot() { import -window root "$ARTIFACTS/$TEST_NAME-$1.png" 2>/dev/null || true; }

# window_shot ID FILE: the window's client area as the screen shows it.
window_shot() { import -window "$1" "$2"; }
# colour_at FILE X Y: one pixel, as RRGGBB.
colour_at() { convert "$1" -format "%[hex:p{$2,$3}]" info:- | cut -c1-6; }
# text_colour FILE X Y W H GROUND: the colour of the rectangle furthest from
# its ground, among those of at least three pixels, as RRGGBB: the solid
# parts of its text, not the blend at their edges.
text_colour() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 -format %c histogram:info:- |
    sed -n 's/^ *\([0-9]*\):.*#\([0-9A-Fa-f]\{6\}\).*/\1 \2/p' |
    awk -v g="$6" '
      function h(s) { s = toupper(s); return (index("0123456789ABCDEF", substr(s, 1, 1)) - 1) * 16 + index("0123456789ABCDEF", substr(s, 2, 1)) - 1 }
      function d(a, b,   i, s, x) { s = 0; for (i = 1; i <= 5; i += 2) { x = h(substr(a, i, 2)) - h(substr(b, i, 2)); s += x * x } return s }
      $1 >= 3 && d($2, g) > best { best = d($2, g); c = $2 }
      END { print toupper(c) }'
}

# check NAME CONDITION...: one named check; a failure saves a screenshot and
# is counted, and the test goes on.
check() {
  local name=$1; shift
  if "$@"; then
    PASSES=$((PASSES + 1))
    echo "ok - $name"
  else
    FAILURES=$((FAILURES + 1))
    echo "FAIL - $name" >&2
    shot "$(echo "$name" | tr -c 'A-Za-z0-9_\n-' '_')"
    if [ -s "$TMP/app.err" ]; then sed 's/^/  stderr: /' "$TMP/app.err" >&2; fi
  fi
}

eq() { [ "$1" = "$2" ] || { echo "  expected [$2], got [$1]" >&2; return 1; }; }

finish() {
  echo "$PASSES passed, $FAILURES failed"
  [ "$FAILURES" -eq 0 ]
}

# A faked clock at an instant that the @date form cannot name (year 10000
# and later): an offset from now.
start_app_at_epoch() {
  launch "+$(($1 - $(date +%s)))"
}

# Waits until a given window is no longer viewable (unmapped or destroyed).
wait_no_window_id() {
  [ -n "$1" ] || return 0  # xwininfo -id "" would wait for a click
  eventually "${2:-5}" not viewable "$1"
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }

# ---------------------------------------------------------- accessibility
# The session bus and the accessibility bus (see session.sh), under $TMP.
# Call after start_x. start_session_bus desktop: a desktop's bus, which
# starts the system's services on demand, with a home of the test's own.
start_session_bus() {
  mkdir -p "$TMP/run"
  chmod 700 "$TMP/run"
  # Sockets under $TMP.
  export XDG_RUNTIME_DIR="$TMP/run"
  if [ "${1:-}" = desktop ]; then
    export HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/home/.config" XDG_CACHE_HOME="$TMP/home/.cache"
    mkdir -p "$HOME"
  fi
  start_bus "$TMP" "${1:-}" || exit 1
}

# start_a11y_bus [1|0]: the accessibility bus on the session bus, with
# accessibility switched on (the default) or off.
start_a11y_bus() { start_a11y_bus_in "$TMP" "${1:-1}" || exit 1; }
