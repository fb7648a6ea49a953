# The Windows program under Wine, in the GUI fixture: sourced by the Wine
# test scripts after lib.sh.
#
# Environment: YT_WINE (the Wine loader for the program's architecture),
# YT_WINEARCH (win32 or win64), YT_WINESERVER and YT_WININFO (the wininfo
# tool, which prints the program's windows as Windows sees them); start_wine
# makes the prefix, and YT_APP starts with "$YT_WINE". The prefix's server
# is stopped by lib.sh's clean-up.

# A Wine prefix of this script's own under $TMP, booted once and shared by
# its scenarios; its server is stopped on exit. Call after start_x, so that
# the desktop process joins this display. Wine's own fonts, MS Sans Serif
# among them, are installed into it as a Windows system has them: Wine
# loads them only from there.
start_wine() {
  : "${YT_WINE:?YT_WINE names the Wine loader}" "${YT_WINESERVER:?}" "${YT_WININFO:?}"
  export WINEPREFIX="$TMP/wine" WINEARCH="${YT_WINEARCH:-win64}" WINEDEBUG=-all
  # No Mono or Gecko installers, no menu entries, no debugger on a crash.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
  export HOME="$TMP/home"
  mkdir -p "$HOME"
  local t0 t1 f
  t0=$(date +%s.%N)
  WINE_STARTED=1
  "$YT_WINE" wineboot -i >"$TMP/wineboot.log" 2>&1 || { cat "$TMP/wineboot.log" >&2; echo "wineboot failed" >&2; exit 1; }
  link_wine_fonts "${YT_WINE_FONTS:-/usr/share/wine/fonts}"
  # The first window of a prefix starts its desktop process: do it now.
  wininfo >/dev/null
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "# wine prefix booted in %.1f s\n", b - a }'
}

# link_wine_fonts DIR: the fonts of DIR in the prefix's Fonts folder, for the
# processes started from now on. A missing or empty DIR links none.
link_wine_fonts() {
  local f
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  for f in "$1"/*; do
    [ -e "$f" ] && [ ! -e "$WINEPREFIX/drive_c/windows/Fonts/${f##*/}" ] || continue
    ln -s "$f" "$WINEPREFIX/drive_c/windows/Fonts/"
  done
}

# wine_restart: stops every process of the prefix and its server, and starts
# the desktop again; what each process reads at its start (the screen's
# density, the fonts) is read afresh.
wine_restart() {
  "$YT_WINESERVER" -k 2>/dev/null || true
  "$YT_WINESERVER" -w 2>/dev/null || true
  wininfo >/dev/null
}

# wine_dpi N: the prefix's screen at N pixels per inch (LogPixels), as a
# Windows user sets it; the prefix is restarted to take it.
wine_dpi() {
  "$YT_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
    { echo "wine_dpi: cannot set LogPixels" >&2; return 1; }
  wine_restart
}

# The program's windows as Windows sees them, one line each (see wininfo).
wininfo() { "$YT_WINE" "$YT_WININFO" 2>/dev/null | tr -d '\r'; }

# win_field LINE KEY: a field of a wininfo line, without its quotes.
win_field() {
  local v
  v=$(sed -n "s/.* $2=\"\([^\"]*\)\".*/\1/p" <<<"$1")
  [ -n "$v" ] || v=$(sed -n "s/.* $2=\([^ \"]*\).*/\1/p" <<<"$1")
  echo "$v"
}

# win_top SNAPSHOT TITLE: the line of the top-level window with that title.
win_top() { grep -F "top " <<<"$1" | grep -F " title=\"$2\" " | head -n1 || true; }

# win_children SNAPSHOT TOPLINE: the lines of the windows inside it.
win_children() {
  local hwnd
  hwnd=$(win_field "$2" hwnd)
  [ -n "$hwnd" ] || return 0
  grep -F " parent=$hwnd " <<<"$1" || true
}

# descendants TOPLINE: every window inside a top-level one of $SNAP, depth
# first.
descendants() {
  local line
  while read -r line; do
    [ -n "$line" ] || continue
    echo "$line"
    descendants "$line"
  done < <(win_children "$SNAP" "$1")
}

# win_child SNAPSHOT TOPLINE CLASS TEXT: one child by class and text.
win_child() { win_children "$1" "$2" | grep -F " class=$3 " | grep -F " text=\"$4\" " | head -n1 || true; }

# has_flag LINE FLAG: whether the style field holds the flag.
has_flag() { [[ "|$(win_field "$1" style)|" == *"|$2|"* ]]; }

# Snapshots of the two forms, read with win_field and its kin. Wine shows
# and activates windows through the window manager, asynchronously: wait
# for what these say with eventually.

# main_line: the main window in a fresh snapshot (sets SNAP and MAIN).
main_line() {
  SNAP=$(wininfo)
  MAIN=$(win_top "$SNAP" Yeartally)
}

# about_line: the main window and the About box in a fresh snapshot (sets
# SNAP, MAIN and ABOUT).
about_line() {
  main_line
  ABOUT=$(win_top "$SNAP" "About Yeartally v 1.0")
}
about_shown() { about_line; [ "$(win_field "$ABOUT" visible)" = 1 ]; }
# about_is HWND: shown, and that window.
about_is() { about_shown && [ "$(win_field "$ABOUT" hwnd)" = "$1" ]; }
# Closed, with the main window taking the input back.
about_gone() {
  about_line
  [ "$(win_field "$ABOUT" visible)" = 0 ] && [ "$(win_field "$MAIN" enabled)" = 1 ] &&
    [ "$(win_field "$MAIN" active)" = 1 ]
}

# button TEXT: the main window's button with that text, in $SNAP.
button() { win_child "$SNAP" "$MAIN" Button "$1"; }
# The main window's labels in $SNAP, top to bottom.
labels() { win_children "$SNAP" "$MAIN" | grep -F " class=Static " || true; }
