#!/usr/bin/env bash
# The KWin fixture's own proof, with its own client, at scale 1.5: the
# window shows in what KWin's scripting tells, as it is; a screenshot is of
# the output in device pixels and shows it there, drawn at the fractional
# scale KWin prefers, its one-pixel columns one device pixel wide; the
# pointer lands on the surface coordinates it was aimed at; keys arrive as
# their keysyms; a second window names the first as its parent; one that
# asks for decorations gets KWin's title bar. Everything started is gone
# afterwards, and a KWin that dies is not waited for.
# Skips (77) where kwin_wayland cannot run at all.
set -euo pipefail
if ! command -v kwin_wayland >/dev/null || ! command -v kbuildsycoca5 >/dev/null; then
  echo "SKIP: kwin_wayland or kbuildsycoca5 is not installed (Debian's kwin-wayland; scripts/install-deps test)"
  exit 77
fi
source "$(dirname "$0")/lib.sh"
source "$WL_TEST_DIR/kwin.sh"
: "${YT_KWIN_SHOT:?}" "${YT_KWIN_INPUT:?}"

# Where even a copy without its capability cannot start, nothing here can.
cp "$(command -v kwin_wayland)" "$TMP/kwin_wayland"
if ! "$TMP/kwin_wayland" --version >"$TMP/version" 2>&1; then
  echo "SKIP: kwin_wayland cannot run here: $(head -n 3 "$TMP/version" | tr '\n' ' ')"
  exit 77
fi

FILL=FF0000 FRAME=FFCC00 SCALE=1.5

# Every pid of KWin's tree, its bus's and its input's: after stop_kwin,
# none may be left.
fixture_pids() {
  local p
  for p in ${WL_PIDS[@]+"${WL_PIDS[@]}"} $WL_POINTER_PID $BUS_PID; do
    echo "$p"
    children_of "$p" || true  # fails when any process on the system goes meanwhile
  done
}
none_alive() {
  local p
  for p in "$@"; do
    if [ -d "/proc/$p" ]; then echo "  pid $p still runs: $(tr '\0' ' ' <"/proc/$p/cmdline")" >&2; return 1; fi
  done
}

# device V: a logical coordinate in device pixels.
device() { awk -v v="$1" -v s="$WL_SCALE" 'BEGIN { printf "%d", v * s + 0.5 }'; }

# columns FILE X Y W: the colours of W pixels from X on row Y, a letter
# each: F the frame's, C the fill's, . any other.
columns() {
  convert "$1" -crop "${4}x1+$2+$3" +repage -depth 8 txt:- |
    awk -v f="#$FRAME" -v c="#$FILL" 'NR > 1 { printf "%s", ($3 == f ? "F" : $3 == c ? "C" : ".") } END { print "" }'
}
# What the probe draws at --fractional, a row of W buffer pixels inside its
# frame: the frame's colour at both ends and on every odd column.
drawn_columns() {
  local i out=""
  for ((i = 0; i < $1; i++)); do
    if ((i == 0 || i == $1 - 1 || i % 2)); then out+=F; else out+=C; fi
  done
  echo "$out"
}

t0=${EPOCHREALTIME/[^0-9]/}
start_kwin KWIN_PID "$SCALE"
echo "# KWin ready after $(((${EPOCHREALTIME/[^0-9]/} - t0) / 1000)) ms, $(($(awk '/^VmRSS/ { print $2 }' \
  "/proc/$KWIN_PID/status") / 1024)) MB resident"
check "kwin: WAYLAND_DISPLAY is its socket, by absolute path" test -S "$WAYLAND_DISPLAY"
check "kwin: no DISPLAY to fall back to" test -z "${DISPLAY+set}"
check "kwin: a session bus of its own" eq "${DBUS_SESSION_BUS_ADDRESS%%,*}" "unix:path=$WL_RUNTIME/bus"
check "kwin: its copy runs, without the capability" eq "$(readlink "/proc/$KWIN_PID/exe")" "$WL_RUNTIME/kwin_wayland"
check "kwin: the output in device pixels" eq "$KWIN_PIXELS" 1920x1536
check "kwin: no Xwayland" eq "$(children_of "$KWIN_PID" || true)" ""
# The fixture's clients alone are allowed KWin's restricted protocols.
check "kwin: any other client is offered no fake input" not grep -q fake_input <<<"$("$YT_WL_PROBE" --globals)"

name=kprobe
start_probe "$name" --title "KWin probe" --size 200x100 --colour $FILL --frame $FRAME --fractional --dialog 120x60
check "kwin: the probe is asked for 1.5 (180/120)" probe_saw "$name" "fractional scale 180"
check "kwin: the probe draws at 1.5 into a buffer of device pixels" probe_saw "$name" \
  "draw 200 100 scale 1.5 buffer 300x150"
listed() { kwin_window "$@" >/dev/null; }
check "kwin: the probe is listed" eventually 5 listed "$name"
read -r id x y w h ow oh active parent < <(kwin_window "$name" id x y width height outer_width outer_height \
  active parent) || true
check "kwin: its title, size, focus, and no parent" eq "$(kwin_window "$name" title) $w $h $active $parent" \
  "KWin probe 200 100 yes -"
# It asks for no decoration: KWin draws nothing around it.
check "kwin: nothing drawn around it" eq "$ow $oh" "200 100"
check "kwin: centred on the logical output" eq "$((x + w / 2)) $((y + h / 2))" "640 512"

# What the probe drew is on screen from KWin's next frame on.
shot_shows() {
  kwin_shot "$1" && [ "$(convert "$1" -fill black +opaque "#$FRAME" -format '%[fx:maxima.r]' info:-)" != 0 ]
}
eventually 5 shot_shows "$TMP/output.png" || true
cp "$TMP/output.png" "$ARTIFACTS/$TEST_NAME-output.png"
check "kwin: the screenshot is of the whole output, in device pixels" eq \
  "$(identify -format %wx%h "$TMP/output.png")" 1920x1536
dx=$(device "$x") dy=$(device "$y")
read -r fw fh fx fy < <(convert "$TMP/output.png" -fill black +opaque "#$FRAME" -trim \
  -format '%w %h %X %Y' info:- | tr -d +) || true
check "kwin: the probe's picture where KWin says, 300x150 device pixels" eq "$fw $fh $fx $fy" "300 150 $dx $dy"
expected=$(drawn_columns 300)
check "kwin: one-pixel columns one device pixel wide, across the window" eq \
  "$(columns "$TMP/output.png" "$dx" $((dy + 75)) 300)" "$expected"
check "kwin: nothing of it left or right of it" eq \
  "$(columns "$TMP/output.png" $((dx - 1)) $((dy + 75)) 1)$(columns "$TMP/output.png" $((dx + 300)) $((dy + 75)) 1)" ".."
check "kwin: its frame's top and bottom rows" eq \
  "$(columns "$TMP/output.png" "$dx" "$dy" 300 | tr -d F)$(columns "$TMP/output.png" "$dx" $((dy + 149)) 300 | tr -d F)" ""
kwin_shot "$TMP/window.png" --window "$id"
cp "$TMP/window.png" "$ARTIFACTS/$TEST_NAME-window.png"
check "kwin: a window's screenshot is its surface, in device pixels" eq \
  "$(identify -format %wx%h "$TMP/window.png")" 300x150
check "kwin: and shows the same columns" eq "$(columns "$TMP/window.png" 0 75 300)" "$expected"

# The pointer: it comes at the output's centre, on the probe; off it
# first, then onto the surface, at its first and last pixels.
wl_pointer move 10 10
probe_mark "$name"
wl_pointer move $((x + 30)) $((y + 20))
check "kwin: the pointer enters at the surface position" probe_saw "$name" "pointer enter 30 20"
wl_pointer click
check "kwin: left press where it is" probe_saw "$name" "pointer button left pressed 30 20"
check "kwin: and its release" probe_saw "$name" "pointer button left released 30 20"
wl_pointer move $((x + w - 1)) $((y + h - 1))
check "kwin: the last pixel of the surface" probe_saw "$name" "pointer motion 199 99"
wl_pointer click right
check "kwin: right click" probe_saw "$name" "pointer button right released 199 99"
wl_pointer move "$x" "$y"
check "kwin: the first pixel of the surface" probe_saw "$name" "pointer motion 0 0"
check "kwin: a position off the output is refused" not wl_pointer move 1280 5
wl_pointer scroll 2
check "kwin: a scroll down" probe_saw "$name" "pointer axis vertical 30"

# Keys, through the same device: keysyms, shifted ones, modifiers as keys.
probe_mark "$name"
wl_keys q
check "kwin: a key" probe_saw "$name" "key q released"
check "kwin: it is the only key" eq "$(probe_lines "$name" '^key ' | tr '\n' ';')" "key q pressed;key q released;"
probe_mark "$name"
wl_keys -M alt x -m alt -k Tab "A!"
check "kwin: the last key" probe_saw "$name" "key exclam released"
check "kwin: modifiers and named keys, in order" eq \
  "$(probe_lines "$name" '^(key |modifiers)' | grep -Ev '_L |modifiers none' | tr '\n' ';')" \
  "modifiers alt;key x pressed;key x released;key Tab pressed;key Tab released;modifiers shift;key A pressed;key A released;modifiers shift;key exclam pressed;key exclam released;"
check "kwin: no modifier left pressed" eq "$(probe_lines "$name" '^modifiers' | tail -n 1)" "modifiers none"
check "kwin: an unknown keysym is refused" not wl_keys -k NoSuchKeysym

# A second window, the probe's About box: KWin knows its parent.
wl_keys d
check "kwin: a second window, listed" eventually 5 listed --title "KWin probe dialog"
read -r did dw dh dactive dparent < <(kwin_window --title "KWin probe dialog" id width height active parent) || true
check "kwin: its size, its focus, its parent" eq "$dw $dh $dactive $dparent" "120 60 yes $id"
check "kwin: the first one no longer active" eq "$(kwin_window "$name" active)" no
check "kwin: a screenshot of the second window" kwin_shot "$TMP/dialog.png" --window "$did"
check "kwin: at its integer scale, shown at 1.5" eq "$(identify -format %wx%h "$TMP/dialog.png")" 180x90

# A window that asks KWin for its decorations gets Breeze's title bar,
# above its surface, drawn at the output's scale.
start_probe decorated --title "KWin decorated" --size 200x100 --colour $FILL --frame $FRAME --ssd
check "kwin: server-side decorations granted" probe_saw decorated "decoration server"
check "kwin: the decorated window is listed" eventually 5 listed decorated
read -r sx sy sw sh sox soy sow soh < <(kwin_window decorated x y width height outer_x outer_y outer_width \
  outer_height) || true
check "kwin: its surface as asked" eq "$sw $sh" "200 100"
check "kwin: a title bar above the surface, within the frame" test "$soy" -lt $((sy - 10)) -a "$sox" -le "$sx" \
  -a $((sox + sow)) -ge $((sx + sw)) -a $((soy + soh)) -ge $((sy + sh))
eventually 5 shot_shows "$TMP/decorated.png" || true
cp "$TMP/decorated.png" "$ARTIFACTS/$TEST_NAME-decorated.png"
read -r bar desktop < <(colours_at "$TMP/decorated.png" "$(device $((sx + 20)))" "$(device $((sy - 5)))" 2 2) || true
check "kwin: the title bar is drawn" ne "$bar" "$desktop"
stop_probe decorated

pids=$(fixture_pids)
stop_probe "$name"
dir=$WL_RUNTIME
stop_kwin
# shellcheck disable=SC2086
check "kwin: nothing left running" none_alive $pids
check "kwin: its runtime directory removed" not test -e "$dir"
check "kwin: WAYLAND_DISPLAY and the bus's address unset" test -z "${WAYLAND_DISPLAY-}${DBUS_SESSION_BUS_ADDRESS-}"

# ------------------------------------------------- a KWin that dies
fake=$TMP/fake
mkdir "$fake"
printf '#!/bin/sh\necho "kwin: no output for you" >&2\nexit 3\n' >"$fake/kwin_wayland"
chmod 755 "$fake/kwin_wayland"
t0=${EPOCHREALTIME/[^0-9]/}
RC=0
PATH="$fake:$PATH" start_kwin FAKE_PID 2>"$TMP/err" || RC=$?
ms=$(((${EPOCHREALTIME/[^0-9]/} - t0) / 1000))
check "a KWin that dies: an error" eq "$RC" 1
check "a KWin that dies: at once, not after the whole wait" test "$ms" -lt 5000
check "a KWin that dies: its log shown" grep -q "kwin: no output for you" "$TMP/err"
check "a KWin that dies: nothing left to stop" eq "$WL_COMPOSITOR${WAYLAND_DISPLAY-}$BUS_PID" ""

finish
