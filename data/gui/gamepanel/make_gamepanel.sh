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
# below it with one long tray from x 56 to 758, y 38, under the seven cells
# (96 x 96 from x 60, pitch 98). The hidden-object scenes write their list
# of names over the same picture in four columns that do not keep to the
# cells, so the tray has no walls between the cells.
wells="roundrectangle 56,38 757,135 10,10"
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

# The found box: 400 x 260, a dark green baize tray, rounded inside a brass
# frame, so that the item's name reads in the panel's white and the item
# stands out from the tray and from the brown rooms around it.
$im -size 400x260 xc:none \
    \( -size 392x252 gradient:'#24524a'-'#0f2c28' $(grain 392 252 23) -compose Overlay -composite \
       \( -size 392x252 xc:black -fill white -draw "roundrectangle 0,0 391,251 14,14" \) \
       -alpha off -compose copy_opacity -composite \) \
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

# The panel's buttons, popups and task form. Captions are set in DejaVu.
serif=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
# A wooden tab with a caption: <name> <w> <h> <caption> <top> <bottom> <rim> <ink>
tab() {
    $im -size "$2x$3" xc:none \
        \( -size "$2x$3" gradient:"$5"-"$6" $(grain "$2" "$3" 17) -compose Overlay -composite \
           \( -size "$2x$3" xc:black -fill white -draw "roundrectangle 0,0 $(($2 - 1)),$(($3 - 1)) 10,10" \) \
           -alpha off -compose copy_opacity -composite \) -compose over -composite \
        -fill none -stroke "$7" -strokewidth 2 -draw "roundrectangle 1,1 $(($2 - 2)),$(($3 - 2)) 9,9" \
        -stroke none -fill "$8" -font "$serif" -pointsize 17 -gravity center -annotate +0+0 "$4" \
        miff:- | png "$1"
}
tab local_gp_menu_def 110 36 "Menu" '#8a5a30' '#3e2412' '#d8aa58' '#f4dc98'
tab local_gp_menu_sel 110 36 "Menu" '#b47a40' '#5a3418' '#f8d890' '#fff4c8'
tab local_gp_task_def 130 45 "Tasks" '#8a5a30' '#3e2412' '#d8aa58' '#f4dc98'
tab local_gp_task_sel 130 45 "Tasks" '#b47a40' '#5a3418' '#f8d890' '#fff4c8'
tab local_gp_guide_def 110 45 "Guide" '#8a5a30' '#3e2412' '#d8aa58' '#f4dc98'
tab local_gp_guide_sel 110 45 "Guide" '#b47a40' '#5a3418' '#f8d890' '#fff4c8'

# The collection button, 61 x 74: a brass casket; lit when hovered.
casket() { # <name> <light>
    $im -size 61x74 xc:none -fill '#00000050' -draw "ellipse 30,68 26,5 0,360" \
        -fill "$2" -stroke '#4a2c10' -strokewidth 2 -draw "roundrectangle 6,28 54,64 5,5" \
        -draw "path 'M 6,34 C 6,12 54,12 54,34 Z'" \
        -stroke '#f8e0a0' -strokewidth 1 -draw "line 8,36 52,36" \
        -fill '#3a2208' -stroke none -draw "rectangle 27,38 33,48" \
        miff:- | png "$1"
}
casket gui_gamepanel_gp_collection_def '#b08840'
casket gui_gamepanel_gp_collection_sel '#e8c060'

# The first companion's portrait, 53 x 60: the helper's face in a brass
# oval; the hover look has a warm glow.
portrait() { # <name> <rim>
    $im -size 53x60 xc:none -fill '#2a1a0c' -stroke "$2" -strokewidth 3 -draw "ellipse 26,30 24,27 0,360" \
        -stroke none -fill '#f2c9a0' -draw "circle 26,36 26,22" \
        -fill '#302018' -draw "circle 21,35 21,33" -draw "circle 31,35 31,33" \
        -stroke '#803020' -strokewidth 1.5 -fill none -draw "arc 20,38 32,45 20,160" \
        -stroke none -fill '#a83a28' -draw "polygon 12,26 40,26 26,6" \
        miff:- | png "$1"
}
portrait gui_gamepanel_gp_tobin_def '#c8a050'
portrait gui_gamepanel_gp_tobin_sel '#fff0a0'

# The diary, 70 x 56: a leather book with a clasp; lit, and open.
book() { # <name> <cover> <edge>
    $im -size 70x56 xc:none -fill '#00000050' -draw "ellipse 36,52 32,4 0,360" \
        -fill '#f0e4c0' -stroke none -draw "rectangle 8,8 66,50" \
        -fill "$2" -stroke "$3" -strokewidth 2 -draw "roundrectangle 3,3 62,48 4,4" \
        -stroke '#e8c060' -strokewidth 1 -fill none -draw "roundrectangle 9,9 56,42 3,3" \
        -fill '#e8c060' -stroke none -draw "rectangle 58,20 66,30" \
        miff:- | png "$1"
}
book gui_gamepanel_dnev '#7a2a20' '#3a0e08'
book gui_gamepanel_dnev_sel '#a83a28' '#fff0a0'
$im -size 70x56 xc:none -fill '#00000050' -draw "ellipse 35,52 34,4 0,360" \
    -fill '#f6ecd0' -stroke '#7a2a20' -strokewidth 2 -draw "path 'M 35,10 C 24,4 10,4 2,8 L 2,48 C 10,44 24,44 35,50 Z'" \
    -draw "path 'M 35,10 C 46,4 60,4 68,8 L 68,48 C 60,44 46,44 35,50 Z'" \
    -stroke '#a89070' -strokewidth 1 -draw "line 8,18 28,18" -draw "line 8,26 28,26" -draw "line 42,18 62,18" \
    miff:- | png gui_gamepanel_dnev_open

# The compass, 34 x 34: a brass rose; lit, and greyed when disabled.
compass() { # <name> <rim> <needle>
    $im -size 34x34 xc:none -fill '#f0e0b0' -stroke "$2" -strokewidth 3 -draw "circle 17,17 17,2" \
        -stroke none -fill "$3" -draw "polygon 17,4 21,17 17,30 13,17" \
        -fill '#403020' -draw "polygon 4,17 17,14 30,17 17,20" -fill "$2" -draw "circle 17,17 17,15" \
        miff:- | png "$1"
}
compass gui_gamepanel_compas '#a07830' '#c03020'
compass gui_gamepanel_compas_sel '#f8d070' '#ff5030'
compass gui_gamepanel_compas_dis '#707070' '#909090'

# The popups' background, 490 x 180, the achievement's frame, 100 x 100.
$im -size 490x180 xc:none \
    \( -size 490x180 gradient:'#4a3018'-'#20140a' $(grain 490 180 29) -compose Overlay -composite \
       \( -size 490x180 xc:black -fill white -draw "roundrectangle 0,0 489,179 16,16" \) \
       -alpha off -compose copy_opacity -composite \) -compose over -composite \
    -fill none -stroke '#d8aa58' -strokewidth 3 -draw "roundrectangle 2,2 487,177 14,14" \
    miff:- | png ach_bkg
$im -size 100x100 xc:none -fill none -stroke '#e8c060' -strokewidth 5 -draw "roundrectangle 3,3 96,96 8,8" \
    -stroke '#6a4618' -strokewidth 1 -draw "roundrectangle 7,7 92,92 6,6" \
    miff:- | png ach_ramka

# The task form, 736 x 260: a sheet of paper with ruled lines.
$im -size 736x260 xc:none \
    \( -size 736x260 gradient:'#fbf2d8'-'#e0cc98' $(grain 736 260 31) -compose SoftLight -composite \
       \( -size 736x260 xc:black -fill white -draw "roundrectangle 0,0 735,259 12,12" \) \
       -alpha off -compose copy_opacity -composite \) -compose over -composite \
    -fill none -stroke '#9a7a48' -strokewidth 2 -draw "roundrectangle 1,1 734,258 11,11" \
    -stroke '#c8a878' -strokewidth 1 -draw "line 40,70 696,70" -draw "line 40,100 696,100" \
    miff:- | png gui_gamepanel_task_task_form
# The notice behind a new or finished task, 360 x 60.
$im -size 360x60 xc:none -fill '#2a1a0cd0' -stroke '#e8c060' -strokewidth 2 -draw "roundrectangle 1,1 358,58 12,12" \
    miff:- | png gui_gamepanel_task_notice

# A glint that flares and fades in six frames of 64 x 64 (an image sequence).
i=1
for r in 6 14 24 30 20 8; do
    $im -size 64x64 xc:none -fill '#fff4c060' -draw "circle 32,32 32,$((32 - r))" \
        -fill '#fffbe8' -draw "polygon 32,$((32 - r)) 35,29 $((32 + r)),32 35,35 32,$((32 + r)) 29,35 $((32 - r)),32 29,29" \
        miff:- | png "gui_glint_0$i"
    i=$((i + 1))
done
