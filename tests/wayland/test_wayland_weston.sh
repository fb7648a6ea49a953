# The program on weston, which draws no frames: the program draws its own,
# read from screenshots of weston nested in an Xvfb (input through the X
# server). At 1x and 2x, light and dark: the sizes with and without the
# frame, the caption's title and boxes (the main window's minimise and
# close, the About box's none), its colours active and inactive, and the
# close box; in the light, the caption's double and right clicks, and the
# size back after weston's maximise (Super+Shift+M) and restore.
# The pointer's other work on the frame: test_wayland_weston_pointer.sh.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/app.sh"
source "$(dirname "$0")/frame.sh"
skip() { echo "SKIP: $*"; exit 77; }
out_has x11-backend.so weston --help || skip "weston has no X11 backend"
"$WL_PY" -c 'from gi.repository import Gio' 2>/dev/null || skip "python3-gi is missing (the portal's stand-in)"
weston_cleanup() { stop_app; cleanup; stop_buses; }
trap weston_cleanup EXIT
SCALES=${*:-1 2}  # the scales to run at: the arguments

# One session bus for every weston, the portal's stand-in on it.
mkdir -p "$TMP/run" && chmod 700 "$TMP/run"
export XDG_RUNTIME_DIR=$TMP/run
start_bus "$TMP" || exit 1

# A double click on the caption does nothing (the window cannot be
# maximised), nor a right click, whatever weston makes of the window menu
# asked for. Maximised by weston, the window covers the output (no desktop
# left); restored, it has the size it had, not the output's.
caption_clicks_and_maximise() {
  local start="$MW $MH $MX $MY"
  at_main 60 12
  wl_pointer click
  wl_pointer click
  park
  sleep 0.3
  check "$tag: a double click on the caption: same size, same place" main_is "$start"
  at_main 60 12
  wl_pointer click right
  sleep 0.3
  wl_shot "$TMP/menu.png"
  cp "$TMP/menu.png" "$ARTIFACTS/$TEST_NAME-right-click-$S.png"
  check "$tag: a right click on the caption: still running" alive
  wl_keys -k Escape
  park
  check "$tag: and the window as it was" eventually 3 main_is "$start"

  wl_keys -M logo -M shift -k m -m shift -m logo
  maximised() { wl_shot "$TMP/max.png" && not extent "$TMP/max.png" 202020; }
  check "$tag: Super+Shift+M maximises it" eventually 5 maximised
  cp "$TMP/max.png" "$ARTIFACTS/$TEST_NAME-maximised-$S.png"
  wl_keys -M logo -M shift -k m -m shift -m logo
  check "$tag: and again restores it: 262 x 142, where it was" eventually 5 main_is "$start"
  cp "$TMP/main.png" "$ARTIFACTS/$TEST_NAME-restored-$S.png"
  check "$tag: its client 254 x 115 again" eq \
    "$(client_in "$TMP/main.png" "$MW" "$MH" "$MX" "$MY" light)" "$((254 * S)) $((115 * S)) $((4 * S)) $((23 * S))"
}

# One weston a scale, the program started in each scheme in turn.
for s in ${SCALES}; do
  frame_start weston "$s"
  for scheme in light dark; do
    tag="$s/$scheme"
    frame_app "$scheme"
    cp "$TMP/main.png" "$ARTIFACTS/$TEST_NAME-main-$s-$scheme.png"
    check "$tag: the whole main window, 262 x 142 logical" eq "$MW $MH" "$((262 * s)) $((142 * s))"
    check "$tag: its client area 254 x 115, at (4, 23) in it" eq \
      "$(client_in "$TMP/main.png" "$MW" "$MH" "$MX" "$MY" "$scheme")" "$((254 * s)) $((115 * s)) $((4 * s)) $((23 * s))"
    check "$tag: its caption: the title centred, then minimise and close" eq \
      "$(caption "$TMP/main.png" "$MW" "$MH" "$MX" "$MY" "$scheme")" "title box box"
    check "$tag: the title in the scheme's colour" near \
      "$(ink "$TMP/main.png" $((MX + MW / 2 - 40 * s)) $((MY + 5 * s)) $((80 * s)) $((16 * s)) "${BAR[$scheme]}")" \
      "${TITLE_INK[$scheme]}" 40
    check "$tag: the close box's glyph too" near \
      "$(ink "$TMP/main.png" $((MX + MW - 22 * s)) $((MY + 5 * s)) $((17 * s)) $((17 * s)) "${BAR[$scheme]}")" \
      "${TITLE_INK[$scheme]}" 40

    wl_keys -M alt a -m alt
    AW="" AH="" AX="" AY=""
    eventually 5 about_shown || true
    cp "$TMP/about.png" "$ARTIFACTS/$TEST_NAME-about-$s-$scheme.png"
    check "$tag: Alt+A: the whole About box, 408 x 290 logical" eq "$AW $AH" "$((408 * s)) $((290 * s))"
    check "$tag: its client area 402 x 265, at (3, 22) in it" eq \
      "$(client_in "$TMP/about.png" "$AW" "$AH" "$AX" "$AY" "$scheme")" "$((402 * s)) $((265 * s)) $((3 * s)) $((22 * s))"
    check "$tag: its caption: the title centred, and no box" eq \
      "$(caption "$TMP/about.png" "$AW" "$AH" "$AX" "$AY" "$scheme")" "title"
    check "$tag: the main window's bar turns inactive" extent "$TMP/about.png" "${BAR_INACTIVE[$scheme]}"
    wl_keys -k Return
    check "$tag: Enter closes the box, and the main window's bar is active again" eventually 3 main_is "$MW $MH $MX $MY"
    [ "$scheme" = dark ] || caption_clicks_and_maximise
    read -r cx cy <<<"$(box_centre close 262)"
    at_main "$cx" "$cy"
    wl_pointer click
    wait_exit
    check "$tag: a click on close ends the program with 0" eq "$EXIT_STATUS" 0
    check "$tag: nothing on stderr" eq "$(cat "$TMP/app.err")" ""
  done
  frame_down
done

finish
