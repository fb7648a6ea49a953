# The parts of a private desktop session that the GUI tests (lib.sh) and the
# benchmarks (bench/) share: waiting for a condition, an X server on a
# display it picks itself, stopping a process tree by pid, and a private
# session bus with an accessibility bus beside it. Sourcing it only defines
# functions and empty pids: no traps, no processes; the caller stops what
# it starts (stop_tree, stop_buses).

# How much slower than an idle machine of four cores or more this one is
# taken to be: every deadline of the tests' waits is multiplied by it.
# YT_TEST_SLOWNESS (1, 1.5, 3 ...) says it; otherwise 1, and one more for a
# machine of two cores or fewer, and one more while its load is above its
# cores (another build beside the tests, a sanitized run).
yt_slowness_tenths() {
  local s=${YT_TEST_SLOWNESS:-} cores load
  if [[ $s =~ ^([0-9]+)(\.([0-9]))?$ ]]; then
    echo $((10#${BASH_REMATCH[1]} * 10 + 10#${BASH_REMATCH[3]:-0}))
    return
  fi
  cores=$(nproc 2>/dev/null || echo 1)
  read -r load _ </proc/loadavg
  s=10
  ((cores > 2)) || s=$((s + 10))
  ((${load%.*} < cores)) || s=$((s + 10))
  echo "$s"
}
YT_SLOWNESS_TENTHS=$(yt_slowness_tenths)

# eventually TIMEOUT CMD...: runs CMD until it succeeds or TIMEOUT seconds
# (whole or decimal: 3, 0.5; times the machine's slowness) have passed,
# every 0.05 s, and returns CMD's
# last status. CMD runs in this shell, so that what it sets is kept. Only
# the last attempt, made once the time is up, shows its error output: a
# failed check then says why once, not at every try.
eventually() {
  # Names of their own: CMD sees this function's variables.
  local _ev_s=$1 _ev_us _ev_now _ev_end
  shift
  [[ $_ev_s == *[0-9]* && $_ev_s =~ ^([0-9]*)(\.([0-9]*))?$ ]] ||
    { echo "eventually: '$_ev_s' is no number of seconds" >&2; return 2; }
  _ev_us="${BASH_REMATCH[3]-}000000"
  _ev_us=$(((10#${BASH_REMATCH[1]:-0} * 1000000 + 10#${_ev_us:0:6}) * YT_SLOWNESS_TENTHS / 10))
  # In microseconds, whatever the locale's decimal point.
  _ev_now=${EPOCHREALTIME/[^0-9]/}
  _ev_end=$((_ev_now + _ev_us))
  while ((_ev_now < _ev_end)); do
    "$@" 2>/dev/null && return 0
    sleep 0.05
    _ev_now=${EPOCHREALTIME/[^0-9]/}
  done
  "$@"
}

not() { ! "$@"; }

# start_display PIDVAR FILE LOG SERVER ARGS...: an X server (Xvfb, Xephyr)
# that picks a free display and writes its number to FILE once it accepts
# clients. Sets the variable PIDVAR to its pid and DISPLAY to the display;
# returns 1, its log shown, if it has not answered a client within 10 s.
#
# -noreset: the server keeps its state for the whole test. Otherwise it
# resets whenever its last client leaves (the probe below, a test's xdotool
# between two runs of the program), and a client that connects meanwhile
# may be turned away.
start_display() {
  local pidvar=$1 file=$2 log=$3 server=$4 pid display
  shift 4
  rm -f "$file"  # a number left from an earlier server is no answer
  "$server" -displayfd 3 -noreset "$@" 3>"$file" >"$log" 2>&1 &
  pid=$!
  printf -v "$pidvar" %s "$pid"
  # A server that dies at once (a bad argument) is not waited for.
  eventually 10 answered_or_gone "$file" "$pid" || true
  [ -s "$file" ] || { cat "$log" >&2; echo "$server did not start" >&2; return 1; }
  display=":$(head -n1 "$file")"
  # The number alone is no proof: a client must get through, to this very
  # server (another on that display may be going away at the same time).
  eventually 10 answers_or_gone "$pid" "$display" || true
  kill -0 "$pid" 2>/dev/null && xdpyinfo -display "$display" >/dev/null 2>&1 ||
    { cat "$log" >&2; echo "$server on $display does not answer a client" >&2; return 1; }
  export DISPLAY=$display
}

answers_or_gone() { ! kill -0 "$1" 2>/dev/null || xdpyinfo -display "$2" >/dev/null; }

answered_or_gone() { [ -s "$1" ] || ! kill -0 "$2" 2>/dev/null; }

# The id of the visible window whose title matches, waiting for it.
wait_window() {
  local name=$1 timeout=${2:-10}
  eventually "$timeout" window_id "$name"
}
window_id() {
  local id
  id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
  [ -n "$id" ] && echo "$id"
}

# Waits until no visible window matches the title.
wait_no_window() {
  local name=$1 timeout=${2:-5}
  eventually "$timeout" no_window "$name"
}
no_window() { [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null || true)" ]; }

# The pids of a process's children.
children_of() {
  cat /proc/[0-9]*/stat 2>/dev/null | awk -v P="$1" '{ pid = $1; sub(/.*\) /, ""); if ($2 == P) print pid }'
}

# Stops a process we started and everything it started, by pid: itself
# first, so that it can stop its own, then whatever is left.
stop_tree() {
  local top=$1 todo=("$1") all=() p c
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
    eventually 2 not test -d "/proc/$p" || true
  done
}

# ---------------------------------------------------------- buses
# A private session bus, and an accessibility bus beside it, as a desktop
# with a screen reader has them. What they start on their own (the
# accessibility bus's daemon, its registry, services that a bus activates)
# is stopped with them by stop_buses, each by its pid.
BUS_PID="" A11Y_PID=""

# start_bus DIR [desktop]: the session bus, listening on
# $XDG_RUNTIME_DIR/bus (a directory of the caller's, private), its address
# and log under DIR. It starts no service on demand, so that only what the
# caller starts runs; with "desktop" it starts the system's, as a desktop's
# bus does (the portal, dconf), and settings go through dconf under the
# caller's HOME. Sets BUS_PID and exports DBUS_SESSION_BUS_ADDRESS.
start_bus() {
  local dir=$1 services="<servicedir>$1/no-services</servicedir>"
  mkdir -p "$dir/no-services"
  if [ "${2:-}" = desktop ]; then
    services="<standard_session_servicedirs/>"
    unset GSETTINGS_BACKEND
  else
    export GSETTINGS_BACKEND=memory  # settings in memory, nothing of the user's
  fi
  cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:path=$XDG_RUNTIME_DIR/bus</listen>
  <auth>EXTERNAL</auth>
  $services
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$dir/bus.conf" --nofork --nopidfile --print-address=5 \
    5>"$dir/bus.address" >"$dir/dbus.log" 2>&1 &
  BUS_PID=$!
  eventually 10 test -s "$dir/bus.address" ||
    { cat "$dir/dbus.log" >&2; echo "dbus-daemon did not start" >&2; return 1; }
  export DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$dir/bus.address")
}

bus_has_owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# start_a11y_bus_in DIR 1|0 [ENV...]: the accessibility bus on the session
# bus, with accessibility switched on or off, its log under DIR; ENV are
# env(1) words for the launcher (-u DISPLAY: no AT_SPI_BUS on the root
# window). Sets A11Y_PID; waits until it owns its name.
start_a11y_bus_in() {
  local dir=$1 on=$2
  shift 2
  env "$@" /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y="$on" >"$dir/at-spi.log" 2>&1 &
  A11Y_PID=$!
  eventually 10 bus_has_owner org.a11y.Bus ||
    { cat "$dir/at-spi.log" >&2; echo "the accessibility bus did not start" >&2; return 1; }
}

stop_buses() {
  if [ -n "$A11Y_PID" ]; then stop_tree "$A11Y_PID"; A11Y_PID=""; fi
  if [ -n "$BUS_PID" ]; then stop_tree "$BUS_PID"; BUS_PID=""; fi
}
