#!/usr/bin/env bash
# One whole session under valgrind's memcheck: no invalid reads or writes,
# no use of uninitialised values in our code, nothing definitely lost.
source "$(dirname "$0")/lib.sh"
start_x 1024x768x24
REAL_APP=$YT_APP
YT_APP="valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite
  --show-leak-kinds=definite --suppressions=$HERE/valgrind.supp --log-file=$TMP/valgrind.log $REAL_APP"
start_app
M=$(wait_window '^Yeartally$' 60) || { echo "no main window under valgrind" >&2; exit 1; }
key alt+a
wait_window '^About Yeartally v 1.0$' 30 >/dev/null
check "About opens under valgrind" test $? -eq 0
key Return
wait_no_window '^About Yeartally v 1.0$' 30
key alt+x
wait_exit 60
check "ends with status 0 and no memcheck errors" eq "$EXIT_STATUS" 0
if [ "$EXIT_STATUS" != 0 ]; then sed 's/^/  valgrind: /' "$TMP/valgrind.log" | tail -60 >&2; fi
grep -E "ERROR SUMMARY|definitely lost" "$TMP/valgrind.log" | sed 's/^==[0-9]*== /  /'
finish
