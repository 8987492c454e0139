#!/bin/sh
# Draws the bonus chapter's scene (the collector's edition):
#   data/scenes/make_bonus_scene.sh
# ce_attic.jpg (1366 x 768): the house's attic by moonlight, sloping roof
# beams, a round window with the moon, floorboards converging on the window,
# and an iron-bound chest on the right; ce_chest_open.png (300 x 260): the
# chest's lid thrown back over a glow inside, laid over the closed chest
# once the key has opened it. Same texture and vignette style as the other
# scenes (make_scenes.sh), seeded so that every run gives the same result.
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
W=1366
H=768

texture() {
    echo "( -size $1 xc:gray50 -seed $3 -attenuate 0.6 +noise Gaussian -colorspace gray -blur 0x$2 )" \
        "+geometry -compose Overlay -composite -compose Over"
}
vignette="( -size ${W}x${H} radial-gradient:white-gray20 ) -compose Multiply -composite"

set --
for x in -1200 -700 -250 200 480 683 886 1166 1616 2066 2566; do
    set -- "$@" -draw "line $((683 + (x - 683) * 250 / 478)),540 $x,768"
done
"$im" -size ${W}x540 gradient:'#2a2a44'-'#14121e' $(texture ${W}x540 1.4 71) \
    \( -size ${W}x228 gradient:'#4a3626'-'#1a120a' $(texture ${W}x228 0.8x6 72) \) \
    -append -compose Over \
    -stroke '#0e0a06' -strokewidth 2 "$@" \
    -draw "line 0,580 1366,580" -draw "line 0,640 1366,640" -draw "line 0,720 1366,720" \
    -stroke none \
    -fill '#1c1410' -draw "polygon 0,0 420,0 0,300" -draw "polygon 1366,0 946,0 1366,300" \
    -fill '#3a2a1c' -draw "polygon 0,300 420,0 470,0 0,350" -draw "polygon 1366,300 946,0 896,0 1366,350" \
    -fill '#2e2216' -draw "rectangle 150,110 190,540" -draw "rectangle 1176,110 1216,540" \
    -fill '#4a3624' -draw "rectangle 150,110 160,540" -draw "rectangle 1176,110 1186,540" \
    -fill '#2e2216' -draw "rectangle 0,96 1366,124" -fill '#4a3624' -draw "rectangle 0,96 1366,102" \
    -fill '#0c0a10' -draw "circle 683,300 683,170" \
    \( -size 240x240 radial-gradient:'#3a4a78'-'#10162a' \( -size 240x240 xc:black -fill white \
        -draw "circle 120,120 120,2" \) -alpha off -compose CopyOpacity -composite \) \
    -compose Over -geometry +563+180 -composite \
    -fill '#0c0a10' -draw "rectangle 679,180 687,420" -draw "rectangle 563,296 803,304" \
    -fill '#f4f0d8' -draw "circle 730,250 730,222" -fill '#d8d4c0' -draw "circle 738,244 738,238" \
    -fill '#ffffff' -draw "point 610,240" -draw "point 640,350" -draw "point 760,350" -draw "point 620,300" \
    -fill none -stroke '#3a2a1c' -strokewidth 14 -draw "circle 683,300 683,177" -stroke none \
    -fill '#c8d0ff22' -draw "polygon 600,420 766,420 980,768 386,768" \
    -fill '#00000070' -draw "ellipse 1010,650 170,26 0,360" \
    \( -size 300x150 gradient:'#6a4426'-'#3a2210' $(texture 300x150 0.6x8 73) \) -geometry +860+500 -composite \
    \( -size 300x90 gradient:'#7a5030'-'#4a2c16' $(texture 300x90 0.6x8 74) \) -geometry +860+420 -composite \
    -fill '#5a5a62' -draw "rectangle 860,500 1160,512" -draw "rectangle 880,420 900,650" -draw "rectangle 1120,420 1140,650" \
    -fill '#8a8a92' -draw "rectangle 880,420 886,650" -draw "rectangle 1120,420 1126,650" \
    -fill '#c8a040' -draw "rectangle 994,496 1026,536" -fill '#20160a' -draw "rectangle 1007,510 1013,526" \
    -fill '#504838' -draw "rectangle 260,470 420,600" -fill '#6a6048' -draw "rectangle 260,470 420,486" \
    -fill '#3a3428' -draw "rectangle 300,380 380,470" -fill '#4a4434' -draw "rectangle 300,380 380,392" \
    $vignette -strip -sampling-factor 4:2:0 -quality 82 ce_attic.jpg

# The open chest, drawn in the closed chest's place: lid back, a golden glow.
"$im" -size 300x260 xc:none \
    -fill '#5a3a20' -draw "polygon 0,96 300,96 320,10 20,10" \
    -fill '#7a5030' -draw "polygon 8,90 292,90 310,18 28,18" \
    -fill '#5a5a62' -draw "polygon 20,96 40,96 58,10 38,10" -draw "polygon 260,96 280,96 298,10 278,10" \
    -fill '#1a0e06' -draw "rectangle 0,96 300,130" \
    -fill '#ffd86088' -draw "ellipse 150,112 130,22 0,360" -fill '#fff0b0' -draw "ellipse 150,112 70,10 0,360" \
    \( -size 300x130 gradient:'#6a4426'-'#3a2210' \) -geometry +0+130 -composite \
    -fill '#5a5a62' -draw "rectangle 0,130 300,142" -draw "rectangle 20,96 40,260" -draw "rectangle 260,96 280,260" \
    -fill '#8a8a92' -draw "rectangle 20,96 26,260" -draw "rectangle 260,96 266,260" \
    -depth 8 -strip ce_chest_open.png
