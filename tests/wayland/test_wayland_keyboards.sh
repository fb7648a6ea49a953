# Keyboards that come and go, each with a keymap of its own (every wtype is
# a new virtual keyboard, and sway sends the program its keymap): the
# program keeps the one in use and releases the last whole, so its memory
# stays flat however many come. Keys still work afterwards.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/app.sh"
command -v wtype >/dev/null || { echo "SKIP: wtype is not installed"; exit 77; }

start_sway SWAY 1
start_app "2024-02-29 12:00:00"
eventually 5 has_window "$MAIN_TITLE" || true
swaymsg "[app_id=\"$APP_ID\"] floating enable" >/dev/null
rss() { awk '/^VmRSS/{print $2}' "/proc/$APP_PID/status"; }
keyboards() { local i; for ((i = 0; i < $1; i++)); do wtype -k shift_l; done; }

# The first few hundred settle the allocator's and libwayland's tables
# (about 100 kB, measured: flat from the 300th on, to the 800th); then 300
# more leave the memory where it was.
start=$(rss)
keyboards 300
before=$(rss)
keyboards 300
after=$(rss)
echo "# RSS at start ${start} KiB, after 300 keyboards ${before} KiB, after 600 ${after} KiB"
# The sanitizers' quarantine of freed memory makes resident size say
# nothing about leaks there (their leak checker runs at exit instead).
if [ -z "${YT_SANITIZED:-}" ]; then
  check "300 keyboards later, memory within 50 kB" test $((after - before)) -le 50
fi
check "still running, nothing on stderr" eq "$(alive && cat "$TMP/app.err")" ""
wl_keys -M alt x -m alt
wait_exit
check "and its keys work: Alt+X ends it with 0" eq "$EXIT_STATUS" 0

finish
