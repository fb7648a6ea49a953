#!/usr/bin/env bash
# Conditions a desktop program meets in the wild, each in its own X server:
# no window manager, a dense screen, a tiny screen, the server going away.
source "$(dirname "$0")/lib.sh"

restart_x() {  # restart_x SIZE [no-wm]
  stop_app
  local p
  for p in "$WM_PID" "$XVFB_PID"; do [ -n "$p" ] && { kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; }; done
  WM_PID="" XVFB_PID=""
  YT_NO_WM=${2:-0} start_x "$1"
}

# --- No window manager: no frame, geometry from the description, About still modal.
# The one that ran before left its marker, naming a window that is gone.
restart_x 1024x768x24 1
"$YT_XWATCH" dead-wm
start_app "2027-01-05 12:00:00"
M=$(wait_window '^Yeartally$') || { echo "no main window without a window manager" >&2; cat "$TMP/app.err" >&2; exit 1; }
check "no WM: outer is the client, 262 x 142, centred" eq "$(outer_geometry "$M")" "381 313 262 142"
xdotool mousemove 512 384   # without a window manager the keyboard follows the pointer
key alt+a
A=$(wait_window '^About Yeartally v 1.0$' 5) || true
check "no WM: About opens" test -n "$A"
check "no WM: About is 402 x 265, centred" eq "$(outer_geometry "$A")" "311 251 402 265"
click_at "$M" 60 92   # Exit, outside the box
sleep 0.3
check "no WM: Exit cannot be reached under the box" alive
key Return
check "no WM: Enter closes About" wait_no_window '^About Yeartally v 1.0$' 5

# Frame extents any client may write: absurd ones are no frame, and a sane
# one later still counts.
client_geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'; }
for extents in 5000,4,4,4 4294967295,4294967295,4294967295,4294967295; do
  xprop -id "$M" -f _NET_FRAME_EXTENTS 32c -set _NET_FRAME_EXTENTS "$extents"
  xprop -id "$M" _NET_FRAME_EXTENTS >/dev/null  # a round trip: the program has had the change
  sleep 0.3
  check "no WM: extents $extents are ignored" eq "$(client_geometry "$M")" "381 313 262 142"
done
key alt+a
A=$(wait_window '^About Yeartally v 1.0$' 5) || true
check "no WM: About still opens centred" eq "$(outer_geometry "$A")" "311 251 402 265"
key Return
wait_no_window '^About Yeartally v 1.0$' 5 || true
xprop -id "$M" -f _NET_FRAME_EXTENTS 32c -set _NET_FRAME_EXTENTS 4,4,20,4
check "no WM: later sane extents place the window inside them" \
  eventually 3 eq "$(client_geometry "$M")" "385 333 254 118"

# Drag-and-drop offers are no business of the program's: a 16 MB type list
# is never read (resident size stays), bogus sources are never answered.
rss() { awk '/^VmRSS/ {print $2}' "/proc/$APP_PID/status"; }
before=$(rss)
"$YT_XWATCH" drag "$M" 16
xprop -id "$M" WM_NAME >/dev/null
after=$(rss)
echo "# resident size around a drag offer with 16 MB of types: $before kB, then $after kB"
check "no WM: a drag offer leaves the resident size within 1 MB" test "$((after - before))" -lt 1024
check "no WM: and no X errors, from the offer or the dead manager's marker" not grep -q "X error" "$TMP/app.err"
check "no WM: nor an XdndAware property" not eval 'xprop -id "$M" | grep -q XdndAware'
key alt+x
wait_exit 5
check "no WM: Alt+X ends with status 0" eq "$EXIT_STATUS" 0

# --- A 192-dpi screen: text and window twice as large, in proportion to the
# text height the screen's font really has.
restart_x 1280x1024x24
echo "Xft.dpi: 192" | xrdb -merge
start_app "2027-01-05 12:00:00"
M=$(wait_window '^Yeartally$')
read -r _ _ w h < <(outer_geometry "$M")
check "192 dpi: the window is about twice as large ($w x $h)" \
  bash -c "[ $w -ge $((262 * 18 / 10)) ] && [ $w -le $((262 * 21 / 10)) ] && [ $h -ge $((142 * 18 / 10)) ]"
key alt+a
A=$(wait_window '^About Yeartally v 1.0$' 5)
read -r cw ch < <(client_size "$A")
check "192 dpi: the About box too ($cw x $ch)" \
  bash -c "[ $cw -ge $((402 * 18 / 10)) ] && [ $cw -le $((402 * 21 / 10)) ] && [ $ch -ge $((265 * 18 / 10)) ]"
shot about-192dpi
key Return
key alt+x
wait_exit 5
check "192 dpi: Exit ends with status 0" eq "$EXIT_STATUS" 0

# --- A screen smaller than the window: kept on screen from its top-left.
restart_x 200x100x24
start_app "2027-01-05 12:00:00"
M=$(wait_window '^Yeartally$')
check "tiny screen: the frame's top-left is on screen" eq "$(outer_geometry "$M" | cut -d' ' -f1-2)" "0 0"
key alt+a
A=$(wait_window '^About Yeartally v 1.0$' 5)
check "tiny screen: so is the About box's" eq "$(outer_geometry "$A" | cut -d' ' -f1-2)" "0 0"
key Return
key alt+x
wait_exit 5
check "tiny screen: Exit ends with status 0" eq "$EXIT_STATUS" 0

# --- The X server goes away while the window is shown.
restart_x 1024x768x24
start_app "2027-01-05 12:00:00"
wait_window '^Yeartally$' >/dev/null
kill "$WM_PID" "$XVFB_PID"
wait "$WM_PID" "$XVFB_PID" 2>/dev/null || true
WM_PID="" XVFB_PID=""
wait_exit 5
check "server gone: the program ends promptly, with status 1" eq "$EXIT_STATUS" 1
check "server gone: one clear line on stderr" \
  eq "$(cat "$TMP/app.err")" "yeartally: lost the connection to display \"$DISPLAY\""

finish
