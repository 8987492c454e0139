#!/bin/sh
# Draws the travel map:
#   data/gui/map/make_map.sh
# gui_map_page_0 / _1: the two pages (1366 x 768 JPEG), an old chart of
# the house and its grounds, and of the dusk garden beyond; gui_map_loc_*:
# the scenes' vignettes (170 x 100), taken from the scene pictures and
# framed; gui_map_label: the caption ribbon (190 x 40), pale for the
# journal font's dark letters; the signs of a
# closed scene (a wax seal), of the player's place (a pin) and of something
# to do (a red mark); the check box with its mark and the two legend icons;
# the map pointer.
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
png() { $im - -strip -define png:exclude-chunks=date,time "PNG32:$1.png"; }
grain() { # <w> <h> <seed>: a grey noise layer
    echo "( -size $1x$2 xc:gray50 -seed $3 -attenuate 0.7 +noise Gaussian -colorspace gray -blur 0x1.2 )"
}

# A page: parchment with darkened, torn-looking edges, a compass rose, and
# the paths between the places; <name> <seed> <path drawing> <tint>.
page() {
    $im -size 1366x768 gradient:'#efdcaa'-'#d2b47a' $(grain 1366 768 "$2") -compose SoftLight -composite \
        \( -size 1366x768 radial-gradient:'#00000000'-'#5a3a1080' \) -compose Over -composite \
        -fill none -stroke '#7a5a30' -strokewidth 5 -draw "roundrectangle 24,24 1341,743 30,30" \
        -stroke '#a0804c' -strokewidth 2 -draw "roundrectangle 38,38 1327,729 24,24" \
        -stroke '#8a6a3a' -strokewidth 4 -draw "stroke-dasharray 14 10 $3" \
        -stroke '#6a4a20' -strokewidth 2 -fill '#c8a868' \
        -draw "polygon 1200,560 1212,610 1260,622 1212,634 1200,684 1188,634 1140,622 1188,610" \
        -fill '#6a4a20' -draw "polygon 1200,560 1206,622 1194,622" \
        -fill '#4a3010' -stroke none -pointsize 26 -font DejaVu-Serif -draw "text 1191,552 'N'" \
        -fill "$4" -colorize 6% -quality 88 "gui_map_page_$1.jpg"
}
page 0 3 "path 'M 300,300 C 420,420 560,300 683,330' path 'M 683,330 C 820,360 900,260 1040,300'" '#e0c080'
page 1 5 "path 'M 450,520 C 560,420 620,400 760,380'" '#b0a0c0'

# The vignettes: a scene picture shrunk into a brass frame.
vignette() { # <name> <scene picture> <tint>
    $im "../../scenes/$2" -resize 162x92! -fill "$3" -colorize 18% \
        \( -size 170x100 xc:none -fill none -stroke '#6a4818' -strokewidth 4 -draw "roundrectangle 2,2 167,97 8,8" \
           -stroke '#e0c070' -strokewidth 1 -draw "roundrectangle 5,5 164,94 6,6" \) \
        -background none -gravity center -compose Over -extent 170x100 +swap -composite miff:- | png "gui_map_loc_$1"
}
vignette study back_1.jpg '#f0d8a0'
vignette hall back_2.jpg '#f0c090'
vignette garden back_22.jpg '#d0e0a0'
vignette puzzles closeup_box.jpg '#e0d0a0'
vignette dusk back_22.jpg '#8070a0'

# The caption ribbon.
$im -size 190x40 xc:none -fill '#c8a060' -stroke '#5a3a14' -strokewidth 2 \
    -draw "polygon 2,6 20,20 2,34 188,34 170,20 188,6" \
    -fill '#f4e6c0' -stroke none -draw "rectangle 18,8 172,32" \
    -stroke '#a07838' -strokewidth 1 -fill none -draw "line 22,11 168,11" -draw "line 22,29 168,29" \
    miff:- | png gui_map_label

# The closed scene's seal, the pin and the mark of something to do.
$im -size 56x56 xc:none -fill '#8a1a14' -stroke '#4a0a06' -strokewidth 3 -draw "circle 28,28 28,4" \
    -fill '#b83a2a' -stroke none -draw "circle 24,24 24,12" \
    -stroke '#e8b070' -strokewidth 3 -draw "line 18,18 38,38" -draw "line 38,18 18,38" \
    miff:- | png gui_map_signs_closed
pin() { # <name> <width> <height>
    $im -size 40x60 xc:none -stroke '#404040' -strokewidth 3 -draw "line 20,26 20,58" \
        -fill '#c81e1e' -stroke '#5a0a0a' -strokewidth 2 -draw "circle 20,16 20,2" \
        -fill '#ff9a8a' -stroke none -draw "circle 15,11 15,7" -resize "$2x$3!" miff:- | png "$1"
}
pin gui_map_signs_pin 40 60
pin gui_map_legend_pin 26 40
mark() { # <name> <size>
    $im -size 44x44 xc:none -fill '#f0c020' -stroke '#7a3a00' -strokewidth 3 -draw "circle 22,22 22,3" \
        -fill '#7a2a00' -stroke none -draw "roundrectangle 19,9 25,28 3,3" -draw "circle 22,34 22,31" \
        -resize "$2x$2!" miff:- | png "$1"
}
mark gui_map_signs_act 44
mark gui_map_legend_act 30

# The check box and its mark.
$im -size 26x26 xc:none -fill '#f4e4c0' -stroke '#5a3a14' -strokewidth 3 -draw "roundrectangle 2,2 23,23 4,4" \
    miff:- | png gui_map_chb_ask_check_back
$im -size 22x22 xc:none -fill none -stroke '#2a6a14' -strokewidth 4 -draw "polyline 3,11 9,17 19,3" \
    miff:- | png gui_map_chb_ask_check
cp gui_map_chb_ask_check_back.png gui_map_chb_act_check_back.png
cp gui_map_chb_ask_check.png gui_map_chb_act_check.png

# The map pointer: a quill tip pointing up-left, its tip at the middle.
$im -size 48x48 xc:none -fill '#3a2a18' -stroke '#f0e0b0' -strokewidth 2 \
    -draw "polygon 24,24 44,34 36,36 46,46 40,48 32,40 30,46" miff:- | png gui_map_arrow

