# The program under a Wayland compositor, for the tests: started with its
# clock faked, its windows found in sway's tree, its exit awaited. Sourced
# after lib.sh. Environment: YT_APP (the program), YT_FAKETIME_LIB.
: "${YT_APP:?YT_APP names the program}"
FAKETIME_LIB=${YT_FAKETIME_LIB:-/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1}
APP_ID=org.example.Yeartally
APP_PID=""

# start_app [DATE-TIME]: the program, its clock at DATE-TIME when given,
# stdout and stderr in $TMP/app.out and $TMP/app.err; killed on exit.
start_app() {
  local envs=()
  [ -z "${1:-}" ] || envs=(LD_PRELOAD="$FAKETIME_LIB" FAKETIME="@$1" NO_FAKE_STAT=1 FAKETIME_DONT_FAKE_MONOTONIC=1)
  env ${envs[@]+"${envs[@]}"} "$YT_APP" >"$TMP/app.out" 2>"$TMP/app.err" &
  APP_PID=$!
}
stop_app() {
  [ -z "$APP_PID" ] || stop_tree "$APP_PID"
  APP_PID=""
}
# Run before lib.sh's cleanup: the program before its compositor.
app_cleanup() { stop_app; cleanup; }
trap app_cleanup EXIT

alive() { [ -n "$APP_PID" ] && [ -d "/proc/$APP_PID" ] && ! grep -q '^[^ ]* ([^)]*) Z' "/proc/$APP_PID/stat"; }

# wait_exit [TIMEOUT]: waits for the program to end, its status then in
# EXIT_STATUS ("running" when it has not). From the test's own shell.
wait_exit() {
  EXIT_STATUS=running
  eventually "${1:-5}" not alive || return 0
  EXIT_STATUS=0
  wait "$APP_PID" || EXIT_STATUS=$?
  APP_PID=""
}

# The line of sway_windows for the window whose title matches TITLE (an
# ERE for the whole title, quoted as sway_tree.py quotes it), and one
# field of it.
# The list is read whole before grep looks at it: a grep that stops at the
# first match would leave the writer a broken pipe, which pipefail counts.
window_line() {
  local all
  all=$(sway_windows) || return 1
  grep -E "^app_id=$APP_ID title=$1 " <<<"$all"
}
window_field() { window_line "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
has_window() { window_line "$1" >/dev/null; }
no_window() { ! window_line "$1" >/dev/null; }
MAIN_TITLE=Yeartally
ABOUT_TITLE="'About Yeartally v 1.0'"

# The paths of the sockets at the other end of the program's: each of its
# descriptors that is a Unix socket, through its peer's name.
peer_sockets() {
  local inodes
  inodes=$(for f in /proc/"$APP_PID"/fd/*; do readlink "$f"; done 2>/dev/null |
    sed -n 's/^socket:\[\([0-9]*\)\]$/\1/p' | sort -u)
  [ -n "$inodes" ] || return 0
  # ss: the program's end and its peer's inode; /proc/net/unix: the path
  # the peer's end carries (an accepted socket keeps its listener's).
  ss -xaH | awk -v want="$(echo $inodes)" '
    BEGIN { n = split(want, w, " "); for (i = 1; i <= n; i++) mine[w[i]] = 1 }
    { if ($6 in mine) print $8 }' | while read -r peer; do
      awk -v p="$peer" '$7 == p { print ($8 == "" ? "(unnamed)" : $8) }' /proc/net/unix
    done | sort -u
}

# crop FILE X Y W H OUT: a region of a screenshot.
crop() { convert "$1" -crop "${4}x${5}+${2}+${3}" +repage "$6"; }
# pixels_differing A B: how many pixels of two pictures of one size differ.
pixels_differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }
