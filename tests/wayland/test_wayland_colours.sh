# The desktop's colour scheme on Wayland, where the portal alone tells it:
# light without one; dark from the first painting when the portal says so
# at start; live changes of colour scheme and contrast repaint both windows
# without any input. Read from sway's screenshots (grim). The portal is a
# stand-in (portal.py): Debian 12's has no contrast.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/app.sh"
HERE=$(cd "$(dirname "$0")" && pwd)
skip() { echo "SKIP: $*"; exit 77; }
command -v dbus-daemon >/dev/null || skip "dbus-daemon is missing (scripts/install-deps installs dbus)"
"$WL_PY" -c 'from gi.repository import Gio' 2>/dev/null || skip "python3-gi is missing"
colours_cleanup() { stop_app; cleanup; stop_buses; }
trap colours_cleanup EXIT

declare -A FACE=([light]=D4D0C8 [dark]=2D2D30 [contrast]=FFFFFF [contrast-dark]=000000)
declare -A TEXT=([light]=000000 [dark]=EBEBEB [contrast]=000000 [contrast-dark]=FFFFFF)
DATE="2027-01-05 12:00:00"

start_sway SWAY
swaymsg "for_window [app_id=\"$APP_ID\"] floating enable" >/dev/null
mkdir -p "$TMP/run" && chmod 700 "$TMP/run"
export XDG_RUNTIME_DIR=$TMP/run YEARTALLY_BACKEND=wayland
start_bus "$TMP" || exit 1

PORTAL_PID=""
# portal SCHEME CONTRAST: what the stand-in says, started or told again.
portal() {
  echo "$1 $2" >"$TMP/portal.state"
  if [ -z "$PORTAL_PID" ]; then
    "$WL_PY" "$HERE/portal.py" "$TMP/portal.state" "$TMP/portal.ready" >"$TMP/portal.log" 2>&1 &
    PORTAL_PID=$!
    BG_PIDS+=("$PORTAL_PID")
    eventually 10 test -e "$TMP/portal.ready" || { cat "$TMP/portal.log" >&2; exit 1; }
  else
    kill -HUP "$PORTAL_PID"
  fi
}

# Through a file: grep -q stops reading at the first match, and pipefail
# takes sway_tree.py's broken pipe for a failure.
windows() { sway_windows >"$TMP/windows"; }
field() { grep -E "^app_id=$APP_ID title=$1 " "$TMP/windows" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
shown() { windows && [ -n "$(field "$1" x)" ]; }

# The colour of the rectangle furthest from its ground, among those of at
# least three pixels: the solid parts of a caption, not its smoothed edges.
text_colour() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 -format %c histogram:info:- |
    sed -n 's/^ *\([0-9]*\):.*#\([0-9A-Fa-f]\{6\}\).*/\1 \2/p' |
    awk -v g="$6" '
      function h(s) { s = toupper(s); return (index("0123456789ABCDEF", substr(s, 1, 1)) - 1) * 16 + index("0123456789ABCDEF", substr(s, 2, 1)) - 1 }
      function d(a, b,   i, s, x) { s = 0; for (i = 1; i <= 5; i += 2) { x = h(substr(a, i, 2)) - h(substr(b, i, 2)); s += x * x } return s }
      $1 >= 3 && d($2, g) > best { best = d($2, g); c = $2 }
      END { print toupper(c) }'
}
near() {  # near RRGGBB RRGGBB MAX: no channel further apart than MAX
  local i
  [ ${#1} = 6 ] || { echo "  expected about [$2], got [$1]" >&2; return 1; }
  for i in 0 2 4; do
    local a=$((16#${1:i:2})) b=$((16#${2:i:2}))
    (((a > b ? a - b : b - a) <= $3)) || { echo "  expected about [$2], got [$1]" >&2; return 1; }
  done
}
# colours TITLE FACE_X FACE_Y TEXT_X TEXT_Y TEXT_W TEXT_H: "FACE TEXT" of a
# window, in its client coordinates, from a screenshot of the output.
colours() {
  windows || return 1
  local x y face
  x=$(field "$1" x) y=$(field "$1" y)
  [ -n "$x" ] || { echo "  no window $1" >&2; return 1; }
  wl_shot "$TMP/shot.png" || return 1
  face=$(colours_at "$TMP/shot.png" $((x + $2)) $((y + $3)))
  echo "$face $(text_colour "$TMP/shot.png" $((x + $4)) $((y + $5)) "$6" "$7" "$face")"
}
main_colours() { colours "$MAIN_TITLE" 3 3 8 12 111 20; }
about_colours() { colours "$ABOUT_TITLE" 4 100 89 168 226 13; }
# shows main|about SCHEME: the face exactly, the text as near as the small
# captions' smoothing lets it come.
shows() {
  local face text
  read -r face text < <("$1_colours")
  eq "$face" "${FACE[$2]}" && near "$text" "${TEXT[$2]}" 32
}

# --- A session bus with no portal on it: light, and no wait worth a word.
start_app "$DATE"
check "no portal: the window shows" eventually 5 shown "$MAIN_TITLE"
check "no portal: light" shows main light
stop_app

# --- Dark from the start: the first picture of the window is dark.
portal 1 0
start_app "$DATE"
eventually 5 shown "$MAIN_TITLE" || true
check "portal dark at start: dark at once" shows main dark
echo "# dark at start: main $(main_colours)"
# Out of the way of the About box, which sway centres on the output.
swaymsg "[app_id=\"$APP_ID\" title=\"^Yeartally\$\"] move absolute position 0 0" >/dev/null
wl_keys -M alt a -m alt
check "the About box opens" eventually 5 shown "$ABOUT_TITLE"
check "portal dark: the About box too" eventually 3 shows about dark
cp "$TMP/shot.png" "$ARTIFACTS/$TEST_NAME-dark.png"

# --- Live changes reach both windows, without any input.
for change in "0 1 contrast" "1 1 contrast-dark" "1 0 dark" "2 0 light"; do
  read -r scheme contrast look <<<"$change"
  portal "$scheme" "$contrast"
  check "live $scheme/$contrast: main window $look" eventually 3 shows main "$look"
  check "live $scheme/$contrast: About box $look" eventually 3 shows about "$look"
  echo "# $look: main $(main_colours); about $(about_colours)"
  cp "$TMP/shot.png" "$ARTIFACTS/$TEST_NAME-$look.png"
done

# --- The portal goes away: the scheme stays, and the program runs on.
portal 1 1
eventually 3 shows main contrast-dark || true
stop_tree "$PORTAL_PID"
sleep 0.3
check "portal gone: the last scheme stays" shows main contrast-dark
check "and the program runs on" alive
wl_keys -k Return
check "the About box closes" eventually 5 not shown "$ABOUT_TITLE"
wl_keys -M alt x -m alt
wait_exit 5
check "ends with status 0" eq "$EXIT_STATUS" 0
check "nothing said on stderr" eq "$(cat "$TMP/app.err")" ""
finish
