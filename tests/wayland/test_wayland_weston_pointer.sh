# The pointer on the program's own frame on weston (nested in an Xvfb,
# input through the X server), at 1x and 2x: the boxes' hover and pressed
# looks and a press that leaves its box before the release; a move by the
# caption, and the controls' clicks after it; the cursors and resizes of
# two corners. At 1x: the main window's frame under its modal About box,
# and minimise.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/app.sh"
source "$(dirname "$0")/frame.sh"
skip() { echo "SKIP: $*"; exit 77; }
out_has x11-backend.so weston --help || skip "weston has no X11 backend"
"$WL_PY" -c 'from gi.repository import Gio' 2>/dev/null || skip "python3-gi is missing (the portal's stand-in)"
weston_cleanup() { stop_app; cleanup; stop_buses; }
trap weston_cleanup EXIT
SCALES=${*:-1 2}  # the scales to run at: the arguments

mkdir -p "$TMP/run" && chmod 700 "$TMP/run"
export XDG_RUNTIME_DIR=$TMP/run
start_bus "$TMP" || exit 1

# cursor_at X Y: "W H X Y" of what the compositor draws at the pointer
# there (logical), against the screen without it: main.png, with the
# pointer parked far away.
cursor_at() {
  local r=$((48 * s)) x0=$((($1 - 48) * s)) y0=$((($2 - 48) * s))
  wl_pointer move "$1" "$2"
  sleep 0.2
  wl_shot "$TMP/cursor.png" || return 1
  convert "$TMP/main.png" "$TMP/cursor.png" -compose difference -composite -crop "$((2 * r))x$((2 * r))+$x0+$y0" \
    +repage -separate -evaluate-sequence max -threshold 0 -trim -format '%w %h %X %Y' info: |
    tr -d + | awk -v x0="$x0" -v y0="$y0" '{ print $1, $2, $3 + x0, $4 + y0 }'
}

# Under the About box the main window's frame does nothing: its boxes, its
# caption. The box dragged clear of it first, by its own caption, to
# (230, 222), below it. Weston gives a clicked window the focus, which the
# program cannot hand back (weston has no activation protocol): either
# window is checked as it is, active or not. Then minimise.
modal_and_minimise() {
  wl_keys -M alt a -m alt
  check "$s: the About box opens" eventually 5 about_shown
  drag $((AX / s + 100)) $((AY / s + 10)) $((230 - AX / s)) $((222 - AY / s))
  park
  about_at() { about_shown && eq "$AW $AH $AX $AY" "$((408 * s)) $((290 * s)) $((230 * s)) $((222 * s))"; }
  check "$s: its caption drags it" eventually 3 about_at
  check "$s: the main window's bar inactive" eq "$(colours_at "$TMP/about.png" $((MX + 8 * s)) $((MY + 8 * s)))" \
    "${BAR_INACTIVE[light]}"
  main_intact() { wl_shot "$TMP/modal.png" && intact "$TMP/modal.png" "$MW" "$MH" "$MX" "$MY" 4 23; }
  about_intact() { wl_shot "$TMP/modal.png" && intact "$TMP/modal.png" $((408 * s)) $((290 * s)) $((230 * s)) $((222 * s)) 3 22; }
  read -r cx cy <<<"$(box_centre close $w)"
  read -r mx my <<<"$(box_centre minimise $w)"
  at_main "$cx" "$cy"
  wl_pointer click
  sleep 0.4
  check "$s: a click on its close box: still running" alive
  at_main "$mx" "$my"
  wl_pointer click
  park
  sleep 0.4
  check "$s: a click on its minimise box: still shown" main_intact
  cp "$TMP/modal.png" "$ARTIFACTS/$TEST_NAME-modal-$s.png"
  echo "# $s: after those clicks the main window's bar is $(colours_at "$TMP/modal.png" $((MX + 8 * s)) $((MY + 8 * s)))"
  check "$s: the About box still up, where it was" about_intact
  drag $((MX / s + 60)) $((MY / s + 12)) 100 100
  park
  sleep 0.3
  check "$s: a drag on its caption leaves it where it is" main_intact
  # OK, at (200, 244) in the box's client area.
  about_gone() { main_is "$MW $MH $MX $MY" && not extent "$TMP/main.png" "${BAR_INACTIVE[light]}"; }
  wl_pointer move $((230 + 3 + 200)) $((222 + 22 + 244))
  wl_pointer click
  park
  check "$s: OK closes the box, the main window active again" eventually 2 about_gone
  if ! about_gone; then
    wl_pointer move $((230 + 3 + 200)) $((222 + 22 + 244))
    wl_pointer click
    park
    eventually 2 about_gone || true
  fi

  # Minimise: gone from the screen, the program running.
  at_main "$mx" "$my"
  wl_pointer click
  park
  gone() { wl_shot "$TMP/min.png" && not extent "$TMP/min.png" "${FACE[light]}"; }
  check "$s: a click on minimise takes the window off the screen" eventually 3 gone
  check "$s: and the program runs on" alive
}

for s in ${SCALES}; do
  frame_up weston "$s" light
  w=262 h=142  # the whole main window, logical
  bar=${BAR[light]}

  # The boxes: a hover look, a pressed look, and back to the bar's colour
  # once the pointer leaves. A press that leaves the box before its
  # release does nothing.
  read -r cx cy <<<"$(box_centre close $w)"
  read -r mx my <<<"$(box_centre minimise $w)"
  look() { wl_shot "$TMP/look.png" && box_look "$TMP/look.png" "$MX" "$MY" "$w" "$1"; }
  looks() { [ "$(look "$1")" = "$2" ]; }
  at_main "$mx" "$my"
  check "$s: minimise under the pointer: its hover look" eventually 3 not looks minimise "$bar"
  check "$s: close beside it: not" looks close "$bar"
  at_main "$cx" "$cy"
  eventually 3 not looks close "$bar" || true
  hover=$(look close)
  cp "$TMP/look.png" "$ARTIFACTS/$TEST_NAME-hover-$s.png"
  check "$s: close under the pointer: its hover look" ne "$hover" "$bar"
  check "$s: minimise then back to the bar" looks minimise "$bar"
  wl_pointer down
  eventually 3 not looks close "$hover" || true
  pressed=$(look close)
  cp "$TMP/look.png" "$ARTIFACTS/$TEST_NAME-pressed-$s.png"
  check "$s: pressed: a look of its own" test "$pressed" != "$hover" -a "$pressed" != "$bar"
  at_main 100 80
  wl_pointer up
  sleep 0.3
  check "$s: released off the box, close does nothing" alive
  check "$s: and the box shows the bar again" eventually 3 looks close "$bar"

  # A drag on the caption moves the window by as much, to (40, 40); the
  # compositor takes the drag's release, and the next click still
  # reaches the controls: About, at (170, 90) in the client area.
  drag $((MX / s + 60)) $((MY / s + 12)) $((40 - MX / s)) $((40 - MY / s))
  park
  check "$s: a drag on the caption moves the window by as much" eventually 3 main_is \
    "$MW $MH $((40 * s)) $((40 * s))"
  cp "$TMP/main.png" "$ARTIFACTS/$TEST_NAME-moved-$s.png"
  at_main $((4 + 170)) $((23 + 90))
  wl_pointer click
  park
  check "$s: after the move, a click on About opens the box" eventually 2 about_shown
  if ! about_shown; then
    # The click lost: a second one, for the rest to go on.
    at_main $((4 + 170)) $((23 + 90))
    wl_pointer click
    park
    eventually 2 about_shown || true
  fi
  # Enter on the box closes it; on the main window it would press Exit.
  if about_shown; then
    wl_keys -k Return
    eventually 3 main_is "$MW $MH $MX $MY" || true
  fi

  # The corners: their cursors (the footprint of what the compositor draws
  # at the pointer: the arrow's lies right of and below its tip, a bottom
  # right corner's up and left of it), and a drag that resizes the window
  # by as much.
  main_is "$MW $MH $MX $MY" || true
  read -r fw fh fx fy <<<"$(cursor_at $((40 + 100)) $((40 + 80)))"
  check "$s: over the client, the arrow: right of and below the pointer" test \
    "$fx" -ge $(((140 - 2) * s)) -a "$fy" -ge $(((120 - 2) * s))
  read -r fw fh fx fy <<<"$(cursor_at $((40 + w - 1)) $((40 + h - 1)))"
  cp "$TMP/cursor.png" "$ARTIFACTS/$TEST_NAME-corner-cursor-$s.png"
  # (The theme's corner cursor reaches a few pixels past its hot spot: its
  # middle is what lies up and left.)
  check "$s: on the bottom right corner, its cursor: up and left of the pointer" test \
    $((2 * fx + fw)) -lt $((2 * (40 + w - 1) * s)) -a $((2 * fy + fh)) -lt $((2 * (40 + h - 1) * s))
  drag $((40 + w - 1)) $((40 + h - 1)) 60 40
  park
  check "$s: the bottom right corner dragged by (60, 40): it grows by as much" eventually 3 main_is \
    "$((322 * s)) $((182 * s)) $((40 * s)) $((40 * s))"
  check "$s: its client painted to the new corner" eq \
    "$(client_in "$TMP/main.png" "$MW" "$MH" "$MX" "$MY" light)" "$((314 * s)) $((155 * s)) $((4 * s)) $((23 * s))"
  drag 40 40 -30 -20
  park
  check "$s: the top left corner dragged by (-30, -20): larger, and moved" eventually 3 main_is \
    "$((352 * s)) $((202 * s)) $((10 * s)) $((20 * s))"
  cp "$TMP/main.png" "$ARTIFACTS/$TEST_NAME-resized-$s.png"
  w=352 h=202

  if [ "$s" = 1 ]; then modal_and_minimise; fi
  check "$s: nothing on stderr" eq "$(cat "$TMP/app.err")" ""
  frame_down
done

finish
