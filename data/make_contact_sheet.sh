#!/bin/sh
# Renders a contact sheet of the demo's scene backgrounds and item pictures,
# labelled with their file names, for reviewing them at a glance:
#   data/make_contact_sheet.sh [<output.png>]   (default /tmp/demo_contact_sheet.png)
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-/tmp/demo_contact_sheet.png}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/montage -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -label '%t' "$here"/scenes/*.jpg -geometry 455x256+6+6 -tile 4x -background '#202020' \
    -fill '#e0e0e0' "$tmp/scenes.png"
/usr/bin/montage -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -label '%t' "$here"/items/*.png -geometry 128x128+6+6 -tile 8x -background '#606060' \
    -fill '#f0f0f0' "$tmp/items.png"
/usr/bin/convert "$tmp/scenes.png" "$tmp/items.png" -background '#202020' -gravity center -append "$out"
echo "$out"
