#!/bin/sh
# Draws the backgrounds of the demo quest's scenes (JPEG, 1366 x 768 unless
# said otherwise):
#   data/scenes/make_scenes.sh
# back_1: the study (start scene), back_2: the hall with its fireplace,
# back_4_hog: the storeroom (the hidden-object list), back_46_hog: the cellar
# (the hidden-object item panel),
# back_22: the garden, closeup_box: the framed close-up (900 x 480) of the
# box on the study's table, closeup_window: the full-screen close-up of the
# view through the study's window, closeup_hall_window: the full-screen
# close-up of the sky through the hall's high window. Light and floor are gradients, walls and
# wood carry a texture from blurred noise (seeded, so the result is the same at every run), things
# are shapes with a lit side and a shadow, and a vignette gives depth.
# Doorways and everything a player clicks lie inside columns 171-1194, the
# part of the room a 4:3 screen shows; the sides carry only the room itself.
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
W=1366
H=768

# Overlays blurred grey noise on the image before it: <width>x<height>
# <blur> <seed>. It turns flat fills into plaster or wood grain.
texture() {
    echo "( -size $1 xc:gray50 -seed $3 -attenuate 0.6 +noise Gaussian -colorspace gray -blur 0x$2 )" \
        "+geometry -compose Overlay -composite -compose Over"
}

# Perspective lines of a floor from the floor's far edge at y 520 to the
# bottom, converging on (683, <vanishing y>): <vanishing y> <bottom x>...
floor_lines() {
    vy=$1
    shift
    for x in "$@"; do
        echo "line $((683 + (x - 683) * (520 - vy) / (768 - vy))),520 $x,768"
    done
}

# Darkens the corners.
vignette="( -size ${W}x${H} radial-gradient:white-gray25 ) -compose Multiply -composite"

jpeg() { "$im" "$@" -strip -sampling-factor 4:2:0 -quality 82 "$out"; }

# --- the study ------------------------------------------------------------------
# Warm plaster wall to y 520, plank floor converging on (683, 300), a window
# on the left throwing light on the floor, a door on the right, a table in the
# middle with the box on it, a bookshelf behind the table.
out=back_1.jpg
set --
for line in $(floor_lines 300 -900 -500 -150 150 420 683 946 1216 1516 1866 2266 | tr ' ' '_'); do
    set -- "$@" -draw "$(echo "$line" | tr '_' ' ')"
done
jpeg -size ${W}x520 gradient:'#8a6444'-'#4e3322' \
    $(texture ${W}x520 1.5 11) \
    \( -size ${W}x248 gradient:'#6a4426'-'#2e1c0e' $(texture ${W}x248 0.8x6 12) \) \
    -append -compose Over \
    -stroke '#24140a' -strokewidth 2 "$@" \
    -draw "line 0,560 1366,560" -draw "line 0,620 1366,620" -draw "line 0,700 1366,700" \
    -stroke none -fill '#3a2414' -draw "rectangle 0,512 1366,526" \
    -fill '#24160c' -draw "rectangle 180,110 500,430" \
    \( -size 300x300 gradient:'#cfe6ff'-'#7fa8d8' \) -geometry +190+120 -composite \
    -fill '#24160c' -draw "rectangle 335,120 345,420" -draw "rectangle 190,265 490,275" \
    -fill '#fff2c040' -draw "polygon 190,420 490,420 740,768 120,768" \
    -fill '#fff6d028' -draw "polygon 490,120 490,420 740,768 940,768" \
    -fill '#00000060' -draw "polygon 988,520 1188,520 1248,560 1028,560" \
    \( -size 200x370 gradient:'#7a4a28'-'#3e2412' $(texture 200x370 0.6x8 13) \) \
    -geometry +988+150 -composite \
    -fill none -stroke '#24140a' -strokewidth 6 -draw "rectangle 988,150 1188,520" \
    -strokewidth 3 -draw "rectangle 1013,180 1163,320" -draw "rectangle 1013,350 1163,495" \
    -stroke none -fill '#e0b040' -draw "circle 1158,340 1158,330" -fill '#fff0a0' -draw "circle 1155,337 1155,334" \
    -fill '#3a2212' -draw "rectangle 520,170 900,420" \
    -fill '#5a3820' -draw "rectangle 530,180 890,230" -draw "rectangle 530,245 890,295" -draw "rectangle 530,310 890,360" \
    -fill '#8a2a2a' -draw "rectangle 545,190 565,228" -draw "rectangle 570,195 586,228" \
    -fill '#2a5a8a' -draw "rectangle 592,188 612,228" -fill '#7a7a2a' -draw "rectangle 700,255 724,293" \
    -fill '#2a6a3a' -draw "rectangle 730,258 748,293" -fill '#8a5a2a' -draw "rectangle 820,318 850,358" \
    -fill '#00000070' -draw "ellipse 710,610 190,24 0,360" \
    -fill '#6e4424' -draw "rectangle 570,460 590,600" -draw "rectangle 830,460 850,600" \
    -fill '#8a5a32' -draw "rectangle 540,430 880,462" -fill '#a87448' -draw "rectangle 540,430 880,438" \
    -fill '#00000050' -draw "polygon 640,430 770,430 790,440 650,440" \
    -fill '#7a4a26' -draw "rectangle 640,372 760,430" -fill '#9a6436' -draw "rectangle 634,362 766,380" \
    -fill '#d8a840' -draw "rectangle 694,384 706,402" \
    $vignette
# --- the hall ---------------------------------------------------------------------
# Night blue walls, a moonlit window at the back, an arch to the garden in
# the middle, a doorway back to the study on the left, a stone fireplace on
# the right (its fire is the video object), a candle on a stand on the left.
out=back_2.jpg
set --
for line in $(floor_lines 260 -1200 -700 -300 100 400 683 966 1266 1666 2066 2566 | tr ' ' '_'); do
    set -- "$@" -draw "$(echo "$line" | tr '_' ' ')"
done
jpeg -size ${W}x520 gradient:'#34425e'-'#1a2034' \
    $(texture ${W}x520 1.5 21) \
    \( -size ${W}x248 gradient:'#3a3a40'-'#101014' \) -append -compose Over \
    -stroke '#08080a' -strokewidth 2 "$@" \
    -draw "line 0,548 1366,548" -draw "line 0,590 1366,590" -draw "line 0,650 1366,650" -draw "line 0,740 1366,740" \
    -stroke none -fill '#101420' -draw "path 'M 523,520 L 523,260 A 100,100 0 0,1 723,260 L 723,520 Z" \
    \( -size 180x250 gradient:'#f0b070'-'#4a5a90' \) -geometry +533+270 -composite \
    -fill '#203020' -draw "polygon 533,470 590,430 660,450 713,420 713,520 533,520" \
    -fill '#0c0e18' -draw "rectangle 180,200 330,520" -fill '#1a1e2c' -draw "rectangle 196,220 314,520" \
    -fill '#c8d8ff30' -draw "polygon 260,80 380,80 520,768 160,768" \
    -fill '#101420' -draw "rectangle 270,70 370,190" \
    \( -size 90x110 gradient:'#dde8ff'-'#8090c0' \) -geometry +275+75 -composite \
    -fill '#101420' -draw "rectangle 318,75 322,185" -draw "rectangle 275,128 365,132" \
    \( -size 220x240 gradient:'#8a8a90'-'#4a4a50' $(texture 220x240 1 22) \) \
    -geometry +830+280 -composite \
    -stroke '#2a2a30' -strokewidth 2 -draw "line 830,340 1050,340" -draw "line 830,400 1050,400" -draw "line 830,460 1050,460" \
    -draw "line 900,280 900,340" -draw "line 990,340 990,400" -draw "line 880,460 880,520" \
    -stroke none -fill '#5a5a62' -draw "rectangle 820,262 1058,290" \
    -fill '#0a0604' -draw "rectangle 860,400 1020,520" \
    -fill '#ff802030' -draw "ellipse 940,560 180,36 0,360" \
    -fill '#00000060' -draw "ellipse 400,600 70,12 0,360" \
    -fill '#4a3020' -draw "rectangle 392,470 408,600" -fill '#6a4a30' -draw "ellipse 400,470 50,8 0,360" \
    -fill '#f0e8d0' -draw "rectangle 388,405 412,468" -fill '#ffffff' -draw "rectangle 390,405 396,468" \
    -fill '#ffc06018' -draw "circle 400,395 400,300" \
    $vignette
# --- the garden -------------------------------------------------------------------
# Evening sky over layered hills, a sun low behind them, a path leading to a
# stone pedestal with a dial (the lock the minigame opens), trees on both sides;
# a side path to a signpost on the left leads back to the house.
out=back_22.jpg
jpeg -size ${W}x460 gradient:'#5a7ec8'-'#f6b46a' \
    \( -size ${W}x308 gradient:'#4e7a34'-'#1e3412' $(texture ${W}x308 2 31) \) \
    -append -compose Over \
    -fill '#fff0c080' -draw "circle 980,430 980,340" -fill '#fff4d0' -draw "circle 980,430 980,380" \
    -fill '#6a8a90' -draw "polygon 0,470 200,400 420,440 640,380 900,430 1120,390 1366,440 1366,768 0,768" \
    -fill '#3e6a3a' -draw "polygon 0,520 260,450 520,500 800,440 1080,490 1366,450 1366,768 0,768" \
    \( -size ${W}x300 gradient:'#5a8a3e'-'#24401a' $(texture ${W}x300 1.2 32) \) \
    -geometry +0+468 -composite \
    -fill '#c8a878' -draw "polygon 640,470 726,470 980,768 386,768" \
    -fill '#a88858' -draw "polygon 660,470 706,470 760,768 606,768" \
    -fill '#00000050' -draw "ellipse 700,612 90,16 0,360" \
    -fill '#8a8a8a' -draw "rectangle 640,500 726,606" -fill '#b0b0b0' -draw "rectangle 640,500 660,606" \
    -fill '#9a9a9a' -draw "rectangle 620,486 746,504" \
    -fill '#d8b040' -draw "circle 683,548 683,522" -fill '#806018' -draw "circle 683,548 683,530" \
    -stroke '#fff0a0' -strokewidth 3 -draw "line 683,548 683,532" -stroke none \
    -fill '#c8a878' -draw "polygon 548,580 526,616 316,602 330,580" \
    -fill '#00000050' -draw "ellipse 323,596 40,8 0,360" \
    -fill '#5a3a1c' -draw "rectangle 318,470 328,596" \
    -fill '#9a6c34' -stroke '#4a2c10' -strokewidth 2 -draw "polygon 262,468 392,468 392,506 262,506 240,487" \
    -stroke '#f0d8a0' -strokewidth 4 -draw "line 270,487 372,487" -draw "line 270,487 286,477" \
    -draw "line 270,487 286,497" -stroke none \
    -fill '#3a2414' -draw "rectangle 170,330 200,560" -draw "rectangle 1170,300 1204,560" \
    -fill '#00000050' -draw "ellipse 200,562 90,14 0,360" -draw "ellipse 1200,562 100,14 0,360" \
    -fill '#1e4a1e' -draw "circle 185,300 185,170" -fill '#2e6a2a' -draw "circle 165,280 165,180" \
    -fill '#4a8a3a' -draw "circle 150,260 150,210" \
    -fill '#1e4a1e' -draw "circle 1187,270 1187,130" -fill '#2e6a2a' -draw "circle 1167,250 1167,140" \
    -fill '#4a8a3a' -draw "circle 1150,230 1150,175" \
    $vignette
# --- the close-up of the box --------------------------------------------------------
# A framed close-up of 900 x 480: the box on the study's table seen from
# above, its open lid against the wall, its velvet inside (where the coin
# lies), brass corners and lock.
out=closeup_box.jpg
jpeg -size 900x480 gradient:'#8a5a32'-'#3a2210' \
    $(texture 900x480 0.8x10 41) \
    -fill '#00000070' -draw "roundrectangle 160,160 770,450 20,20" \
    \( -size 600x130 gradient:'#a06a3a'-'#5a3418' $(texture 600x130 0.6x8 42) \) \
    -geometry +150+20 -composite \
    -fill none -stroke '#2a1608' -strokewidth 6 -draw "rectangle 150,20 750,150" -stroke none \
    \( -size 600x290 gradient:'#8a5630'-'#4a2a12' $(texture 600x290 0.6x8 43) \) \
    -geometry +150+140 -composite \
    \( -size 500x210 gradient:'#7a1a2a'-'#2a060c' $(texture 500x210 3 44) \) \
    -geometry +200+185 -composite \
    -fill '#00000060' -draw "polygon 200,185 700,185 680,205 220,205" \
    -fill none -stroke '#2a1608' -strokewidth 8 -draw "rectangle 150,140 750,430" -stroke none \
    -fill '#d8a840' -draw "polygon 150,140 200,140 150,190" -draw "polygon 750,140 700,140 750,190" \
    -draw "polygon 150,430 200,430 150,380" -draw "polygon 750,430 700,430 750,380" \
    -fill '#c89030' -draw "roundrectangle 420,408 480,458 6,6" -fill '#2a1608' -draw "circle 450,430 450,422" \
    -fill '#fff0a0' -draw "rectangle 427,412 473,416" \
    \( -size 900x480 radial-gradient:white-gray25 \) -compose Multiply -composite
# --- the close-up of the window -------------------------------------------------------
# A full-screen close-up: the garden at night through the study's window,
# the moon over a hedge, the window's cross bars and its frame at the edges.
out=closeup_window.jpg
jpeg -size ${W}x${H} gradient:'#1a2a5a'-'#4a5a8a' \
    -fill '#fff8d8' -draw "circle 1000,180 1000,120" -fill '#fff8d830' -draw "circle 1000,180 1000,90" \
    -fill '#ffffff' -draw "point 200,80" -draw "point 420,140" -draw "point 620,60" -draw "point 820,110" \
    -draw "point 1200,70" -draw "point 1280,220" -draw "point 300,230" \
    \( -size ${W}x320 gradient:'#1e3a22'-'#0a180c' $(texture ${W}x320 2 51) \) -geometry +0+448 -composite \
    -fill '#1e4a26' -draw "ellipse 250,470 260,80 180,360" -draw "ellipse 700,460 300,90 180,360" \
    -draw "ellipse 1150,470 280,85 180,360" \
    -fill '#0e1a10' -draw "rectangle 282,250 302,470" -fill '#163a1e' -draw "circle 292,230 292,130" \
    -fill '#2a5a32' -draw "circle 270,210 270,150" \
    -fill '#4a5a6a' -draw "polygon 560,768 806,768 712,470 654,470" \
    -fill '#24160c' -draw "rectangle 0,0 1366,40" -draw "rectangle 0,728 1366,768" \
    -draw "rectangle 0,0 50,768" -draw "rectangle 1316,0 1366,768" \
    -draw "rectangle 668,0 698,768" -draw "rectangle 0,369 1366,399" \
    -fill '#3a2414' -draw "rectangle 50,40 1316,48" -draw "rectangle 50,720 1316,728" \
    $vignette
# --- the close-up of the hall's high window --------------------------------------------
# A full-screen close-up: the night sky through the hall's small high window,
# its four panes, a roof line and a weather vane against the stars.
out=closeup_hall_window.jpg
jpeg -size ${W}x${H} gradient:'#0c1430'-'#2a3a6a' \
    -fill '#ffffff' -draw "point 180,120" -draw "point 360,260" -draw "point 520,90" -draw "point 880,150" \
    -draw "point 1040,300" -draw "point 1180,110" -draw "point 240,330" -draw "point 960,80" \
    -fill '#fff4c8' -draw "circle 420,200 420,150" \
    -fill '#101828' -draw "polygon 0,768 0,560 420,430 900,560 1366,500 1366,768" \
    -fill '#1a2438' -draw "rectangle 890,360 910,540" -draw "polygon 860,360 940,360 900,330" \
    -draw "polygon 900,300 990,318 900,336" \
    -fill '#0c0806' -draw "rectangle 0,0 1366,60" -draw "rectangle 0,708 1366,768" \
    -draw "rectangle 0,0 70,768" -draw "rectangle 1296,0 1366,768" \
    -draw "rectangle 663,0 703,768" -draw "rectangle 0,364 1366,404" \
    -fill '#2a2018' -draw "rectangle 70,60 1296,70" -draw "rectangle 70,698 1296,708" \
    $vignette
# --- the storeroom -------------------------------------------------------------
# A hidden-object room behind the hall's narrow door: warm plank walls, three
# long shelves across the back, a work table in front, a doorway back to the
# hall on the left; the bottom 135 rows are under the list.
out=back_4_hog.jpg
jpeg -size ${W}x560 gradient:'#7a5434'-'#3e2816' \
    $(texture ${W}x560 0.8x9 61) \
    \( -size ${W}x208 gradient:'#5a3a22'-'#1e120a' $(texture ${W}x208 0.6x6 62) \) \
    -append -compose Over \
    -stroke '#2a180c' -strokewidth 2 -draw "line 0,600 1366,600" -draw "line 0,660 1366,660" \
    -draw "line 200,0 200,560" -draw "line 480,0 480,560" -draw "line 760,0 760,560" -draw "line 1040,0 1040,560" \
    -stroke none -fill '#120a04' -draw "rectangle 180,150 300,560" -fill '#2a1a0e' -draw "rectangle 192,166 288,560" \
    -fill '#ffe0a020' -draw "polygon 192,560 288,560 340,768 140,768" \
    -fill '#00000050' -draw "rectangle 330,128 1180,140" -draw "rectangle 330,268 1180,280" -draw "rectangle 330,408 1180,420" \
    -fill '#8a5a30' -draw "rectangle 320,110 1190,128" -draw "rectangle 320,250 1190,268" -draw "rectangle 320,390 1190,408" \
    -fill '#a8744a' -draw "rectangle 320,110 1190,114" -draw "rectangle 320,250 1190,254" -draw "rectangle 320,390 1190,394" \
    -fill '#5a3a1e' -draw "rectangle 330,128 346,560" -draw "rectangle 1164,128 1180,560" \
    -fill '#6a4a2a' -draw "rectangle 340,40 400,110" -draw "rectangle 1040,60 1096,110" -draw "rectangle 900,200 980,250" \
    -fill '#4a6a8a' -draw "rectangle 412,70 440,110" -fill '#8a3a2a' -draw "rectangle 560,330 620,390" \
    -fill '#7a7a4a' -draw "ellipse 1100,380 40,10 0,360" -fill '#3a4a2a' -draw "rectangle 700,54 740,110" \
    -fill '#00000060' -draw "ellipse 800,640 340,26 0,360" \
    -fill '#6e4424' -draw "rectangle 500,520 524,640" -draw "rectangle 1076,520 1100,640" \
    -fill '#8a5a32' -draw "rectangle 470,490 1130,524" -fill '#b07c4c' -draw "rectangle 470,490 1130,498" \
    $vignette
# --- the cellar ------------------------------------------------------------------
# A hidden-object room under the hall's trapdoor: rough stone walls in the
# light of a lantern, barrels on the left, a crate with a locked box on the
# right, the ladder up to the hall in the middle.
out=back_46_hog.jpg
jpeg -size ${W}x540 gradient:'#5a5650'-'#2a2824' \
    $(texture ${W}x540 2.5 71) \
    \( -size ${W}x228 gradient:'#3a3630'-'#121110' $(texture ${W}x228 1.5 72) \) \
    -append -compose Over \
    -stroke '#1e1c18' -strokewidth 3 \
    -draw "line 0,120 1366,120" -draw "line 0,250 1366,250" -draw "line 0,380 1366,380" \
    -draw "line 180,0 180,120" -draw "line 520,0 520,120" -draw "line 900,0 900,120" -draw "line 1240,0 1240,120" \
    -draw "line 340,120 340,250" -draw "line 720,120 720,250" -draw "line 1080,120 1080,250" \
    -draw "line 160,250 160,380" -draw "line 560,250 560,380" -draw "line 980,250 980,380" \
    -draw "line 360,380 360,540" -draw "line 800,380 800,540" -draw "line 1180,380 1180,540" \
    -stroke none -fill '#ffd08028' -draw "circle 683,120 683,-160" \
    -fill '#3a2a18' -draw "rectangle 640,0 652,560" -draw "rectangle 714,0 726,560" \
    -draw "rectangle 640,60 726,70" -draw "rectangle 640,180 726,190" -draw "rectangle 640,300 726,310" -draw "rectangle 640,420 726,430" \
    -fill '#00000060' -draw "ellipse 230,590 200,24 0,360" -draw "ellipse 1040,590 170,20 0,360" \
    -fill '#5a3a1e' -draw "ellipse 150,440 80,140 0,360" -draw "ellipse 320,450 80,130 0,360" \
    -fill '#3a2412' -draw "rectangle 70,360 230,372" -draw "rectangle 70,500 230,512" -draw "rectangle 240,380 400,392" -draw "rectangle 240,510 400,522" \
    -fill '#7a5430' -draw "rectangle 900,430 1180,590" -fill '#9a7048' -draw "rectangle 900,430 1180,444" \
    -stroke '#3a2412' -strokewidth 3 -fill none -draw "rectangle 900,430 1180,590" -draw "line 900,430 1180,590" -stroke none \
    $vignette
