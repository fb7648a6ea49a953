#!/usr/bin/env bash
# Whether this host executes i386 code is answered by one probe, which
# install-deps, CMake and the Makefile all read; without-i386 makes any host
# answer no, so a host that executes i386 code can prove the other path too.
set -euo pipefail
: "${YT_WITHOUT_I386:?}" "${YT_SOURCE:?}"
cd "$YT_SOURCE"
PASSES=0 FAILURES=0
check() {
  local name=$1; shift
  if "$@"; then PASSES=$((PASSES + 1)); echo "ok - $name"
  else FAILURES=$((FAILURES + 1)); echo "FAIL - $name" >&2; fi
}
eq() { [ "$1" = "$2" ] || { echo "  expected [$2], got [$1]" >&2; return 1; }; }
without() { "$YT_WITHOUT_I386" "$@"; }
answer() { if "$@" scripts/host-runs-i386; then echo yes; else echo no; fi; }
cmake_answer() { "$@" cmake -P cmake/HostKind.cmake 2>&1; }
i386_packages() { "$@" scripts/install-deps --list windows | grep -E ':i386$|^gcc-multilib$' | tr '\n' ' ' || true; }

here=$(answer)
echo "# this host executes i386 code: $here"

# The launcher runs its command as it is, and every descendant is filtered.
rc=0; without sh -c 'exit 7' || rc=$?
check "the command's exit status comes back" eq "$rc" 7
check "a grandchild runs under the filter" eq \
  "$(without sh -c 'sh -c "grep ^Seccomp: /proc/self/status"' | tr -d '[:space:]')" "Seccomp:2"
rc=0; without /nonexistent/program 2>/dev/null || rc=$?
check "a missing command is 127" eq "$rc" 127

# The three readers agree, outside and inside the simulation.
check "CMake reads the same answer" eq "$(cmake_answer)" "$([ "$here" = yes ] && echo ON || echo OFF)"
check "simulated: the probe says no" eq "$(answer without)" no
check "simulated: CMake says no" eq "$(cmake_answer without)" OFF
check "simulated: no i386 package is installed" eq "$(i386_packages without)" ""
if [ "$here" = yes ]; then
  check "here: 32-bit Wine, its clock and gcc-multilib are installed" \
    eq "$(i386_packages)" "wine32:i386 libfaketime:i386 libgcc-s1:i386 gcc-multilib "
else
  check "here: no i386 package is installed" eq "$(i386_packages)" ""
  echo "# this host cannot execute i386 code: that the filter hides real i386 code is shown only on one that can"
fi

echo "$PASSES passed, $FAILURES failed"
[ "$FAILURES" -eq 0 ]
