#!/bin/sh
# Draws the looks of the demo's windows and widgets, in the carved wood and
# brass of the main menu:
#   data/gui/widgets/make_widgets.sh
# - gui_window_frame: a nine-patch: a wooden rim with a brass inlay around a
#   dark panel;
# - gui_button: four nine-patch frames side by side, normal, over (lighter
#   wood, bright brass), pressed (darker, sunk by a pixel) and disabled (grey);
# - gui_check_box and gui_check_mark, with their grey forms for a check box
#   that cannot be changed;
# - gui_slider_track (a nine-patch groove) and gui_slider_thumb;
# - gui_scroll_track, gui_scroll_thumb and the arrow caps gui_scroll_up and
#   gui_scroll_down;
# - the sunk panels gui_list_back, gui_edit_frame and gui_combo_face, the caret gui_edit_caret, and
#   gui_combo_button in four frames like the button;
# - gui_progress_back (a groove) and gui_progress_fill (its brass bar);
# - gui_table_lines, the strip of fifteen grid pieces of the table, and the
#   table's cell backs gui_table_cell, gui_table_title and gui_table_selected;
# - gui_tab_button in four frames (the last, disabled, is the shown tab) and
#   gui_tab_back, the panel under the tabs;
# - gui_picture_frame, a brass frame with an open middle for an image box.
# The files carry no time stamps, so a rerun gives the same bytes.
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
save() { # <name> <ImageMagick input and options...>
    name=$1
    shift
    $im "$@" -strip -define png:exclude-chunks=date,time "PNG32:$name.png"
}

# --- window frame, 96 x 96 ---------------------------------------------------
# The renderer keeps a nine-patch's corners and repeats its middle thirds
# (32 pixels here), so everything but the corners must tile: the panel is
# one 32 x 32 wood-grain tile laid from the picture's origin, and the rim
# only changes across its edge. Rim: dark edge, wood, a lit top-left bevel
# and a shaded bottom-right one, a brass line; the panel is shaded along the
# rim. Brass studs sit in the corners.
$im -size 32x32 xc:'#2a1d12' -seed 5 +noise Gaussian -virtual-pixel tile -blur 6x1.5 \
    -colorspace gray -auto-level +level-colors '#241810','#33241a' grain.png
save gui_window_frame -size 96x96 tile:grain.png -alpha set \
    \( -size 96x96 xc:none -fill white -draw "roundrectangle 12,12 83,83 4,4" \) -compose DstIn -composite -compose Over \
    \( -size 96x96 xc:none \
       -fill '#1e1108' -draw "roundrectangle 0,0 95,95 14,14" \
       -fill '#7a5030' -draw "roundrectangle 2,2 92,92 12,12" \
       -fill '#3e2612' -draw "roundrectangle 4,4 93,93 12,12" \
       -fill '#5e3c20' -draw "roundrectangle 4,4 91,91 11,11" \
       -fill none -stroke '#d4a955' -strokewidth 2 -draw "roundrectangle 8,8 87,87 8,8" \
       -stroke '#6e4e1e' -strokewidth 1 -draw "roundrectangle 10,10 85,85 6,6" -stroke none \
       -fill black -draw "roundrectangle 12,12 83,83 4,4" -transparent black \) -composite \
    -fill none -stroke '#00000060' -strokewidth 2 -draw "roundrectangle 13,13 82,82 4,4" \
    -stroke '#00000030' -draw "roundrectangle 15,15 80,80 3,3" -stroke none \
    -fill '#f2d58a' -draw "circle 7,7 9,7" -draw "circle 88,7 90,7" -draw "circle 7,88 9,88" -draw "circle 88,88 90,88" \
    -fill '#8a6424' -draw "point 8,8" -draw "point 89,8" -draw "point 8,89" -draw "point 89,89"
rm -f grain.png

# --- button strip, four 120 x 42 frames ----------------------------------------
# Each frame is a nine-patch of 40 x 14 thirds: the body is lit in its top
# third, flat in the middle one (which repeats when the button is taller)
# and shaded in the bottom one; across, only the rim changes.
# One look: <file> <light colour> <body colour> <shade colour> <rim colour> <brass colour> <sink>
look() {
    s=$7
    save "$1" -size 120x42 xc:none \
        -fill '#140b05' -draw "roundrectangle 0,0 119,41 11,11" \
        -fill "$5" -draw "roundrectangle 1,1 118,40 10,10" \
        \( -size 112x$((10 - s)) gradient:"$2"-"$3" \) -geometry +4+$((4 + s)) -composite \
        \( -size 112x14 xc:"$3" \) -geometry +4+14 -composite \
        \( -size 112x$((10 + s)) gradient:"$3"-"$4" \) -geometry +4+28 -composite \
        \( -size 120x42 xc:none -fill white -draw "roundrectangle 0,0 119,41 11,11" \) \
        -compose DstIn -composite -compose Over \
        -fill none -stroke "$6" -strokewidth 1.5 -draw "roundrectangle 3,$((3 + s)) 116,$((38 + s)) 8,8" \
        -stroke '#ffffff38' -strokewidth 1 -draw "line 12,$((6 + s)) 107,$((6 + s))" \
        -stroke '#00000050' -draw "line 12,36 107,36"
}
look b_normal '#8a5c36' '#5e3c20' '#3a2412' '#2a190c' '#b08a44' 0
look b_over '#c08a50' '#94643a' '#5e3c20' '#3a2410' '#f4cf7a' 0
look b_pressed '#24160a' '#3e2814' '#5a3a1e' '#1e1108' '#a07c3a' 1
look b_disabled '#7a746e' '#5c5752' '#45403c' '#2e2b28' '#7c7770' 0
save gui_button b_normal.png b_over.png b_pressed.png b_disabled.png +append
rm -f b_normal.png b_over.png b_pressed.png b_disabled.png

# --- check box: a 28 x 28 box and a 20 x 20 mark --------------------------------
# <file> <rim> <brass> <top> <bottom>
box() {
    save "$1" -size 28x28 xc:none \
        -fill "$2" -draw "roundrectangle 0,0 27,27 5,5" \
        -fill none -stroke "$3" -strokewidth 1.5 -draw "roundrectangle 2,2 25,25 4,4" -stroke none \
        \( -size 20x20 gradient:"$4"-"$5" \) -geometry +4+4 -composite \
        -fill '#00000060' -draw "rectangle 4,4 23,5"
}
box gui_check_box '#1e1108' '#d4a955' '#120a05' '#3b2a1c'
box gui_check_gray_box '#2e2b28' '#8a8580' '#3a3734' '#5a5652'
# The tick: a dark outline under a lit stroke.
# <file> <outline> <stroke>
mark() {
    save "$1" -size 20x20 xc:none -fill none -stroke "$2" -strokewidth 5 -draw "polyline 3,10 8,15 17,4" \
        -stroke "$3" -strokewidth 2.5 -draw "polyline 3,10 8,15 17,4"
}
mark gui_check_mark '#3a2208' '#ffd978'
mark gui_check_gray_mark '#3a3734' '#b8b2aa'

# --- slider: a 60 x 12 groove and a 22 x 30 thumb --------------------------------
save gui_slider_track -size 60x12 xc:none \
    -fill '#1e1108' -draw "roundrectangle 0,0 59,11 5,5" \
    -fill none -stroke '#b08a44' -strokewidth 1 -draw "roundrectangle 1,1 58,10 4,4" -stroke none \
    \( -size 54x6 gradient:'#0c0703'-'#3a2616' \) -geometry +3+3 -composite
save gui_slider_thumb -size 22x30 xc:none \
    -fill '#140b05' -draw "roundrectangle 0,0 21,29 6,6" \
    \( -size 18x26 gradient:'#f4cf7a'-'#8a6424' \) -geometry +2+2 -composite \
    \( -size 22x30 xc:none -fill white -draw "roundrectangle 1,1 20,28 5,5" \) -compose DstIn -composite -compose Over \
    -stroke '#5a3a12' -strokewidth 1 -draw "line 8,9 8,20" -draw "line 11,8 11,21" -draw "line 14,9 14,20" \
    -stroke '#fff0c0' -draw "line 9,9 9,20" -draw "line 12,8 12,21" -draw "line 15,9 15,20"

# --- scroll bar: a 16 x 48 groove, a 16 x 24 thumb and 16 x 16 arrow caps ----------
# The thumb and the caps are buttons: four frames side by side, normal, over
# (brighter), pressed (darker) and disabled (grey).
# <file> <one frame's picture>
states() {
    $im "$2" -modulate 125,115 "$2.over.png"
    $im "$2" -modulate 75 "$2.pressed.png"
    $im "$2" -modulate 90,0 "$2.disabled.png"
    save "$1" "$2" "$2.over.png" "$2.pressed.png" "$2.disabled.png" +append
    rm -f "$2" "$2.over.png" "$2.pressed.png" "$2.disabled.png"
}
save gui_scroll_track -size 16x48 xc:none \
    -fill '#1e1108' -draw "roundrectangle 0,0 15,47 5,5" \
    -fill none -stroke '#8a6a34' -strokewidth 1 -draw "roundrectangle 1,1 14,46 4,4" -stroke none \
    \( -size 42x10 gradient:'#0c0703'-'#3a2616' -rotate 90 \) -geometry +3+3 -composite
save thumb -size 16x24 xc:none \
    -fill '#140b05' -draw "roundrectangle 0,0 15,23 5,5" \
    \( -size 20x12 gradient:'#f4cf7a'-'#8a6424' -rotate 90 \) -geometry +2+2 -composite \
    \( -size 16x24 xc:none -fill white -draw "roundrectangle 1,1 14,22 4,4" \) -compose DstIn -composite -compose Over \
    -stroke '#5a3a12' -strokewidth 1 -draw "line 5,8 10,8" -draw "line 5,11 10,11" -draw "line 5,14 10,14" \
    -stroke '#fff0c0' -draw "line 5,9 10,9" -draw "line 5,12 10,12" -draw "line 5,15 10,15"
states gui_scroll_thumb thumb.png
# <file> <triangle>
cap() {
    save cap -size 16x16 xc:none \
        -fill '#140b05' -draw "roundrectangle 0,0 15,15 4,4" \
        \( -size 14x14 gradient:'#8a5c36'-'#3a2412' \) -geometry +1+1 -composite \
        \( -size 16x16 xc:none -fill white -draw "roundrectangle 0,0 15,15 4,4" \) -compose DstIn -composite -compose Over \
        -fill none -stroke '#b08a44' -strokewidth 1 -draw "roundrectangle 1,1 14,14 3,3" \
        -stroke '#3a2208' -fill '#ffd978' -draw "polygon $2"
    states "$1" cap.png
}
cap gui_scroll_up "4,10 8,5 12,10"
cap gui_scroll_down "4,6 8,11 12,6"

# --- list, edit field and combo face: 48 x 48 and 60 x 30 sunk panels ---------------
# <file> <width> <height> <top> <bottom>
panel() {
    w=$2 h=$3
    save "$1" -size ${w}x${h} xc:none \
        -fill '#1e1108' -draw "roundrectangle 0,0 $((w - 1)),$((h - 1)) 6,6" \
        -fill none -stroke '#b08a44' -strokewidth 1 -draw "roundrectangle 1,1 $((w - 2)),$((h - 2)) 5,5" -stroke none \
        \( -size $((w - 6))x$((h - 6)) gradient:"$4"-"$5" \) -geometry +3+3 -composite \
        -fill '#00000070' -draw "rectangle 3,3 $((w - 4)),4"
}
panel gui_list_back 48 48 '#120a05' '#2a1c12'
panel gui_edit_frame 60 30 '#0e0804' '#2e2016'
panel gui_combo_face 60 30 '#3e2814' '#2a190c'
# The edit field's caret: a 2 x 18 brass stroke.
save gui_edit_caret -size 2x18 gradient:'#fff0b0'-'#b08a44'

# --- combo button: four 30 x 30 frames, normal, over, pressed, disabled -------------
# <file> <top> <bottom> <brass> <arrow>
arrow() {
    save "$1" -size 30x30 xc:none \
        -fill '#140b05' -draw "roundrectangle 0,0 29,29 6,6" \
        \( -size 26x26 gradient:"$2"-"$3" \) -geometry +2+2 -composite \
        \( -size 30x30 xc:none -fill white -draw "roundrectangle 0,0 29,29 6,6" \) -compose DstIn -composite -compose Over \
        -fill none -stroke "$4" -strokewidth 1.5 -draw "roundrectangle 2,2 27,27 5,5" \
        -stroke '#1e1108' -strokewidth 1 -fill "$5" -draw "polygon 9,12 15,19 21,12"
}
arrow c_normal '#8a5c36' '#3a2412' '#b08a44' '#e8c070'
arrow c_over '#c08a50' '#5e3c20' '#f4cf7a' '#fff0b0'
arrow c_pressed '#24160a' '#5a3a1e' '#a07c3a' '#c8a050'
arrow c_disabled '#7a746e' '#45403c' '#7c7770' '#a8a29a'
save gui_combo_button c_normal.png c_over.png c_pressed.png c_disabled.png +append
rm -f c_normal.png c_over.png c_pressed.png c_disabled.png

# --- progress bar: a 240 x 22 groove and its brass fill -----------------------------
save gui_progress_back -size 240x22 xc:none \
    -fill '#1e1108' -draw "roundrectangle 0,0 239,21 8,8" \
    -fill none -stroke '#b08a44' -strokewidth 1 -draw "roundrectangle 1,1 238,20 7,7" -stroke none \
    \( -size 234x16 gradient:'#0c0703'-'#3a2616' \) -geometry +3+3 -composite
save gui_progress_fill -size 240x22 xc:none \
    \( -size 232x14 gradient:'#ffe7a0'-'#8a6424' \) -geometry +4+4 -composite \
    \( -size 240x22 xc:none -fill white -draw "roundrectangle 4,4 235,17 6,6" \) -compose DstIn -composite -compose Over \
    -stroke '#fff0c040' -strokewidth 1 -draw "line 9,6 230,6"

# --- table: fifteen 4 x 4 grid pieces, 6 apart, and 24 x 24 cell backs ----------
# The table cuts one pixel column from each side of a piece. Pieces 0 to 8
# (corners, T pieces, the cross) are brass studs; the edges and inner lines
# are stretched along their length, so they only change across it: 9, 10
# and 13 run across, 11, 12 and 14 down.
draws=""
i=0
while [ $i -lt 15 ]; do
    x=$((i * 6 + 1))
    if [ $i -le 8 ]; then
        draws="$draws -fill '#6e4e1e' -draw 'rectangle $x,0 $((x + 3)),3' -fill '#f4cf7a' -draw 'rectangle $((x + 1)),1 $((x + 2)),2'"
    else
        row=0
        for colour in '#1e1108' '#e0b868' '#a07c3a' '#3a2208'; do
            if [ $i -eq 9 ] || [ $i -eq 10 ] || [ $i -eq 13 ]; then
                draws="$draws -fill '$colour' -draw 'rectangle $x,$row $((x + 3)),$row'"
            else
                draws="$draws -fill '$colour' -draw 'rectangle $((x + row)),0 $((x + row)),3'"
            fi
            row=$((row + 1))
        done
    fi
    i=$((i + 1))
done
eval save gui_table_lines -size 90x4 xc:none $draws
# Flat, so that a stretched nine-patch shows no bands.
save gui_table_cell -size 24x24 xc:'#24170d'
save gui_table_title -size 24x24 xc:'#5e3c20' -fill '#7a5030' -draw "rectangle 0,0 23,1"
save gui_table_selected -size 24x24 xc:'#6e4e1e' -fill '#8a6424' -draw "rectangle 0,0 23,1"

# --- tabs: four 120 x 36 frames and a 48 x 48 panel ---------------------------------
# A tab is rounded at its top only; the shown tab (the disabled frame) is
# the panel's wood with bright brass, the others darker.
# <file> <top> <bottom> <brass>
tab() {
    save "$1" -size 120x36 xc:none \
        -fill '#140b05' -draw "roundrectangle 0,0 119,47 10,10" \
        \( -size 116x34 gradient:"$2"-"$3" \) -geometry +2+2 -composite \
        \( -size 120x36 xc:none -fill white -draw "roundrectangle 0,0 119,47 10,10" \) \
        -compose DstIn -composite -compose Over \
        -fill none -stroke "$4" -strokewidth 1.5 -draw "roundrectangle 3,3 116,48 8,8"
}
tab t_normal '#6e4a2a' '#3a2412' '#8a6a34'
tab t_over '#9a6c40' '#5e3c20' '#f4cf7a'
tab t_pressed '#2a190c' '#3e2814' '#a07c3a'
tab t_shown '#7a5030' '#5e3c20' '#f2d58a'
save gui_tab_button t_normal.png t_over.png t_pressed.png t_shown.png +append
rm -f t_normal.png t_over.png t_pressed.png t_shown.png
save gui_tab_back -size 48x48 xc:none \
    -fill '#140b05' -draw "roundrectangle 0,0 47,47 8,8" \
    -fill '#5e3c20' -draw "roundrectangle 2,2 45,45 7,7" \
    -fill none -stroke '#d4a955' -strokewidth 1.5 -draw "roundrectangle 4,4 43,43 6,6" -stroke none \
    -fill '#2a1c12' -draw "rectangle 8,8 39,39"

# --- image box: a 48 x 48 brass frame, open in the middle ------------------------
save gui_picture_frame -size 48x48 xc:none \
    -fill none -stroke '#140b05' -strokewidth 6 -draw "roundrectangle 3,3 44,44 8,8" \
    -stroke '#a07c3a' -strokewidth 3 -draw "roundrectangle 3,3 44,44 8,8" \
    -stroke '#f2d58a' -strokewidth 1 -draw "roundrectangle 2,2 45,45 9,9"
