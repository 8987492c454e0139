#!/bin/sh
# Draws the close-ups the tutorial leads through (JPEG, 900 x 480):
#   data/scenes/make_tutorial_scenes.sh
# closeup_case: the inside of the little case on the study's shelf, lined
# with green baize, where a coil of copper wire lies (the wire itself is a
# scene object, items/obj_wire.png); closeup_wire: the wire laid out on the
# study's table to be looked over; closeup_lock: the study door's brass lock
# plate with its keyhole. Wood carries a texture of blurred noise (seeded, so
# every run gives the same picture) and a vignette gives depth.
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert

texture() {
    echo "( -size $1 xc:gray50 -seed $3 -attenuate 0.6 +noise Gaussian -colorspace gray -blur 0x$2 )" \
        "+geometry -compose Overlay -composite -compose Over"
}
vignette() {
    echo "( -size 900x480 radial-gradient:#00000000-#000000a0 ) -compose Over -composite"
}
jpeg() { "$im" "$@" -strip -sampling-factor 4:2:0 -quality 82 "$out"; }

# The case: a wooden frame, its baize bed and a brass hinge along the top.
out=closeup_case.jpg
jpeg -size 900x480 gradient:'#7a4a26'-'#3a200c' $(texture 900x480 0.8x10 61) \
    -fill '#00000070' -draw 'roundrectangle 110,70 810,440 24,24' \
    \( -size 680x350 gradient:'#3a6a3a'-'#173a1c' $(texture 680x350 2 62) \) -geometry +100+60 -composite \
    -fill none -stroke '#2a1608' -strokewidth 10 -draw 'roundrectangle 100,60 780,410 18,18' \
    -stroke '#d8b060' -strokewidth 3 -draw 'line 120,66 760,66' -stroke none \
    -fill '#c89a40' -draw 'rectangle 380,40 520,62' -fill '#f0d080' -draw 'rectangle 384,44 516,50' \
    $(vignette)

# The wire on the table: brown wood, a cloth, the copper coil drawn in.
out=closeup_wire.jpg
jpeg -size 900x480 gradient:'#9a6a3a'-'#4a2a12' $(texture 900x480 0.8x12 71) \
    \( -size 620x300 gradient:'#e8e0c8'-'#b8a888' $(texture 620x300 1.5 72) \) -geometry +140+90 -composite \
    -fill '#00000040' -draw 'polygon 140,390 760,390 770,400 150,400' \
    -fill none -stroke '#7a3a10' -strokewidth 9 \
    -draw 'ellipse 450,240 150,70 0,360' -draw 'ellipse 450,240 110,50 0,360' -draw 'ellipse 450,240 70,32 0,360' \
    -stroke '#e89a50' -strokewidth 3 \
    -draw 'ellipse 450,236 150,70 200,340' -draw 'ellipse 450,236 110,50 200,340' \
    -stroke '#7a3a10' -strokewidth 9 -draw 'line 600,240 720,320' -stroke '#e89a50' -strokewidth 3 \
    -draw 'line 600,236 718,314' -stroke none \
    $(vignette)

# The lock plate: dark door wood, a brass plate with a keyhole.
out=closeup_lock.jpg
jpeg -size 900x480 gradient:'#5a3418'-'#2a1608' $(texture 900x480 0.8x14 81) \
    -fill '#00000060' -draw 'roundrectangle 350,70 570,440 30,30' \
    \( -size 200x360 gradient:'#f0d080'-'#8a6020' \) -geometry +340+60 -composite \
    -fill none -stroke '#5a3a08' -strokewidth 5 -draw 'roundrectangle 342,62 538,418 26,26' -stroke none \
    -fill '#6a4a10' -draw 'circle 440,150 440,126' -fill '#fff0b0' -draw 'circle 432,142 432,134' \
    -fill '#f8e0a0' -draw 'circle 375,95 375,88' -draw 'circle 505,95 505,88' \
    -draw 'circle 375,385 375,378' -draw 'circle 505,385 505,378' \
    $(vignette)

# The little case itself on the study's shelf (PNG with alpha, 60 x 44): a
# dark wooden box with a lid, a brass clasp and a glint on its corner, so
# that the player sees what the tutorial points at.
out=study_case.png
"$im" -size 60x44 xc:none \
    -fill '#00000060' -draw 'roundrectangle 3,8 59,43 4,4' \
    -fill '#6a3c1c' -draw 'roundrectangle 1,12 56,41 4,4' \
    -fill '#8a5428' -draw 'roundrectangle 1,4 56,16 4,4' \
    -fill none -stroke '#2a1608' -strokewidth 2 -draw 'roundrectangle 1,4 56,41 4,4' -draw 'line 2,16 55,16' \
    -stroke '#c08a50' -strokewidth 1 -draw 'line 5,6 52,6' -stroke none \
    -fill '#d8b060' -draw 'rectangle 24,13 33,23' -fill '#6a4a10' -draw 'rectangle 27,17 30,21' \
    -fill '#fff4c0' -draw 'polygon 50,3 52,8 57,10 52,12 50,17 48,12 43,10 48,8' \
    -strip -define png:exclude-chunks=date,time "PNG32:$out"
