# Fixture for the Wayland tests, sourced by each test script: the
# compositors (compositors.sh), named checks that keep a screenshot of a
# failure, and the fixture's own client, wl-probe, whose every input event
# is a line the test can wait for. Everything started here is stopped by its
# pid on exit.
#
# Environment: YT_WL_PROBE, YT_WL_POINTER (the tools), YT_ARTIFACTS (where
# failure screenshots go).
set -euo pipefail

: "${YT_WL_PROBE:?YT_WL_PROBE names the wl-probe tool}"
WL_TEST_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=compositors.sh
source "$WL_TEST_DIR/compositors.sh"
ARTIFACTS=${YT_ARTIFACTS:-$(dirname "$YT_WL_PROBE")/wayland-artifacts}
mkdir -p "$ARTIFACTS"
TEST_NAME=$(basename "$0" .sh)

TMP=$(mktemp -d)
FAILURES=0 PASSES=0
declare -A PROBE_PIDS=() PROBE_MARKS=()
BG_PIDS=()  # what a test starts beside the probes (the program), stopped on exit

cleanup() {
  local name p
  for p in ${BG_PIDS[@]+"${BG_PIDS[@]}"}; do stop_tree "$p"; done
  for name in "${!PROBE_PIDS[@]}"; do stop_probe "$name"; done
  stop_compositor
  rm -rf "$TMP"
}
trap cleanup EXIT

# check NAME CONDITION...: one named check; a failure saves a screenshot of
# the compositor's output and is counted, and the test goes on.
check() {
  local name=$1; shift
  if "$@"; then
    PASSES=$((PASSES + 1))
    echo "ok - $name"
  else
    FAILURES=$((FAILURES + 1))
    echo "FAIL - $name" >&2
    [ -z "$WL_COMPOSITOR" ] ||
      wl_shot "$ARTIFACTS/$TEST_NAME-$(echo "$name" | tr -c 'A-Za-z0-9_\n-' '_').png" 2>/dev/null || true
  fi
}

eq() { [ "$1" = "$2" ] || { echo "  expected [$2], got [$1]" >&2; return 1; }; }
ne() { [ "$1" != "$2" ] || { echo "  expected anything but [$2]" >&2; return 1; }; }

finish() {
  echo "$PASSES passed, $FAILURES failed"
  [ "$FAILURES" -eq 0 ]
}

# start_probe NAME ARGS...: wl-probe with app_id NAME and ARGS, its lines in
# $TMP/NAME.out.
start_probe() {
  local name=$1; shift
  "$YT_WL_PROBE" --app-id "$name" "$@" >"$TMP/$name.out" 2>"$TMP/$name.err" &
  PROBE_PIDS[$name]=$!
  PROBE_MARKS[$name]=0
}

stop_probe() {
  local pid=${PROBE_PIDS[$1]:-}
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  unset "PROBE_PIDS[$1]"
}

# probe_mark NAME: what the probe says from now on is what probe_saw and
# probe_lines look at.
probe_mark() { PROBE_MARKS[$1]=$(wc -l <"$TMP/$1.out"); }

# probe_lines NAME [ERE]: its lines since the mark, those matching ERE.
probe_lines() {
  tail -n +$((${PROBE_MARKS[$1]} + 1)) "$TMP/$1.out" | grep -E -- "${2:-.}" || true
}

# probe_saw NAME LINE [TIMEOUT]: waits for that very line (an ERE matching
# all of it) since the mark; says what came instead when it does not.
probe_saw() {
  local name=$1 line=$2 timeout=${3:-5}
  eventually "$timeout" probe_has "$name" "$line" && return 0
  echo "  no line [$line] from $name; since the mark:" >&2
  probe_lines "$name" | sed 's/^/    /' >&2
  sed 's/^/    stderr: /' "$TMP/$name.err" >&2
  return 1
}
probe_has() { probe_lines "$1" | grep -Eqx -- "$2"; }

# colours_at FILE X Y [X Y]...: the pixels' colours as RRGGBB (upper case),
# space-separated, read in one go.
colours_at() {
  local file=$1 format=""
  shift
  while [ $# -ge 2 ]; do format+="%[hex:p{$1,$2}] "; shift 2; done
  convert "$file" -format "$format" info:- | awk '{ for (i = 1; i <= NF; i++) $i = substr($i, 1, 6); print }'
}
