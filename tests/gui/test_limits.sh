#!/usr/bin/env bash
# Resource limits set too low, as a shell's ulimit sets them: a soft limit
# the hard limit lets the program raise is raised, and it runs as ever; a
# hard limit too low to run under gives one line that names it, and status
# 1, before any window. (A stack of 64 KiB overflowed in fontconfig's parse
# of its configuration, silently; 4 descriptors left fontconfig none, and
# the program blamed the fonts.) A font configuration nested deeper than
# any stack it is read on ends the program with one line too.
source "$(dirname "$0")/lib.sh"
start_x 1024x768x24
start_watch

# The program under the ulimit words of YT_LIMITS, set in its own shell,
# with the standard streams alone open, as from a terminal (what the test's
# runner leaves open would count against the limit).
cat >"$TMP/limited" <<'SH'
for fd in /proc/$$/fd/*; do
  fd=${fd##*/}
  # 255: this script, closed as the program starts.
  if ((fd > 2 && fd != 255)); then eval "exec $fd>&-"; fi
done
# shellcheck disable=SC2086 # a list of words
ulimit $YT_LIMITS || exit 99
exec "$@"
SH
APP=$YT_APP

# A configuration 200 files deep, each including the next: its parse takes
# over a MiB of stack wherever it runs, which a 64 KiB stack may not show
# of the system's own.
mkdir -p "$TMP/deep/files"
ln -s /usr/share/fonts/truetype/liberation/LiberationSans-{Regular,Bold}.ttf "$TMP/deep/files/"
for i in $(seq 1 200); do
  inner="<include>$TMP/deep/$((i + 1)).conf</include>"
  ((i < 200)) || inner="<dir>$TMP/deep/files</dir><cachedir>$TMP/deep/cache</cachedir>"
  printf '<?xml version="1.0"?>\n<fontconfig>%s</fontconfig>\n' "$inner" >"$TMP/deep/$i.conf"
done
# And one 50000 deep, more than any stack the program reads it on: some
# 85 MiB.
/usr/bin/python3 - "$TMP/deeper" <<'PY'
import os, sys
d = sys.argv[1]
os.makedirs(d)
n = 50000
for i in range(1, n + 1):
    inner = f"<include>{d}/{i + 1}.conf</include>" if i < n else f"<dir>{os.path.dirname(d)}/deep/files</dir>"
    with open(f"{d}/{i}.conf", "w") as f:
        f.write(f'<?xml version="1.0"?>\n<fontconfig>{inner}</fontconfig>\n')
PY

shown_or_ended() { window_id '^Yeartally$' >/dev/null || ! alive; }

# OUTCOME: runs, ends (with LINE), or either; `ulimit -s N` and -n N set the
# hard limit too.
while IFS='|' read -r name limits config outcome line; do
  [ -n "$name" ] || continue
  # The sanitizers' run time needs a fifth descriptor before the program
  # starts.
  if [ -n "${YT_SANITIZED:-}" ] && [[ $limits == *n\ 4 ]]; then
    echo "# $name: left out in a sanitized build"
    continue
  fi
  : >"$TMP/watch.log"
  run="bash $TMP/limited $APP"
  [ -z "$config" ] || run="env FONTCONFIG_FILE=$TMP/$config/1.conf $run"
  if [ -n "${YT_SANITIZED:-}" ] && [[ $limits == *v\ * ]]; then
    echo "# $name: left out in a sanitized build"
    continue
  fi
  # No faked clock: its library would take descriptors of its own.
  YT_LIMITS=$limits YT_APP=$run start_app
  eventually 10 shown_or_ended || true
  if [ "$outcome" = either ]; then
    if alive; then outcome=runs; else outcome=ends; fi
    echo "# $name: $outcome"
  fi
  if [ "$outcome" = runs ]; then
    if ! window_id '^Yeartally$' >/dev/null; then
      check "$name: a window" false
      stop_app
      continue
    fi
    key alt+a
    check "$name: About opens" eval "wait_window '^About Yeartally v 1.0$' 5 >/dev/null"
    key Return
    check "$name: About closes" wait_no_window '^About Yeartally v 1.0$' 5
    key alt+x
    wait_exit 5
    check "$name: Exit ends with status 0" eq "$EXIT_STATUS" 0
    check "$name: nothing on stderr" eq "$(cat "$TMP/app.err")" ""
  else
    wait_exit 10
    check "$name: status 1" eq "$EXIT_STATUS" 1
    check "$name: one line that says why" eq "$(cat "$TMP/app.err")" "yeartally: $line"
    check "$name: no window was made" eq "$(grep -c '^create ' "$TMP/watch.log" || true)" 0
  fi
done <<CASES
stack-soft-64|-Ss 64||runs
stack-64|-s 64||ends|too small a stack (limit 64 KiB; it needs 128 KiB)
stack-127|-s 127||ends|too small a stack (limit 127 KiB; it needs 128 KiB)
stack-soft-256-deep|-Ss 256|deep|runs
stack-256-deep|-s 256|deep|either|out of stack space (its limit is 256 KiB, and the hard limit allows no more)
deeper|-Ss 8192|deeper|ends|the font configuration nests too deeply to be read (more than 64 MiB of stack for its <include> chain)
deeper-hard-stack|-s 256|deeper|ends|the font configuration nests too deeply to be read (more than 64 MiB of stack for its <include> chain)
deeper-little-memory|-v 60000|deeper|ends|out of stack space (its limit is 8192 KiB)
descriptors-soft-4|-Sn 4||runs
descriptors-4|-n 4||ends|too few file descriptors (limit 4; it needs 16)
descriptors-15|-n 15||ends|too few file descriptors (limit 15; it needs 16)
descriptors-16|-n 16||runs
CASES

finish
