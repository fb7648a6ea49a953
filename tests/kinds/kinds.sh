# What the X11 and Wayland tests of yt-kinds share: where the parts of its
# form are (its description is in yt-kinds.cpp), how the check boxes look,
# and what the program said. Sourced after the fixture (lib.sh).

# Points of the client area at scale 1: inside Remember's box (16, 18) -
# (29, 31), on its caption, inside Locked's box, 24 pixels lower.
BOX_X=22 BOX_Y=24 CAPTION_X=60 LOCKED_Y=48

# pixel FILE X Y: one pixel as RRGGBB.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info:- | cut -c1-6; }

# box_is FILE remember|locked STATE [SCALE]: the box on a shot of the client
# area, at SCALE device pixels a pixel, read at two points of its inside:
# where the mark never goes and where it always does. STATE: unchecked,
# checked, pressed-unchecked, pressed-checked (grey inside), greyed-checked
# (grey inside, grey mark). The light scheme's colours.
box_is() {
  local file=$1 dy=0 s=${4:-1} want
  [ "$2" = locked ] && dy=24
  case $3 in
    unchecked) want="FFFFFF FFFFFF" ;;
    checked) want="FFFFFF 000000" ;;
    pressed-unchecked) want="D4D0C8 D4D0C8" ;;
    pressed-checked) want="D4D0C8 000000" ;;
    greyed-checked) want="D4D0C8 808080" ;;
    *) echo "box_is: no state $3" >&2; return 2 ;;
  esac
  eq "$(pixel "$file" $((19 * s)) $(((21 + dy) * s))) $(pixel "$file" $((21 * s)) $(((26 + dy) * s)))" "$want"
}

# focus_framed FILE [SCALE]: the dotted focus rectangle's top edge, one row
# above Remember's caption (row 17), is drawn along the caption.
focus_framed() {
  local s=${2:-1} n
  n=$(convert "$1" -crop "$((130 * s))x1+$((34 * s))+$((17 * s))" +repage -fill white +opaque black \
    -format '%[fx:int(w*h*(1-mean)+0.5)]' info:-)
  [ "$n" -ge $((40 * s)) ] || { echo "  $n black pixels along the focus rectangle's top edge" >&2; return 1; }
}

# said [LINE...]: what the program has printed, all of it, is these lines.
said() { eq "$(paste -sd'|' "$TMP/app.out")" "$(IFS='|'; echo "$*")"; }
