#!/usr/bin/env bash
# The desktop's colour scheme as an XSETTINGS manager (xsettingsd) and the
# desktop portal (xdg-desktop-portal with its GTK backend, on a private
# session bus) give it: from the first painting, and on a live change, in
# both windows, read from what the screen shows.
source "$(dirname "$0")/lib.sh"
start_x 1024x768x24

declare -A FACE=([light]=D4D0C8 [dark]=2D2D30 [contrast]=FFFFFF [contrast-dark]=000000)
declare -A TEXT=([light]=000000 [dark]=EBEBEB [contrast]=000000 [contrast-dark]=FFFFFF)

XS_PID=""
# serve_theme NAME: Net/ThemeName for the settings manager, started or told
# to read its file again.
serve_theme() {
  printf 'Net/ThemeName "%s"\n' "$1" >"$TMP/xsettingsd.conf"
  if [ -z "$XS_PID" ]; then
    xsettingsd -c "$TMP/xsettingsd.conf" >"$TMP/xsettingsd.log" 2>&1 &
    XS_PID=$!
    BG_PIDS+=("$XS_PID")
    eventually 5 grep -q "Took ownership" "$TMP/xsettingsd.log" || { cat "$TMP/xsettingsd.log" >&2; exit 1; }
  else
    kill -HUP "$XS_PID"
  fi
}

# What a window shows: "FACE TEXT", read from a screenshot of its client
# area at a plain stretch of face and in a caption.
main_colours() {
  window_shot "$M" "$TMP/main.png" || return 1
  local face; face=$(colour_at "$TMP/main.png" 3 3)
  echo "$face $(text_colour "$TMP/main.png" 8 12 111 20 "$face")"
}
about_colours() {
  window_shot "$A" "$TMP/about.png" || return 1
  local face; face=$(colour_at "$TMP/about.png" 4 100)
  echo "$face $(text_colour "$TMP/about.png" 89 168 226 13 "$face")"
}
# shows WINDOW SCHEME: the face exactly; the text as near as the small
# captions' smoothing lets it come (the About box's never reach their pure
# colour).
shows() {
  local face text
  read -r face text < <("$1_colours")
  eq "$face" "${FACE[$2]}" && near "$text" "${TEXT[$2]}" 32
}
near() {  # near RRGGBB RRGGBB MAX: no channel further apart than MAX
  local i
  [ ${#1} = 6 ] || { echo "  expected about [$2], got [$1]" >&2; return 1; }
  for i in 0 2 4; do
    local a=$((16#${1:i:2})) b=$((16#${2:i:2}))
    (((a > b ? a - b : b - a) <= $3)) || { echo "  expected about [$2], got [$1]" >&2; return 1; }
  done
}

# --- No manager: the classic light scheme.
start_app "2027-01-05 12:00:00"
M=$(wait_window '^Yeartally$') || { echo "no main window" >&2; exit 1; }
check "no settings manager: light" eventually 3 shows main light
stop_app

# --- A dark theme from the start: the first picture of the window is dark.
serve_theme Adwaita-dark
start_app "2027-01-05 12:00:00"
M=$(wait_window '^Yeartally$')
check "dark theme at start: dark at once" shows main dark
echo "# dark at start: main $(main_colours)"
# Out of the About box's way, which is centred on the screen.
xdotool windowmove --sync "$M" 0 0
key alt+a
A=$(wait_window '^About Yeartally v 1.0$' 5) || { echo "no About box" >&2; exit 1; }
check "dark theme: the About box too" eventually 3 shows about dark

# --- Live changes reach both windows, without any input.
for change in "HighContrast contrast" "HighContrastInverse contrast-dark" "Breeze-Dark dark" "Adwaita light"; do
  read -r theme scheme <<<"$change"
  serve_theme "$theme"
  check "live $theme: main window $scheme" eventually 3 shows main "$scheme"
  check "live $theme: About box $scheme" eventually 3 shows about "$scheme"
  echo "# $theme: main $(main_colours); about $(about_colours)"
  shot "$scheme"
done

# --- The manager goes away: the scheme stays.
serve_theme HighContrastInverse
eventually 3 shows main contrast-dark || true
kill "$XS_PID"
wait "$XS_PID" 2>/dev/null || true
sleep 0.3
check "manager gone: the last scheme stays" shows main contrast-dark
check "and the program runs on" alive
key Return
key alt+x
wait_exit 5
check "ends with status 0" eq "$EXIT_STATUS" 0
check "no X errors" not grep -q "X error" "$TMP/app.err"

# --- The portal, as GNOME's settings drive it. The GTK backend reads them
# through dconf; the portal is started on demand by the program's question.
XS_PID=""
start_session_bus desktop
export XDG_CURRENT_DESKTOP=GNOME
gsettings set org.gnome.desktop.interface color-scheme prefer-dark
portal_up() { bus_has_owner org.freedesktop.portal.Desktop; }
check "no portal before the program asks" not portal_up
start_app "2027-01-05 12:00:00"
M=$(wait_window '^Yeartally$') || { echo "no main window" >&2; exit 1; }
check "portal started on demand: dark once it answers" eventually 10 shows main dark
check "the portal runs" portal_up
key alt+x
wait_exit 5

# A portal that runs answers within the first painting's brief wait.
start_app "2027-01-05 12:00:00"
M=$(wait_window '^Yeartally$')
check "running portal: dark" eventually 2 shows main dark
xdotool windowmove --sync "$M" 0 0
key alt+a
A=$(wait_window '^About Yeartally v 1.0$' 5) || { echo "no About box" >&2; exit 1; }
for change in "default light" "prefer-dark dark" "prefer-light light"; do
  read -r value scheme <<<"$change"
  gsettings set org.gnome.desktop.interface color-scheme "$value"
  check "portal says $value: main window $scheme" eventually 3 shows main "$scheme"
  check "portal says $value: About box $scheme" eventually 3 shows about "$scheme"
  echo "# portal $value: main $(main_colours); about $(about_colours)"
done

# Both sources: the portal's light wins over a dark theme's name, and the
# theme's high contrast still counts, the portal having no word on it.
serve_theme Adwaita-dark
sleep 0.5
check "portal light, theme dark: light" shows main light
serve_theme HighContrastInverse
check "portal light, theme high contrast dark: high contrast" eventually 3 shows main contrast
gsettings set org.gnome.desktop.interface color-scheme prefer-dark
check "portal dark, theme high contrast dark: high contrast dark" eventually 3 shows about contrast-dark
key Return
key alt+x
wait_exit 5
check "ends with status 0" eq "$EXIT_STATUS" 0
finish
