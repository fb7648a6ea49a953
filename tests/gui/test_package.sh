#!/usr/bin/env bash
# The Debian package, unpacked into a scratch root, starts; both of its
# windows carry the application icon, pixel for pixel the build's netwmicon.bin
# (every size), or the one .ico where the build has none. Where the Wayland
# module is built (YT_WAYLAND_DEB, its package): under sway the program's
# package alone has no Wayland backend to give, and with the module's
# package beside it the installed program runs natively.
# Needs YT_ICON (app/yeartally.ico), YT_NETWMICON (the build's netwmicon.bin,
# if any) and YT_DEB (the package), or YT_CPACK and YT_CPACK_CONFIG to make it.
source "$(dirname "$0")/lib.sh"
: "${YT_ICON:?}"
if [ -z "${YT_DEB:-}" ]; then
  "$YT_CPACK" -G DEB -B "$TMP/package" --config "$YT_CPACK_CONFIG" >"$TMP/cpack.log" 2>&1 ||
    { cat "$TMP/cpack.log" >&2; exit 1; }
  YT_DEB=$(ls "$TMP"/package/*.deb)
fi

ROOT=$TMP/root
dpkg-deb -x "$YT_DEB" "$ROOT"
check "the package holds the program" test -x "$ROOT/usr/bin/yeartally"
YT_APP=$ROOT/usr/bin/yeartally

# The icon as _NET_WM_ICON writes it: width, height, then ARGB, row by row.
if [ -s "${YT_NETWMICON:-}" ]; then
  expected=$(od -An -v -tu4 --endian=little "$YT_NETWMICON" | tr -s ' ' '\n' | sed '/^$/d')
else
  expected=$(
    echo 32; echo 32
    convert "$YT_ICON" -depth 8 rgba:- | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d' |
      awk '{v[NR % 4] = $1} NR % 4 == 0 {printf "%.0f\n", v[0] * 16777216 + v[1] * 65536 + v[2] * 256 + v[3]}'
  )
fi
window_icon() { xprop -notype -len 1048576 -id "$1" -f _NET_WM_ICON 32c '=$0+' _NET_WM_ICON | sed 's/^[^=]*=//' | tr -d ' ' | tr ',' '\n' | sed '/^$/d'; }

same_icon() { [ -n "$1" ] && [ "$(window_icon "$1")" = "$expected" ]; }

start_x 1024x768x24
start_app "2027-01-05 12:00:00"
M=$(wait_window '^Yeartally$') || { echo "the installed program shows no window" >&2; exit 1; }
check "main window icon is the program's" same_icon "$M"
check "with its pixmap in WM_HINTS too" bash -c "xprop -id $M WM_HINTS | grep -q 'bitmap id # to use for icon'"
key alt+a
A=$(wait_window '^About Yeartally v 1.0$' 5) || true
check "About box icon is the same" same_icon "$A"
key Return
key alt+x
wait_exit 5
check "the installed program ends with status 0" eq "$EXIT_STATUS" 0

if [ -n "${YT_WAYLAND_DEB:-}" ] && ! command -v sway >/dev/null; then
  echo "sway is not installed: the Wayland package goes unstarted"
elif [ -n "${YT_WAYLAND_DEB:-}" ]; then
  # shellcheck source=../wayland/compositors.sh
  source "$(dirname "$0")/../wayland/compositors.sh"
  trap 'stop_app; stop_compositor; cleanup' EXIT
  X_DISPLAY=$DISPLAY
  start_sway SWAY_PID || exit 1
  # The program's package alone, on a Wayland desktop that has an X server
  # too: X11, quietly; asked for Wayland by name: that or one line.
  DISPLAY=$X_DISPLAY start_app
  check "without the module's package, it opens its window on X11" eval 'DISPLAY=$X_DISPLAY wait_window "^Yeartally$" >/dev/null'
  check "and says nothing" eq "$(cat "$TMP/app.err")" ""
  DISPLAY=$X_DISPLAY key alt+x
  wait_exit 5
  check "and ends with status 0 on Alt+X" eq "$EXIT_STATUS" 0
  stop_app
  YEARTALLY_BACKEND=wayland "$YT_APP" >"$TMP/alone.out" 2>"$TMP/alone.err" && rc=0 || rc=$?
  check "without the module's package, Wayland by name is status 1" eq "$rc" 1
  check "saying the module is not installed" grep -q 'Wayland module yeartally-wayland.so is not installed' "$TMP/alone.err"

  dpkg-deb -x "$YT_WAYLAND_DEB" "$ROOT"
  module=$(find "$ROOT/usr/lib" -name yeartally-wayland.so | head -n1)
  check "the module's package holds the module" test -n "$module"
  start_app "2027-01-05 12:00:00"
  on_sway() { sway_window org.example.Yeartally title >/dev/null 2>&1; }
  check "with it, the installed program's window is sway's own" eventually 10 on_sway
  check "drawn by the module from the package" grep -qF "${module:-no module}" "/proc/$APP_PID/maps"
  swaymsg "[app_id=org.example.Yeartally] kill" >/dev/null
  wait_exit 5
  check "closed by sway, it ends with status 0" eq "$EXIT_STATUS" 0
fi
finish
