#!/bin/sh
# Draws the demo's mouse cursors and the icons shown beside the system cursor:
#   data/cursors/make_cursors.sh
# A cursor image is drawn centred on the pointer, so each 32 x 32 cursor has
# its hot spot at the centre (16, 16); the icons are 16 x 16. The files carry
# no time stamps, so running the script again gives the same bytes.
set -e
here=$(cd "$(dirname "$0")" && pwd)
draw() { # <file> <size> <ImageMagick drawing options...>
    out=$1 size=$2
    shift 2
    /usr/bin/convert -size "${size}x${size}" xc:none "$@" -strip \
        -define png:exclude-chunks=date,time "PNG32:$here/$out.png"
}
# Outlined in black, filled as given.
ink="-stroke black -strokewidth 1"

# The arrow, tip at the centre.
arrow="polygon 16,16 16,31 20,27 23,31 25,30 22,26 27,26"
draw gui_cursors_pointer 32 $ink -fill white -draw "$arrow"
# The same arrow with a small gear at its tail.
draw gui_cursors_pointer_gear 32 $ink -fill white -draw "$arrow" \
    -fill '#c08020' -draw "circle 26,8 26,3" -fill none -draw "circle 26,8 26,6"
# A pointing hand, finger tip at the centre.
draw gui_cursors_hand 32 $ink -fill '#f0c8a0' \
    -draw "roundrectangle 14,16 18,26 2,2" -draw "roundrectangle 12,23 26,31 3,3"
# A closed hand.
draw gui_cursors_hand_fist 32 $ink -fill '#f0c8a0' \
    -draw "roundrectangle 10,12 22,22 4,4" -draw "line 13,12 13,17" -draw "line 16,12 16,17" \
    -draw "line 19,12 19,17"
# The text I-beam, its middle at the centre.
draw gui_cursors_text 32 -stroke black -strokewidth 2 -fill none \
    -draw "line 16,7 16,25" -draw "line 12,7 20,7" -draw "line 12,25 20,25"
# The hourglass.
draw gui_cursors_hourglass 32 $ink -fill '#e0d090' \
    -draw "polygon 9,5 23,5 16,16 23,27 9,27 16,16" -fill '#806020' -draw "polygon 12,24 20,24 16,19"
# A magnifier, lens centred on the pointer.
draw gui_cursors_magnifier 32 $ink -fill '#a0d0ff80' -draw "circle 16,16 16,9" \
    -strokewidth 3 -draw "line 21,21 28,28"
# The magnifier over a puzzle piece.
draw gui_cursors_magnifier_puzzle 32 $ink -fill '#80c060' -draw "rectangle 10,10 22,22" \
    -draw "circle 16,10 16,8" -fill '#a0d0ff80' -draw "circle 16,16 16,9" \
    -strokewidth 3 -draw "line 21,21 28,28"
# A magic wand, star at the centre.
draw gui_cursors_magic 32 $ink -fill '#ffe040' \
    -draw "polygon 16,10 18,14 22,15 19,18 20,22 16,20 12,22 13,18 10,15 14,14" \
    -fill '#604020' -strokewidth 3 -draw "line 19,20 29,30"

# Icons.
draw gui_cursors_icon_gear 16 $ink -fill '#c08020' -draw "circle 8,8 8,2" -fill none -draw "circle 8,8 8,5"
draw gui_cursors_icon_magnifier 16 $ink -fill '#a0d0ff80' -draw "circle 6,6 6,1" \
    -strokewidth 2 -draw "line 10,10 15,15"
draw gui_cursors_icon_boy 16 $ink -fill '#f0c8a0' -draw "circle 8,5 8,1" \
    -fill '#4060c0' -draw "roundrectangle 3,10 13,15 2,2"
draw gui_cursors_icon_hand_point 16 $ink -fill '#f0c8a0' \
    -draw "roundrectangle 1,6 9,9 1,1" -draw "roundrectangle 6,5 15,14 2,2"
