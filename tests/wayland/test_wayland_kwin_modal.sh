#!/usr/bin/env bash
# The modal About box on KWin at scale 1, through KWin's own frame and
# input: the main window's client size; the box minimised, by the button on
# KWin's frame or while another program has the focus, does not stay away:
# the main window, given the focus or clicked, brings it back, shown, active
# and on top, and the click does nothing else; KWin's close button closes
# it as OK does (as a window manager's close on X11), and the main window
# works again.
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
DATE="2024-02-29 12:00:00"
ABOUT="About Yeartally v 1.0"

cp "$(command -v kwin_wayland)" "$TMP/kwin_wayland"
if ! "$TMP/kwin_wayland" --version >"$TMP/version" 2>&1; then
  echo "SKIP: kwin_wayland cannot run here: $(head -n 3 "$TMP/version" | tr '\n' ' ')"
  exit 77
fi

# kwin.sh's input device: started by the first click, stopped on exit with
# the program, however the test ends.
input_started() { [ -z "$WL_POINTER_PID" ] || BG_PIDS+=("$WL_POINTER_PID"); }
shot() { kwin_shot "$ARTIFACTS/$TEST_NAME-$1.png" || true; }

# title_buttons TITLE: "MINIMISE CLOSE Y", the buttons of KWin's frame of
# that window, as a screenshot shows them: the last two marks along the
# middle of its title bar (its title is the first). At scale 1 a pixel is
# a logical one.
title_buttons() {
  local ox oy ow y row
  read -r ox oy ow y <<<"$(kwin_window --title "$1" outer_x outer_y outer_width y)" || return 1
  row=$((oy + (y - oy) / 2))
  kwin_shot "$TMP/frame.png" || return 1
  convert "$TMP/frame.png" -crop "${ow}x1+$ox+$row" +repage -colorspace gray -depth 8 txt:- |
    awk -v x0="$ox" -v y="$row" '
      NR > 1 && substr($3, 2, 2) < "80" {
        split($1, p, ","); x = p[1] + 0
        if (n == 0 || x - last > 10) { n++; from[n] = x }
        last = x; to[n] = x
      }
      END {
        if (n < 3) exit 1
        printf "%d %d %d\n", x0 + (from[n - 1] + to[n - 1]) / 2, x0 + (from[n] + to[n]) / 2, y
      }'
}
click_at() { wl_pointer move "$1" "$2" && wl_pointer click; }
# press_button TITLE minimise|close: a click on that button of its frame.
press_button() {
  local buttons minimise close y
  buttons=$(title_buttons "$1") || { echo "  no buttons on the frame of $1" >&2; return 1; }
  read -r minimise close y <<<"$buttons"
  if [ "$2" = minimise ]; then click_at "$minimise" "$y"; else click_at "$close" "$y"; fi
}

about() { kwin_window --title "$ABOUT" "$@" 2>/dev/null; }
# about_is "MINIMIZED ACTIVE": what KWin says of the box.
about_is() { eq "$(about minimized active)" "$1"; }
gone() { ! about >/dev/null; }
# Nothing covers the box: the output where it is shows the box's own picture.
uncovered() {
  local id x y w h
  read -r id x y w h <<<"$(about id x y width height)" || return 1
  # KWin takes no picture of a minimised window: it lets the call time out.
  [ "$(about minimized)" = no ] || return 1
  kwin_shot "$TMP/own.png" --window "$id" && kwin_shot "$TMP/output.png" &&
    crop "$TMP/output.png" "$x" "$y" "$w" "$h" "$TMP/there.png" &&
    [ "$(pixels_differing "$TMP/there.png" "$TMP/own.png")" = 0 ]
}
# What KWin's own scripting does to the box: minimised=... lines in its log.
about_changes() { sed -n 's/^js: about minimized=//p' "$WL_LOG" | tr '\n' ' '; }
on_box() { kwin_run "var l = workspace.clientList();
for (var i = 0; i < l.length; i++) if (l[i].caption == '$ABOUT') { var w = l[i]; $1 }"; }

start_kwin KWIN 1
# Another program's window, in the top left corner, clear of the program's.
start_probe other --title "Other window" --size 200x120
eventually 5 kwin_window other >/dev/null || true
kwin_run 'var l = workspace.clientList();
for (var i = 0; i < l.length; i++) if (l[i].resourceClass == "other") {
  var g = l[i].frameGeometry; l[i].frameGeometry = {x: 20, y: 20, width: g.width, height: g.height}; }'

start_app "$DATE"
eventually 5 kwin_window "$APP_ID" >/dev/null || true
read -r id x y w h <<<"$(kwin_window "$APP_ID" id x y width height)" || true
check "the main window's client area: 254 x 115" eq "${w:-} ${h:-}" "254 115"
shot main

# About, at (136, 80) as designed, 75 x 25; Exit at (48, 80). On a loaded
# machine (a sanitized build beside other compositors) the window may be
# listed before it takes input: a click lost then is tried once more.
click_about() {
  click_at $((x + 173)) $((y + 92))
  input_started
  eventually 5 about_is "no yes" 2>/dev/null
}
click_about || click_about || true
check "a click on About: the box, active" about_is "no yes"
check "its parent is the main window" eq "$(about parent)" "$id"
on_box 'w.minimizedChanged.connect(function() { print("about minimized=" + (w.minimized ? "yes" : "no")); });'

# Minimised from KWin's frame, and then a click where the main window's
# Exit is: the program was stuck there, the box out of sight and the main
# window deaf.
press_button "$ABOUT" minimise || true
eventually 3 test -n "$(about_changes)" || true
click_at $((x + 85)) $((y + 92))
eventually 3 about_is "no yes" 2>/dev/null || true
check "the frame's minimise button: the box minimised, then back" eq "$(about_changes)" "yes no "
check "and shown and active" about_is "no yes"
check "and on top" eventually 3 uncovered
check "and Exit not pressed" alive
shot back-after-minimise

# Minimised while another program's window has the focus: the main window
# is left in sight, not focused. A click on its Exit brings the box back.
read -r px py <<<"$(kwin_window other x y)"
click_at $((px + 100)) $((py + 60))
eventually 3 test "$(kwin_window other active)" = yes || true
on_box 'w.minimized = true;'
eventually 3 about_is "yes no" 2>/dev/null || true
check "minimised, the other window focused" eq "$(about minimized) $(kwin_window other active)" "yes yes"
shot minimised
click_at $((x + 85)) $((y + 92))
eventually 3 about_is "no yes" 2>/dev/null || true
check "a click on the main window's Exit: the box back, shown and active" about_is "no yes"
check "and on top" eventually 3 uncovered
check "and Exit not pressed" alive
shot back-after-click

# KWin's close button: taken as OK.
press_button "$ABOUT" close || true
eventually 3 gone || true
check "KWin's close button closes the box as OK does" gone
check "and the program running" alive
shot after-close-button

if about >/dev/null; then
  wl_keys -k Return
  eventually 3 gone || true
  check "Enter presses OK: the box closes" gone
fi
# The main window works again: clicks and keys.
click_at $((x + 173)) $((y + 92))
eventually 3 about_is "no yes" 2>/dev/null || true
check "then a click on About opens it again" about_is "no yes"
wl_keys -k Return
eventually 3 gone || true
check "and Enter closes it" gone
wl_keys -M alt x -m alt
wait_exit
check "Alt+X ends the program with 0" eq "$EXIT_STATUS" 0
check "nothing on stderr" eq "$(cat "$TMP/app.err")" ""
finish
