#!/usr/bin/env bash
# A check box, a kind defined outside the class library, in yt-kinds on X11
# (Xvfb + openbox), driven by real input: its look before, while held and
# after, the pointer, Space, Alt+letter, the tab order, Enter, and a
# disabled one that nothing changes. What each toggle's OnClick saw is on
# the program's stdout.
source "$(dirname "$0")/../gui/lib.sh"
source "$(dirname "$0")/kinds.sh"

start_x 1024x768x24
# No key repeat: a check may hold Space for longer than the repeat's delay,
# and X11's repeat sends a release before each repeated press, which FLTK
# does not always tell from a real one.
xset r off
start_app
W=$(wait_window '^Kinds$') || { echo "no window" >&2; exit 1; }
check "the form's client area as described" eq "$(client_size "$W")" "220 100"
looks() { window_shot "$W" "$TMP/now.png" && box_is "$TMP/now.png" "$@"; }
focus_shown() { window_shot "$W" "$TMP/now.png" && focus_framed "$TMP/now.png"; }
# For review: what a user sees at each step.
shoot() { window_shot "$W" "$ARTIFACTS/$TEST_NAME-$1.png"; }

check "shown unchecked" eventually 3 looks remember unchecked
check "the disabled one: checked from its description, greyed" looks locked greyed-checked
check "the focus on the first check box, its caption framed" focus_framed "$TMP/now.png"
shoot unchecked

# The pointer: pressed while held, toggled on release, on the box or on
# its caption.
click_down() { xdotool mousemove "$(($(origin_x) + $1))" "$(($(origin_y) + $2))" mousedown 1; }
origin_x() { xwininfo -id "$W" | awk '/Absolute upper-left X/ {print $4}'; }
origin_y() { xwininfo -id "$W" | awk '/Absolute upper-left Y/ {print $4}'; }
click_down "$BOX_X" "$BOX_Y"
check "held: the box pressed, nothing toggled yet" eventually 3 looks remember pressed-unchecked
shoot pressed
check "held: OnClick not run" said
xdotool mouseup 1
check "released on it: checked, OnClick after the toggle" eventually 3 said "remember checked"
check "the mark drawn" eventually 3 looks remember checked
shoot checked
click_at "$W" "$CAPTION_X" "$BOX_Y"
check "a click on the caption toggles it back" eventually 3 said "remember checked" "remember unchecked"
check "drawn as at the start" eventually 3 looks remember unchecked

# Let go outside, straight after the move or after a pause out there:
# nothing toggles.
click_down "$BOX_X" "$BOX_Y"
xdotool mousemove "$(($(origin_x) + BOX_X))" "$(($(origin_y) + 80))" mouseup 1
click_down "$BOX_X" "$BOX_Y"
xdotool mousemove "$(($(origin_x) + BOX_X))" "$(($(origin_y) + 80))"
check "dragged out while held: no longer pressed" eventually 3 looks remember unchecked
xdotool mouseup 1

# The keyboard: Space pressed while held, Alt+R.
xdotool keydown space
check "Space held: pressed" eventually 3 looks remember pressed-unchecked
xdotool keyup space
check "Space toggles it (and the drags out toggled nothing)" eventually 3 said "remember checked" "remember unchecked" \
  "remember checked"
key alt+r
check "Alt+R toggles it" eventually 3 said "remember checked" "remember unchecked" "remember checked" "remember unchecked"

# Nothing changes the disabled one: click, Alt+L.
click_at "$W" "$BOX_X" "$LOCKED_Y"
key alt+l
check "the disabled one: still checked and greyed" looks locked greyed-checked

# Tab order as for buttons, past the disabled one: Remember, Close, Remember.
key Tab
check "Tab: the focus leaves it" eventually 3 not focus_shown
key Tab
check "Tab again: back on it, past the disabled one" eventually 3 focus_shown
key space
check "Space there toggles it (Alt+L and the click on Locked did nothing)" eventually 3 said \
  "remember checked" "remember unchecked" "remember checked" "remember unchecked" "remember checked"

# Enter on a check box goes to the default button, which closes.
key Return
check "Enter presses Close, not the check box" eventually 3 said \
  "remember checked" "remember unchecked" "remember checked" "remember unchecked" "remember checked" "close checked"
wait_exit 5
check "the program ends with 0" eq "$EXIT_STATUS" 0
check "nothing on stderr" eq "$(cat "$TMP/app.err")" ""
finish
