#!/usr/bin/env bash
# What launchers and docks see. Started by a launcher with a startup id, the
# program ties its main window to the launch (_NET_STARTUP_ID before
# mapping) and ends the launch feedback once, after the window is shown; its
# windows carry the icon at every size the build has.
source "$(dirname "$0")/lib.sh"
unset DESKTOP_STARTUP_ID
start_x 1024x768x24
start_watch

# The message names the id with a backslash before each space, quote and
# backslash, as launchers read it.
while IFS='|' read -r name id quoted; do
  : >"$TMP/watch.log"
  DESKTOP_STARTUP_ID=$id start_app "2027-01-05 12:00:00"
  W=$(wait_window '^Yeartally$') || { echo "$name: no main window" >&2; exit 1; }
  check "$name: the feedback ends" wait_line '^startup remove: ' 5
  check "$name: the remove message names the id" \
    eq "$(grep '^startup ' "$TMP/watch.log")" "startup remove: ID=$quoted"
  map=$(grep -n "^map $(printf '0x%x' "$W") " "$TMP/watch.log" || echo "0:none")
  first=$(grep -n '^startup ' "$TMP/watch.log" | head -n1 | cut -d: -f1)
  check "$name: the id is on the main window before it is mapped" \
    eq "$(sed -n 's/.* startup_id=//p' <<<"$map")" "$id"
  check "$name: the window is shown before the feedback ends" \
    test "${map%%:*}" -gt 0 -a "${map%%:*}" -lt "${first:-0}"
  key alt+a
  A=$(wait_window '^About Yeartally v 1.0$' 5) || true
  check "$name: the About box ends nothing more" eq "$(grep -c '^startup ' "$TMP/watch.log")" 1
  key Return
  wait_no_window_id "$A"
  key alt+x
  wait_exit 5
  check "$name: Exit ends with status 0" eq "$EXIT_STATUS" 0
done <<'CASES'
plain|yt-launcher-1234_TIME42|yt-launcher-1234_TIME42
escaped|odd "id" with\ space|odd\ \"id\"\ with\\\ space
CASES

# The icon: every size of the build's NETWMICON, or MAINICON's one size in a
# build without it. It follows a window's first painting, so it is waited for.
icon_sizes() { xprop -id "$1" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr -dc '0-9 x\n' | awk '{print $1}' | tr '\n' ' ' | sed 's/ $//'; }
icon_ok() {
  local got; got=$(icon_sizes "$1")
  [ "$got" = "16 24 32 48 64 128" ] || [ "$got" = 32 ] || { echo "  icon sizes: [$got]" >&2; return 1; }
}

# No launcher, no message and no property.
: >"$TMP/watch.log"
start_app "2027-01-05 12:00:00"
W=$(wait_window '^Yeartally$')
check "the main window's icon: 16 to 128, or MAINICON's 32" eventually 2 icon_ok "$W"
key alt+a
A=$(wait_window '^About Yeartally v 1.0$' 5) || true
same_sizes() { eq "$(icon_sizes "$1")" "$(icon_sizes "$2")"; }
check "the About box's icon: the same" eventually 2 same_sizes "$A" "$W"
key Return
check "no id: no startup message" eq "$(grep -c '^startup ' "$TMP/watch.log")" 0
check "no id: no _NET_STARTUP_ID" bash -c "! xprop -id $W _NET_STARTUP_ID | grep -q ' = '"
key alt+x
wait_exit 5
check "no id: Exit ends with status 0" eq "$EXIT_STATUS" 0

finish
