#!/usr/bin/env bash
# The Wayland fixture's own proof, with its own client: under sway at scale 1
# and 2 a window shows in sway's tree as it is, a screenshot shows it where
# the tree says and at the buffer's scale, the pointer lands on the surface
# coordinates it was aimed at, keys arrive as their keysyms from the first
# one of a call on; under weston headless, the window and its scale on a
# screenshot; under weston and mutter nested in an Xvfb, both, with input
# through the X server, and weston's maximise key.
# Everything started is gone afterwards.
source "$(dirname "$0")/lib.sh"

FILL=FF0000 FRAME=FFCC00

# Every pid of the compositor's tree and the pointer's: after
# stop_compositor, none may be left.
fixture_pids() {
  local p
  for p in ${WL_PIDS[@]+"${WL_PIDS[@]}"} $(cat "$WL_RUNTIME/pointer.pid" 2>/dev/null) $BUS_PID; do
    echo "$p"
    # Fails when any process on the system goes while it reads them all.
    children_of "$p" || true
  done
}
# A process not the test's child (the pointer a subshell started) is
# reaped by init a moment after it ends: a zombie is gone.
none_alive() {
  local p
  for p in "$@"; do
    eventually 2 not running "$p" ||
      { echo "  pid $p still runs: $(tr '\0' ' ' <"/proc/$p/cmdline")" >&2; return 1; }
  done
}
running() { [ -d "/proc/$1" ] && ! grep -q '^[^ ]* ([^)]*) Z' "/proc/$1/stat" 2>/dev/null; }

# check_frame SHOT X Y W H SCALE: the probe's picture at logical X Y of W×H:
# its frame one buffer pixel wide, a pixel of the output at SCALE 2 (a
# stretched buffer of scale 1 would make it two), the fill inside, and
# nothing of it past its edges.
check_frame() {
  local shot=$1 x=$(($2 * $6)) y=$(($3 * $6)) r=$((($2 + $4) * $6 - 1)) b=$((($3 + $5) * $6 - 1)) what=$7
  local tl br in_tl in_br left below
  read -r tl br in_tl in_br left below < <(colours_at "$shot" "$x" "$y" "$r" "$b" $((x + 1)) $((y + 1)) \
    $((r - 1)) $((b - 1)) $((x - 1)) $((y + 5)) $((x + 5)) $((b + 1))) || true
  check "$what: frame at the top left corner" eq "$tl" $FRAME
  check "$what: frame at the bottom right corner" eq "$br" $FRAME
  check "$what: fill one output pixel in" eq "$in_tl" $FILL
  check "$what: fill one output pixel in from the bottom right" eq "$in_br" $FILL
  check "$what: nothing of it left of it" ne "$left" $FRAME
  check "$what: nothing of it below it" ne "$below" $FRAME
}

# ------------------------------------------------------------------ sway
for scale in 1 2; do
  start_sway SWAY_PID "$scale"
  check "sway $scale: WAYLAND_DISPLAY is its socket, by absolute path" test -S "$WAYLAND_DISPLAY"
  check "sway $scale: no DISPLAY to fall back to" test -z "${DISPLAY+set}"
  check "sway $scale: IPC answers on SWAYSOCK" swaymsg -q -t get_version
  check "sway $scale: no bar nor wallpaper started" eq "$(children_of "$SWAY_PID" || true)" ""
  [ "$(id -u)" -ne 0 ] || check "sway $scale: not run as root" eq "$(stat -c %U "/proc/$SWAY_PID")" nobody

  name=probe-$scale
  start_probe "$name" --title "Probe at $scale" --size 200x100 --colour $FILL --frame $FRAME --ssd \
    --dialog 120x60
  check "sway $scale: the probe draws at the output's scale" probe_saw "$name" "draw 200 100 scale $scale"
  check "sway $scale: the probe is in the tree" eventually 5 sway_window "$name" >/dev/null
  read -r x y w h ox oy ow oh floating focused border < <(sway_window "$name" \
    x y width height outer_x outer_y outer_width outer_height floating focused border) || true
  title=$(sway_window "$name" title)
  check "sway $scale: its title, size, floating and focused" eq "$title $w $h $floating $focused" \
    "Probe at $scale 200 100 yes yes"
  # Sway's title bar and borders around it: the outer rectangle holds the
  # content, with the title bar above it.
  check "sway $scale: server-side decorations" eq "$border" normal
  check "sway $scale: the outer rectangle holds the content" test \
    "$ox" -lt "$x" -a "$oy" -lt $((y - 10)) -a $((ox + ow)) -gt $((x + w)) -a $((oy + oh)) -ge $((y + h))
  # Floating and centred on the logical output (1280x1024 pixels / scale).
  check "sway $scale: centred on the output" eq "$((x + w / 2)) $((y + h / 2))" \
    "$((640 / scale)) $((512 / scale))"

  wl_shot "$TMP/sway.png"
  cp "$TMP/sway.png" "$ARTIFACTS/$TEST_NAME-sway-$scale.png"
  check "sway $scale: the screenshot is of the whole output, in pixels" eq \
    "$(identify -format %wx%h "$TMP/sway.png")" 1280x1024
  check_frame "$TMP/sway.png" "$x" "$y" 200 100 "$scale" "sway $scale"
  # The title bar is sway's, above the content.
  read -r bar desktop < <(colours_at "$TMP/sway.png" $(((x + 5) * scale)) $(((y - 5) * scale)) 2 2) || true
  check "sway $scale: the title bar is drawn above" ne "$bar" "$desktop"

  # The pointer: on the surface, at its corners (an extent off by one
  # pixel lands a corner outside), on the title bar (not the surface).
  probe_mark "$name"
  # The first call in a subshell: its pointer is still the compositor's to
  # stop.
  (wl_pointer move $((x + 30)) $((y + 20)))
  check "sway $scale: the pointer enters at the surface position" probe_saw "$name" "pointer enter 30 20"
  wl_pointer click
  check "sway $scale: left press where it is" probe_saw "$name" "pointer button left pressed 30 20"
  check "sway $scale: and its release" probe_saw "$name" "pointer button left released 30 20"
  wl_pointer move $((x + 199)) $((y + 99))
  check "sway $scale: the last pixel of the surface" probe_saw "$name" "pointer motion 199 99"
  wl_pointer click right
  check "sway $scale: right click" probe_saw "$name" "pointer button right released 199 99"
  wl_pointer move "$x" "$y"
  check "sway $scale: the first pixel of the surface" probe_saw "$name" "pointer motion 0 0"
  wl_pointer down
  wl_pointer up
  probe_saw "$name" "pointer button left released 0 0" || true
  check "sway $scale: down and up" eq "$(probe_lines "$name" 'button left' | tail -n 2)" \
    "pointer button left pressed 0 0
pointer button left released 0 0"
  for dy in 1 -2; do
    wl_pointer scroll $dy
    check "sway $scale: a wheel's $dy notches" probe_saw "$name" "pointer axis vertical $((15 * dy))"
  done
  wl_pointer move $((x + 10)) $((oy + 3))
  check "sway $scale: the title bar is not the surface" probe_saw "$name" "pointer leave"
  check "sway $scale: a position off the output is refused" not wl_pointer move 5000 5

  # Keys: each wl_keys is a keyboard of its own, and its first key arrives.
  for round in 1 2 3; do
    probe_mark "$name"
    wl_keys q
    # The keyboard goes once wtype is done: every key came before.
    probe_saw "$name" "seat keyboard off" || true
    check "sway $scale: the first key of a call, round $round" probe_saw "$name" "key q released"
    check "sway $scale: round $round, it is the only key" eq "$(probe_lines "$name" '^key ')" \
      "key q pressed
key q released"
  done
  probe_mark "$name"
  wl_keys -M alt x -m alt -k Tab -M shift -k Return -m shift
  check "sway $scale: the keyboard comes with a call" probe_saw "$name" "seat keyboard on"
  check "sway $scale: and goes with it" probe_saw "$name" "seat keyboard off"
  check "sway $scale: modifiers and named keys, in order" eq \
    "$(probe_lines "$name" '^(key |modifiers)' | tr '\n' ';')" \
    "modifiers none;modifiers alt;key x pressed;key x released;modifiers none;key Tab pressed;key Tab released;modifiers shift;key Return pressed;key Return released;modifiers none;"
  # Text: each character its own keysym, a capital without shift (wtype's
  # keymap has it).
  probe_mark "$name"
  wl_keys "a B"
  probe_saw "$name" "seat keyboard off" || true
  check "sway $scale: text as keysyms" eq "$(probe_lines "$name" '^key .* pressed' | tr '\n' ';')" \
    "key a pressed;key space pressed;key B pressed;"

  # A second window: sway_windows lists both, each with its own geometry
  # and focus, and the pointer finds the one it is aimed at.
  wl_keys d
  check "sway $scale: a second window, listed" eventually 5 eq "$(sway_windows | grep -c "app_id=$name ")" 2
  read -r dx dy dw dh dfocused < <(sway_window --title "Probe at $scale dialog" x y width height focused) ||
    true
  check "sway $scale: the second one focused, the first not" eq "$(sway_window "$name" focused) $dfocused" \
    "no yes"
  check "sway $scale: its size" eq "$dw $dh" "120 60"
  # The keyboard of the next keys goes to it (the one that typed d may be
  # gone before it is shown).
  probe_mark "$name"
  wl_keys q
  check "sway $scale: the next keys go to it" probe_saw "$name" "dialog keyboard enter [0-9]+"
  check "sway $scale: and not to the first" eq "$(probe_lines "$name" '^keyboard enter')" ""
  probe_mark "$name"
  wl_pointer move $((dx + 7)) $((dy + 9))
  wl_pointer click
  check "sway $scale: a click on it, in its own coordinates" probe_saw "$name" "dialog pointer button left released 7 9"

  pids=$(fixture_pids)
  stop_probe "$name"
  dir=$WL_RUNTIME
  stop_compositor
  # shellcheck disable=SC2086
  check "sway $scale: nothing left running" none_alive $pids
  check "sway $scale: its runtime directory removed" not test -e "$dir"
  check "sway $scale: WAYLAND_DISPLAY and SWAYSOCK unset" test -z "${WAYLAND_DISPLAY-}${SWAYSOCK-}"
done

# ------------------------------------------------------- weston, mutter
# They place a window where they like: it is found on a screenshot by its
# frame's colour. Sets PX PY, its logical position.
check_placed_probe() {
  local c=$1 scale=$2 name=$3 fw fh fx fy
  # What the probe drew is on screen from the compositor's next frame on.
  eventually 5 shot_shows "$TMP/$c.png" "$FRAME" || true
  cp "$TMP/$c.png" "$ARTIFACTS/$TEST_NAME-$c-$scale.png"
  check "$c $scale: the screenshot is of the whole output, in pixels" eq \
    "$(identify -format %wx%h "$TMP/$c.png")" 1280x1024
  read -r fw fh fx fy < <(convert "$TMP/$c.png" -fill black +opaque "#$FRAME" -trim \
    -format '%w %h %X %Y' info:- | tr -d +) || true
  check "$c $scale: the probe's whole picture, at the scale" eq "$fw $fh" "$((200 * scale)) $((100 * scale))"
  PX=$((fx / scale)) PY=$((fy / scale))
  check_frame "$TMP/$c.png" "$PX" "$PY" 200 100 "$scale" "$c $scale"
}

shot_shows() {
  wl_shot "$1" && [ "$(convert "$1" -fill black +opaque "#$2" -format '%[fx:maxima.r]' info:-)" != 0 ]
}

for scale in 1 2; do
  start_weston WESTON_PID "$scale"
  check "weston $scale: WAYLAND_DISPLAY is its socket" test -S "$WAYLAND_DISPLAY"
  name=wprobe-$scale
  start_probe "$name" --size 200x100 --colour $FILL --frame $FRAME
  check "weston $scale: the probe draws at the output's scale" probe_saw "$name" "draw 200 100 scale $scale"
  check_placed_probe weston "$scale" "$name"
  check "weston $scale: no keys, and it says so" not wl_keys q
  check "weston $scale: no pointer, and it says so" not wl_pointer move 1 1

  pids=$(fixture_pids)
  stop_probe "$name"
  stop_compositor
  # shellcheck disable=SC2086
  check "weston $scale: nothing left running" none_alive $pids
done

# Weston nested in an Xvfb, with the X server's pointer and keyboard: at
# both scales (its screenshots are quick), and its own maximise binding,
# which a test of a window's restore needs.
for scale in 1 2; do
  start_weston WESTON_PID "$scale" nested
  check "weston-nested $scale: no DISPLAY to fall back to" test -z "${DISPLAY+set}"
  name=xprobe-$scale
  start_probe "$name" --size 200x100 --colour $FILL --frame $FRAME --resizable
  check "weston-nested $scale: the probe draws at the output's scale" probe_saw "$name" "draw 200 100 scale $scale"
  # Its cursor is on screenshots: out of the way, in the far corner.
  wl_pointer move $((1280 / scale - 1)) $((1024 / scale - 1))
  check_placed_probe weston-nested "$scale" "$name"

  probe_mark "$name"
  wl_pointer move $((PX + 30)) $((PY + 20))
  check "weston-nested $scale: the pointer enters at the surface position" probe_saw "$name" "pointer enter 30 20"
  wl_pointer click
  check "weston-nested $scale: a click where it is" probe_saw "$name" "pointer button left released 30 20"
  wl_pointer move $((PX + 199)) $((PY + 99))
  check "weston-nested $scale: the last pixel of the surface" probe_saw "$name" "pointer motion 199 99"
  probe_mark "$name"
  wl_keys q -k Tab
  check "weston-nested $scale: keys as keysyms, in order" eventually 3 eq \
    "$(probe_lines "$name" '^key ' | tr '\n' ';')" "key q pressed;key q released;key Tab pressed;key Tab released;"
  # Super+Shift+M maximises the focused window, to the whole output (no
  # panel); again, it restores, with a configure of 0 x 0: the size is the
  # client's to choose.
  probe_mark "$name"
  wl_keys -M logo -M shift -k m -m shift -m logo
  check "weston-nested $scale: Super+Shift+M maximises" probe_saw "$name" \
    "configure $((1280 / scale)) $((1024 / scale)) maximized,activated"
  probe_saw "$name" "draw $((1280 / scale)) $((1024 / scale)) scale $scale" || true
  wl_pointer move 100 100
  maximised() {
    wl_shot "$TMP/maximised.png" && eq "$(colours_at "$TMP/maximised.png" 0 0 1279 1023 640 300)" "$FRAME $FRAME $FILL"
  }
  check "weston-nested $scale: the probe then covers the output" eventually 3 maximised
  cp "$TMP/maximised.png" "$ARTIFACTS/$TEST_NAME-weston-nested-$scale-maximised.png"
  probe_mark "$name"
  wl_keys -M logo -M shift -k m -m shift -m logo
  check "weston-nested $scale: and again restores, 0 x 0" probe_saw "$name" "configure 0 0 activated"

  pids=$(fixture_pids)
  stop_probe "$name"
  stop_compositor
  # shellcheck disable=SC2086
  check "weston-nested $scale: nothing left running" none_alive $pids
done

# Mutter nested in an Xvfb, with the X server's pointer and keyboard; at
# scale 2 alone, which holds all that scale 1 would show: its screenshots
# are slow.
if command -v mutter >/dev/null; then
  scale=2
  start_mutter MUTTER_PID "$scale"
  check "mutter $scale: WAYLAND_DISPLAY is its socket" test -S "$WAYLAND_DISPLAY"
  check "mutter $scale: no DISPLAY to fall back to" test -z "${DISPLAY+set}"
  name=mprobe-$scale
  start_probe "$name" --size 200x100 --colour $FILL --frame $FRAME
  check "mutter $scale: the probe draws at the output's scale" probe_saw "$name" "draw 200 100 scale $scale"
  # Its cursor is on screenshots: out of the way, in the far corner.
  wl_pointer move $((1280 / scale - 1)) $((1024 / scale - 1))
  check_placed_probe mutter "$scale" "$name"

  probe_mark "$name"
  wl_pointer move $((PX + 30)) $((PY + 20))
  check "mutter $scale: the pointer enters at the surface position" probe_saw "$name" "pointer enter 30 20"
  wl_pointer click right
  check "mutter $scale: a right click where it is" probe_saw "$name" "pointer button right released 30 20"
  wl_pointer move $((PX + 199)) $((PY + 99))
  check "mutter $scale: the last pixel of the surface" probe_saw "$name" "pointer motion 199 99"
  probe_mark "$name"
  wl_keys q -k Tab -M shift -k Return -m shift
  check "mutter $scale: keys as keysyms" probe_saw "$name" "key Return released"
  # Shift is a key on X: its own press, and the modifiers' start.
  check "mutter $scale: in order, with the modifier" eq \
    "$(probe_lines "$name" '^(key |modifiers)' | grep -Ev 'Shift_L|modifiers none' | tr '\n' ';')" \
    "key q pressed;key q released;key Tab pressed;key Tab released;modifiers shift;key Return pressed;key Return released;"

  pids=$(fixture_pids)
  stop_probe "$name"
  stop_compositor
  # shellcheck disable=SC2086
  check "mutter $scale: nothing left running" none_alive $pids
else
  echo "mutter is not installed: its checks are left out"
fi

# ------------------------------------------------- a compositor that dies
# It is not waited for: its log is shown at once, and nothing is left.
fake=$TMP/fake
mkdir -m 755 "$fake"
chmod o+x "$TMP"  # sway runs as nobody
for c in sway weston; do
  printf '#!/bin/sh\necho "%s: no output for you" >&2\nexit 3\n' "$c" >"$fake/$c"
  chmod 755 "$fake/$c"
  t0=${EPOCHREALTIME/[^0-9]/}
  RC=0
  PATH="$fake:$PATH" "start_$c" FAKE_PID 2>"$TMP/err" || RC=$?
  ms=$(((${EPOCHREALTIME/[^0-9]/} - t0) / 1000))
  check "a $c that dies: an error" eq "$RC" 1
  check "a $c that dies: at once, not after the whole wait" test "$ms" -lt 5000
  check "a $c that dies: its log shown" grep -q "$c: no output for you" "$TMP/err"
  check "a $c that dies: no compositor left to stop" eq "$WL_COMPOSITOR${WAYLAND_DISPLAY-}" ""
done

finish
