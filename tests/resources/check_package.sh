#!/usr/bin/env bash
# check_package.sh DEB APP_ID "SIZES" [A11Y_DEB MODULE_DIR [WAYLAND_DEB]]: the
# Debian packages' control fields and the files they install: the
# program's, and the accessibility and the Wayland module's where each is
# built (their libraries are the modules' dependencies, never the program's).
set -euo pipefail
deb=$1 id=$2 sizes=$3 a11y=${4:-} module_dir=${5:-} wayland=${6:-}
failures=0
fail() { echo "FAIL - $*" >&2; failures=$((failures + 1)); }

fields=$(dpkg-deb --field "$deb")
recommends="Recommends: fonts-liberation"
[ -z "$a11y" ] || recommends+=", yeartally-accessibility"
[ -z "$wayland" ] || recommends+=", yeartally-wayland"
recommends+="$"
for want in "Package: yeartally$" "Version: 1.0" "Section: utils" "$recommends" \
            "Maintainer: [^<]+ <[^@>]+@[^>]+>" "Homepage: https?://" "Depends: .*libc6"; do
  grep -Eq "^$want" <<<"$fields" || fail "control fields lack \"$want\""
done
! grep -Eq '^Depends: .*(glib|atk|dbus)' <<<"$fields" || fail "the program depends on the accessibility libraries"
! grep -Eq '^Depends: .*(wayland|decor|cairo|xkbcommon)' <<<"$fields" || fail "the program depends on the Wayland libraries"
# The long description in lines that fit an 80-column terminal.
long=$(sed -n '/^Description:/,$p' <<<"$fields" | tail -n +2)
[ "$(wc -l <<<"$long")" -ge 3 ] || fail "a long description of fewer than 3 lines"
! grep -q '.\{81,\}' <<<"$long" || fail "description lines over 80 columns"

contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
paths=(./usr/bin/yeartally "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml"
       ./usr/share/icons/hicolor/scalable/apps/yeartally.svg ./usr/share/man/man1/yeartally.1.gz
       ./usr/share/doc/yeartally/copyright ./usr/share/doc/yeartally/changelog.gz)
for s in $sizes; do paths+=("./usr/share/icons/hicolor/${s}x$s/apps/yeartally.png"); done
for p in "${paths[@]}"; do grep -qxF "$p" <<<"$contents" || fail "the package lacks $p"; done
! grep -q 'yeartally-a11y\.so' <<<"$contents" || fail "the program's package holds the accessibility module"
! grep -q 'yeartally-wayland\.so' <<<"$contents" || fail "the program's package holds the Wayland module"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
zcat "$root/usr/share/doc/yeartally/changelog.gz" | head -n1 | grep -q '^yeartally (1\.0) ' ||
  fail "the changelog does not open with this release"
# The manual page names where the package put things, not the build's prefix.
zcat "$root/usr/share/man/man1/yeartally.1.gz" | grep -q '^\.I /usr/bin/yeartally$' ||
  fail "the manual page does not name /usr/bin/yeartally"
sections=$(readelf -SW "$root/usr/bin/yeartally")
for s in .symtab .comment .debug_info; do ! grep -qF " $s " <<<"$sections" || fail "the program keeps its $s section"; done
readelf -d "$root/usr/bin/yeartally" | grep -q 'BIND_NOW' || fail "the program is not linked with -z now"

if [ -n "$a11y" ]; then
  fields=$(dpkg-deb --field "$a11y")
  for want in "Package: yeartally-accessibility$" "Version: 1.0" "Depends: yeartally \(= 1\.0\), .*libatk-bridge2\.0-0" \
              "Description: .*screen reader"; do
    grep -Eq "^$want" <<<"$fields" || fail "the accessibility package's fields lack \"$want\""
  done
  rm -rf "$root" && mkdir "$root"
  dpkg-deb -x "$a11y" "$root"
  for p in "usr/$module_dir/yeartally-a11y.so" usr/share/doc/yeartally-accessibility/copyright \
           usr/share/doc/yeartally-accessibility/changelog.gz; do
    [ -f "$root/$p" ] || fail "the accessibility package lacks /$p"
  done
  readelf -d "$root/usr/$module_dir/yeartally-a11y.so" | grep -q 'BIND_NOW' || fail "the module is not linked with -z now"
  ! dpkg-deb --contents "$a11y" | grep -q ' \./usr/bin/' || fail "the accessibility package holds a program"
fi

if [ -n "$wayland" ]; then
  fields=$(dpkg-deb --field "$wayland")
  for want in "Package: yeartally-wayland$" "Version: 1.0" "Depends: yeartally \(= 1\.0\), .*libwayland-client0" \
              "Description: .*Wayland"; do
    grep -Eq "^$want" <<<"$fields" || fail "the Wayland package's fields lack \"$want\""
  done
  rm -rf "$root" && mkdir "$root"
  dpkg-deb -x "$wayland" "$root"
  # Where the program looks for it: lib/yeartally/modules beside bin.
  module=$(find "$root/usr/lib" -path '*/yeartally/modules/yeartally-wayland.so' | head -n1)
  [ -n "$module" ] || fail "the Wayland package lacks yeartally/modules/yeartally-wayland.so"
  for p in usr/share/doc/yeartally-wayland/copyright usr/share/doc/yeartally-wayland/changelog.gz; do
    [ -f "$root/$p" ] || fail "the Wayland package lacks /$p"
  done
  [ -z "$module" ] || readelf -d "$module" | grep -q 'BIND_NOW' || fail "the Wayland module is not linked with -z now"
  ! dpkg-deb --contents "$wayland" | grep -q ' \./usr/bin/' || fail "the Wayland package holds a program"
fi

[ "$failures" -eq 0 ] && echo "ok - the packages' fields and files"
