# The program on GNOME's mutter, which leaves the frame to the client:
# libdecor draws both title bars. The About box's close box does nothing
# (libdecor 0.1.1 draws a button the window lacks, dimmed) and only its own
# buttons and keys close it; the main window's closes the program.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/app.sh"
command -v mutter >/dev/null || { echo "mutter is not installed: nothing to check"; echo "0 passed, 0 failed"; exit 0; }

# box FILE [X Y W H]: the area of the form's face colour in a screenshot
# (with the given rectangle painted over first), as "W H X Y".
box() {
  local draw=()
  [ $# -lt 5 ] || draw=(-fill red -draw "rectangle $2,$3 $(($2 + $4 - 1)),$(($3 + $5 - 1))")
  convert "$1" "${draw[@]}" -fill black +opaque '#D4D0C8' -fill white -opaque '#D4D0C8' -trim \
    -format '%w %h %X %Y' info: | tr -d +
}
# brightest FILE X Y W H: the largest colour channel in a region, 0-255.
brightest() { convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -separate -evaluate-sequence max -format '%[fx:int(255*maxima)]' info:; }

start_mutter MUTTER 1
start_app "2024-02-29 12:00:00"
main_up() { wl_shot "$TMP/main.png" && [ "$(box "$TMP/main.png" | cut -d' ' -f1-2)" = "262 142" ]; }
eventually 5 main_up || true
check "the main window, 262 x 142" main_up
read -r mw mh mx my <<<"$(box "$TMP/main.png")"
check "its title bar has light buttons at its right end" test "$(brightest "$TMP/main.png" $((mx + mw - 30)) $((my - 22)) 24 20)" -gt 128

wl_keys -M alt a -m alt
about_up() { wl_shot "$TMP/about.png" && [ "$(box "$TMP/about.png" "$mx" "$my" "$mw" "$mh" | cut -d' ' -f1-2)" = "402 265" ]; }
eventually 5 about_up || true
check "Alt+A: the About box, 402 x 265" about_up
read -r aw ah ax ay <<<"$(box "$TMP/about.png" "$mx" "$my" "$mw" "$mh")"
check "its close box is drawn dimmed" test "$(brightest "$TMP/about.png" $((ax + aw - 30)) $((ay - 22)) 24 20)" -lt 96
wl_pointer move $((ax + aw - 18)) $((ay - 12))
wl_pointer click
sleep 0.5
check "and a click on it leaves the box open" about_up
wl_keys -k Return
eventually 3 not about_up || true
check "Enter closes it" not about_up
check "still running, nothing on stderr" eq "$(alive && cat "$TMP/app.err")" ""
# The same place on the main window's bar is its close box, which works.
wl_pointer move $((mx + mw - 18)) $((my - 12))
wl_pointer click
wait_exit
check "the main window's close box ends the program with 0" eq "$EXIT_STATUS" 0

finish
