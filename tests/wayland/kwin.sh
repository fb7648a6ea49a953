# KDE's compositor for the Wayland tests: kwin_wayland on its virtual
# backend (no GPU, no /dev/dri: OpenGL through Mesa's software renderer),
# its screenshots through D-Bus, what it knows of a window through its
# scripting, and a pointer and keys through its fake-input protocol.
# Sourcing it only defines functions: no traps, no processes. It works on
# compositors.sh's state, so that stop_compositor (a test's EXIT trap) stops
# KWin as it stops the others, and wl_shot, wl_pointer and wl_keys serve
# KWin too.
#
# Environment: YT_KWIN_SHOT (kwin-shot) and YT_KWIN_INPUT (kwin-input), the
# fixture's clients of KWin; YT_WL_PROBE (wl-probe), which tells when KWin
# answers.
#
# After start_kwin: WAYLAND_DISPLAY is its socket by absolute path, DISPLAY
# is unset, DBUS_SESSION_BUS_ADDRESS is its private session bus,
# WL_COMPOSITOR=kwin, WL_SCALE its scale, WL_RUNTIME its runtime directory
# (also its HOME and XDG directories), WL_LOG its log, and KWIN_PIXELS the
# output's size in device pixels (1920x1536 at 1.5). Positions are KWin's
# logical coordinates: the output is 1280x1024 of them at any scale.

KWIN_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if ! declare -F stop_compositor >/dev/null; then
  # shellcheck source=compositors.sh
  source "$KWIN_HERE/compositors.sh"
fi
KWIN_PIXELS="" WL_POINTER_PID=""

# start_kwin PIDVAR [SCALE]: KWin with one virtual output of 1280x1024
# logical pixels at SCALE (1.5 by default), no lock screen, no global
# shortcuts, no Xwayland, on a session bus of its own. Sets PIDVAR to its
# pid. Returns 1, its log shown, if it has not answered within 10 s: on
# Wayland, and with a screenshot of the output's size.
#
# Debian's kwin_wayland carries a file capability (cap_sys_resource, to
# raise its limits) that a container refuses at exec: it runs as a copy
# without it, in its runtime directory.
start_kwin() {
  local pidvar=$1 scale=${2:-1.5} bin pid
  [ -z "$WL_COMPOSITOR" ] || wl_fail "start_kwin: $WL_COMPOSITOR is already running" || return 1
  : "${YT_WL_PROBE:?YT_WL_PROBE names the wl-probe tool}"
  : "${YT_KWIN_SHOT:?YT_KWIN_SHOT names the kwin-shot tool}" "${YT_KWIN_INPUT:?YT_KWIN_INPUT names kwin-input}"
  bin=$(command -v kwin_wayland) || wl_fail "start_kwin: kwin_wayland is not installed" || return 1
  command -v kbuildsycoca5 >/dev/null || wl_fail "start_kwin: kbuildsycoca5 is not installed" || return 1
  wl_runtime_dir "$(id -un)"
  WL_COMPOSITOR=kwin WL_SCALE=$scale
  KWIN_PIXELS=$(awk -v w="$WL_OUTPUT_W" -v h="$WL_OUTPUT_H" -v s="$scale" \
    'BEGIN { printf "%dx%d", w * s + 0.5, h * s + 0.5 }')
  # cp copies no extended attributes, the capability among them.
  cp "$bin" "$WL_RUNTIME/kwin_wayland"
  # getcap lives in /usr/sbin, off a user's PATH.
  if [ -n "$(PATH=$PATH:/usr/sbin:/sbin getcap "$WL_RUNTIME/kwin_wayland" 2>/dev/null)" ]; then
    wl_fail "start_kwin: the copy of kwin_wayland kept its capability" || { stop_compositor; return 1; }
  fi
  mkdir -p "$WL_RUNTIME/config" "$WL_RUNTIME/data/applications" "$WL_RUNTIME/cache"
  kwin_config
  kwin_allow "$YT_KWIN_SHOT" X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
  kwin_allow "$YT_KWIN_INPUT" X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
  WL_BUS=1
  XDG_RUNTIME_DIR=$WL_RUNTIME start_bus "$WL_RUNTIME" || { stop_compositor; return 1; }
  # Nothing of the caller's session: its own home, runtime, settings, bus.
  local env=(env -i PATH="$PATH" HOME="$WL_RUNTIME" XDG_RUNTIME_DIR="$WL_RUNTIME"
    XDG_CONFIG_HOME="$WL_RUNTIME/config" XDG_DATA_HOME="$WL_RUNTIME/data" XDG_CACHE_HOME="$WL_RUNTIME/cache"
    XDG_DATA_DIRS=/usr/local/share:/usr/share XDG_CONFIG_DIRS=/etc/xdg LANG=C.UTF-8
    DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" LIBGL_ALWAYS_SOFTWARE=1)
  # The desktop files are read from KDE's service cache, built here first
  # (KWin would build it on its own at its first look, later).
  "${env[@]}" kbuildsycoca5 --noincremental >"$WL_RUNTIME/kbuildsycoca.log" 2>&1 ||
    { cat "$WL_RUNTIME/kbuildsycoca.log" >&2; wl_fail "start_kwin: kbuildsycoca5 failed"; stop_compositor; return 1; }
  "${env[@]}" "$WL_RUNTIME/kwin_wayland" --virtual --width "$WL_OUTPUT_W" --height "$WL_OUTPUT_H" \
    --scale "$scale" --socket wayland-yt --no-lockscreen --no-global-shortcuts --no-kactivities \
    >"$WL_LOG" 2>&1 &
  pid=$!
  WL_PIDS=("$pid")
  printf -v "$pidvar" %s "$pid"
  export WAYLAND_DISPLAY=$WL_RUNTIME/wayland-yt
  unset DISPLAY
  wl_wait_ready kwin "$pid" kwin_ready
}

# Its settings: windows centred (one that would cover another exactly is
# cascaded from it), and given the focus whatever the time
# since the last input (a test's clients come quicker than a person's);
# no animation, so that a window is whole on screen once it is mapped.
kwin_config() {
  cat >"$WL_RUNTIME/config/kwinrc" <<CONF
[Windows]
Placement=Centered
FocusStealingPreventionLevel=0
[Compositing]
Backend=OpenGL
[Plugins]
kwin4_effect_fadeEnabled=false
kwin4_effect_scaleEnabled=false
CONF
  printf '[KDE]\nAnimationDurationFactor=0\n' >"$WL_RUNTIME/config/kdeglobals"
}

# kwin_allow PROGRAM KEY=VALUE: a desktop file that allows PROGRAM what
# KWin restricts. KWin takes the caller's /proc/PID/exe, made canonical,
# and looks for a desktop file whose Exec's first word is that same file
# once made canonical too: a program's own path, then, not its name on
# PATH, nor an interpreter's (the system's python3.11.desktop would be
# found first for any script). KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 would
# offer the restricted protocols to every client, the program under test
# among them, and in KWin 5.27 still not lift the screenshots' check.
kwin_allow() {
  local program name
  program=$(readlink -f "$1")
  name=$(basename "$program")
  cat >"$WL_RUNTIME/data/applications/yt-$name.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=$name
Exec=$program
NoDisplay=true
$2
DESKTOP
}

# Up once it offers the shell and its screenshots answer with the
# output's size (the plugin that serves them comes after the socket).
kwin_ready() {
  out_has '^global xdg_wm_base ' "$YT_WL_PROBE" --globals &&
    [ "$("$YT_KWIN_SHOT" "$WL_RUNTIME/ready.pam" 2>/dev/null)" = "${KWIN_PIXELS/x/ }" ]
}

# stop_kwin: KWin, its bus, and whatever kwin_pointer started.
stop_kwin() {
  if [ -n "$WL_POINTER_PID" ]; then stop_tree "$WL_POINTER_PID"; WL_POINTER_PID=""; fi
  stop_compositor
  KWIN_PIXELS=""
}

# kwin_shot FILE [--window ID]: a PNG of the whole output in device pixels,
# or of one window's surface (ID from kwin_window), without cursor.
kwin_shot() {
  local file=$1 raw
  shift
  [ "$WL_COMPOSITOR" = kwin ] || wl_fail "kwin_shot: no KWin running" || return 1
  raw=$(mktemp "$WL_RUNTIME/shot.XXXXXX")
  "$YT_KWIN_SHOT" "$@" "$raw" >/dev/null && convert "pam:$raw" "png:$file"
  local rc=$?
  rm -f "$raw"
  return $rc
}

# kwin_windows: a line for every window KWin manages, of NAME=VALUE words
# (kwin_windows.py says which); kwin_window APP_ID [FIELD...] or
# kwin_window --title TITLE [FIELD...]: the first one with that app_id or
# title, or the values of the fields named, space-separated; fails when
# there is none.
kwin_windows() { kwin_query | "$WL_PY" "$KWIN_HERE/kwin_windows.py"; }
kwin_window() {
  local list
  list=$(kwin_query) || return 1
  "$WL_PY" "$KWIN_HERE/kwin_windows.py" "$@" <<<"$list"
}

# What a script run inside KWin prints of its windows, one JSON object a
# line: the script goes through KWin's log, its lines marked with a number
# of this query's own.
kwin_query() {
  [ "$WL_COMPOSITOR" = kwin ] || wl_fail "kwin_window: no KWin running" || return 1
  local script mark
  # A name of its own, whatever subshell asks (a counter would not count
  # across them).
  script=$(mktemp "$WL_RUNTIME/query-XXXXXXXX.js")
  mark=$(basename "$script" .js)
  cat >"$script" <<JS
var list = workspace.clientList();
for (var i = 0; i < list.length; i++) {
  var w = list[i];
  print("$mark " + JSON.stringify({
    id: w.internalId.toString(), app_id: w.resourceClass, title: w.caption, pid: w.pid,
    surface: w.bufferGeometry, frame: w.frameGeometry, active: w.active, modal: w.modal,
    parent: w.transientFor ? w.transientFor.internalId.toString() : null,
    minimized: w.minimized, desktop_file: w.desktopFileName}));
}
print("$mark end");
JS
  kwin_dbus /Scripting org.kde.kwin.Scripting.loadScript "$script" "$mark" >/dev/null &&
    kwin_dbus /Scripting org.kde.kwin.Scripting.start >/dev/null || return 1
  eventually 5 grep -q "^js: $mark end\$" "$WL_LOG" ||
    { wl_fail "kwin_window: KWin ran no script"; kwin_dbus /Scripting org.kde.kwin.Scripting.unloadScript "$mark" >/dev/null; return 1; }
  kwin_dbus /Scripting org.kde.kwin.Scripting.unloadScript "$mark" >/dev/null
  rm -f "$script"
  sed -n "s/^js: $mark {/{/p" "$WL_LOG"
}

# kwin_run JS: JS run inside KWin, through its scripting (the workspace,
# its windows and their signals); returns once it has run. It stays
# loaded, so that a function it connects to a signal is called until KWin
# ends. What it prints is in KWin's log, as lines "js: ...".
kwin_run() {
  [ "$WL_COMPOSITOR" = kwin ] || wl_fail "kwin_run: no KWin running" || return 1
  local script mark
  script=$(mktemp "$WL_RUNTIME/run-XXXXXXXX.js")
  mark=$(basename "$script" .js)
  printf '%s\nprint("%s end");\n' "$1" "$mark" >"$script"
  kwin_dbus /Scripting org.kde.kwin.Scripting.loadScript "$script" "$mark" >/dev/null &&
    kwin_dbus /Scripting org.kde.kwin.Scripting.start >/dev/null || return 1
  eventually 5 grep -q "^js: $mark end\$" "$WL_LOG" || wl_fail "kwin_run: KWin ran no script"
}

kwin_dbus() {
  local path=$1 method=$2
  shift 2
  gdbus call --session --dest org.kde.KWin --object-path "$path" --method "$method" "$@"
}

# kwin_pointer move X Y | click [BUTTON] | down [BUTTON] | up [BUTTON] |
# scroll DY, as wl_pointer; kwin_input COMMAND: any of kwin-input's
# commands. One device serves the whole test, started at the first call,
# which must come from the test's own shell (not a $(...) or a pipe).
kwin_pointer() {
  case ${1:-} in
    move)
      [ $# -eq 3 ] && [ "$2" -ge 0 ] && [ "$3" -ge 0 ] && [ "$2" -lt "$WL_OUTPUT_W" ] &&
        [ "$3" -lt "$WL_OUTPUT_H" ] || wl_fail "wl_pointer $*: position outside the output" || return 1
      ;;
    click | down | up | scroll) ;;
    *) wl_fail "wl_pointer: no command ${1:-}"; return ;;
  esac
  kwin_input "$@"
}

kwin_input() {
  local reply
  [ "$WL_COMPOSITOR" = kwin ] || wl_fail "kwin_input: no KWin running" || return 1
  if [ -z "$WL_POINTER_PID" ]; then
    [ "$BASHPID" = "$$" ] || wl_fail "kwin_input: its first call must come from the test's own shell" || return 1
    mkfifo "$WL_RUNTIME/input.in" "$WL_RUNTIME/input.out"
    "$YT_KWIN_INPUT" <"$WL_RUNTIME/input.in" >"$WL_RUNTIME/input.out" 2>"$WL_RUNTIME/input.log" &
    WL_POINTER_PID=$!
    # Read and write both: neither open waits for the other end.
    exec {WL_POINTER_IN}<>"$WL_RUNTIME/input.in" {WL_POINTER_OUT}<>"$WL_RUNTIME/input.out"
  fi
  echo "$*" >&"$WL_POINTER_IN"
  if ! read -r -t 5 reply <&"$WL_POINTER_OUT"; then
    echo "kwin-input $*: no answer" >&2
    cat "$WL_RUNTIME/input.log" >&2
    return 1
  fi
  [ "$reply" = ok ] || wl_fail "kwin-input $*: $reply"
}

# kwin_keys ARGS...: wtype's words (-M alt x -m alt; -k Tab; some text),
# as wl_keys. They are read as for mutter, whose keys go through xdotool:
# its steps, here, go to kwin-input. Modifiers are keys, as on X: the
# client sees a press of Alt_L, then the modifier.
kwin_keys() { wl_xkeys "$@"; }
kwin_xdo() {
  case $1 in
    keydown) kwin_input press "$2" ;;
    keyup) kwin_input release "$2" ;;
    key) kwin_input key "$2" ;;
    type) kwin_input type "${@: -1}" ;;  # type --delay N -- TEXT: each key waits for KWin already
    *) wl_fail "kwin_xdo: no $1 on KWin" ;;
  esac
}

# compositors.sh's wl_shot, wl_pointer, wl_keys and wl_xdo, for KWin too:
# a test written against them runs on every compositor.
# Copied once: sourced again, this file would copy its own.
if ! declare -F kwin_before_wl_shot >/dev/null; then
  eval "kwin_before_wl_shot() $(declare -f wl_shot | tail -n +2)"
  eval "kwin_before_wl_pointer() $(declare -f wl_pointer | tail -n +2)"
  eval "kwin_before_wl_keys() $(declare -f wl_keys | tail -n +2)"
  eval "kwin_before_wl_xdo() $(declare -f wl_xdo | tail -n +2)"
fi
wl_shot() { if [ "$WL_COMPOSITOR" = kwin ]; then kwin_shot "$@"; else kwin_before_wl_shot "$@"; fi; }
wl_pointer() { if [ "$WL_COMPOSITOR" = kwin ]; then kwin_pointer "$@"; else kwin_before_wl_pointer "$@"; fi; }
wl_keys() { if [ "$WL_COMPOSITOR" = kwin ]; then kwin_keys "$@"; else kwin_before_wl_keys "$@"; fi; }
wl_xdo() { if [ "$WL_COMPOSITOR" = kwin ]; then kwin_xdo "$@"; else kwin_before_wl_xdo "$@"; fi; }
