# The program's own frame, read from screenshots, for the compositors that
# draw none (weston, mutter): where a window is, its client area, what its
# caption bar holds, the look of a box under the pointer, and the desktop
# scheme through the portal's stand-in. Sourced after lib.sh and app.sh.
# Positions are in output pixels (logical times WL_SCALE) unless a name
# says logical.

FRAME_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The scheme's colours: the caption bar active and inactive, its title, and
# the controls' face.
declare -A BAR=([light]=DEDDDA [dark]=303030) BAR_INACTIVE=([light]=F6F5F4 [dark]=242424)
declare -A TITLE_INK=([light]=2E3436 [dark]=FFFFFF) FACE=([light]=D4D0C8 [dark]=2D2D30)

# extent FILE RRGGBB: "W H X Y" of the pixels of exactly that colour,
# but for the corner the pointer is parked in (its picture, whichever
# client last set it, may have any colour); fails when there is none.
extent() {
  local e c=$((16 * WL_SCALE))
  e=$(convert "$1" -fill black +opaque "#$2" -fill white -opaque "#$2" -fill black \
    -draw "rectangle $((WL_OUTPUT_W - c)),$((WL_OUTPUT_H - c)) $WL_OUTPUT_W,$WL_OUTPUT_H" \
    -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d +) || return 1
  [ -n "$e" ] && [ "${e%% *}" != 0 ] && [ "${e#* }" != "1 -1 -1" ] && echo "$e"
}

# window_at FILE DESKTOP RRGGBB: "W H X Y" of the window whose caption bar
# is of that colour: what differs from the bare desktop (a screenshot of it
# with the pointer where it is now) within a logical pixel of the bar's
# extent, its outline and all, and no more of a window beside it.
window_at() {
  local bw bh bx by g=$WL_SCALE x0 y0
  read -r bw bh bx by <<<"$(extent "$1" "$3")" || return 1
  [ -n "$by" ] || return 1
  x0=$((bx > g ? bx - g : 0)) y0=$((by > g ? by - g : 0))
  local c="$((bw + 2 * g))x$((bh + 2 * g))+$x0+$y0"
  convert \( "$2" -crop "$c" \) \( "$1" -crop "$c" \) -compose difference -composite +repage \
    -separate -evaluate-sequence max -threshold 0 -bordercolor black -border 1 -trim -format "%w %h %X %Y" info: |
    tr -d + | awk -v x0="$x0" -v y0="$y0" '{ print $1, $2, $3 + x0 - 1, $4 + y0 - 1 }'
}

# client_in FILE W H X Y SCHEME: "W H X Y" of the client area, the face's
# extent in that rectangle, relative to it.
client_in() {
  crop "$1" "$4" "$5" "$2" "$3" "$TMP/window.png"
  extent "$TMP/window.png" "${FACE[$6]}"
}

# caption FILE W H X Y SCHEME: what the caption bar of an active window
# holds, left to right: "title" for ink centred on the window, "box" for
# each glyph at the bar's right end (within 45 logical pixels of it),
# "ink@X" for anything else. Ink is every column of the bar's inner rows
# with a pixel not of the bar's colour; one cluster ends at a gap of 5
# logical pixels.
caption() {
  local s=$WL_SCALE
  convert "$1" -crop "$(($2 - 10 * s))x$((16 * s))+$(($4 + 5 * s))+$(($5 + 5 * s))" +repage \
    -fill magenta -opaque "#${BAR[$6]}" -fill black +opaque magenta -fill white -opaque magenta -scale "$(($2 - 10 * s))x1!" -threshold 99.9% txt:- |
    awk -v s="$s" -v w="$2" -F'[,: ]+' '
      NR > 1 { ink[$1 + 5 * s] = ($0 ~ /#000000|black/) }
      END {
        n = 0; last = -100
        for (x = 0; x < w; x++) if (ink[x]) {
          if (x - last > 5 * s) { n++; a[n] = x }
          b[n] = x; last = x
        }
        out = ""
        for (i = 1; i <= n; i++) {
          c = (a[i] + b[i] + 1) / 2
          if (c - w / 2 <= 3 * s && w / 2 - c <= 3 * s) t = "title"
          else if (a[i] >= w - 45 * s) t = "box"
          else t = "ink@" a[i]
          out = out (out == "" ? "" : " ") t
        }
        print out
      }'
}

# ink FILE X Y W H GROUND: the colour furthest from GROUND among those of
# at least three pixels in the rectangle: a text's solid strokes, not its
# smoothed edges.
ink() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 -format %c histogram:info:- |
    sed -n 's/^ *\([0-9]*\):.*#\([0-9A-Fa-f]\{6\}\).*/\1 \2/p' |
    awk -v g="$6" '
      function h(s) { s = toupper(s); return (index("0123456789ABCDEF", substr(s, 1, 1)) - 1) * 16 + index("0123456789ABCDEF", substr(s, 2, 1)) - 1 }
      function d(a, b,   i, s, x) { s = 0; for (i = 1; i <= 5; i += 2) { x = h(substr(a, i, 2)) - h(substr(b, i, 2)); s += x * x } return s }
      $1 >= 3 && d($2, g) > best { best = d($2, g); c = $2 }
      END { print toupper(c) }'
}
# near RRGGBB RRGGBB MAX: no channel further apart than MAX.
near() {
  local i
  [ ${#1} = 6 ] || { echo "  expected about [$2], got [$1]" >&2; return 1; }
  for i in 0 2 4; do
    local a=$((16#${1:i:2})) b=$((16#${2:i:2}))
    (((a > b ? a - b : b - a) <= $3)) || { echo "  expected about [$2], got [$1]" >&2; return 1; }
  done
}

# The boxes of a main window W wide (logical), relative to the window:
# close and minimise, each 17 logical pixels square at the bar's right end.
# box_centre close|minimise W: "X Y" logical.
box_centre() {
  case $1 in
    close) echo "$(($2 - 14)) 13" ;;
    minimise) echo "$(($2 - 33)) 13" ;;
  esac
}
# box_look FILE WX WY W close|minimise: the colour of the box's ground at
# its top left, clear of the glyph and of a pointer at its centre.
box_look() {
  local s=$WL_SCALE cx cy
  read -r cx cy <<<"$(box_centre "$5" "$4")"
  colours_at "$1" $((($2 / s + cx - 6) * s)) $((($3 / s + cy - 6) * s))
}

# park: the pointer in the output's far corner, out of every screenshot's
# way (the compositor draws it).
park() { wl_pointer move $((WL_OUTPUT_W / WL_SCALE - 1)) $((WL_OUTPUT_H / WL_SCALE - 1)); }

# drag X Y DX DY: a left drag in logical pixels, in steps, as a hand moves.
drag() {
  local i
  wl_pointer move "$1" "$2"
  wl_pointer down
  for i in 1 2 3 4; do
    wl_pointer move $(($1 + $3 * i / 4)) $(($2 + $4 * i / 4))
    sleep 0.05
  done
  wl_pointer up
}

# portal dark|light: the scheme the portal's stand-in gives, on the session
# bus the program is to find; started at the first call (its pid in
# PORTAL_PID, stopped by stop_portal), told again at the next, and waited
# for.
PORTAL_PID=""
portal() {
  local v
  case $1 in dark) v=1 ;; light) v=2 ;; esac
  echo "$v 0" >"$TMP/portal.state"
  rm -f "$TMP/portal.ready"
  if [ -z "$PORTAL_PID" ]; then
    "$WL_PY" "$FRAME_HERE/portal.py" "$TMP/portal.state" "$TMP/portal.ready" >"$TMP/portal.log" 2>&1 &
    PORTAL_PID=$!
    BG_PIDS+=("$PORTAL_PID")
  else
    kill -HUP "$PORTAL_PID"
  fi
  # Made once it answers with the state written: a program started then
  # reads that.
  eventually 10 test -e "$TMP/portal.ready" || { cat "$TMP/portal.log" >&2; return 1; }
}
stop_portal() {
  [ -z "$PORTAL_PID" ] || stop_tree "$PORTAL_PID"
  PORTAL_PID=""
}

# frame_up weston|mutter SCALE SCHEME: frame_start, then frame_app.
# frame_start weston|mutter SCALE: the compositor at SCALE (weston nested,
# for input) and the bare desktop's picture: S. frame_app SCHEME: the
# portal saying SCHEME (on the session bus there is: mutter's own, or the
# caller's for weston), then the program with its main window shown:
# SCHEME, and MW MH MX MY its whole window in pixels.
DATE="2024-02-29 12:00:00"
frame_up() { frame_start "$1" "$2" && frame_app "$3"; }
frame_start() {
  S=$2
  case $1 in
    weston) start_weston COMPOSITOR "$S" nested ;;
    mutter) start_mutter COMPOSITOR "$S" ;;
  esac || exit 1
  park
  wl_shot "$TMP/desktop.png"
}
frame_app() {
  SCHEME=$1
  portal "$SCHEME" || exit 1
  park
  start_app "$DATE"
  MW="" MH="" MX="" MY=""
  eventually 5 main_shown || true
  check "$S/$SCHEME: the main window shows" test -n "$MY"
}
# The portal goes with a bus the compositor brings (mutter's); on the
# caller's, it stays for the next run, told its scheme again.
frame_down() {
  stop_app
  [ -z "$WL_BUS" ] || stop_portal
  stop_compositor
}
# The main window on a screenshot, its bar active and its client painted:
# MW MH MX MY.
main_shown() {
  wl_shot "$TMP/main.png" && read -r MW MH MX MY <<<"$(window_at "$TMP/main.png" "$TMP/desktop.png" "${BAR[$SCHEME]}")" &&
    [ -n "$MY" ] && client_in "$TMP/main.png" "$MW" "$MH" "$MX" "$MY" "$SCHEME" >/dev/null
}
# The About box, its bar active (the only one so, its width its own):
# AW AH AX AY.
about_shown() {
  wl_shot "$TMP/about.png" &&
    read -r AW AH AX AY <<<"$(window_at "$TMP/about.png" "$TMP/desktop.png" "${BAR[$SCHEME]}")" &&
    [ "$AW" = $((408 * S)) ]
}
# main_is "W H X Y": the main window so, active.
main_is() { main_shown && eq "$MW $MH $MX $MY" "$1"; }
# The pointer at a point of the main window, logical, relative to it.
at_main() { wl_pointer move $((MX / S + $1)) $((MY / S + $2)); }
# intact FILE W H X Y BORDER TOP: a window whole in that rectangle, active
# or not: its client area there, inset by its frame.
intact() {
  eq "$(client_in "$1" "$2" "$3" "$4" "$5" "$SCHEME")" \
    "$(($2 - 2 * $6 * S)) $(($3 - ($7 + $6) * S)) $(($6 * S)) $(($7 * S))"
}
