#!/usr/bin/env bash
# The Windows program under Wine on screens of other densities (LogPixels),
# with Wine's fonts in the prefix as a Windows system has its own: at 144
# and 192 dpi each window is N/96 of its design size, every control lies
# inside its window, every label shows its whole text, and the bold labels'
# text grows with the screen, measured against 96 dpi in the same prefix.
# Then the main window is told it has moved to a monitor of 144 dpi
# (WM_DPICHANGED): it takes the suggested rectangle and rescales the same
# way.
# First, before Wine's fonts are linked in, the labels show their whole
# text with whatever face stands in (whose text height scales the forms as
# it will, so their sizes are not checked then).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wine.sh"
start_x 1280x1024x24
YT_WINE_FONTS=/nonexistent start_wine
export TZ=UTC
WHEN="2026-12-25 00:00:00"  # the longest date line: 12 / 25 / 2026

# within PERCENT ACTUAL EXPECTED
within() {
  local d=$(($2 - $3))
  ((d < 0)) && d=$((-d))
  ((d * 100 <= $1 * $3)) || { echo "  expected $3 (within $1 %), got $2" >&2; return 1; }
}
scaled() { echo $((($1 * DPI + 48) / 96)); }
# Window sizes follow the text height of the face really used, in whole
# pixels, from a font size in whole pixels: with Wine's Tahoma standing in
# for MS Sans Serif, the main window is 7.6 % larger than 262 x 1.5 at 144
# dpi (a 17-pixel font for 16.5, whose text is 21 high for 19.5).
SIZE_TOLERANCE=8
labels_of() { descendants "$1" | grep -F ' class=Static ' || true; }
ink() { win_field "$1" ink | tr ',' ' '; }
# Painted: every label has its text on the screen.
painted() {
  about_line
  local top=${!1} l
  [ "$(win_field "$top" visible)" = 1 ] || return 1
  [ -n "$(labels_of "$top")" ] || return 1
  while read -r l; do
    [[ "$(win_field "$l" ink)" =~ ^[0-9]+,[0-9]+,[0-9]+,[0-9]+$ ]] || return 1
  done < <(labels_of "$top")
}
# The client size of a window given by its line: a top-level's or a child's.
client_of() {
  local hwnd=$1 line
  line=$(grep -F " hwnd=$hwnd " <<<"$SNAP" | head -n1)
  echo "$(win_field "$line" cw) $(win_field "$line" ch)"
}
inside() {
  local l cw ch bad=""
  while read -r l; do
    read -r cw ch < <(client_of "$(win_field "$l" parent)")
    local x y w h
    x=$(win_field "$l" x) y=$(win_field "$l" y) w=$(win_field "$l" w) h=$(win_field "$l" h)
    if ((x < 0 || y < 0 || x + w > cw || y + h > ch)); then
      bad+="  $(win_field "$l" class) \"$(win_field "$l" text)\" at $x,$y $w x $h in $cw x $ch"$'\n'
    fi
  done < <(descendants "$1")
  [ -z "$bad" ] || { printf '%s' "$bad" >&2; return 1; }
}
# Whole: each label's text ends before the label's last column, which a
# cut letter would reach.
whole() {
  local l bad="" il it ir ib
  while read -r l; do
    read -r il it ir ib < <(ink "$l")
    if ! [[ "$ir" =~ ^[0-9]+$ ]] || ((ir >= $(win_field "$l" w))); then
      bad+="  \"$(win_field "$l" text)\": ink to column $ir of $(win_field "$l" w)"$'\n'
    fi
  done < <(labels_of "$1")
  [ -z "$bad" ] || { printf '%s' "$bad" >&2; return 1; }
}
# bold_label TOPLINE PREFIX: the main window's label whose text starts so.
bold_label() { labels_of "$1" | grep -F " text=\"$2" | head -n1; }

# The About picture on screen is drawn for the density, not the 96-dpi
# bitmap blown up: it is the drawing at the form's scale, as draw_banner
# (YT_DRAW_BANNER) makes it on this host, and far from the blow-up. The
# scale is the form's text height over the design's 13, which the image
# control's size gives.
picture_afresh() {
  local img x y w h drawn blown
  about_line
  img=$(win_children "$SNAP" "$ABOUT" | grep -F ' class=YeartallyImage ' | head -n1)
  [ -n "$img" ] || return 1
  x=$(($(win_field "$ABOUT" cx) + $(win_field "$img" x)))
  y=$(($(win_field "$ABOUT" cy) + $(win_field "$img" y)))
  # The text height th that scales the 313 x 145 control to its size, as
  # the core rounds (v * th + 6) / 13; the picture is 306 x 142 scaled so.
  local th iw=$(win_field "$img" w) ih=$(win_field "$img" h)
  for th in $(seq 13 60); do
    [ $(((313 * th + 6) / 13)) = "$iw" ] && [ $(((145 * th + 6) / 13)) = "$ih" ] && break
  done
  w=$(((306 * th + 6) / 13))
  h=$(((142 * th + 6) / 13))
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$TMP/picture.png"
  "$YT_DRAW_BANNER" --scale "$th/13" "$TMP/drawn.bmp" || return 1
  convert "$YT_ABOUT_PICTURE" -resize "${w}x${h}!" "$TMP/blown.png"
  drawn=$(compare -metric MAE "$TMP/picture.png" "$TMP/drawn.bmp" null: 2>&1 | sed 's/ .*//' || true)
  blown=$(compare -metric MAE "$TMP/picture.png" "$TMP/blown.png" null: 2>&1 | sed 's/ .*//' || true)
  echo "  the picture, ${w} x ${h}: $drawn from the drawing at $th/13, $blown from the blow-up (MAE)" >&2
  # A 32-bit build's arithmetic may round a few pixels the other way.
  awk -v d="$drawn" -v b="$blown" 'BEGIN { exit !(d + 0 < 0.05 * b) }'
}

# run NAME [sizes]: one run of the program at the prefix's density: the
# main window, then the About box, each checked (their sizes too if asked);
# then OK and Exit.
run() {
  local name=$1 sizes=${2:-}
  start_app "$WHEN"
  wait_window '^Yeartally$' 60 >/dev/null || { check "$name: a main window" false; return; }
  check "$name: the main window is painted" eventually 20 painted MAIN
  shot "$name-main"
  [ -z "$sizes" ] || check "$name: main window's outer size is $(scaled 262) x $(scaled 142)" \
    eval 'within $SIZE_TOLERANCE "$(win_field "$MAIN" w)" "$(scaled 262)" &&
          within $SIZE_TOLERANCE "$(win_field "$MAIN" h)" "$(scaled 142)"'
  check "$name: every control inside the main window" inside "$MAIN"
  check "$name: the main window's labels show their whole text" whole "$MAIN"
  MAIN_AT_RUN=$MAIN
  key alt+a
  check "$name: the About box is painted" eventually 20 painted ABOUT
  shot "$name-about"
  [ -z "$sizes" ] || check "$name: About's client area is $(scaled 402) x $(scaled 265)" \
    eval 'within $SIZE_TOLERANCE "$(win_field "$ABOUT" cw)" "$(scaled 402)" &&
          within $SIZE_TOLERANCE "$(win_field "$ABOUT" ch)" "$(scaled 265)"'
  # At 96 dpi the picture is the bitmap itself, as the About box test checks.
  [ -z "$sizes" ] || [ "$DPI" -le 96 ] || check "$name: the About picture is drawn for the density" picture_afresh
  check "$name: every control inside the About box" inside "$ABOUT"
  check "$name: the About box's labels show their whole text" whole "$ABOUT"
  key Return
  eventually 20 eval 'about_line; [ "$(win_field "$ABOUT" visible)" = 0 ]' || true
  key alt+x
  wait_exit 10
  check "$name: Exit ends with status 0" eq "$EXIT_STATUS" 0
}

# Without Wine's fonts: the design density, and a stand-in face.
DPI=96
run "no Wine fonts"

link_wine_fonts /usr/share/wine/fonts
wine_restart
DPI=96
run "96 dpi" sizes
declare -A base
for p in "Today's Date:" "Yeartally:"; do
  l=$(bold_label "$MAIN_AT_RUN" "$p")
  read -r il it ir ib < <(ink "$l")
  base[$p]="$(win_field "$l" h) $((ib - it))"
done

# bold_grew NAME: the bold labels of $MAIN are DPI/96 as high as at 96 dpi,
# and so are their letters.
bold_grew() {
  local name=$1 p l h0 ih0 il it ir ib
  for p in "Today's Date:" "Yeartally:"; do
    l=$(bold_label "$MAIN" "$p")
    read -r h0 ih0 <<<"${base[$p]}"
    read -r il it ir ib < <(ink "$l")
    check "$name: \"$p\" is $DPI/96 as high" within 6 "$(win_field "$l" h)" "$(scaled "$h0")"
    check "$name: its letters are $DPI/96 as high" within 12 "$((ib - it))" "$(scaled "$ih0")"
  done
}

# Moved to a monitor of 144 dpi: the system suggests the window's rectangle
# at that density, and the program takes it.
start_app "$WHEN"
wait_window '^Yeartally$' 60 >/dev/null || true
eventually 20 painted MAIN
read -r x y w h <<<"$(win_field "$MAIN" x) $(win_field "$MAIN" y) $(win_field "$MAIN" w) $(win_field "$MAIN" h)"
DPI=144
rect="$x $y $((x + $(scaled "$w"))) $((y + $(scaled "$h")))"
check "moved to 144 dpi: the message is answered" eq "$("$YT_WINE" "$YT_WININFO" dpichanged Yeartally 144 $rect 2>/dev/null | tr -d '\r')" sent
outer_rect() {
  local l t
  l=$(win_field "$MAIN" x) t=$(win_field "$MAIN" y)
  echo "$l $t $((l + $(win_field "$MAIN" w))) $((t + $(win_field "$MAIN" h)))"
}
moved() { painted MAIN && eq "$(outer_rect)" "$rect"; }
check "moved to 144 dpi: the window takes the suggested rectangle" eventually 20 moved
shot "moved-main"
check "moved to 144 dpi: every control inside the main window" inside "$MAIN"
check "moved to 144 dpi: the labels show their whole text" whole "$MAIN"
bold_grew "moved to 144 dpi"
key alt+x
wait_exit 10
check "moved to 144 dpi: Exit ends with status 0" eq "$EXIT_STATUS" 0

for DPI in 144 192; do
  wine_dpi "$DPI"
  run "$DPI dpi" sizes
  MAIN=$MAIN_AT_RUN
  bold_grew "$DPI dpi"
done

finish
