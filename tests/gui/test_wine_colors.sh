#!/usr/bin/env bash
# The Windows program under Wine follows a live change of the system's
# colours: with the main window and the About box on the screen, the colours
# switch to high contrast dark (black face, white text and edges) and back,
# and both windows repaint in them with no other input: the face, the
# labels' ground and text, the buttons' face and text, and the About
# panel's frame, as read from screenshots. And the program's own answer to
# WM_SYSCOLORCHANGE, apart from the repaint that Wine's SetSysColors makes:
# both windows painted over behind its back, the message alone repaints
# them.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wine.sh"
start_x 1024x768x24
start_wine
: "${YT_SETCOLORS:?YT_SETCOLORS names the setcolors tool}"

# setcolors ARGS...: see tests/win32/setcolors.cpp.
setcolors() { "$YT_WINE" "$YT_SETCOLORS" "$@" 2>/dev/null | tr -d '\r'; }
# The prefix's own colours, read before any change.
DEFAULTS=$(setcolors)
# The high contrast dark palette of platform/ui/Graphics.h.
DARK="face=000000 text=FFFFFF highlight=FFFFFF light=000000 shadow=FFFFFF dkshadow=FFFFFF"
# colour NAME TABLE: one colour of a table of setcolors words, where text
# stands for both texts.
colour() {
  local w k
  for w in $2; do
    k=${w%%=*}
    if [ "$k" = "$1" ] || { [ "$k" = text ] && [[ $1 == *text ]]; }; then echo "${w#*=}"; fi
  done | tail -n1
}
# origin HWND: the screen position of a window's client area, from $SNAP.
origin() {
  local line x y
  line=$(grep -F " hwnd=$1 " <<<"$SNAP" | head -n1)
  if [[ $line == top* ]]; then
    echo "$(win_field "$line" cx) $(win_field "$line" cy)"
    return
  fi
  read -r x y < <(origin "$(win_field "$line" parent)")
  echo "$((x + $(win_field "$line" x))) $((y + $(win_field "$line" y)))"
}
pixel() { convert "$TMP/shot.mpc" -format "%[hex:p{$1,$2}]" info:; }
# ground_and_ink X Y W H: the commonest colour of that rectangle of the
# screenshot, a control's ground, and the colour farthest from it, its
# text's where the strokes cover a pixel wholly: "GROUND INK".
ground_and_ink() {
  convert "$TMP/shot.mpc" -crop "$3x$4+$1+$2" +repage -depth 8 txt:- |
    awk '
      BEGIN { for (i = 0; i < 16; i++) hex[substr("0123456789ABCDEF", i + 1, 1)] = i }
      function v(c, i) { return hex[substr(c, i, 1)] * 16 + hex[substr(c, i + 1, 1)] }
      function d(a, b,   i, s) { for (i = 1; i <= 5; i += 2) s += (v(a, i) - v(b, i)) ^ 2; return s }
      /^[0-9]/ { for (i = 1; i <= NF; i++) if ($i ~ /^#/) c = substr($i, 2, 6)
                 if (++n[c] > most) { most = n[c]; ground = c } }
      END { for (c in n) if (d(c, ground) >= far) { far = d(c, ground); ink = c }
            print ground, ink }'
}

# readings TOPLINE: what a window shows, in setcolors words, one for each
# colour seen: its face (the bottom-left corner of its client area, clear
# of every control), each label's ground and text, each button's face and
# text (inside its bevel, default frame and focus rectangle), and each
# panel's frame, top (its highlight) and bottom (its shadow). A window
# repainted in part shows a kind of colour twice.
readings() {
  local x y l lx ly w h ground ink out
  read -r x y < <(origin "$(win_field "$1" hwnd)")
  out="face=$(pixel $((x + 2)) $((y + $(win_field "$1" ch) - 3)))"
  while read -r l; do
    read -r lx ly < <(origin "$(win_field "$l" hwnd)")
    w=$(win_field "$l" w) h=$(win_field "$l" h)
    case $(win_field "$l" class) in
      Static)
        read -r ground ink < <(ground_and_ink "$lx" "$ly" "$w" "$h")
        out+=" face=$ground windowtext=$ink" ;;
      Button)
        read -r ground ink < <(ground_and_ink $((lx + w / 4)) $((ly + h / 4)) $((w / 2)) $((h / 2)))
        out+=" face=$ground btntext=$ink" ;;
      YeartallyPanel)
        out+=" highlight=$(pixel $((lx + w / 2)) "$ly") shadow=$(pixel $((lx + w / 2)) $((ly + h - 1)))" ;;
    esac
  done < <(descendants "$1")
  tr ' ' '\n' <<<"$out" | sort -u | tr '\n' ' ' | sed 's/ $//'
}
# expected TABLE TOPLINE: the readings a window painted wholly in TABLE gives.
expected() {
  local kinds="face windowtext" k out=""
  grep -q -F " class=Button " < <(descendants "$2") && kinds+=" btntext"
  grep -q -F " class=YeartallyPanel " < <(descendants "$2") && kinds+=" highlight shadow"
  for k in $kinds; do out+="$k=$(colour "$k" "$1") "; done
  tr ' ' '\n' <<<"$out" | grep . | sort -u | tr '\n' ' ' | sed 's/ $//'
}
# shows TABLE: both windows wholly in TABLE's colours, in a fresh screenshot.
shows() {
  about_line
  import -window root "$TMP/shot.png"
  convert "$TMP/shot.png" "$TMP/shot.mpc"  # read in place from now on
  MAIN_SEEN=$(readings "$MAIN") ABOUT_SEEN=$(readings "$ABOUT")
  [ "$MAIN_SEEN" = "$(expected "$1" "$MAIN")" ] && [ "$ABOUT_SEEN" = "$(expected "$1" "$ABOUT")" ]
}
# seen NAME SHOT TABLE: checks that both windows show TABLE, and says what
# they do show.
seen() {
  check "$1: both windows in its colours" eventually 20 shows "$3"
  shot "$2"
  echo "  main window: $MAIN_SEEN" >&2
  echo "  About box:   $ABOUT_SEEN" >&2
  [ "$MAIN_SEEN" = "$(expected "$3" "$MAIN")" ] || echo "  expected:    $(expected "$3" "$MAIN")" >&2
  [ "$ABOUT_SEEN" = "$(expected "$3" "$ABOUT")" ] || echo "  expected:    $(expected "$3" "$ABOUT")" >&2
}

check "the prefix's colours are read" grep -q '^face=[0-9A-F]\{6\} .*dkshadow=[0-9A-F]\{6\}$' <<<"$DEFAULTS"
check "its face is not black, nor its text white" \
  eval '[ "$(colour face "$DEFAULTS")" != 000000 ] && [ "$(colour windowtext "$DEFAULTS")" != FFFFFF ]'

# Drawn classic, as Windows draws in high contrast: in the system's colours
# throughout. Wine's own theme, which a prefix has from the start, draws
# the buttons in its colours whatever the system's are.
"$YT_WINE" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' /v ThemeActive /t REG_SZ \
  /d 0 /f >/dev/null 2>&1 || { echo "cannot turn Wine's theme off" >&2; exit 1; }
start_app
W=$(wait_window '^Yeartally$' 60) || { echo "no main window" >&2; exit 1; }
# Out from under the About box, which is centred on the screen; then no
# other input until the end.
xdotool windowmove "$W" 40 40
eventually 20 eval 'main_line; [ "$(win_field "$MAIN" x)" -lt 200 ]' || true
key alt+a
check "Alt+A opens the About box" eventually 20 about_shown

seen "the prefix's colours" defaults "$DEFAULTS"
t0=$EPOCHREALTIME
check "high contrast dark: set" eq "$(setcolors --into Yeartally $DARK)" "done"
seen "high contrast dark" dark "$DARK"
awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "# set and seen in %.1f s\n", b - a }'
# Wine's SetSysColors repaints every window itself: the program's own answer
# to the message shows only where nothing else repaints. Ink over both
# windows, then the message alone.
INK="face=FF00FF text=FF00FF highlight=FF00FF shadow=FF00FF"
check "painted over behind the program's back" eq "$(setcolors --into Yeartally paint=FF00FF)" "done"
check "painted over: both windows show it" eventually 20 shows "$INK"
check "WM_SYSCOLORCHANGE alone: sent" setcolors --broadcast
seen "WM_SYSCOLORCHANGE alone" repainted "$DARK"
check "the colours back: set" eq "$(setcolors --into Yeartally $DEFAULTS)" "done"
seen "the colours back" restored "$DEFAULTS"
check "the program has the About box still, and runs" eval 'about_shown && alive'

key Return
check "OK closes the About box" eventually 20 about_gone
key alt+x
wait_exit 10
check "Alt+X ends with status 0" eq "$EXIT_STATUS" 0
check "nothing on stderr" not grep -q . "$TMP/app.err"

finish
