#!/usr/bin/env bash
# check_compose.sh CMAKE BUILD WORK APP_ID: the tree that `cmake --install
# --strip` leaves in a scratch prefix is one that appstreamcli compose makes
# a catalogue entry of, with the icons a software centre shows.
set -euo pipefail
cmake=$1 build=$2 work=$3 id=$4
if ! command -v appstreamcli >/dev/null || ! appstreamcli compose --help >/dev/null 2>&1; then
  echo "appstreamcli compose is not installed (Debian: appstream-compose): skipped"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
"$cmake" --install "$build" --strip --prefix "$work/root/usr" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
status=0
appstreamcli compose --no-net --no-color --origin=yeartally --prefix=/usr --result-root="$work/out" \
  "$work/root" >"$work/compose.log" 2>&1 || status=$?
cat "$work/compose.log"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$status" -eq 0 ] || fail "appstreamcli compose ended with status $status"
catalogue=$(find "$work/out" -name 'yeartally.xml.gz' | head -n1)
[ -n "$catalogue" ] || fail "no catalogue written"
zcat "$catalogue" | grep -q "<id>$id</id>" || fail "the catalogue lacks $id"
# The sizes a software centre shows, cached from the installed icons.
for size in 64x64 128x128; do
  find "$work/out" -path "*icons*$size*" -name '*.png' | grep -q . || fail "no $size icon in the catalogue's icons"
done
! grep -qi 'icon-not-found\|error' "$work/compose.log" || fail "compose reported a problem"
echo "ok - $id composes, with its 64x64 and 128x128 icons"
