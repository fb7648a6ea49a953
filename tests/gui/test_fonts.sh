#!/usr/bin/env bash
# Where "MS Sans Serif" is missing, the program takes the first font that
# can show its text: Liberation Sans, DejaVu Sans, Nimbus Sans, then the best
# "sans-serif" match that covers Latin letters, digits and punctuation and,
# for the bold lines, has a bold face or a bold synthesis. With none, it says
# so in one line and ends with status 1 before any window. A configuration's
# strong alias or match rule may send every family to a symbol font: the
# face fontconfig matches is what is checked, and one that cannot show the
# text gives way to the best that can.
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
# Liberation Sans drawn in Dingbats; every family so.
STRONG_ALIAS='<alias binding="strong"><family>Liberation Sans</family><prefer><family>D050000L</family></prefer></alias>'
STRONG_MATCH='<match target="pattern"><edit name="family" mode="prepend" binding="strong"><string>D050000L</string></edit></match>'

# drawn FILE: the main window as shown, once its first caption has ink.
drawn() { window_shot "$W" "$1" && [ -n "$(text_colour "$1" 8 12 111 20 "$(colour_at "$1" 3 3)")" ]; }
# looks_like FILE: the main window shows exactly what FILE does.
looks_like() { window_shot "$W" "$TMP/now.png" && eq "$(compare -metric AE "$TMP/now.png" "$1" null: 2>&1)" 0; }

# The last field names an earlier case whose window this one must show pixel
# for pixel: the same faces, by another way.
while IFS='|' read -r name extra files expected like; do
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
  if [ -n "$like" ]; then
    check "$name: drawn as in $like" eventually 5 looks_like "$TMP/$like.png"
  else
    eventually 5 drawn "$TMP/$name.png" || true
  fi
  case $name in symbol-first|strong-*) shot "$name" ;; esac
  key alt+x
  wait_exit 5
  check "$name: Exit ends with status 0" eq "$EXIT_STATUS" 0
done <<CASES
liberation||$LIB/LiberationSans-Regular.ttf $LIB/LiberationSans-Bold.ttf $DJV/DejaVuSans.ttf $DJV/DejaVuSans-Bold.ttf|LiberationSans-Bold.ttf LiberationSans-Regular.ttf
no-liberation||$DJV/DejaVuSans.ttf $DJV/DejaVuSans-Bold.ttf $URW/NimbusSans-Regular.otf $URW/NimbusSans-Bold.otf|DejaVuSans-Bold.ttf DejaVuSans.ttf
nimbus||$URW/NimbusSans-Regular.otf $URW/NimbusSans-Bold.otf $URW/D050000L.otf|NimbusSans-Bold.otf NimbusSans-Regular.otf
symbol-first|$SYMBOL_FIRST|$URW/D050000L.otf $URW/URWGothic-Book.otf $URW/URWGothic-Demi.otf|URWGothic-Book.otf URWGothic-Demi.otf
synthetic-bold|$SYNTHETIC|$URW/D050000L.otf $URW/Z003-MediumItalic.otf|Z003-MediumItalic.otf
strong-alias|$STRONG_ALIAS|$LIB/LiberationSans-Regular.ttf $LIB/LiberationSans-Bold.ttf $DJV/DejaVuSans.ttf $DJV/DejaVuSans-Bold.ttf $URW/D050000L.otf|LiberationSans-Bold.ttf LiberationSans-Regular.ttf|liberation
strong-match|$STRONG_MATCH|$LIB/LiberationSans-Regular.ttf $LIB/LiberationSans-Bold.ttf $DJV/DejaVuSans.ttf $DJV/DejaVuSans-Bold.ttf $URW/D050000L.otf|LiberationSans-Bold.ttf LiberationSans-Regular.ttf|liberation
strong-synthetic|$STRONG_MATCH$SYNTHETIC|$URW/D050000L.otf $URW/Z003-MediumItalic.otf|Z003-MediumItalic.otf|synthetic-bold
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
