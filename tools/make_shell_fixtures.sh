#!/bin/sh
# Makes the shell suites' picture fixtures in tests/fixtures/shell/:
#   tools/make_shell_fixtures.sh
# narrow.jpg: a logo only 2 pixels wide, which the splash skips.
set -e
out=$(cd "$(dirname "$0")/.." && pwd)/tests/fixtures/shell
mkdir -p "$out"
/usr/bin/convert -size 2x16 xc:'#c08040' -strip "$out/narrow.jpg"
