#!/usr/bin/env bash
# check_package.sh DEB APP_ID "SIZES": the Debian package's control fields
# and the files it installs.
set -euo pipefail
deb=$1 id=$2 sizes=$3
failures=0
fail() { echo "FAIL - $*" >&2; failures=$((failures + 1)); }

fields=$(dpkg-deb --field "$deb")
for want in "Package: yeartally" "Version: 1.0" "Section: utils" "Recommends: fonts-liberation" \
            "Maintainer: [^<]+ <[^@>]+@[^>]+>" "Homepage: https?://" "Depends: .*libc6"; do
  grep -Eq "^$want" <<<"$fields" || fail "control fields lack \"$want\""
done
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

[ "$failures" -eq 0 ] && echo "ok - the package's fields and files"
