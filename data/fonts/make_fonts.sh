#!/bin/sh
# Renders the demo's bitmap fonts from DejaVu with the font generator:
#   data/fonts/make_fonts.sh <font_generator executable>
# Each font is <name>.png (the glyph atlas) and <name>.xml (its description).
set -e
generator=${1:?usage: make_fonts.sh <font_generator executable>}
here=$(cd "$(dirname "$0")" && pwd)
dejavu=/usr/share/fonts/truetype/dejavu
make() { "$generator" "$dejavu/$1" "$2" "$here/$3" --width "$4"; }
make DejaVuSerif-Bold.ttf       28 font_title     512
make DejaVuSans.ttf             18 font_interface 512
make DejaVuSans-Bold.ttf        18 font_button    512
make DejaVuSans.ttf             15 font_hint      256
make DejaVuSans-Oblique.ttf     15 font_hint2     256
make DejaVuSansCondensed.ttf    14 font_box       256
make DejaVuSans-Bold.ttf        16 font_predmet   256
make DejaVuSerif.ttf            17 font_jurnal    512
make DejaVuSansMono.ttf         14 cheatfont      256
