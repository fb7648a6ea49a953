#!/usr/bin/env bash
# check_lintian.sh DEB...: lintian finds neither an error nor a warning in
# the packages. Its informational and pedantic tags are shown, and do not fail.
set -euo pipefail
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed (Debian: lintian): the package goes unchecked"
  exit 77
fi
# As root lintian warns that it would rather not be; that is no finding.
lintian --info --pedantic --fail-on error,warning "$@" 2> >(grep -v 'running with root privileges' >&2)
echo "lintian: no errors, no warnings"
