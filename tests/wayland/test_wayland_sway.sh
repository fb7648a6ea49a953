# The program on sway, natively, at scale 1 and 2: no X11 anywhere, its
# title, app_id and size, crisp drawing at 200 %, its date texts, keys and
# clicks, the modal About box, and how it ends: Alt+X, the close request,
# and the compositor going away.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/app.sh"
REF=$(dirname "$0")/reference

DATE="2024-02-29 12:00:00"  # day 60 of a leap year

# The main window floats at the size it asks for; sway tiles others.
float_app() { swaymsg "for_window [app_id=\"$APP_ID\"] floating enable" >/dev/null; }

run_at_scale() {
  local s=$1 x y w h shot=$TMP/main-$1.png
  start_sway SWAY "$s"
  float_app
  start_app "$DATE"
  eventually 5 has_window "$MAIN_TITLE" || true
  check "scale $s: the main window is there" has_window "$MAIN_TITLE"

  check "scale $s: no DISPLAY at all" bash -c "! tr '\0' '\n' </proc/$APP_PID/environ | grep -q '^DISPLAY='"
  check "scale $s: its one connection is the compositor's socket" eq "$(peer_sockets)" "$WAYLAND_DISPLAY"
  check "scale $s: app_id and title" eq "$(window_field "$MAIN_TITLE" app_id)" "$APP_ID"
  x=$(window_field "$MAIN_TITLE" x) y=$(window_field "$MAIN_TITLE" y)
  w=$(window_field "$MAIN_TITLE" width) h=$(window_field "$MAIN_TITLE" height)
  # The client area, 254 x 115 as designed: the text is 13 pixels high at
  # every scale, and sway's frame is around it.
  check "scale $s: content 254 x 115 logical pixels" eq "$w $h" "254 115"

  if [ "$s" = 1 ]; then
    # Idle means asleep in poll, and no time spent.
    local before after
    sleep 0.5
    before=$(awk '{print $14 + $15}' "/proc/$APP_PID/stat")
    sleep 1
    after=$(awk '{print $14 + $15}' "/proc/$APP_PID/stat")
    check "idle: no processor time over a second" eq "$after" "$before"
    # poll (7) on two descriptors, the display's and the wake-up's, with no
    # time-out.
    check "idle: asleep in poll with no time-out" grep -Eq '^7 0x[0-9a-f]+ 0x2 0xf+ ' "/proc/$APP_PID/syscall"
  fi
  wl_shot "$shot"
  convert "$shot" -crop "$((w * s))x$((h * s))+$((x * s))+$((y * s))" +repage "$TMP/client-$s.png"
  # The labels: both texts, today's date and its day number.
  crop "$TMP/client-$s.png" 0 0 $((254 * s)) $((72 * s)) "$TMP/labels-$s.png"
  # What they look like now, for review when the reference is to change.
  cp "$TMP/labels-$s.png" "$ARTIFACTS/$TEST_NAME-labels-$s.png"
  check "scale $s: the date texts as they should read" \
    eq "$(pixels_differing "$TMP/labels-$s.png" "$REF/labels-$s.png")" 0

  if [ "$s" = 2 ]; then
    # The Exit button's top edge at (48, 80): each one-pixel line of its
    # frame and bevel is two device rows of one colour, not smoothed.
    local rows
    rows=$(convert "$TMP/client-2.png" -crop "100x4+$((60 * 2))+$((80 * 2))" +repage -unique-colors txt:- |
      sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p' | sort -u | tr '\n' ' ')
    check "scale 2: the bevel lines are whole device pixels of the scheme's colours" \
      eq "$rows" "000000 FFFFFF "
    check "scale 2: row by row, each line two pixels high" eq \
      "$(for r in 0 1 2 3; do convert "$TMP/client-2.png" -crop "100x1+120+$((160 + r))" +repage \
         -format '%#' info:; echo; done | uniq | wc -l)" 2
    # Text drawn for the density, not the scale-1 text blown up.
    convert "$TMP/labels-1.png" -filter point -resize 200% "$TMP/blown-up.png"
    check "scale 2: text drawn at device resolution" \
      test "$(pixels_differing "$TMP/labels-2.png" "$TMP/blown-up.png")" -gt 500
  fi

  # The keyboard. Tab takes the focus from Exit to About, Space presses it.
  wl_keys -k Escape
  sleep 0.3
  check "scale $s: Escape presses nothing" no_window "$ABOUT_TITLE"
  wl_keys -k Tab -k space
  eventually 3 has_window "$ABOUT_TITLE" || true
  check "scale $s: Tab, then Space on About opens the About box" has_window "$ABOUT_TITLE"
  check "scale $s: the About box floats at its fixed size" eq \
    "$(window_field "$ABOUT_TITLE" floating) $(window_field "$ABOUT_TITLE" width)x$(window_field "$ABOUT_TITLE" height)" \
    "yes 402x265"
  wl_keys -k Escape
  sleep 0.3
  check "scale $s: Escape leaves the About box open" has_window "$ABOUT_TITLE"
  wl_keys -k Return
  eventually 3 no_window "$ABOUT_TITLE" || true
  check "scale $s: Enter presses OK, the default button" no_window "$ABOUT_TITLE"
  wl_keys -M alt a -m alt
  eventually 3 has_window "$ABOUT_TITLE" || true
  check "scale $s: Alt+A opens it" has_window "$ABOUT_TITLE"

  # While it is up the main window takes no click: moved aside, the main
  # window's Exit is clicked, and nothing happens.
  swaymsg "[title=\"^About\"] move position 0 0" >/dev/null
  sleep 0.2
  if [ "$s" = 2 ]; then
    # The picture at 200 %: the denser resource drawn 1:1, not the 100 %
    # picture blown up. Image1 sits at (44, 0) in the box, at its own size.
    ax=$(window_field "$ABOUT_TITLE" x) ay=$(window_field "$ABOUT_TITLE" y)
    wl_shot "$TMP/about-2.png"
    convert "$TMP/about-2.png" -crop "612x284+$(((ax + 44) * 2))+$((ay * 2))" +repage "$TMP/picture-2.png"
    convert "$(dirname "$0")/../../app/about.bmp" -filter point -resize 200% "$TMP/picture-blown-up.png"
    mae() { { compare -metric MAE "$1" "$2" null: 2>&1 || true; } | cut -d' ' -f1 | cut -d. -f1; }
    dense=$(mae "$TMP/picture-2.png" "$(dirname "$YT_APP")/resources/about-200.bmp")
    blown=$(mae "$TMP/picture-2.png" "$TMP/picture-blown-up.png")
    echo "# the picture at 200 %: MAE $dense against the 200 % drawing, $blown against the blow-up"
    check "scale 2: the About picture is the 200 % drawing, not the 100 % one blown up" \
      test "$dense" -lt 50 -a "$blown" -gt $((dense * 4 + 200))
  fi
  wl_pointer move $((x + 60)) $((y + 90))
  wl_pointer click
  sleep 0.3
  check "scale $s: the main window takes no click while the box is up" alive
  wl_keys -M alt x -m alt
  sleep 0.3
  check "scale $s: nor keys" alive
  # The box's OK button, at (164, 232) in it.
  wl_pointer move $(($(window_field "$ABOUT_TITLE" x) + 200)) $(($(window_field "$ABOUT_TITLE" y) + 244))
  wl_pointer click
  eventually 3 no_window "$ABOUT_TITLE" || true
  check "scale $s: a click on OK closes it" no_window "$ABOUT_TITLE"

  # A press on About that leaves before the release clicks nothing.
  wl_pointer move $((x + 170)) $((y + 90))
  wl_pointer down
  wl_pointer move $((x + 170)) $((y + 130))
  wl_pointer up
  sleep 0.3
  check "scale $s: released outside, the button does not click" no_window "$ABOUT_TITLE"
  wl_pointer move $((x + 170)) $((y + 90))
  wl_pointer click
  eventually 3 has_window "$ABOUT_TITLE" || true
  check "scale $s: a click on About opens the box" has_window "$ABOUT_TITLE"
  wl_keys -k space
  eventually 3 no_window "$ABOUT_TITLE" || true
  check "scale $s: Space presses OK" no_window "$ABOUT_TITLE"
  if [ "$s" = 1 ]; then
    # The main window resizes (sway sets its outer size), painted to its
    # new corner.
    swaymsg "[app_id=\"$APP_ID\"] resize set width 320 px height 200 px" >/dev/null
    resized() { [ "$(window_field "$MAIN_TITLE" outer_width) $(window_field "$MAIN_TITLE" outer_height)" = "320 200" ]; }
    eventually 3 resized || true
    check "the main window resizes" resized
    sleep 0.2
    wl_shot "$TMP/resized.png"
    read -r x y w h <<<"$(window_field "$MAIN_TITLE" x) $(window_field "$MAIN_TITLE" y) $(window_field "$MAIN_TITLE" width) $(window_field "$MAIN_TITLE" height)"
    check "and is painted to its new corner" eq "$(convert "$TMP/resized.png" -format \
      "%[hex:p{$((x + w - 1)),$((y + h - 1))}]" info:)" D4D0C8
    wl_keys -M alt x -m alt
    wait_exit
    check "Alt+X ends the program with 0" eq "$EXIT_STATUS" 0
  else
    wl_pointer move $((x + 60)) $((y + 90))
    wl_pointer click
    wait_exit
    check "a click on Exit ends the program with 0" eq "$EXIT_STATUS" 0
  fi
  check "scale $s: nothing on stderr" eq "$(cat "$TMP/app.err")" ""
  stop_compositor
}

run_at_scale 1
run_at_scale 2

# What the program asks of the compositor for the About box: the main
# window as its parent, its size fixed (libwayland's own log of requests).
# Then the close request (sway's kill) ends it with 0, as the X11 close box
# does.
start_sway SWAY 1

# The output's scale changes under a shown window: drawn anew for it, as
# crisp as one started at 2x.
float_app
start_app "$DATE"
eventually 5 has_window "$MAIN_TITLE" || true
swaymsg "output HEADLESS-1 scale 2" >/dev/null
swaymsg "[app_id=\"$APP_ID\"] move position 20 20" >/dev/null
labels_at_2x() {
  wl_shot "$TMP/rescaled.png" &&
    crop "$TMP/rescaled.png" $(($(window_field "$MAIN_TITLE" x) * 2)) $(($(window_field "$MAIN_TITLE" y) * 2)) \
      508 144 "$TMP/labels-rescaled.png" &&
    [ "$(pixels_differing "$TMP/labels-rescaled.png" "$REF/labels-2.png")" = 0 ]
}
eventually 3 labels_at_2x || true
check "scale 1 to 2 while shown: the texts drawn for 2x" labels_at_2x
stop_app

WAYLAND_DEBUG=client start_app "$DATE"
eventually 5 has_window "$MAIN_TITLE" || true
wl_keys -M alt a -m alt
eventually 3 has_window "$ABOUT_TITLE" || true
toplevels=$(grep -Eo 'xdg_wm_base@[0-9]+\.get_xdg_surface|xdg_surface@[0-9]+\.get_toplevel\(new id xdg_toplevel@[0-9]+\)' \
  "$TMP/app.err" | grep -Eo 'xdg_toplevel@[0-9]+' | tr '\n' ' ')
read -r main about _ <<<"$toplevels"
check "the About box's parent is the main window" \
  grep -Eq "$about\.set_parent\($main\)" "$TMP/app.err"
check "its size is fixed: minimum and maximum 402 x 265" \
  bash -c "grep -Eq '$about\.set_min_size\(402, 265\)' '$TMP/app.err' && grep -Eq '$about\.set_max_size\(402, 265\)' '$TMP/app.err'"
# A close request for the box is taken as OK, as a window manager's close
# is on X11; the program goes on.
swaymsg "[title=\"^About\"] kill" >/dev/null
eventually 3 no_window "$ABOUT_TITLE" || true
check "a close request closes the About box as OK does" no_window "$ABOUT_TITLE"
check "and the program goes on" alive
swaymsg "[app_id=\"$APP_ID\"] kill" >/dev/null
wait_exit
check "the close request ends the program with 0" eq "$EXIT_STATUS" 0

# The compositor going away: one line, status 1.
: >"$TMP/app.err"
start_app "$DATE"
eventually 5 has_window "$MAIN_TITLE" || true
display=$WAYLAND_DISPLAY
stop_compositor
wait_exit
check "the compositor gone: status 1" eq "$EXIT_STATUS" 1
check "and one line saying so" eq "$(cat "$TMP/app.err")" \
  "yeartally: lost the connection to display \"$display\""

finish
