#!/usr/bin/env bash
# The program on KWin at scale 1.5 (and briefly at 1.25 and 1.75), through
# fractional scale: each window
# laid out in device pixels by the text height at 144 dpi, as the Windows
# build is there, its surface that size over 1.5 rounded up, its buffer
# mapped onto the output pixel for pixel; the bevels' one-pixel lines one
# device pixel of pure colour, text drawn for the density (not a 2x buffer
# made smaller), and the keys and clicks KWin's fake input gives.
# Skips (77) where kwin_wayland cannot run at all.
set -euo pipefail
if ! command -v kwin_wayland >/dev/null || ! command -v kbuildsycoca5 >/dev/null; then
  echo "SKIP: kwin_wayland or kbuildsycoca5 is not installed (Debian's kwin-wayland; scripts/install-deps test)"
  exit 77
fi
if [ -z "${YT_KWIN_SHOT:-}" ] || [ -z "${YT_KWIN_INPUT:-}" ]; then
  echo "SKIP: the KWin fixture's tools are not built (GIO or plasma-wayland-protocols missing)"
  exit 77
fi
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/app.sh"
source "$WL_TEST_DIR/kwin.sh"
REF=$WL_TEST_DIR/reference
DATE="2024-02-29 12:00:00"  # day 60 of a leap year

cp "$(command -v kwin_wayland)" "$TMP/kwin_wayland"
if ! "$TMP/kwin_wayland" --version >"$TMP/version" 2>&1; then
  echo "SKIP: kwin_wayland cannot run here: $(head -n 3 "$TMP/version" | tr '\n' ' ')"
  exit 77
fi

# The design's text is 13 high; Liberation Sans at 144 dpi (17 pixels for
# 11 at 96) is 20: every length is scaled by 20/13, rounded as the core
# rounds. The surface is that over 1.5, rounded up; its buffer 1.5 times
# the surface, rounded half up, as the protocol says.
TH=20 S120=180
scaled() { echo $((($1 * TH + 6) / 13)); }
logical() { echo $((($1 * 120 + S120 - 1) / S120)); }
device() { echo $((($1 * S120 + 60) / 120)); }
FACE=D4D0C8

# run_length FILE X Y W H: the colours of a row or a column of pixels, each
# run of one colour as RRGGBB*LENGTH.
run_length() {
  convert "$1" -crop "${4}x${5}+$2+$3" +repage -depth 8 txt:- |
    awk 'NR > 1 { print substr($3, 2, 6) }' | uniq -c | awk '{ printf "%s%s*%d", (NR > 1 ? " " : ""), $2, $1 } END { print "" }'
}
# The pure colours of the light scheme's bevels, and the face.
only_scheme_colours() {
  local extra
  extra=$(tr ' ' '\n' <<<"$1" | cut -d'*' -f1 | grep -Ev "^($FACE|000000|FFFFFF|808080|404040)$" || true)
  [ -z "$extra" ] || { echo "  blended colours: $(echo $extra)" >&2; return 1; }
}
# starts_ends RUNS HEAD TAIL: RUNS, the face around it left out (KWin may
# round a position either way), begins with HEAD and ends with TAIL.
starts_ends() {
  local inner
  inner=$(sed -E "s/^$FACE\*[0-9]+ //; s/ $FACE\*[0-9]+\$//" <<<"$1")
  [[ "$inner" == "$2"* && "$inner" == *"$3" ]] || { echo "  [$1] does not begin [$2] and end [$3]" >&2; return 1; }
}
# The proportion of a picture's dark pixels that are black: hinted text
# drawn at the output's density has whole stems; smaller copies of bigger
# text have none.
black_share() {
  convert "$1" -colorspace gray -depth 8 txt:- |
    awk 'NR > 1 { v = substr($3, 2, 2); if (v < "80") dark++; if (v == "00") black++ } END { printf "%d", 100 * black / dark }'
}

# kwin.sh's input device: started by its first key or click, stopped on
# exit with the program, however the test ends.
input_started() { [ -z "$WL_POINTER_PID" ] || BG_PIDS+=("$WL_POINTER_PID"); }

# window_shot NAME X Y W H: $TMP/NAME.png, the W x H device pixels at X Y
# of the output, once KWin shows the form's face there (in its bottom-left
# corner, clear of every control); the whole output kept for review.
window_shot() {
  local name=$1 x=$2 y=$3 w=$4 h=$5
  shows_face() {
    kwin_shot "$TMP/output.png" &&
      [ "$(convert "$TMP/output.png" -format "%[hex:p{$((x + 3)),$((y + h - 3))}]" info:)" = "$FACE" ]
  }
  eventually 5 shows_face || true
  cp "$TMP/output.png" "$ARTIFACTS/$TEST_NAME-$name.png"
  crop "$TMP/output.png" "$x" "$y" "$w" "$h" "$TMP/$name.png"
}

start_kwin KWIN 1.5
WAYLAND_DEBUG=client start_app "$DATE"
listed() { kwin_window "$@" >/dev/null; }
# The client area: the design's outer 262 x 142 scaled, less the frame its
# description assumes (4 px borders, a 19 px caption bar), scaled too; KWin's
# frame is around it.
client_w() { echo $(($(scaled 262) - 2 * $(scaled 4))); }
client_h() { echo $(($(scaled 142) - $(scaled 19) - 2 * $(scaled 4))); }
main_w=$(logical "$(client_w)") main_h=$(logical "$(client_h)")
laid_out() { [ "$(kwin_window "$APP_ID" width height)" = "$1 $2" ]; }
eventually 5 laid_out "$main_w" "$main_h" || true
read -r id x y w h <<<"$(kwin_window "$APP_ID" id x y width height)"
check "main window: a client area of 391 x 177 device pixels, a surface of 261 x 118" eq \
  "$(client_w) $(client_h) $w $h" "391 177 261 118"
# libwayland's log of what the program asked.
requests() { grep -E "$1" "$TMP/app.err" | tail -n 1 | sed 's/^\[[^]]*\] *//'; }
check "main window: a buffer of 392 x 177, the surface times 1.5" eq \
  "$(requests 'create_buffer' | grep -Eo ', 0, [0-9]+, [0-9]+,')" ", 0, 392, 177,"
check "main window: drawn at buffer scale 1 through the viewport, onto 261 x 118" eq \
  "$(requests 'set_buffer_scale' | sed 's/.*\.//') $(requests 'set_destination' | sed 's/.*\.//')" \
  "set_buffer_scale(1) set_destination(261, 118)"
# KWin prefers 1 for a surface until it is on the output, then 1.5: the
# form, shown at 1, is laid out again.
check "the preferred scale changing: laid out again (1, then 1.5)" eq \
  "$(grep -Eo 'preferred_scale\([0-9]+\)' "$TMP/app.err" | uniq | tr '\n' ' ')" \
  "preferred_scale(120) preferred_scale(180) "

# On the output, from KWin's next frame: the surface at its position
# times 1.5, rounded half up.
dx=$(device "$x") dy=$(device "$y")
window_shot main "$dx" "$dy" 392 177
# The Exit button, focused: its heavy frame and bevel, a device pixel
# each, down a column clear of its caption and across its left edge.
bx=$(scaled 48) by=$(scaled 80) bw=$(scaled 75) bh=$(scaled 25)
down=$(run_length "$TMP/main.png" $((bx + 20)) $((by - 2)) 1 $((bh + 4)))
check "Exit's frame, top to bottom: one device pixel a line" starts_ends "$down" \
  "000000*1 FFFFFF*1 " " 808080*1 404040*1 000000*1"
check "Exit's frame, top to bottom: no blended colour" only_scheme_colours "$down"
across=$(run_length "$TMP/main.png" $((bx - 2)) $((by + 8)) $((bw + 4)) 1)
check "Exit's frame, left to right: one device pixel a line" starts_ends "$across" \
  "000000*1 FFFFFF*1 " " 808080*1 404040*1 000000*1"
ax=$(scaled 136)
about=$(run_length "$TMP/main.png" $((ax - 2)) $((by + 8)) $((bw + 4)) 1)
check "About's bevel, left to right: one device pixel a line" starts_ends "$about" \
  "FFFFFF*1 " " 808080*1 404040*1"
check "About's bevel: no blended colour" only_scheme_colours "$about"
# The date texts: drawn at 1.5, not the 2x drawing (sway's, the reference)
# made smaller by 0.75.
crop "$TMP/main.png" 0 0 391 110 "$TMP/labels.png"
cp "$TMP/labels.png" "$ARTIFACTS/$TEST_NAME-labels.png"
convert "$REF/labels-2.png" -resize 75% "$TMP/labels-2x-reduced.png"
ours=$(black_share "$TMP/labels.png") reduced=$(black_share "$TMP/labels-2x-reduced.png")
check "the texts drawn for the density: whole black stems ($ours % against $reduced %)" \
  test "$ours" -ge $((reduced * 3 / 2))
check "the texts are there" test "$(convert "$TMP/labels.png" -fill white +opaque black -format '%k' info:)" -ge 2

# Keys: Tab to About, Space presses it.
wl_keys -k Tab -k space
input_started
ABOUT="About Yeartally v 1.0"
about_w=$(logical "$(scaled 402)") about_h=$(logical "$(scaled 265)")
about_laid_out() { [ "$(kwin_window --title "$ABOUT" width height 2>/dev/null)" = "$about_w $about_h" ]; }
eventually 5 about_laid_out || true
read -r aid axl ayl aw ah aparent <<<"$(kwin_window --title "$ABOUT" id x y width height parent)" || true
check "Tab, Space: the About box, 402 x 265 designed, 618 x 408 device pixels, a surface of 412 x 272" eq \
  "$(scaled 402) $(scaled 265) ${aw:-} ${ah:-}" "618 408 412 272"
check "its parent is the main window" eq "${aparent:-}" "$id"
# The first buffer after the second toplevel's is the box's (the cursor's lies
# past the start of its pool).
check "its buffer 618 x 408" eq "$(awk '/\.get_toplevel\(/ { n++ } n == 2 && /create_buffer\(new id wl_buffer@[0-9]+, 0, / { print; exit }' "$TMP/app.err" |
  grep -Eo ', 0, [0-9]+, [0-9]+,')" ", 0, 618, 408,"
window_shot about "$(device "$axl")" "$(device "$ayl")" 618 408
# The panel's raised bevel: white above and left, grey below and right.
px=$(scaled 8) py=$(scaled 152) pw=$(scaled 385) ph=$(scaled 73)
panel=$(run_length "$TMP/about.png" $((px + 30)) $((py - 2)) 1 $((ph + 4)))
check "the panel's bevel, top to bottom: one device pixel a line" starts_ends "$panel" \
  "FFFFFF*1 $FACE*" " 808080*1"
panel=$(run_length "$TMP/about.png" $((px - 2)) $((py + 5)) $((pw + 4)) 1)
check "the panel's bevel, left to right: one device pixel a line" starts_ends "$panel" \
  "FFFFFF*1 $FACE*" " 808080*1"
# OK, the default button, has the heavy frame.
ox=$(scaled 164) oy=$(scaled 232)
ok=$(run_length "$TMP/about.png" $((ox + 20)) $((oy - 2)) 1 $((bh + 4)))
check "OK's frame, top to bottom: one device pixel a line" starts_ends "$ok" \
  "000000*1 FFFFFF*1 " " 808080*1 404040*1 000000*1"
check "OK's frame: no blended colour" only_scheme_colours "$ok"
wl_keys -k Return
gone() { ! kwin_window --title "$1" >/dev/null 2>&1; }
eventually 3 gone "$ABOUT" || true
check "Enter presses OK" gone "$ABOUT"

# Clicks, at logical positions: the middle of About, then of OK.
click_at() { wl_pointer move "$1" "$2" && wl_pointer click; }
click_at $((x + $(scaled 173) * 2 / 3)) $((y + $(scaled 92) * 2 / 3))
eventually 5 about_laid_out || true
check "a click on About opens the box" about_laid_out
read -r axl ayl <<<"$(kwin_window --title "$ABOUT" x y)" || true
click_at $((axl + $(scaled 201) * 2 / 3)) $((ayl + $(scaled 244) * 2 / 3))
eventually 3 gone "$ABOUT" || true
check "a click on OK closes it" gone "$ABOUT"

wl_keys -M alt x -m alt
wait_exit
check "Alt+X ends the program with 0" eq "$EXIT_STATUS" 0
cp "$TMP/app.err" "$ARTIFACTS/$TEST_NAME-requests.log"
check "nothing on stderr but libwayland's log" eq "$(grep -v '^\[' "$TMP/app.err" || true)" ""
stop_kwin

# At 125 and 175 %: text 16 and 23 high (14 and 19 pixels for 11), the
# main window laid out by it, its lines as crisp.
for scale in "1.25 150 16 250 114" "1.75 210 23 258 116"; do
  read -r s S120 TH want_w want_h <<<"$scale"
  start_kwin KWIN "$s"
  start_app "$DATE"
  eventually 5 laid_out "$want_w" "$want_h" || true
  read -r x y w h <<<"$(kwin_window "$APP_ID" x y width height)"
  check "at $s: the main window $(client_w) x $(client_h) device pixels, a surface of $want_w x $want_h" \
    eq "$w $h" "$want_w $want_h"
  window_shot "main-$s" "$(device "$x")" "$(device "$y")" "$(device "$w")" "$(device "$h")"
  bx=$(scaled 48) by=$(scaled 80) bh=$(scaled 25)
  down=$(run_length "$TMP/main-$s.png" $((bx + 20)) $((by - 2)) 1 $((bh + 4)))
  check "at $s: Exit's frame, top to bottom: one device pixel a line" starts_ends "$down" \
    "000000*1 FFFFFF*1 " " 808080*1 404040*1 000000*1"
  check "at $s: no blended colour" only_scheme_colours "$down"
  stop_app
  stop_kwin
done

finish
