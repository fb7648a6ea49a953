#!/usr/bin/env bash
# The fixture's own waiting and stopping, which every GUI test and benchmark
# leans on: eventually's deadline, status and error output, a server that
# cannot start, and a process tree stopped to its last process.
source "$(dirname "$0")/lib.sh"

usec() { echo "${EPOCHREALTIME/[^0-9]/}"; }
# took CMD...: runs CMD, setting RC and MS (its status and duration); its
# error output goes to $TMP/err.
took() {
  local t0
  t0=$(usec)
  RC=0
  "$@" 2>"$TMP/err" || RC=$?
  MS=$((($(usec) - t0) / 1000))
}

tries=0
third_time() { tries=$((tries + 1)); [ "$tries" -ge 3 ]; }
took eventually 10 third_time
check "succeeds once CMD does, keeping what it sets" eq "$RC $tries" "0 3"
check "without waiting out the time" test "$MS" -lt 5000

# Giving up: not before the time is up, with CMD's own last status, and
# only the last attempt's error output.
tries=0
refuse() { tries=$((tries + 1)); echo "no $tries" >&2; return 3; }
while read -r timeout least; do
  tries=0
  took eventually "$timeout" refuse
  check "$timeout s: CMD's last status" eq "$RC" 3
  check "$timeout s: not given up before the time" test "$MS" -ge "$least"
  check "$timeout s: tried more than once" test "$tries" -gt 1
  check "$timeout s: only the last error is shown" eq "$(cat "$TMP/err")" "no $tries"
done <<'EOF'
0.3 300
1 1000
.5 500
1.25 1250
EOF
tries=0
took eventually 0 refuse
check "0 s: CMD runs once" eq "$RC $tries" "3 1"

for bad in abc 1.5.2 . -1 ""; do
  tries=0
  took eventually "$bad" refuse
  check "'$bad' is refused, CMD not run" eq "$RC $tries" "2 0"
done

# A server that dies at once is not waited for.
took start_display BAD_PID "$TMP/bad.display" "$TMP/bad.log" Xvfb -no-such-option
check "a server that cannot start: an error" eq "$RC" 1
check "at once, not after the whole wait" test "$MS" -lt 9000
check "with its log" grep -q -- -no-such-option "$TMP/err"
wait "$BAD_PID" 2>/dev/null || true

# A display number whose server is gone by the time a client comes.
printf '#!/bin/sh\necho 1999 >&3\n' >"$TMP/gone-server"
chmod +x "$TMP/gone-server"
took start_display BAD_PID "$TMP/gone.display" "$TMP/gone.log" "$TMP/gone-server"
check "a number without a server: an error" eq "$RC" 1
check "at once here too" test "$MS" -lt 9000
check "which says so" grep -q "does not answer a client" "$TMP/err"
wait "$BAD_PID" 2>/dev/null || true

# stop_tree: the process and everything it started, grandchildren too.
bash -c 'sleep 120 & bash -c "sleep 120 & wait" & wait' &
TOP=$!
descendants() { local c; for c in $(children_of "$1"); do echo "$c"; descendants "$c"; done; }
eventually 5 eval '[ "$(descendants "$TOP" | wc -l)" -ge 3 ]' || true
TREE=$(descendants "$TOP")
check "three under the top" eq "$(wc -l <<<"$TREE")" 3
stop_tree "$TOP"
gone() { local p; for p in "$TOP" $TREE; do [ ! -d "/proc/$p" ] || return 1; done; }
check "stop_tree leaves none of it" gone

finish
