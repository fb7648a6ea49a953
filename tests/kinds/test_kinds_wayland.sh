#!/usr/bin/env bash
# The check box of yt-kinds natively on sway, at scale 1 and 2: its look
# before, while held and after, a real pointer (wl_pointer) and keys
# (wtype), the tab order, Enter, and the disabled one that nothing changes.
source "$(dirname "$0")/../wayland/lib.sh"
source "$(dirname "$0")/../wayland/app.sh"
source "$(dirname "$0")/kinds.sh"
command -v wtype >/dev/null || { echo "SKIP: wtype is missing (scripts/install-deps installs it)"; exit 77; }
export YEARTALLY_BACKEND=wayland
TITLE=Kinds

run_at_scale() {
  local s=$1 x y
  start_sway SWAY "$s"
  swaymsg "for_window [app_id=\"$APP_ID\"] floating enable" >/dev/null
  # A keyboard on the seat throughout, as a desktop has: without one no
  # window is active, and no focus rectangle is drawn.
  wtype -s 600000 "" &
  local keyboard=$!
  BG_PIDS+=("$keyboard")
  : >"$TMP/app.out"
  start_app
  eventually 5 has_window "$TITLE" || true
  check "scale $s: shown" has_window "$TITLE"
  check "scale $s: its client area as described" eq \
    "$(window_field "$TITLE" width) $(window_field "$TITLE" height)" "220 100"
  x=$(window_field "$TITLE" x) y=$(window_field "$TITLE" y)
  # The client area of a shot of the output, in device pixels.
  shot_client() { wl_shot "$TMP/out.png" && crop "$TMP/out.png" $((x * s)) $((y * s)) $((220 * s)) $((100 * s)) "$1"; }
  looks() { shot_client "$TMP/now.png" && box_is "$TMP/now.png" "$@" "$s"; }
  focus_shown() { shot_client "$TMP/now.png" && focus_framed "$TMP/now.png" "$s"; }
  shoot() { shot_client "$ARTIFACTS/$TEST_NAME-$s-$1.png"; }
  # The shots show the pointer: it is kept off the boxes while they are looked at.
  aside() { wl_pointer move $((x + 200)) $((y + 5)); }

  check "scale $s: shown unchecked" eventually 3 looks remember unchecked
  check "scale $s: the disabled one checked and greyed" looks locked greyed-checked
  check "scale $s: the focus on it, its caption framed" eventually 3 focus_shown
  shoot unchecked

  wl_pointer move $((x + BOX_X)) $((y + BOX_Y))
  wl_pointer down
  wl_pointer move $((x + 140)) $((y + BOX_Y))
  check "scale $s: held: pressed, nothing toggled" eventually 3 looks remember pressed-unchecked
  shoot pressed
  check "scale $s: held: OnClick not run" said
  wl_pointer up
  aside
  check "scale $s: released on it: checked, OnClick after the toggle" eventually 3 said "remember checked"
  check "scale $s: the mark drawn" eventually 3 looks remember checked
  shoot checked
  wl_pointer move $((x + CAPTION_X)) $((y + BOX_Y))
  wl_pointer click
  aside
  check "scale $s: a click on the caption toggles it back" eventually 3 said "remember checked" "remember unchecked"
  check "scale $s: drawn as at the start" eventually 3 looks remember unchecked

  # Pressed, dragged out and let go there: nothing.
  wl_pointer move $((x + BOX_X)) $((y + BOX_Y))
  wl_pointer down
  wl_pointer move $((x + BOX_X)) $((y + 80))
  check "scale $s: dragged out while held: no longer pressed" eventually 3 looks remember unchecked
  wl_pointer up
  # The disabled one: a click.
  wl_pointer move $((x + BOX_X)) $((y + LOCKED_Y))
  wl_pointer click
  aside

  # Space held (long: it toggles once, on release), then Alt+R, and Alt+L
  # for the disabled one.
  wtype -P space -s 2000 -p space &
  local holder=$!
  check "scale $s: Space held: pressed" eventually 1.5 looks remember pressed-unchecked
  wait "$holder"
  check "scale $s: Space toggles it once (the drag out and Locked did nothing)" eventually 3 said \
    "remember checked" "remember unchecked" "remember checked"
  wl_keys -M alt r -m alt
  wl_keys -M alt l -m alt
  check "scale $s: Alt+R toggles it" eventually 3 said \
    "remember checked" "remember unchecked" "remember checked" "remember unchecked"
  check "scale $s: the disabled one unchanged" looks locked greyed-checked

  # Tab order: Close, then back to it past the disabled one.
  wl_keys -k Tab
  check "scale $s: Tab: the focus leaves it" eventually 3 not focus_shown
  wl_keys -k Tab -k space
  check "scale $s: Tab again and Space: toggled (Alt+L did nothing)" eventually 3 said \
    "remember checked" "remember unchecked" "remember checked" "remember unchecked" "remember checked"
  wl_keys -k Return
  check "scale $s: Enter presses Close, not the check box" eventually 3 said \
    "remember checked" "remember unchecked" "remember checked" "remember unchecked" "remember checked" "close checked"
  wait_exit 5
  check "scale $s: ends with 0" eq "$EXIT_STATUS" 0
  check "scale $s: nothing on stderr" eq "$(cat "$TMP/app.err")" ""
  stop_tree "$keyboard"
  stop_compositor
}

run_at_scale 1
run_at_scale 2
finish
