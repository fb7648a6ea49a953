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
# Windows programs under Wine: YT_WINE (the Wine loader for the program's
# architecture), YT_WINEARCH (win32 or win64), YT_WINESERVER and YT_WININFO
# (the wininfo tool, which prints the program's windows as Windows sees
# them); start_wine makes the prefix, and YT_APP starts with "$YT_WINE".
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
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "$size" "$@" 3>"$TMP/display" >"$TMP/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 200); do [ -s "$TMP/display" ] && break; sleep 0.05; done
  [ -s "$TMP/display" ] || { cat "$TMP/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$TMP/display")"
  # A screen of another density, as a desktop's settings give it.
  if [ -n "${YT_XFT_DPI:-}" ]; then echo "Xft.dpi: $YT_XFT_DPI" | xrdb -merge; fi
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
  Xephyr -displayfd 4 +xinerama "${args[@]}" -nolisten tcp -noreset 4>"$TMP/nested" >"$TMP/xephyr.log" 2>&1 &
  NEST_PID=$!
  local i
  for i in $(seq 200); do [ -s "$TMP/nested" ] && break; sleep 0.05; done
  [ -s "$TMP/nested" ] || { cat "$TMP/xephyr.log" >&2; echo "Xephyr did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$TMP/nested")"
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
wait_line() {
  local deadline=$((SECONDS + ${2:-5}))
  while ((SECONDS < deadline)); do
    grep -Eq "$1" "$TMP/watch.log" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

# A Wine prefix of this script's own under $TMP, booted once and shared by
# its scenarios; its server is stopped on exit. Call after start_x, so that
# the desktop process joins this display. Wine's own fonts, MS Sans Serif
# among them, are installed into it as a Windows system has them: Wine
# loads them only from there.
start_wine() {
  : "${YT_WINE:?YT_WINE names the Wine loader}" "${YT_WINESERVER:?}" "${YT_WININFO:?}"
  export WINEPREFIX="$TMP/wine" WINEARCH="${YT_WINEARCH:-win64}" WINEDEBUG=-all
  # No Mono or Gecko installers, no menu entries, no debugger on a crash.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
  export HOME="$TMP/home"
  mkdir -p "$HOME"
  local t0 t1 f
  t0=$(date +%s.%N)
  WINE_STARTED=1
  "$YT_WINE" wineboot -i >"$TMP/wineboot.log" 2>&1 || { cat "$TMP/wineboot.log" >&2; echo "wineboot failed" >&2; exit 1; }
  link_wine_fonts "${YT_WINE_FONTS:-/usr/share/wine/fonts}"
  # The first window of a prefix starts its desktop process: do it now.
  wininfo >/dev/null
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "# wine prefix booted in %.1f s\n", b - a }'
}

# link_wine_fonts DIR: the fonts of DIR in the prefix's Fonts folder, for the
# processes started from now on. A missing or empty DIR links none.
link_wine_fonts() {
  local f
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  for f in "$1"/*; do
    [ -e "$f" ] && [ ! -e "$WINEPREFIX/drive_c/windows/Fonts/${f##*/}" ] || continue
    ln -s "$f" "$WINEPREFIX/drive_c/windows/Fonts/"
  done
}

# wine_restart: stops every process of the prefix and its server, and starts
# the desktop again; what each process reads at its start (the screen's
# density, the fonts) is read afresh.
wine_restart() {
  "$YT_WINESERVER" -k 2>/dev/null || true
  "$YT_WINESERVER" -w 2>/dev/null || true
  wininfo >/dev/null
}

# wine_dpi N: the prefix's screen at N pixels per inch (LogPixels), as a
# Windows user sets it; the prefix is restarted to take it.
wine_dpi() {
  "$YT_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
    { echo "wine_dpi: cannot set LogPixels" >&2; return 1; }
  wine_restart
}

# The program's windows as Windows sees them, one line each (see wininfo).
wininfo() { "$YT_WINE" "$YT_WININFO" 2>/dev/null | tr -d '\r'; }

# win_field LINE KEY: a field of a wininfo line, without its quotes.
win_field() {
  local v
  v=$(sed -n "s/.* $2=\"\([^\"]*\)\".*/\1/p" <<<"$1")
  [ -n "$v" ] || v=$(sed -n "s/.* $2=\([^ \"]*\).*/\1/p" <<<"$1")
  echo "$v"
}

# win_top SNAPSHOT TITLE: the line of the top-level window with that title.
win_top() { grep -F "top " <<<"$1" | grep -F " title=\"$2\" " | head -n1 || true; }

# win_children SNAPSHOT TOPLINE: the lines of the windows inside it.
win_children() {
  local hwnd
  hwnd=$(win_field "$2" hwnd)
  [ -n "$hwnd" ] || return 0
  grep -F " parent=$hwnd " <<<"$1" || true
}

# win_child SNAPSHOT TOPLINE CLASS TEXT: one child by class and text.
win_child() { win_children "$1" "$2" | grep -F " class=$3 " | grep -F " text=\"$4\" " | head -n1 || true; }

# has_flag LINE FLAG: whether the style field holds the flag.
has_flag() { [[ "|$(win_field "$1" style)|" == *"|$2|"* ]]; }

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

# The id of the program's visible window whose title matches, waiting for it.
wait_window() {
  local name=$1 timeout=${2:-10} id
  local deadline=$((SECONDS + timeout))
  while ((SECONDS < deadline)); do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

# Waits until no visible window matches the title.
wait_no_window() {
  local name=$1 timeout=${2:-5}
  local deadline=$((SECONDS + timeout))
  while ((SECONDS < deadline)); do
    [ -z "$(xdotool search --onlyvisible --name "$name" 2>/dev/null || true)" ] && return 0
    sleep 0.05
  done
  return 1
}

alive() { [ -n "$APP_PID" ] && [ -d "/proc/$APP_PID" ] && ! grep -q '^[^ ]* ([^)]*) Z' "/proc/$APP_PID/stat" 2>/dev/null; }

# Waits for the program to end and sets EXIT_STATUS (124: still running).
# Not for $(...): only this shell can reap the program.
wait_exit() {
  local timeout=${1:-5}
  local deadline=$((SECONDS + timeout))
  while alive && ((SECONDS < deadline)); do sleep 0.05; done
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
  local id=$1 timeout=${2:-5}
  [ -n "$id" ] || return 0  # xwininfo -id "" would wait for a click
  local deadline=$((SECONDS + timeout))
  while ((SECONDS < deadline)); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep 0.05
  done
  return 1
}

# ---------------------------------------------------------- accessibility
# A private session bus, and an accessibility bus beside it, as a desktop
# with a screen reader has them. Call after start_x. What they start on
# their own (the accessibility bus's daemon, its registry, services that
# a bus activates) is stopped with them, each by its pid.
BUS_PID="" A11Y_PID=""

start_session_bus() {
  mkdir -p "$TMP/run"
  chmod 700 "$TMP/run"
  # Nothing of the user's: settings in memory, sockets under $TMP.
  export XDG_RUNTIME_DIR="$TMP/run" GSETTINGS_BACKEND=memory
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$TMP/run/bus" --print-address=5 \
    5>"$TMP/bus.address" >"$TMP/dbus.log" 2>&1 &
  BUS_PID=$!
  local i
  for i in $(seq 200); do [ -s "$TMP/bus.address" ] && break; sleep 0.05; done
  [ -s "$TMP/bus.address" ] || { cat "$TMP/dbus.log" >&2; echo "dbus-daemon did not start" >&2; exit 1; }
  export DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$TMP/bus.address")
}

bus_has_owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# start_a11y_bus [1|0]: the accessibility bus on the session bus, with
# accessibility switched on (the default) or off.
start_a11y_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y="${1:-1}" >"$TMP/at-spi.log" 2>&1 &
  A11Y_PID=$!
  local deadline=$((SECONDS + 10))
  until bus_has_owner org.a11y.Bus; do
    ((SECONDS < deadline)) || { cat "$TMP/at-spi.log" >&2; echo "the accessibility bus did not start" >&2; exit 1; }
    sleep 0.05
  done
}

# The pids of a process's children.
children_of() {
  cat /proc/[0-9]*/stat 2>/dev/null | awk -v P="$1" '{ pid = $1; sub(/.*\) /, ""); if ($2 == P) print pid }'
}

# Stops a process we started and everything it started, by pid: itself
# first, so that it can stop its own, then whatever is left.
stop_tree() {
  local top=$1 todo=("$1") all=() p c i
  while [ ${#todo[@]} -gt 0 ]; do
    p=${todo[0]}
    todo=("${todo[@]:1}")
    [ "$p" = "$top" ] || all+=("$p")
    for c in $(children_of "$p"); do todo+=("$c"); done
  done
  kill "$top" 2>/dev/null || true
  wait "$top" 2>/dev/null || true
  for p in ${all[@]+"${all[@]}"}; do
    kill "$p" 2>/dev/null || continue
    for i in $(seq 100); do [ -d "/proc/$p" ] || break; sleep 0.02; done
  done
}

stop_buses() {
  if [ -n "$A11Y_PID" ]; then stop_tree "$A11Y_PID"; A11Y_PID=""; fi
  if [ -n "$BUS_PID" ]; then stop_tree "$BUS_PID"; BUS_PID=""; fi
}
