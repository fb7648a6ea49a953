# Headless Wayland compositors for the tests: sway (wlroots), weston
# (headless, or nested in an Xvfb for input), and GNOME's mutter nested in
# an Xvfb; a screenshot, keys, a pointer and what sway's tree says of a
# window. Sourcing it only defines functions and empty variables: no traps,
# no processes. One compositor at a time; the caller stops it with
# stop_compositor (in its EXIT trap).
#
# Environment: YT_WL_POINTER (the wl-pointer tool, for wl_pointer on sway),
# YT_WL_PROBE (wl-probe, which tells when weston and mutter answer),
# YT_PYTHON (the system's, by default: a version manager's shim costs a
# third of a second a call).
#
# After start_*: WAYLAND_DISPLAY is the compositor's socket as an absolute
# path (a client needs no XDG_RUNTIME_DIR for it), DISPLAY is unset so that
# nothing falls back to X11, WL_COMPOSITOR says which one runs, WL_RUNTIME
# is its private runtime directory and WL_LOG its log; on sway, SWAYSOCK is
# its IPC socket.

WL_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../gui/session.sh
source "$WL_HERE/../gui/session.sh"

WL_PY=${YT_PYTHON:-/usr/bin/python3}
WL_COMPOSITOR="" WL_SCALE="" WL_RUNTIME="" WL_LOG="" WL_PIDS=() WL_XDISPLAY="" WL_BUS=""
# The output, in pixels: its logical size is this divided by the scale.
WL_OUTPUT_W=1280 WL_OUTPUT_H=1024

wl_fail() { echo "$*" >&2; return 1; }

# wl_runtime_dir OWNER: a private runtime directory under /tmp (which every
# user can reach, unlike a root's TMPDIR), mode 0700, owned by OWNER.
wl_runtime_dir() {
  WL_RUNTIME=$(mktemp -d /tmp/yt-wayland.XXXXXX)
  chmod 0700 "$WL_RUNTIME"
  if [ "$1" != "$(id -un)" ]; then chown "$1:$(id -gn "$1")" "$WL_RUNTIME"; fi
  WL_LOG=$WL_RUNTIME/compositor.log
}

# wl_wait_ready NAME PID CHECK ARGS...: waits up to 30 s for CHECK, not
# longer than PID lives; if it does not pass, shows the compositor's log,
# stops it and returns 1. Ready in a second or two when the machine is
# idle, a compositor can take many times that while parallel tests and a
# sanitized build share two cores.
wl_wait_ready() {
  local name=$1 pid=$2
  shift 2
  eventually 30 wl_ready_or_gone "$pid" "$@" || true
  kill -0 "$pid" 2>/dev/null && "$@" && return 0
  cat "$WL_LOG" >&2
  echo "$name did not start" >&2
  stop_compositor
  return 1
}

# out_has PATTERN CMD...: whether CMD's output has a line matching
# PATTERN. Not a pipe into grep -q: grep leaves at the first match, and
# under pipefail the writer's SIGPIPE then counts as a failure.
out_has() {
  local pattern=$1 out
  shift
  out=$("$@") || return 1
  grep -q -- "$pattern" <<<"$out"
}

wl_ready_or_gone() {
  local pid=$1
  shift
  ! kill -0 "$pid" 2>/dev/null || "$@"
}

wl_socket_in() {
  local s
  for s in "$1"/wayland-*; do
    [ -S "$s" ] && { echo "$s"; return 0; }
  done
  return 1
}

# ------------------------------------------------------------------ sway
# start_sway PIDVAR [SCALE]: sway headless with the pixman renderer, one
# output HEADLESS-1 of 1280x1024 pixels at SCALE (1 by default; given in the
# configuration before start: a scale changed later leaves floating windows
# where they were, off the smaller logical screen), no bar, no wallpaper,
# no Xwayland. As root, sway (which refuses root) runs as nobody; root's
# clients still reach its sockets. Returns 1, its log shown, if it has not
# answered within 10 s.
start_sway() {
  local pidvar=$1 scale=${2:-1} user pid
  [ -z "$WL_COMPOSITOR" ] || wl_fail "start_sway: $WL_COMPOSITOR is already running" || return 1
  user=$(id -un)
  [ "$(id -u)" -ne 0 ] || user=nobody
  wl_runtime_dir "$user"
  cat >"$WL_RUNTIME/config" <<CONF
output HEADLESS-1 mode ${WL_OUTPUT_W}x${WL_OUTPUT_H} position 0 0 scale $scale
xwayland disable
swaybg_command -
swaynag_command -
# Its title bars' height follows the font: one the test profile installs.
font pango:DejaVu Sans Mono 10
# Only a click moves the focus, and nothing moves the pointer but a test.
focus_follows_mouse no
mouse_warping none
focus_on_window_activation focus
CONF
  local run=()
  [ "$user" = "$(id -un)" ] || run=(setpriv --reuid="$user" --regid="$(id -gn "$user")" --clear-groups)
  # Nothing of the caller's session: its own home, runtime and sockets.
  env -i PATH="$PATH" HOME="$WL_RUNTIME" XDG_RUNTIME_DIR="$WL_RUNTIME" XDG_CONFIG_HOME="$WL_RUNTIME" \
    LANG=C.UTF-8 SWAYSOCK="$WL_RUNTIME/sway-ipc.sock" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 \
    "${run[@]}" sway --config "$WL_RUNTIME/config" >"$WL_LOG" 2>&1 &
  pid=$!
  WL_PIDS=("$pid")
  WL_COMPOSITOR=sway WL_SCALE=$scale
  printf -v "$pidvar" %s "$pid"
  export SWAYSOCK=$WL_RUNTIME/sway-ipc.sock
  wl_wait_ready sway "$pid" sway_ready "$scale" || return 1
  export WAYLAND_DISPLAY
  WAYLAND_DISPLAY=$(wl_socket_in "$WL_RUNTIME")
  unset DISPLAY
}

# Answers on its IPC socket with its output at the scale asked for, and
# listens on a Wayland socket (made before the IPC one, so there by then).
sway_ready() {
  swaymsg -t get_outputs -r 2>/dev/null | "$WL_PY" -c '
import json, sys
outs = [o for o in json.load(sys.stdin) if o["name"] == "HEADLESS-1" and o["active"]]
sys.exit(0 if outs and outs[0]["scale"] == float(sys.argv[1]) else 1)' "$1" &&
    wl_socket_in "$WL_RUNTIME" >/dev/null
}

# sway_windows: a line for every toplevel in sway's tree (sway_tree.py
# says what is in it); sway_window APP_ID [FIELD...] or sway_window --title
# TITLE [FIELD...]: the first one with that app_id or title, or the values
# of the fields named, space-separated; fails when there is none.
sway_windows() {
  [ "$WL_COMPOSITOR" = sway ] || wl_fail "sway_windows: no sway running" || return 1
  swaymsg -t get_tree -r | "$WL_PY" "$WL_HERE/sway_tree.py"
}
sway_window() {
  [ "$WL_COMPOSITOR" = sway ] || wl_fail "sway_window: no sway running" || return 1
  swaymsg -t get_tree -r | "$WL_PY" "$WL_HERE/sway_tree.py" "$@"
}

# ---------------------------------------------------------------- weston
# start_weston PIDVAR [SCALE] [nested]: weston with the pixman renderer,
# an output of 1280x1024 pixels at SCALE, the desktop shell without panel,
# lock or on-screen keyboard, and --debug for weston-screenshooter.
# Headless, it has no input devices: neither wl_keys nor wl_pointer work on
# it. Nested, it runs in an Xvfb of that size with its X11 backend, its
# window the whole X screen: it takes the X server's pointer and keyboard
# (WL_XDISPLAY), which wl_pointer and wl_keys drive as on mutter, and draws
# its own cursor, on screenshots too.
start_weston() {
  local pidvar=$1 scale=${2:-1} how=${3:-headless} pid xvfb
  [ -z "$WL_COMPOSITOR" ] || wl_fail "start_weston: $WL_COMPOSITOR is already running" || return 1
  case $how in headless | nested) ;; *) wl_fail "start_weston: headless or nested, not $how"; return ;; esac
  : "${YT_WL_PROBE:?YT_WL_PROBE names the wl-probe tool}"
  wl_runtime_dir "$(id -un)"
  cat >"$WL_RUNTIME/weston.ini" <<CONF
[core]
idle-time=0
[shell]
panel-position=none
locking=false
background-color=0xff202020
startup-animation=none
animation=none
close-animation=none
focus-animation=none
[input-method]
path=
CONF
  WL_COMPOSITOR=weston WL_SCALE=$scale
  local backend=(--backend=headless-backend.so) xenv=(-u DISPLAY)
  if [ "$how" = nested ]; then
    local rc=0
    start_display xvfb "$WL_RUNTIME/display" "$WL_RUNTIME/xvfb.log" Xvfb -nolisten tcp \
      -screen 0 "${WL_OUTPUT_W}x${WL_OUTPUT_H}x24" || rc=1
    WL_PIDS=("$xvfb")
    [ "$rc" = 0 ] || { stop_compositor; return 1; }
    WL_XDISPLAY=$DISPLAY
    backend=(--backend=x11-backend.so) xenv=(DISPLAY="$WL_XDISPLAY")
  fi
  # Weston's output size is logical: the pixels are the size times the scale.
  env -u WAYLAND_DISPLAY "${xenv[@]}" HOME="$WL_RUNTIME" XDG_RUNTIME_DIR="$WL_RUNTIME" \
    XDG_CONFIG_HOME="$WL_RUNTIME" weston "${backend[@]}" --use-pixman \
    --width=$((WL_OUTPUT_W / scale)) --height=$((WL_OUTPUT_H / scale)) --scale="$scale" --debug \
    --socket=wayland-yt --config="$WL_RUNTIME/weston.ini" --idle-time=0 >"$WL_LOG" 2>&1 &
  pid=$!
  WL_PIDS+=("$pid")
  printf -v "$pidvar" %s "$pid"
  export WAYLAND_DISPLAY=$WL_RUNTIME/wayland-yt
  unset DISPLAY
  wl_wait_ready weston "$pid" weston_ready || return 1
  [ "$how" = nested ] || return 0
  # No window manager on that X server: its keys go to the window given the
  # focus. Weston's names itself in WM_CLASS (not _NET_WM_PID, which
  # xdotool's search by pid reads).
  eventually 5 weston_focus || wl_fail "start_weston: could not focus its window" || { stop_compositor; return 1; }
}
weston_focus() {
  local id
  id=$(wl_xdo search --class '^Weston Compositor$' | head -n1)
  [ -n "$id" ] && wl_xdo windowfocus --sync "$id"
}

# Up once its shell has drawn the background, which is then on a
# screenshot; the screenshooter is offered before that. Read at the top
# right: nested, its cursor may be drawn at the origin until the X pointer
# first moves.
weston_ready() {
  out_has '^global weston_screenshooter ' "$YT_WL_PROBE" --globals &&
    wl_shot "$WL_RUNTIME/ready.png" &&
    [ "$(convert "$WL_RUNTIME/ready.png" -format "%[hex:p{$((WL_OUTPUT_W - 1)),0}]" info:- | cut -c1-6)" = 202020 ]
}

# ---------------------------------------------------------------- mutter
# start_mutter PIDVAR [SCALE]: GNOME's compositor, nested in an Xvfb of
# 1280x1024 with a monitor as big at SCALE, and a private session bus
# (DBUS_SESSION_BUS_ADDRESS, settings in memory). Screenshots and input go
# through that X server (WL_XDISPLAY): mutter takes them from its window.
# Its cursor is drawn, on screenshots too.
start_mutter() {
  local pidvar=$1 scale=${2:-1} pid xvfb
  [ -z "$WL_COMPOSITOR" ] || wl_fail "start_mutter: $WL_COMPOSITOR is already running" || return 1
  command -v mutter >/dev/null || wl_fail "start_mutter: mutter is not installed" || return 1
  wl_runtime_dir "$(id -un)"
  WL_COMPOSITOR=mutter WL_SCALE=$scale
  local rc=0
  start_display xvfb "$WL_RUNTIME/display" "$WL_RUNTIME/xvfb.log" Xvfb -nolisten tcp \
    -screen 0 "${WL_OUTPUT_W}x${WL_OUTPUT_H}x24" || rc=1
  WL_PIDS=("$xvfb")
  [ "$rc" = 0 ] || { stop_compositor; return 1; }
  WL_XDISPLAY=$DISPLAY
  WL_BUS=1
  XDG_RUNTIME_DIR=$WL_RUNTIME start_bus "$WL_RUNTIME" || { stop_compositor; return 1; }
  # Its window, the monitor it makes, as big as the X screen.
  env HOME="$WL_RUNTIME" XDG_RUNTIME_DIR="$WL_RUNTIME" XDG_CONFIG_HOME="$WL_RUNTIME" \
    MUTTER_DEBUG_DUMMY_MODE_SPECS="${WL_OUTPUT_W}x${WL_OUTPUT_H}" MUTTER_DEBUG_DUMMY_MONITOR_SCALES="$scale" \
    mutter --nested --wayland --no-x11 --wayland-display=wayland-yt >"$WL_LOG" 2>&1 &
  pid=$!
  WL_PIDS+=("$pid")
  printf -v "$pidvar" %s "$pid"
  export WAYLAND_DISPLAY=$WL_RUNTIME/wayland-yt
  unset DISPLAY
  wl_wait_ready mutter "$pid" mutter_ready || return 1
  # No window manager on that X server: its keys go to the window given
  # the focus, which is to be mutter's, once it is mapped.
  eventually 5 mutter_focus "$pid" || wl_fail "start_mutter: could not focus its window" || { stop_compositor; return 1; }
}
# By its pid: it names its window in _NET_WM_NAME alone, which xdotool's
# search by name does not read.
mutter_focus() {
  local id
  id=$(wl_xdo search --pid "$1" | head -n1)
  [ -n "$id" ] && wl_xdo windowfocus --sync "$id"
}

mutter_ready() {
  [ -S "$WL_RUNTIME/wayland-yt" ] && out_has '^global xdg_wm_base ' "$YT_WL_PROBE" --globals
}

# ------------------------------------------------------- what all share

# stop_compositor: everything start_* and wl_pointer started, by pid, and
# the runtime directory. Safe to call when nothing runs.
stop_compositor() {
  local i
  if [ -n "$WL_RUNTIME" ] && [ -s "$WL_RUNTIME/pointer.pid" ]; then stop_tree "$(cat "$WL_RUNTIME/pointer.pid")"; fi
  for ((i = ${#WL_PIDS[@]} - 1; i >= 0; i--)); do stop_tree "${WL_PIDS[i]}"; done
  WL_PIDS=()
  if [ -n "$WL_BUS" ]; then stop_buses; unset DBUS_SESSION_BUS_ADDRESS GSETTINGS_BACKEND; fi
  [ -z "$WL_RUNTIME" ] || rm -rf "$WL_RUNTIME"
  WL_COMPOSITOR="" WL_SCALE="" WL_RUNTIME="" WL_XDISPLAY="" WL_BUS=""
  unset WAYLAND_DISPLAY SWAYSOCK
}

# wl_shot FILE: a PNG of the whole output, in pixels (at scale 2, twice the
# logical size).
wl_shot() {
  local file=$1 dir shot
  case $WL_COMPOSITOR in
    sway) grim -t png "$file" ;;
    weston)
      # It writes a file of its own name into the directory it runs in.
      dir=$(mktemp -d "$WL_RUNTIME/shot.XXXXXX")
      (cd "$dir" && weston-screenshooter) >"$dir/log" 2>&1 || { cat "$dir/log" >&2; rm -rf "$dir"; return 1; }
      shot=$(wl_png_in "$dir") || { echo "wl_shot: weston-screenshooter wrote no picture" >&2; return 1; }
      mv "$shot" "$file"
      rm -rf "$dir"
      ;;
    # The fastest compression: its gradient of a desktop takes import's
    # default level seconds a picture.
    mutter) DISPLAY=$WL_XDISPLAY import -window root -quality 10 "$file" ;;
    *) wl_fail "wl_shot: no compositor running" ;;
  esac
}
wl_png_in() {
  local f
  for f in "$1"/*.png; do [ -f "$f" ] && { echo "$f"; return 0; }; done
  return 1
}

# wl_keys ARGS...: wtype's words (wl_keys -M alt x -m alt; wl_keys -k Tab;
# wl_keys some text). Each call is a new virtual keyboard: the 100 ms first
# let the focused client take the keyboard the seat now has before the
# first key comes.
wl_keys() {
  case $WL_COMPOSITOR in
    sway) wtype -s 100 "$@" ;;
    weston)
      [ -n "$WL_XDISPLAY" ] || wl_fail "wl_keys: weston headless has no keyboard and no virtual keyboard protocol" ||
        return 1
      wl_xkeys "$@"
      ;;
    mutter) wl_xkeys "$@" ;;
    *) wl_fail "wl_keys: no compositor running" ;;
  esac
}

# wl_pointer move X Y | click [BUTTON] | down [BUTTON] | up [BUTTON] |
# scroll DY: a pointer at absolute positions in logical output coordinates;
# BUTTON is left (the default), right or middle. Returns once the compositor
# has handled it. One virtual pointer serves the whole test, started at the
# first call (its pid in $WL_RUNTIME/pointer.pid), as a mouse stays plugged
# in.
wl_pointer() {
  local reply
  case $WL_COMPOSITOR in
    sway) ;;
    weston)
      [ -n "$WL_XDISPLAY" ] || wl_fail "wl_pointer: weston headless has no pointer and no virtual pointer protocol" ||
        return 1
      wl_xpointer "$@"
      return
      ;;
    mutter) wl_xpointer "$@"; return ;;
    *) wl_fail "wl_pointer: no compositor running"; return ;;
  esac
  [ -s "$WL_RUNTIME/pointer.pid" ] || wl_start_pointer || return 1
  # Opened to read and write, neither end waits for the other, nor hangs
  # when wl-pointer is gone; and the test's shell keeps no descriptor of
  # them for the programs it starts to inherit.
  echo "$*" 1<>"$WL_RUNTIME/pointer.in"
  if ! read -r -t 5 reply 0<>"$WL_RUNTIME/pointer.out"; then
    echo "wl_pointer $*: no answer from wl-pointer" >&2
    cat "$WL_RUNTIME/pointer.log" >&2
    return 1
  fi
  [ "$reply" = ok ] || wl_fail "wl_pointer $*: $reply"
}

wl_start_pointer() {
  : "${YT_WL_POINTER:?YT_WL_POINTER names the wl-pointer tool}"
  local extent
  extent=$(swaymsg -t get_outputs -r | "$WL_PY" -c '
import json, sys
r = [o["rect"] for o in json.load(sys.stdin) if o["active"]]
print("%dx%d" % (max(o["x"] + o["width"] for o in r), max(o["y"] + o["height"] for o in r)))') ||
    wl_fail "wl_pointer: sway did not say its outputs' size" || return 1
  mkfifo "$WL_RUNTIME/pointer.in" "$WL_RUNTIME/pointer.out"
  # Its own ends read and write both: it never reads an end of file between
  # two commands.
  "$YT_WL_POINTER" --extent "$extent" 0<>"$WL_RUNTIME/pointer.in" 1<>"$WL_RUNTIME/pointer.out" \
    2>"$WL_RUNTIME/pointer.log" &
  echo $! >"$WL_RUNTIME/pointer.pid"
  # A command written before it holds its end open would be lost with the
  # pipe: it says when it reads, its device made.
  local ready=""
  read -r -t 5 ready 0<>"$WL_RUNTIME/pointer.out" || true
  [ "$ready" = ready ] && return 0
  cat "$WL_RUNTIME/pointer.log" >&2
  wl_fail "wl_pointer: wl-pointer did not start"
}

# ------------------------------- input through the X server of a nested one

# wtype's words as xdotool's, on the X server mutter or weston is nested
# in, one xdotool a step: its type and key take every word after them.
wl_xkeys() {
  local delay=12 m
  while [ $# -gt 0 ]; do
    case $1 in
      -M | -m | -P | -p | -k | -s | -d)
        [ $# -ge 2 ] || wl_fail "wl_keys: $1 takes a value" || return 1
        case $1 in
          -M | -m)
            case $2 in
              shift) m=Shift_L ;; ctrl) m=Control_L ;; alt) m=Alt_L ;; logo) m=Super_L ;;
              altgr) m=ISO_Level3_Shift ;; *) wl_fail "wl_keys: no modifier $2" || return 1 ;;
            esac
            if [ "$1" = -M ]; then wl_xdo keydown "$m"; else wl_xdo keyup "$m"; fi
            ;;
          -P) wl_xdo keydown "$2" ;;
          -p) wl_xdo keyup "$2" ;;
          -k) wl_xdo key "$2" ;;
          -s) sleep "$(awk -v ms="$2" 'BEGIN { printf "%.3f", ms / 1000 }')" ;;
          -d) delay=$2 ;;
        esac || return 1
        shift 2
        ;;
      *) wl_xdo type --delay "$delay" -- "$1" || return 1; shift ;;
    esac
  done
}
wl_xdo() { DISPLAY=$WL_XDISPLAY xdotool "$@"; }

# Logical positions are X pixels divided by the scale: the compositor's
# window covers the X screen from its origin.
wl_xpointer() {
  local b=1
  case ${2:-left} in left) b=1 ;; middle) b=2 ;; right) b=3 ;; esac
  case ${1:-} in
    move)
      [ $# -eq 3 ] && [ "$2" -ge 0 ] && [ "$3" -ge 0 ] && [ $(($2 * WL_SCALE)) -lt "$WL_OUTPUT_W" ] &&
        [ $(($3 * WL_SCALE)) -lt "$WL_OUTPUT_H" ] || wl_fail "wl_pointer $*: position outside the output" ||
        return 1
      # --sync waits for the pointer to move: to where it is already, that
      # is until xdotool gives up, 15 s on.
      local x=$(($2 * WL_SCALE)) y=$(($3 * WL_SCALE)) at
      at=$(wl_xdo getmouselocation)
      [ "${at%% screen*}" = "x:$x y:$y" ] || wl_xdo mousemove --sync "$x" "$y"
      ;;
    click) wl_xdo click "$b" ;;
    down) wl_xdo mousedown "$b" ;;
    up) wl_xdo mouseup "$b" ;;
    scroll)
      [ "${2:-0}" -lt 0 ] && b=4 || b=5
      wl_xdo click --repeat "${2#-}" "$b"
      ;;
    *) wl_fail "wl_pointer: no command ${1:-}" ;;
  esac
}
