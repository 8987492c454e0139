#!/bin/sh
# Draws the play screen's panel: the inventory strip with its tab and seven
# cell wells, the found box with its four-look button, the scroll arrows in
# their normal and lit looks, the lock in its open and closed looks, the
# complex-item marker and the two carved side pieces:
#   data/gui/gamepanel/make_gamepanel.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
png() { $im - -strip -define png:exclude-chunks=date,time "PNG32:$1.png"; }
grain() { # <w> <h> <seed>: a grey noise layer for wood grain
    echo "( -size $1x$2 xc:gray50 -seed $3 -attenuate 0.6 +noise Gaussian -colorspace gray -blur 0x0.6x8 )"
}

# The strip: 808 x 135, a tab of 316 x 25 on top in the middle, the body
# below it with seven wells of 96 x 96 from x 60, y 40, pitch 98.
wells=""
i=0
while [ $i -lt 7 ]; do
    x=$((60 + i * 98))
    wells="$wells roundrectangle $x,40 $((x + 95)),135 8,8"
    i=$((i + 1))
done
$im -size 808x135 xc:none \
    \( -size 808x135 gradient:'#8a5a30'-'#3e2412' $(grain 808 135 11) -compose Overlay -composite \
       \( -size 808x135 xc:black -fill white -draw "roundrectangle 0,25 807,160 18,18" \
          -draw "roundrectangle 246,0 561,40 12,12" \) -alpha off -compose copy_opacity -composite \) \
    -compose over -composite \
    -fill none -stroke '#d8aa58' -strokewidth 2 -draw "roundrectangle 2,27 805,160 16,16" \
    -draw "roundrectangle 248,2 559,38 10,10" \
    -stroke '#f4dc98' -strokewidth 1 -draw "line 20,29 788,29" \
    -stroke '#24140a' -strokewidth 2 -fill '#2a1a0c' -draw "$wells" \
    -stroke '#9a7040' -strokewidth 1 -fill none -draw "$wells" \
    miff:- | png gui_gamepanel_gamepanel_panel_back

# The found box: 400 x 260 parchment in a brass frame.
$im -size 400x260 xc:none \
    \( -size 392x252 gradient:'#f6e8c4'-'#d8c090' $(grain 392 252 23) -compose SoftLight -composite \) \
    -geometry +4+4 -compose over -composite \
    -fill none -stroke '#8a6028' -strokewidth 4 -draw "roundrectangle 3,3 396,256 16,16" \
    -stroke '#e8c878' -strokewidth 1 -draw "roundrectangle 8,8 391,251 12,12" \
    -stroke '#b89858' -draw "line 60,66 340,66" \
    miff:- | png gui_gamepanel_youfind

# The found box's button: four looks of 120 x 40 side by side (normal, over,
# pressed, grey).
$im -size 120x40 xc:none \( -size 116x36 gradient:'#9a6a38'-'#5a3418' \) -geometry +2+2 -composite \
    -fill none -stroke '#e0b060' -strokewidth 2 -draw "roundrectangle 1,1 118,38 10,10" "$PWD/.b0.miff"
$im -size 120x40 xc:none \( -size 116x36 gradient:'#c08a48'-'#7a4a20' \) -geometry +2+2 -composite \
    -fill none -stroke '#f8d890' -strokewidth 2 -draw "roundrectangle 1,1 118,38 10,10" "$PWD/.b1.miff"
$im -size 120x40 xc:none \( -size 116x36 gradient:'#5a3418'-'#9a6a38' \) -geometry +2+2 -composite \
    -fill none -stroke '#c09048' -strokewidth 2 -draw "roundrectangle 1,1 118,38 10,10" "$PWD/.b2.miff"
$im -size 120x40 xc:none \( -size 116x36 gradient:'#8a8a8a'-'#505050' \) -geometry +2+2 -composite \
    -fill none -stroke '#b0b0b0' -strokewidth 2 -draw "roundrectangle 1,1 118,38 10,10" "$PWD/.b3.miff"
$im "$PWD/.b0.miff" "$PWD/.b1.miff" "$PWD/.b2.miff" "$PWD/.b3.miff" +append miff:- | png gui_buttons_button_int_small_4states
rm -f .b0.miff .b1.miff .b2.miff .b3.miff

# Scroll arrows: 30 x 59 brass wedges; the lit looks 42 x 70, paler, in a
# soft halo.
arrow() { # <name> <w> <h> <points>
    $im -size "$2x$3" xc:none -fill '#f0c860' -stroke '#6a4618' -strokewidth 2 -draw "polygon $4" \
        miff:- | png "$1"
}
lit() { # <name> <points>
    $im -size 42x70 xc:none -fill none -stroke '#ffe09050' -strokewidth 10 -draw "polygon $2" \
        -stroke '#ffe09090' -strokewidth 5 -draw "polygon $2" \
        -fill '#fff0b0' -stroke '#8a6020' -strokewidth 2 -draw "polygon $2" \
        miff:- | png "$1"
}
arrow gui_gamepanel_gamepanel_strelkavlevo_def 30 59 "26,4 4,29 26,54"
arrow gui_gamepanel_gamepanel_strelkavpravo_def 30 59 "4,4 26,29 4,54"
lit gui_gamepanel_gamepanel_strelkavlevo_sel "36,14 14,40 36,64"
lit gui_gamepanel_gamepanel_strelkavpravo_sel "12,10 32,36 12,60"

# The lock, 33 x 38: closed (lock1) and open (lock2).
$im -size 33x38 xc:none -fill none -stroke '#c8a050' -strokewidth 4 -draw "arc 7,2 25,24 180,360" \
    -stroke '#5a3a10' -strokewidth 1 -fill '#d8b060' -draw "roundrectangle 3,15 29,36 4,4" \
    -fill '#3a2408' -draw "circle 16,24 16,27" -draw "rectangle 15,25 17,31" \
    miff:- | png gui_gamepanel_gamepanel_lock1_button_def
$im -size 33x38 xc:none -fill none -stroke '#c8a050' -strokewidth 4 -draw "arc 13,0 31,22 180,340" \
    -stroke '#5a3a10' -strokewidth 1 -fill '#b89048' -draw "roundrectangle 3,15 29,36 4,4" \
    -fill '#3a2408' -draw "circle 16,24 16,27" -draw "rectangle 15,25 17,31" \
    miff:- | png gui_gamepanel_gamepanel_lock2_button_def

# The complex-item marker: a gold plus on a dark disc, 24 x 24.
$im -size 24x24 xc:none -fill '#3a2410' -stroke '#e8c060' -strokewidth 2 -draw "circle 12,12 12,2" \
    -stroke none -fill '#ffe088' -draw "rectangle 10,5 14,19" -draw "rectangle 5,10 19,14" \
    miff:- | png gui_gamepanel_complex_plus

# The side pieces beside the strip: carved wooden scrolls of 145 x 102.
side() { # <name> <flop>
    $im -size 145x102 xc:none \
        \( -size 145x102 gradient:'#7a4c28'-'#32200e' $(grain 145 102 $3) -compose Overlay -composite \
           \( -size 145x102 xc:black -fill white -draw "path 'M 140,101 L 140,30 C 120,4 60,0 20,40 C 4,58 8,90 20,101 Z'" \) \
           -alpha off -compose copy_opacity -composite \) -compose over -composite \
        -fill none -stroke '#d8aa58' -strokewidth 2 -draw "path 'M 138,40 C 118,12 64,8 26,44 C 12,60 14,86 24,100'" \
        -stroke '#f0d890' -strokewidth 1 -draw "circle 60,64 60,52" \
        $2 miff:- | png "$1"
}
side gui_gamepanel_gp_side_l "" 41
side gui_gamepanel_gp_side_r "-flop" 43
