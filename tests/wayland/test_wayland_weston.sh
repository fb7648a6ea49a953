# The program on weston, which leaves the frame to the client: libdecor
# draws a title bar above the content, at scale 1 and 2. (Weston headless
# has no input devices: the About box cannot be opened here.)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/app.sh"

for s in 1 2; do
  start_weston WESTON "$s"
  start_app "2024-02-29 12:00:00"
  # The content: the one area of the form's face colour, 262 x 142 logical.
  content() {
    wl_shot "$TMP/shot.png" &&
      convert "$TMP/shot.png" -fill black +opaque '#D4D0C8' -fill white -opaque '#D4D0C8' -trim \
        -format '%w %h %X %Y' info: | tr -d +
  }
  eventually 5 bash -c "$(declare -f content wl_shot wl_png_in); WL_COMPOSITOR=weston WL_RUNTIME=$WL_RUNTIME TMP=$TMP content | grep -q '^$((262 * s - s + 1))'" || true
  read -r w h x y <<<"$(content)"
  # At 2x libdecor's shadow shades the last device column and row.
  check "scale $s: content 262 x 142 logical pixels" eq "$(((w + s - 1) / s)) $(((h + s - 1) / s))" "262 142"
  # Above it, the bar: not the desktop's colour, and with the title and
  # buttons drawn in it.
  colours=$(convert "$TMP/shot.png" -crop "${w}x1+${x}+$((y - 12 * s))" +repage -unique-colors txt:- | grep -c '#')
  check "scale $s: a title bar drawn above the content" test "$colours" -ge 8
  check "scale $s: still running, nothing on stderr" eq "$(alive && cat "$TMP/app.err")" ""
  cp "$TMP/shot.png" "$ARTIFACTS/$TEST_NAME-$s.png"
  stop_app
  stop_compositor
done

finish
