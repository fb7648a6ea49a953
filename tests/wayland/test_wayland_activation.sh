#!/usr/bin/env bash
# A launcher's activation token (XDG_ACTIVATION_TOKEN, xdg-activation-v1)
# on sway: the program's main window, once mapped, asks with it to be
# activated, once, and takes the focus from the window that had it; the
# About box, shown after, does not use it again. Without a token, or with
# one the compositor never gave, the other window keeps the focus: sway is
# told not to focus the program's main window on its own.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/app.sh"
DATE="2024-02-29 12:00:00"
unset XDG_ACTIVATION_TOKEN

start_sway SWAY 1
swaymsg "for_window [app_id=\"$APP_ID\"] floating enable" >/dev/null
# Not its main window, that is: the About box takes the focus as ever.
swaymsg "no_focus [app_id=\"$APP_ID\" title=\"^Yeartally\$\"]" >/dev/null
# Another window has the focus when the program starts.
start_probe other --title "Other window" --size 300x200
focused() { [ "$(sway_window "$1" focused 2>/dev/null)" = yes ]; }
eventually 5 focused other || true
check "the other window has the focus" focused other

# run_with TOKEN: the program started with XDG_ACTIVATION_TOKEN=TOKEN (none
# when empty), libwayland's log of its requests in $TMP/app.err; returns
# once its window is shown and has had time to be activated.
run_with() {
  local token=$1
  if [ -n "$token" ]; then
    XDG_ACTIVATION_TOKEN=$token WAYLAND_DEBUG=client start_app "$DATE"
  else
    WAYLAND_DEBUG=client start_app "$DATE"
  fi
  eventually 5 has_window "$MAIN_TITLE" || true
  sleep 0.5
}
# The activate requests it sent, as "TOKEN SURFACE" lines.
activations() {
  sed -n 's/.*xdg_activation_v1@[0-9]*\.activate("\([^"]*\)", wl_surface@\([0-9]*\)).*/\1 \2/p' "$TMP/app.err"
}
# The main window's surface: the first one given a role.
main_surface() { grep -Eo 'get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@[0-9]+\)' "$TMP/app.err" |
  head -n 1 | grep -Eo 'wl_surface@[0-9]+' | cut -d@ -f2; }
# The close request, whichever window has the focus.
quit_app() {
  swaymsg "[app_id=\"$APP_ID\"] kill" >/dev/null
  wait_exit
}

# No token: sway leaves the focus where it is, and nothing is asked.
run_with ""
check "no token: the other window keeps the focus" focused other
check "no token: the main window is not focused" eq "$(window_field "$MAIN_TITLE" focused)" no
check "no token: no activation asked" eq "$(activations)" ""
swaymsg "[app_id=other] focus" >/dev/null
stop_app

# A token a launcher got from sway (here the fixture's client, as a
# launcher would for the program it starts).
token=$("$YT_WL_PROBE" --app-id "$APP_ID" --activation-token | sed -n 's/^token //p')
check "a token from sway" test -n "$token"
run_with "$token"
check "with the token: the main window takes the focus" eq "$(window_field "$MAIN_TITLE" focused)" yes
check "with the token: the other window no longer has it" not focused other
check "activation asked once, with the token, for the main window" eq "$(activations)" "$token $(main_surface)"
check "asked after its first buffer" bash -c "grep -n -E 'attach|activate\(' '$TMP/app.err' | head -n 2 | tail -n 1 | grep -q activate"
# A second window shown: the token is spent.
wl_keys -M alt a -m alt
eventually 3 has_window "$ABOUT_TITLE" || true
check "the About box is up" has_window "$ABOUT_TITLE"
wl_keys -k Return
eventually 3 no_window "$ABOUT_TITLE" || true
check "Enter closes it" no_window "$ABOUT_TITLE"
check "after the About box: still the one activation" eq "$(activations | wc -l)" 1
check "the token is not in what it asked later" eq "$(grep -c -F "$token" "$TMP/app.err")" 1
quit_app
check "it ends with 0" eq "$EXIT_STATUS" 0
check "nothing on stderr but libwayland's log" eq "$(grep -v '^\[' "$TMP/app.err" || true)" ""

# A token sway never gave: asked once, refused, the focus stays.
swaymsg "[app_id=other] focus" >/dev/null
eventually 3 focused other || true
run_with "not-a-token-of-sway"
check "a token sway never gave: asked once" eq "$(activations)" "not-a-token-of-sway $(main_surface)"
check "a token sway never gave: the other window keeps the focus" focused other
quit_app
check "and it ends with 0" eq "$EXIT_STATUS" 0

finish
