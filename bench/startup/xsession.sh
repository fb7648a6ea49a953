# Sourced by the benchmarks: a private X server with openbox, a private
# home and a private fontconfig cache, all torn down on exit.
#
# After xs_start: DISPLAY is set, XS_DIR is the temporary directory, and
# xs_fresh_fontcache empties the font cache (for cold runs). The X server,
# eventually, stop_tree and the buses are the GUI tests' own (session.sh).

# shellcheck source=../../tests/gui/session.sh
. "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tests/gui/session.sh"

XS_DIR=
XS_XVFB_PID=
XS_WM_PID=
XS_RUNNING_PID=

xs_die() { echo "${0##*/}: $*" >&2; exit 1; }

xs_cleanup() {
  local pid
  # Stop what we started, newest first, each by its own pid.
  for pid in "$XS_RUNNING_PID" "$XS_WM_PID" "$XS_XVFB_PID"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || continue
    eventually 5 not kill -0 "$pid" || true
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [ -n "$XS_DIR" ] && rm -rf "$XS_DIR"
}

# Runs a command in the background so that clean-up can stop it by pid, and
# waits for it. Its status is returned.
xs_run() {
  "$@" &
  XS_RUNNING_PID=$!
  local rc=0
  wait "$XS_RUNNING_PID" || rc=$?
  XS_RUNNING_PID=
  return $rc
}

# fontconfig caches live in the system's and the user's cache directories;
# point every cachedir at ours so that neither is read nor written.
xs_private_fontconfig() {
  local sys=/etc/fonts/fonts.conf
  mkdir -p "$XS_DIR/fontcache"
  export XDG_CACHE_HOME="$XS_DIR/cache"
  if [ -r "$sys" ]; then
    sed -e '/<cachedir/d' \
        -e 's|<include ignore_missing="yes">conf.d</include>|<include ignore_missing="yes">/etc/fonts/conf.d</include>|' \
        -e "s|</fontconfig>|<cachedir>$XS_DIR/fontcache</cachedir></fontconfig>|" \
        "$sys" >"$XS_DIR/fonts.conf"
    export FONTCONFIG_FILE="$XS_DIR/fonts.conf"
  fi
}

xs_fresh_fontcache() {
  rm -rf "$XS_DIR/fontcache" "$XS_DIR/cache/fontconfig"
  mkdir -p "$XS_DIR/fontcache"
}

xs_start() {
  command -v Xvfb >/dev/null || xs_die "Xvfb not found (scripts/install-deps installs it)"
  command -v openbox >/dev/null || xs_die "openbox not found (scripts/install-deps installs it)"
  [ -x "$PROBE" ] || xs_die "probe not built: $PROBE (build with cmake, or set BENCH_BIN)"

  XS_DIR=$(mktemp -d "${TMPDIR:-/tmp}/yt-startup.XXXXXX")
  trap xs_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM

  # Nothing from the user's own settings or caches, and nothing left behind.
  export HOME="$XS_DIR/home" XDG_CONFIG_HOME="$XS_DIR/config" XDG_DATA_HOME="$XS_DIR/data" \
    XDG_RUNTIME_DIR="$XS_DIR/runtime"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  xs_private_fontconfig
  # GTK programs would otherwise look for an accessibility and a session bus
  # that a private display does not have.
  unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
  export NO_AT_BRIDGE=1

  # -displayfd picks a free display and answers once the server accepts
  # clients. -br: a flat root, so that an unpainted window is one colour.
  start_display XS_XVFB_PID "$XS_DIR/display" "$XS_DIR/xvfb.log" \
    Xvfb -screen 0 1024x768x24 -br -nolisten tcp || xs_die "no X server"

  openbox --sm-disable >"$XS_DIR/openbox.log" 2>&1 &
  XS_WM_PID=$!
  "$PROBE" --wait-wm 20 2>"$XS_DIR/wm.log" || { cat "$XS_DIR/wm.log" "$XS_DIR/openbox.log" >&2; xs_die "openbox did not start"; }
}
