#!/bin/sh
# Draws the pictures of the storyteller's parlour, the room off the puzzle
# hall where a conversation plays (PNG with alpha; the room as JPEG):
#   data/puzzles/make_dialog.sh
# The parlour with its picture frame (a video plays in it) and the door
# back; the storyteller and the portrait the bubble shows beside his lines;
# the lantern he leaves lit; the skip button; the rug with a speech bubble
# in the hall's floor that leads in. The files carry no time stamps, so
# running the script again gives the same bytes.
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
png() { "$im" "$@" -strip -define png:exclude-chunks=date,time "PNG32:$out"; }
jpeg() { "$im" "$@" -strip -sampling-factor 4:2:0 -quality 82 "$out"; }

# The parlour, 1366 x 768: a green wall with a dado rail and a striped
# paper, a plank floor, the gilt frame at (770, 210)-(1090, 390) where the
# video object plays, and the dark doorway back to the hall on the left,
# inside column 171, where a 4:3 screen's view begins.
out=dl_room.jpg
set --
x=0
while [ $x -lt 1366 ]; do
    set -- "$@" -fill '#00000018' -draw "rectangle $x,0 $((x + 18)),470"
    x=$((x + 46))
done
x=0
while [ $x -lt 1366 ]; do
    set -- "$@" -fill '#00000030' -draw "line $x,520 $((x - 120)),768"
    x=$((x + 90))
done
jpeg -size 1366x520 gradient:'#2e4a3a'-'#1a2c22' \
    \( -size 1366x248 gradient:'#5a3a22'-'#24160c' \) -append "$@" \
    -fill '#4a3420' -draw "rectangle 0,470 1366,486" -fill '#1a120a' -draw "rectangle 0,512 1366,522" \
    -fill '#00000060' -draw "rectangle 776,218 1100,402" \
    -fill '#b08a3a' -draw "rectangle 750,190 1110,410" -fill '#e0c070' -draw "rectangle 758,198 1102,402" \
    -fill '#6a4a1a' -draw "rectangle 766,206 1094,394" -fill '#101418' -draw "rectangle 770,210 1090,390" \
    -fill '#0a0806' -draw "rectangle 190,120 320,520" -fill '#1a140e' -draw "rectangle 200,130 310,520" \
    -fill none -stroke '#6a4a2a' -strokewidth 6 -draw "rectangle 187,117 323,522" -stroke none \
    -fill '#00000050' -draw "ellipse 520,640 300,60 0,360" -fill '#6a2a2a' -draw "ellipse 520,630 290,54 0,360" \
    -fill none -stroke '#c89a50' -strokewidth 4 -draw "ellipse 520,630 270,46 0,360" -stroke none \
    \( -size 1366x768 radial-gradient:white-gray35 \) -compose Multiply -composite

# The storyteller, 220 x 380: a long blue robe, hands, a white beard under a
# round face, a pointed hat with a star; shaded from the left.
out=dl_figure.png
png -size 220x380 xc:none -fill '#00000050' -draw "ellipse 112,372 96,10 0,360" \
    -fill '#2a3a7a' -draw "polygon 110,120 200,368 20,368" \
    -fill '#3a4c9a' -draw "polygon 110,120 150,368 20,368" \
    -fill '#e8c0a0' -draw "circle 40,250 40,236" -draw "circle 180,250 180,236" \
    -fill '#2a3a7a' -draw "polygon 60,170 40,250 56,254 80,190" -draw "polygon 160,170 180,250 164,254 140,190" \
    -fill '#f0d0b0' -draw "circle 110,96 110,58" \
    -fill '#f4f4f0' -draw "polygon 78,108 142,108 126,190 110,210 94,190" \
    -fill '#202020' -draw "circle 96,90 96,85" -draw "circle 124,90 124,85" \
    -fill '#1a2a6a' -draw "polygon 60,70 160,70 112,0" -fill '#f0d060' -draw "polygon 112,26 117,38 130,38 120,46 124,58 112,50 100,58 104,46 94,38 107,38"

# His portrait for the bubble, 80 x 80: the same face in a round gilt frame.
out=dl_portrait.png
png -size 80x80 xc:none -fill '#b08a3a' -draw "circle 40,40 40,1" -fill '#2a3a5a' -draw "circle 40,40 40,5" \
    -fill '#2a3a7a' -draw "polygon 40,52 72,76 8,76" \
    -fill '#f0d0b0' -draw "circle 40,42 40,22" -fill '#f4f4f0' -draw "polygon 24,48 56,48 48,72 40,76 32,72" \
    -fill '#202020' -draw "circle 33,40 33,37" -draw "circle 47,40 47,37" \
    -fill '#1a2a6a' -draw "polygon 18,28 62,28 40,2"

# The lantern he leaves lit, 80 x 120: a brass frame round a warm glow.
out=dl_lamp.png
png -size 80x120 xc:none -fill '#ffd08040' -draw "circle 40,66 40,22" -fill '#ffe0a060' -draw "circle 40,66 40,36" \
    -fill none -stroke '#c8a050' -strokewidth 4 -draw "arc 26,0 54,24 180,360" -stroke none \
    -fill '#8a6a30' -draw "rectangle 20,14 60,24" -draw "rectangle 16,104 64,116" \
    -fill '#fff0b0' -draw "rectangle 24,26 56,102" -fill '#ffc060' -draw "ellipse 40,72 8,16 0,360" \
    -fill none -stroke '#8a6a30' -strokewidth 4 -draw "rectangle 22,24 58,104" -draw "line 40,24 40,104"

# The skip button, 254 x 52: light text on a dark rounded plate.
out=dl_skip.png
png -size 254x52 xc:none -fill '#000000a0' -draw "roundrectangle 2,2 251,49 14,14" \
    -fill none -stroke '#c8a050' -strokewidth 3 -draw "roundrectangle 2,2 251,49 14,14" -stroke none \
    -font "$font" -pointsize 26 -fill '#f0e0b0' -gravity center -annotate +0+0 'Skip'

# The way in from the puzzle hall's floor, 200 x 90: a round rug with a
# speech bubble woven into it.
out=dl_to_dialog.png
png -size 200x90 xc:none -fill '#00000060' -draw "ellipse 102,48 98,40 0,360" \
    -fill '#6a2a2a' -draw "ellipse 100,44 96,40 0,360" -fill none -stroke '#c89a50' -strokewidth 4 \
    -draw "ellipse 100,44 86,32 0,360" -stroke none -fill '#f0e0c0' -draw "ellipse 100,40 40,20 0,360" \
    -draw "polygon 84,54 78,72 100,58" -fill '#6a2a2a' -draw "circle 84,40 84,36" -draw "circle 100,40 100,36" \
    -draw "circle 116,40 116,36"
