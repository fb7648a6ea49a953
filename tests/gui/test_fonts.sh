#!/usr/bin/env bash
# Where "MS Sans Serif" is missing, the program takes the first font that
# can show its text: Liberation Sans, DejaVu Sans, Nimbus Sans, then the best
# "sans-serif" match that covers Latin letters, digits and punctuation and,
# for the bold lines, has a bold face or a bold synthesis. With none, it says
# so in one line and ends with status 1 before any window.
source "$(dirname "$0")/lib.sh"
start_x 1024x768x24
start_watch

LIB=/usr/share/fonts/truetype/liberation
DJV=/usr/share/fonts/truetype/dejavu
URW=/usr/share/fonts/opentype/urw-base35

# font_config NAME EXTRA-XML FILE...: a fontconfig set-up that knows only
# these font files; FONTCONFIG_FILE names it.
font_config() {
  local dir=$TMP/fonts-$1 extra=$2 f; shift 2
  mkdir -p "$dir/files" "$dir/cache"
  for f in "$@"; do
    [ -r "$f" ] || { echo "missing font file $f (scripts/install-deps installs it)" >&2; exit 1; }
    ln -sf "$f" "$dir/files/"
  done
  cat >"$dir/fonts.conf" <<XML
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>$dir/files</dir><cachedir>$dir/cache</cachedir>$extra</fontconfig>
XML
  export FONTCONFIG_FILE=$dir/fonts.conf
}

# The font files the running program has open (FreeType maps them).
fonts_in_use() { grep -o '[^/]*\.[ot]tf$' "/proc/$APP_PID/maps" | sort -u | tr '\n' ' ' | sed 's/ $//'; }

# A symbol font ahead of every other for "sans-serif", as a careless
# configuration may have it.
SYMBOL_FIRST='<alias><family>sans-serif</family><prefer><family>D050000L</family></prefer></alias>'
SYNTHETIC='<include ignore_missing="no">/etc/fonts/conf.d/90-synthetic.conf</include>'

while IFS='|' read -r name extra files expected; do
  [ -n "$name" ] || continue
  # shellcheck disable=SC2086 # a list of files
  font_config "$name" "$extra" $files
  start_app "2027-01-05 12:00:00"
  if ! W=$(wait_window '^Yeartally$'); then
    check "$name: a window" false
    stop_app
    continue
  fi
  check "$name: $expected" eq "$(fonts_in_use)" "$expected"
  [ "$name" = symbol-first ] && shot symbol-first
  key alt+x
  wait_exit 5
  check "$name: Exit ends with status 0" eq "$EXIT_STATUS" 0
done <<CASES
liberation||$LIB/LiberationSans-Regular.ttf $LIB/LiberationSans-Bold.ttf $DJV/DejaVuSans.ttf $DJV/DejaVuSans-Bold.ttf|LiberationSans-Bold.ttf LiberationSans-Regular.ttf
no-liberation||$DJV/DejaVuSans.ttf $DJV/DejaVuSans-Bold.ttf $URW/NimbusSans-Regular.otf $URW/NimbusSans-Bold.otf|DejaVuSans-Bold.ttf DejaVuSans.ttf
nimbus||$URW/NimbusSans-Regular.otf $URW/NimbusSans-Bold.otf $URW/D050000L.otf|NimbusSans-Bold.otf NimbusSans-Regular.otf
symbol-first|$SYMBOL_FIRST|$URW/D050000L.otf $URW/URWGothic-Book.otf $URW/URWGothic-Demi.otf|URWGothic-Book.otf URWGothic-Demi.otf
synthetic-bold|$SYNTHETIC|$URW/D050000L.otf $URW/Z003-MediumItalic.otf|Z003-MediumItalic.otf
CASES

# Nothing that can show the text: no fonts at all; a symbol font and a face
# with neither a bold face nor a synthesis for the bold lines.
while IFS='|' read -r name extra files; do
  [ -n "$name" ] || continue
  # shellcheck disable=SC2086
  font_config "$name" "$extra" $files
  : >"$TMP/watch.log"
  start_app "2027-01-05 12:00:00"
  wait_exit 10
  check "$name: status 1" eq "$EXIT_STATUS" 1
  check "$name: one line that names the program" \
    bash -c "[ \$(wc -l <'$TMP/app.err') -eq 1 ] && grep -q '^yeartally: no usable font: ' '$TMP/app.err'"
  check "$name: no window was made" eq "$(grep -c '^create ' "$TMP/watch.log" || true)" 0
done <<CASES
no-fonts||
no-bold||$URW/D050000L.otf $URW/Z003-MediumItalic.otf
CASES
unset FONTCONFIG_FILE

finish
