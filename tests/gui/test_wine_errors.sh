#!/usr/bin/env bash
# The Windows program under Wine with its clock beyond the year 9999: the
# error is reported in the system's message box, titled Yeartally, before
# the main window; dismissing it shows the main window with its design
# captions, and the program goes on.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wine.sh"

start_x 1024x768x24
start_wine
export TZ=UTC
YEAR_10000=253402300800  # 10000-01-01 00:00:00 UTC

# The clock's Windows reader on its own, at given instants.
if [ -n "${YT_CLOCK_CHECK:-}" ]; then
  out=$("$YT_WINE" "$YT_CLOCK_CHECK" 2>/dev/null | tr -d '\r') || true
  sed 's/^/  clock: /' <<<"$out"
  check "the Windows clock reader: every case passes" grep -q -x 'all [1-9][0-9]* cases passed' <<<"$out"
fi

# libfaketime does not reach 32-bit Wine's clock: there the fixture's own
# clock library does (YT_CLOCK_LIB), or else the clock reader's own cases
# above stand for it.
ways="Return space Escape close"
if [ "${YT_WINEARCH:-win64}" = win32 ] && [ -z "${YT_CLOCK_LIB:-}" ]; then
  echo "# the program at the year 10000: not on 32-bit Wine without the fixture's clock library"
  ways=""
fi
for how in $ways; do
  start_app_at_epoch "$((YEAR_10000 + 3600))"
  # A Wine program's first start on a loaded machine may take many seconds
  # (the desktop process and its services start with it).
  B=$(wait_window '^Yeartally$' 60) || { echo "no message box" >&2; exit 1; }
  SNAP=$(wininfo)
  BOX=$(win_top "$SNAP" Yeartally)
  check "$how: the system's message box comes first" eq "$(win_field "$BOX" class)" "#32770"
  check "$how: it says why, with a full stop" \
    test -n "$(win_child "$SNAP" "$BOX" Static "Invalid argument to date encode.")"
  check "$how: it has one button, OK" eq "$(win_children "$SNAP" "$BOX" | grep -c ' class=Button ')" 1
  check "$how: the main window is not shown yet" \
    eq "$(grep -c '^top .* class=YeartallyForm .* visible=1 ' <<<"$SNAP")" 0
  [ "$how" = Return ] && shot box
  if [ "$how" = close ]; then wmctrl -c Yeartally; else key "$how"; fi
  check "$how: the box goes" wait_no_window_id "$B"
  wait_window '^Yeartally$' >/dev/null || true
  main_line
  check "$how: then the main window is shown" eq "$(win_field "$MAIN" class) $(win_field "$MAIN" visible)" \
    "YeartallyForm 1"
  check "$how: with the design captions" \
    eq "$(labels | sed 's/.* text="\([^"]*\)".*/\1/' | tr '\n' '|')" \
    "Today's Date:|Yeartally:|"
  key alt+x
  wait_exit 10
  check "$how: Exit still ends with status 0" eq "$EXIT_STATUS" 0
done

finish
