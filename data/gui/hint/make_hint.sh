#!/bin/sh
# Draws the hint button and what it shows: the button's looks (a brass
# medallion with a lantern's glow and a question mark; the skip looks with a
# double chevron; the dim looks the recharge brightens; the grey look when
# hints are off), the burst of a used hint, the glow over a hint's target,
# and the nine navigation arrows (0 ahead, then clockwise every 45 degrees
# to 7 ahead-left; 8 turn back):
#   data/gui/hint/make_hint.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
png() { $im - -strip -define png:exclude-chunks=date,time "PNG32:$1.png"; }

# The medallion, 121 x 105: <name> <rim> <face top> <face bottom> <mark colour> <mark text> <point size>
medallion() {
    $im -size 121x105 xc:none \
        -fill '#00000060' -draw "ellipse 62,56 50,46 0,360" \
        -fill "$2" -stroke '#3a2408' -strokewidth 2 -draw "ellipse 60,52 50,46 0,360" \
        \( \( -size 121x105 radial-gradient:"$3"-"$4" \) \
           \( -size 121x105 xc:black -fill white -draw "ellipse 60,52 41,37 0,360" \) \
           -alpha off -compose copy_opacity -composite \) -compose over -composite \
        -fill none -stroke '#f8e0a0' -strokewidth 1 -draw "ellipse 60,52 44,40 200,340" \
        -font "$font" -pointsize "$7" -fill "$5" -stroke '#3a2408' -strokewidth 1 \
        -gravity center -annotate +0+2 "$6" \
        miff:- | png "$1"
}
medallion gui_hint_button '#b8883c' '#fff2b0' '#c07a20' '#5a2c08' '?' 56
medallion gui_hint_button_over '#e0b050' '#fffbe0' '#f0a030' '#6a3408' '?' 60
medallion gui_hint_button_dim '#6a5030' '#8a7a58' '#4a3418' '#2a1a08' '?' 56
medallion gui_hint_button_off '#707070' '#a0a0a0' '#505050' '#303030' '?' 56
medallion gui_skip_button '#b8883c' '#d8f0ff' '#3a78b0' '#10284a' '»' 64
medallion gui_skip_button_over '#e0b050' '#f0faff' '#5098d8' '#10284a' '»' 68
medallion gui_skip_button_dim '#6a5030' '#6a7a88' '#1a2a3a' '#0a1420' '»' 64

# The burst of a used hint: a warm star with soft rays, 200 x 200.
$im -size 200x200 radial-gradient:'#fff8d0'-'#ffb02000' \
    \( -size 200x200 xc:none -fill '#fff0a0c0' \
       -draw "polygon 100,0 112,88 200,100 112,112 100,200 88,112 0,100 88,88" \
       -draw "polygon 40,40 106,94 160,40 106,106 160,160 94,106 40,160 94,94" -blur 0x2 \) \
    -compose screen -composite miff:- | png gui_hint_burst

# The glow over a target: a soft golden ring with a bright heart, 128 x 128.
$im -size 128x128 xc:none \
    -fill none -stroke '#ffd860d0' -strokewidth 14 -draw "circle 64,64 64,16" \
    -stroke '#fffce0ff' -strokewidth 5 -draw "circle 64,64 64,18" -blur 0x4 \
    \( -size 128x128 radial-gradient:'#fff8d870'-'#ffd06000' \) -compose screen -composite \
    miff:- | png gui_hint_glow

# The arrows, 80 x 80: a brass arrow pointing up, turned for each direction.
$im -size 80x80 xc:none -fill '#00000070' -draw "polygon 42,8 72,40 54,40 54,74 30,74 30,40 12,40" \
    -fill '#f4cc60' -stroke '#4a2c08' -strokewidth 3 -draw "polygon 40,5 70,37 52,37 52,71 28,71 28,37 10,37" \
    -fill none -stroke '#fff4c0' -strokewidth 1 -draw "polyline 40,11 62,34" "$PWD/.arrow.miff"
i=0
while [ $i -lt 8 ]; do
    $im "$PWD/.arrow.miff" -background none -rotate $((i * 45)) -gravity center -extent 80x80 miff:- |
        png "gui_nav_arrow_$i"
    i=$((i + 1))
done
# Turn back: a hooked arrow curling down.
$im -size 80x80 xc:none -fill none -stroke '#4a2c08' -strokewidth 13 -draw "arc 16,10 64,58 180,360" \
    -draw "line 64,34 64,50" -stroke '#f4cc60' -strokewidth 8 -draw "arc 16,10 64,58 180,360" \
    -draw "line 64,34 64,50" \
    -fill '#f4cc60' -stroke '#4a2c08' -strokewidth 3 -draw "polygon 6,34 40,34 23,70" \
    miff:- | png gui_nav_arrow_8
rm -f "$PWD/.arrow.miff"
