# The program on GNOME's mutter (nested in an Xvfb, input through it),
# which draws no frames: the program draws its own. At 1x in the light and
# 2x in the dark: the sizes with and without the frame, the caption's title
# and boxes (the main window's minimise and close, the About box's none).
# The About box, marked modal, is attached by mutter centred over the main
# window; while it is up the main window's close and minimise boxes do
# nothing, and a click on the main window leaves the box up and on top. A
# move by the caption, a resize by a corner, a right click on the caption;
# the close box ends the program, minimise takes the window away.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/app.sh"
source "$(dirname "$0")/frame.sh"
skip() { echo "SKIP: $*"; exit 77; }
command -v mutter >/dev/null || skip "mutter is not installed"
"$WL_PY" -c 'from gi.repository import Gio' 2>/dev/null || skip "python3-gi is missing (the portal's stand-in)"
SCALES=${*:-1 2}  # the parts to run, by scale: the arguments

# looks TAG: the main window's and then the About box's sizes and captions,
# the box opened with Alt+A and left up: AW AH AX AY.
looks() {
  local s=$S
  cp "$TMP/main.png" "$ARTIFACTS/$TEST_NAME-main-$s-$SCHEME.png"
  check "$1: the whole main window, 262 x 142 logical" eq "$MW $MH" "$((262 * s)) $((142 * s))"
  check "$1: its client area 254 x 115, at (4, 23) in it" eq \
    "$(client_in "$TMP/main.png" "$MW" "$MH" "$MX" "$MY" "$SCHEME")" "$((MW - 8 * s)) $((MH - 27 * s)) $((4 * s)) $((23 * s))"
  check "$1: its caption: the title centred, then minimise and close" eq \
    "$(caption "$TMP/main.png" "$MW" "$MH" "$MX" "$MY" "$SCHEME")" "title box box"
  check "$1: the title in the scheme's colour" near \
    "$(ink "$TMP/main.png" $((MX + MW / 2 - 40 * s)) $((MY + 5 * s)) $((80 * s)) $((16 * s)) "${BAR[$SCHEME]}")" \
    "${TITLE_INK[$SCHEME]}" 40
}
about_looks() {
  local s=$S
  wl_keys -M alt a -m alt
  AW="" AH="" AX="" AY=""
  check "$1: Alt+A: the About box" eventually 5 about_shown
  cp "$TMP/about.png" "$ARTIFACTS/$TEST_NAME-about-$s-$SCHEME.png"
  check "$1: the whole About box, 408 x 290 logical" eq "$AW $AH" "$((408 * s)) $((290 * s))"
  check "$1: its client area 402 x 265, at (3, 22) in it" eq \
    "$(client_in "$TMP/about.png" "$AW" "$AH" "$AX" "$AY" "$SCHEME")" "$((402 * s)) $((265 * s)) $((3 * s)) $((22 * s))"
  check "$1: its caption: the title centred, and no box" eq \
    "$(caption "$TMP/about.png" "$AW" "$AH" "$AX" "$AY" "$SCHEME")" "title"
  # Attached: centred across the main window, over its caption.
  echo "# $1: main window at $MX,$MY ${MW}x$MH, About box at $AX,$AY ${AW}x$AH"
  check "$1: centred across the main window" eq "$((AX + AW / 2))" "$((MX + MW / 2))"
  check "$1: its top no lower than the main window's caption" test "$AY" -le $((MY + 23 * s))
}

# ------------------------------------------------------- 1x, light
one_x() {
  frame_up mutter 1 light
  looks "1/light"

  # The right click on the caption asks for the window menu (which mutter
  # without a shell has none of): nothing else happens.
  start="$MW $MH $MX $MY"
  at_main 60 12
  wl_pointer click right
  sleep 0.3
  wl_shot "$TMP/menu.png"
  cp "$TMP/menu.png" "$ARTIFACTS/$TEST_NAME-right-click.png"
  wl_keys -k Escape
  park
  check "a right click on the caption: the window as it was" eventually 3 main_is "$start"
  check "and still running" alive

  # A drag on the caption moves it by as much, to (300, 300); the drag's
  # release is the compositor's, and the next click reaches the controls:
  # About, at (170, 90) in the client area.
  drag $((MX + 60)) $((MY + 12)) $((300 - MX)) $((300 - MY))
  park
  check "a drag on the caption moves the window by as much" eventually 3 main_is "262 142 300 300"
  cp "$TMP/main.png" "$ARTIFACTS/$TEST_NAME-moved.png"
  at_main $((4 + 170)) $((23 + 90))
  wl_pointer click
  park
  AW=""
  check "after the move, a click on About opens the box" eventually 2 about_shown
  if about_shown; then
    wl_keys -k Return
    eventually 3 main_is "262 142 300 300" || true
  fi
  # A drag on the bottom right corner resizes it by as much: wide enough for
  # its boxes to show beside the About box.
  drag $((300 + 261)) $((300 + 141)) 300 60
  park
  check "a drag on the bottom right corner resizes it by as much" eventually 3 main_is "562 202 300 300"
  check "its client painted to the new corner" eq \
    "$(client_in "$TMP/main.png" "$MW" "$MH" "$MX" "$MY" light)" "554 175 4 23"
  cp "$TMP/main.png" "$ARTIFACTS/$TEST_NAME-resized.png"

  about_looks "1/light"
  check "the main window's bar inactive" eq "$(colours_at "$TMP/about.png" $((MX + MW - 50)) $((MY + 8)))" \
    "${BAR_INACTIVE[light]}"
  # The modal rules. The box as it is now: where it is, its bar active.
  about_up() { about_shown && eq "$AW $AH $AX $AY" "$about"; }
  about="$AW $AH $AX $AY"
  read -r cx cy <<<"$(box_centre close 562)"
  read -r mx my <<<"$(box_centre minimise 562)"
  at_main "$cx" "$cy"
  wl_pointer click
  park
  sleep 0.5
  check "the main window's close box under the About box: still running" alive
  check "and the About box up, on top" about_up
  at_main "$mx" "$my"
  wl_pointer click
  park
  sleep 0.5
  check "its minimise box: the About box up, on top" about_up
  check "and the main window still there" eq "$(colours_at "$TMP/about.png" $((MX + MW - 50)) $((MY + 8)))" \
    "${BAR_INACTIVE[light]}"
  # Its client area, right of the box.
  at_main $((MW - 20)) 100
  wl_pointer click
  park
  sleep 0.5
  check "a click on the main window's client area: the About box up, on top" eventually 3 about_up
  cp "$TMP/about.png" "$ARTIFACTS/$TEST_NAME-modal.png"
  wl_keys -k Return
  check "Enter closes it, the main window active again" eventually 3 main_is "562 202 300 300"
  at_main "$cx" "$cy"
  wl_pointer click
  wait_exit
  check "the close box ends the program with 0" eq "$EXIT_STATUS" 0
  check "nothing on stderr" eq "$(cat "$TMP/app.err")" ""
  frame_down
}

# ------------------------------------------------------- 2x, dark
two_x() {
  frame_up mutter 2 dark
  looks "2/dark"
  # Room for the About box around it: mutter keeps a box on the screen.
  # (Mutter may place it at half a logical pixel: the drag is by whole ones.)
  dx=$((180 - MX / 2)) dy=$((150 - MY / 2))
  drag $((MX / 2 + 60)) $((MY / 2 + 12)) "$dx" "$dy"
  park
  check "2/dark: a drag on the caption moves the window by as much" eventually 3 main_is \
    "524 284 $((MX + 2 * dx)) $((MY + 2 * dy))"
  about_looks "2/dark"
  wl_keys -k Return
  check "2/dark: Enter closes the box" eventually 3 main_is "$MW $MH $MX $MY"
  read -r mx my <<<"$(box_centre minimise 262)"
  at_main "$mx" "$my"
  wl_pointer click
  park
  gone() { wl_shot "$TMP/min.png" && not extent "$TMP/min.png" "${FACE[dark]}"; }
  check "2/dark: a click on minimise takes the window off the screen" eventually 3 gone
  check "2/dark: and the program runs on" alive
  check "2/dark: nothing on stderr" eq "$(cat "$TMP/app.err")" ""
  frame_down
}

for s in ${SCALES}; do
  case $s in 1) one_x ;; 2) two_x ;; esac
done
finish
