# Sourced by the accessibility tests after the GUI fixture: what they need
# beyond it, and a skip that says why when this machine lacks it.
A11Y_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PY=${YT_PYTHON:-/usr/bin/python3}
MODULE=${YT_A11Y_MODULE:-}

skip() {
  echo "SKIP: $*"
  exit 77
}

require_a11y() {
  local tool
  for tool in dbus-daemon dbus-send; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps installs dbus)"
  done
  [ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi-bus-launcher is missing (scripts/install-deps installs at-spi2-core)"
  [ -n "$MODULE" ] && [ -f "$MODULE" ] || skip "the accessibility module was not built (libatk-bridge2.0-dev missing when configured)"
  "$PY" -c 'import pyatspi' 2>/dev/null || skip "$PY cannot import pyatspi (scripts/install-deps installs python3-pyatspi)"
}

# Runs the AT-SPI client; its ok/FAIL lines count as this test's checks.
client() {
  client_start "$@"
  client_wait
}

# The client in the background, beside the program: client_wait collects it.
client_start() {
  CLIENT_WHAT=$1
  "$PY" "$A11Y_HERE/atspi_client.py" "$@" >"$TMP/client.out" 2>&1 &
  CLIENT_PID=$!
  BG_PIDS+=("$CLIENT_PID")
}

client_wait() {
  local out=$TMP/client.out rc=0
  wait "$CLIENT_PID" || rc=$?
  cat "$out"
  PASSES=$((PASSES + $(grep -c '^ok - ' "$out" || true)))
  FAILURES=$((FAILURES + $(grep -c '^FAIL - ' "$out" || true)))
  if [ "$rc" -ne 0 ] && ! grep -q '^FAIL - ' "$out"; then
    FAILURES=$((FAILURES + 1))
    echo "FAIL - the client itself failed ($rc)" >&2
  fi
  if grep -q '^FAIL - ' "$out"; then shot "client-$CLIENT_WHAT"; fi
}

# Waits for a file the client writes once it is ready.
wait_file() { eventually "${2:-20}" test -e "$1"; }

# Whether the program has a library mapped whose path matches.
maps_has() { grep -q -- "$1" "/proc/$APP_PID/maps"; }
module_loaded() { maps_has 'yeartally-a11y\.so'; }
glib_loaded() { maps_has 'libglib-2\.0\.so'; }

# wait_module [TIMEOUT]: waits for the module, no longer once the program
# has ended.
wait_module() { eventually "${1:-10}" loaded_or_ended && module_loaded; }
loaded_or_ended() { module_loaded || ! alive; }

# Client-area origin of a window on the screen.
client_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}
