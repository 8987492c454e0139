#!/bin/sh
# Draws the pictures of the workshop off the puzzle hall and of its four
# turning puzzles (PNG with alpha; rooms and boards as JPEG):
#   data/puzzles/make_workshop.sh
# Pipe tiles are drawn at angle 0 as the pipe puzzle expects them (the
# straight one horizontal, the corner joining top and left); glass pieces
# are the six squares of one small stained-glass sunset; the rings of the
# code row carry signs that look the same upside down, since a swap turns
# them half round; the lock's rings are open at their notch, straight
# below their centre at angle 0, and the pin picture's middle is the tip of
# its rod. The files carry no time stamps, so running the script again
# gives the same bytes.
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
png() { "$im" "$@" -strip -define png:exclude-chunks=date,time "PNG32:$out"; }
jpeg() { "$im" "$@" -strip -sampling-factor 4:2:0 -quality 82 "$out"; }

# --- the way from the puzzle hall, and the workshop ---------------------------

# The sign above the puzzle hall's plaques that leads to the workshop,
# 300 x 80: a board on two chains with its name and an arrow.
out=pw_to_workshop.png
png -size 300x80 xc:none -fill none -stroke '#8a8070' -strokewidth 3 -draw "line 40,0 40,18" -draw "line 260,0 260,18" \
    -stroke none -fill '#1a1008' -draw "roundrectangle 4,16 296,78 10,10" -fill '#6a4a2a' -draw "roundrectangle 8,18 292,74 8,8" \
    -font "$font" -pointsize 30 -fill '#f0d890' -annotate +40+58 'Workshop' \
    -fill '#f0d890' -draw "polygon 230,34 262,46 230,58"

# The workshop, 1366 x 768: a stone wall with four framed stations (pipes,
# a window of glass, a row of rings, a round lock), a socket for a lamp
# below each, and the stairs back up on the right; all inside columns
# 171-1194, which a 4:3 screen shows. Each station's drawing stands on its
# middle, cx.
set --
x=176
for station in pipes glass rings lock; do
    cx=$((x + 110))
    set -- "$@" -fill '#1a140c' -draw "roundrectangle $x,150 $((x + 220)),380 14,14" \
        -fill '#b08840' -draw "roundrectangle $((x + 8)),158 $((x + 212)),372 10,10" \
        -fill '#2c2418' -draw "roundrectangle $((x + 16)),166 $((x + 204)),364 8,8" \
        -fill '#201a14' -draw "circle $cx,431 $cx,397"
    case $station in
    pipes)
        set -- "$@" -fill '#8aa0b0' -draw "rectangle $((cx - 90)),223 $((cx - 23)),237" \
            -draw "rectangle $((cx - 37)),223 $((cx - 23)),307" -draw "rectangle $((cx - 37)),293 $((cx + 37)),307" \
            -draw "rectangle $((cx + 23)),223 $((cx + 37)),307" -draw "rectangle $((cx + 23)),223 $((cx + 90)),237" ;;
    glass)
        set -- "$@" -fill '#e0a040' -draw "rectangle $((cx - 70)),190 $cx,260" \
            -fill '#4080c0' -draw "rectangle $cx,190 $((cx + 70)),260" \
            -fill '#c04060' -draw "rectangle $((cx - 70)),260 $cx,330" \
            -fill '#40a060' -draw "rectangle $cx,260 $((cx + 70)),330" \
            -fill none -stroke '#101010' -strokewidth 5 -draw "rectangle $((cx - 70)),190 $((cx + 70)),330" \
            -draw "line $cx,190 $cx,330" -draw "line $((cx - 70)),260 $((cx + 70)),260" -stroke none ;;
    rings)
        set -- "$@" -fill none -stroke '#c89050' -strokewidth 8 \
            -draw "circle $((cx - 60)),265 $((cx - 60)),235" -draw "circle $cx,265 $cx,235" \
            -draw "circle $((cx + 60)),265 $((cx + 60)),235" -stroke none ;;
    lock)
        set -- "$@" -fill none -stroke '#a0a8b0' -strokewidth 8 -draw "circle $cx,265 $cx,185" \
            -draw "circle $cx,265 $cx,215" -draw "circle $cx,265 $cx,245" -stroke none \
            -fill '#d0c090' -draw "rectangle $((cx - 4)),300 $((cx + 4)),352" ;;
    esac
    x=$((x + 228))
done
out=pw_room.jpg
jpeg -size 1366x540 gradient:'#3a4038'-'#22261e' \
    \( -size 1366x540 xc:gray50 -seed 7 +noise Random -colorspace gray -blur 0x3 +level 44%,56% \) -compose Overlay -composite -compose Over \
    \( -size 1366x228 gradient:'#4a3626'-'#1a0e08' \) -append \
    -fill '#141810' -draw "rectangle 0,532 1366,546" "$@" \
    -fill '#0c0a08' -draw "rectangle 1094,110 1190,540" -fill '#6a5038' -draw "polygon 1104,540 1104,470 1190,470 1190,540" \
    -fill '#5a4430' -draw "polygon 1112,470 1112,400 1190,400 1190,470" \
    -fill '#4a3828' -draw "polygon 1120,400 1120,330 1190,330 1190,400" \
    -fill '#3a2c20' -draw "polygon 1128,330 1128,260 1190,260 1190,330" \
    \( -size 1366x768 radial-gradient:white-gray35 \) -compose Multiply -composite

# --- the pipes -----------------------------------------------------------

# A tile, 80 x 80 and opaque everywhere so that a click anywhere on it
# turns it: a riveted plate with a pipe.
tile() {
    png -size 80x80 gradient:'#4a4e52'-'#2a2c30' -fill none -stroke '#1a1a1c' -strokewidth 2 \
        -draw "rectangle 1,1 78,78" -stroke none -fill '#6a6e72' -draw "circle 8,8 8,5" -draw "circle 72,8 72,5" \
        -draw "circle 8,72 8,69" -draw "circle 72,72 72,69" -fill none -stroke '#20242a' -strokewidth 24 "$@" \
        -stroke '#8aa8c0' -strokewidth 16 "$@" -stroke '#c0d8e8' -strokewidth 4 "$@"
}
out=pw_tube_straight.png
tile -draw "line 0,40 80,40"
out=pw_tube_corner.png
tile -draw "path 'M 40,0 A 40,40 0 0,1 0,40'"

# The board, 900 x 480: the grid's bed in the middle, the full tank on the
# right feeding the inlet of row 3, the empty basin on the left below the
# outlet of row 2.
out=pw_tubes_board.jpg
jpeg -size 900x480 gradient:'#30343a'-'#181a1e' -fill '#101214' -draw "rectangle 244,34 656,446" \
    -fill none -stroke '#20242a' -strokewidth 24 -draw "line 656,320 780,320" -draw "line 130,240 244,240" \
    -stroke '#8aa8c0' -strokewidth 16 -draw "line 656,320 780,320" -draw "line 130,240 244,240" -stroke none \
    -fill '#2a5a9a' -draw "roundrectangle 770,180 880,400 12,12" -fill '#4a8ad0' -draw "roundrectangle 778,220 872,392 8,8" \
    -fill '#3a3024' -draw "polygon 20,300 140,300 124,420 36,420" -fill '#1a140e' -draw "polygon 30,306 130,306 118,410 42,410" \
    -font "$font" -pointsize 22 -fill '#c0d8e8' -annotate +790+212 'WATER'

# --- the glass ---------------------------------------------------------------

# The sunset, 420 x 280, cut into six squares of 140 (pw_glass_1 top left
# to pw_glass_6 bottom right), each with its lead frame.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$im" -size 420x280 gradient:'#f0c040'-'#c03040' -fill '#ffe890' -draw "circle 210,170 210,110" \
    -fill '#305a30' -draw "polygon 0,280 0,200 90,160 200,215 300,170 420,210 420,280" \
    -fill '#1e3e20' -draw "polygon 0,280 0,240 140,205 260,250 420,235 420,280" \
    -fill none -stroke '#101010' -strokewidth 3 -draw "line 0,110 420,90" -draw "line 120,0 150,280" \
    -draw "line 300,0 270,280" -draw "circle 210,170 210,110" $tmp/sunset.png
n=1
for row in 0 1; do
    for col in 0 1 2; do
        out=pw_glass_$n.png
        png $tmp/sunset.png -crop 140x140+$((col * 140))+$((row * 140)) +repage \
            -fill none -stroke '#1a1a1a' -strokewidth 6 -draw "rectangle 2,2 137,137"
        n=$((n + 1))
    done
done

# The full-screen close-up, 1366 x 768: a wall with an empty leaded window
# on the left (its six panes at x 200..620, y 190..470) and a workbench on
# the right where the loose pieces lie, inside column 1194, which a 4:3
# screen shows.
out=pw_glass_bench.jpg
jpeg -size 1366x768 gradient:'#3a3430'-'#1e1a16' \
    -fill '#2a1a0e' -draw "rectangle 176,166 644,494" -fill '#0e0a08' -draw "rectangle 196,186 624,474" \
    -fill none -stroke '#5a4630' -strokewidth 4 -draw "rectangle 200,190 620,470" -draw "line 340,190 340,470" \
    -draw "line 480,190 480,470" -draw "line 200,330 620,330" -stroke none \
    -fill '#5a3e26' -draw "polygon 700,140 1180,140 1194,700 690,700" \
    -fill '#4a321e' -draw "polygon 690,700 1194,700 1194,740 690,740" \
    -font "$font" -pointsize 26 -fill '#d0b890' -annotate +230+540 'Right click turns a piece'

# --- the ring row ----------------------------------------------------------

# Rings of 176 with a hole, in six metals.
n=1
for colour in '#c08040' '#a0a8b0' '#d0b040' '#806040' '#60a0a0' '#b06060'; do
    out=pw_ring_$n.png
    png -size 176x176 xc:none -fill '#00000070' -draw "circle 90,92 90,6" -fill "$colour" -draw "circle 88,88 88,4" \
        -fill '#00000040' -draw "circle 88,88 88,70" -fill '#ffffff50' -draw "circle 70,60 70,50" \
        -fill none -stroke '#20180c' -strokewidth 3 -draw "circle 88,88 88,4" -draw "circle 88,88 88,70"
    n=$((n + 1))
done
# Signs of 90 that read the same turned half round.
n=1
for sign in S Z N H X O; do
    out=pw_sign_$n.png
    png -size 90x90 xc:none -font "$font" -pointsize 64 -fill '#1a1008' -gravity center -annotate +2+2 "$sign" \
        -fill '#f8f0d0' -annotate +0+0 "$sign"
    n=$((n + 1))
done
out=pw_pivot.png
png -size 40x40 xc:none -fill '#2a2018' -draw "circle 20,20 20,2" -fill '#c8a050' -draw "circle 20,20 20,8"

# The full-screen close-up, 1366 x 768: the rings' rail at y 420 and the
# order to reach on a plaque above it.
out=pw_codes_wall.jpg
jpeg -size 1366x768 gradient:'#2a3038'-'#14181c' -fill '#0c0e10' -draw "roundrectangle 90,300 1276,540 40,40" \
    -fill '#1c2024' -draw "roundrectangle 100,310 1266,530 34,34" -fill '#3a2a1a' -draw "roundrectangle 433,90 933,190 16,16" \
    -fill '#c8a050' -draw "roundrectangle 441,98 925,182 12,12" -fill '#2a1c10' -draw "roundrectangle 449,106 917,174 10,10" \
    -font "$font" -pointsize 54 -fill '#f0d890' -gravity north -annotate +0+105 'S  X  Z  O  H  N' \
    -pointsize 24 -fill '#a0a8b0' -gravity south -annotate +0+140 'Click between two rings to swap them'

# --- the ring lock -----------------------------------------------------------

# A ring: a band from inner to outer radius on a square of 2 x (outer + 2),
# open in a slot at the bottom. <outer> <inner> <colour>
lockring() {
    size=$(($1 * 2 + 4)); c=$(($1 + 2)); mid=$((($1 + $2) / 2))
    png -size ${size}x${size} xc:none -fill none -stroke "$3" -strokewidth $(($1 - $2)) -draw "circle $c,$c $c,$((c - mid))" \
        -stroke '#00000090' -strokewidth 2 -draw "circle $c,$c $c,$((c - $1 + 1))" -draw "circle $c,$c $c,$((c - $2 - 1))" \
        -stroke '#ffffff40' -strokewidth 2 -draw "circle $c,$c $c,$((c - $1 + 5))" -stroke none \
        -region 26x$(($1 - $2 + 4))+$((c - 13))+$((c + $2 - 2)) -alpha transparent +region \
        -fill '#f0e0a0' -draw "rectangle $((c - 3)),$((c - $1 + 3)) $((c + 3)),$((c - $2 - 3))"
}
out=pw_lock_ring_1.png; lockring 82 46 '#8a9098'
out=pw_lock_ring_2.png; lockring 131 95 '#7a8088'
out=pw_lock_ring_3.png; lockring 178 142 '#6a7078'
# The pin, 24 x 400: its rod in the lower half, the picture's middle at
# the rod's tip.
out=pw_pin.png
png -size 24x400 xc:none -fill '#d8c080' -draw "roundrectangle 6,200 17,399 5,5" -fill '#fff0c0' -draw "rectangle 8,204 10,396"
out=pw_hairpin.png
png -size 170x40 xc:none -fill none -stroke '#2a2a30' -strokewidth 5 -draw "path 'M 10,12 L 150,12 Q 164,20 150,28 L 30,28'" \
    -stroke '#9aa0aa' -strokewidth 3 -draw "path 'M 10,12 L 150,12 Q 164,20 150,28 L 30,28'"
# The full-screen close-up, 1366 x 768: a vault door with the lock's round
# recess at (683, 366) and the pin's channel below it.
out=pw_lock_door.jpg
jpeg -size 1366x768 gradient:'#383c42'-'#1a1c20' -fill '#24272c' -draw "circle 683,366 683,146" \
    -fill '#101214' -draw "circle 683,366 683,170" -fill '#0a0b0c' -draw "rectangle 671,366 695,768" \
    -fill none -stroke '#50555c' -strokewidth 10 -draw "circle 683,366 683,150" -stroke none \
    -font "$font" -pointsize 24 -fill '#a0a8b0' -gravity south -annotate +0+40 'Lead each notch round to the pin'
