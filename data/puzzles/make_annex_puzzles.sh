#!/bin/sh
# Draws the pictures of the puzzle annex (the room behind the puzzle hall)
# and of its four close-ups (PNG with alpha; rooms and panels as JPEG):
#   data/puzzles/make_annex_puzzles.sh
# The equation board's signs, answers and locks; the lamp board with its
# sockets, lights, burnt bulbs, wires and buttons; the memory tiles (a back,
# the narrowed frames of the turn and ten faces); the clock room with its
# hands, car and start button; the annex and the hatch that leads to it.
# The files carry no time stamps, so running the script again gives the
# same bytes.
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
png() { "$im" "$@" -strip -define png:exclude-chunks=date,time "PNG32:$out"; }
jpeg() { "$im" "$@" -strip -sampling-factor 4:2:0 -quality 82 "$out"; }

# --- equation wheels ---------------------------------------------------------

# A brass sign of 48 x 48: <name> <text>.
sign() {
    out=pz_sign_$1.png
    png -size 48x48 xc:none -fill '#00000050' -draw "circle 25,26 25,4" -fill '#c8a050' -draw "circle 24,24 24,3" \
        -fill '#8a6a30' -draw "circle 24,24 24,7" -font "$font" -pointsize 34 -fill '#fff0c0' -gravity center \
        -annotate +0-1 "$2"
}
sign plus '+'
sign mult 'x'
sign minus '-'
sign equals '='

# An answer plate of 96 x 64, the number light on dark like the wheels.
for n in 16 26 40; do
    out=pz_answer_$n.png
    png -size 96x64 gradient:'#2a1a10'-'#4a3020' -fill none -stroke '#c8a050' -strokewidth 3 \
        -draw "roundrectangle 1,1 94,62 8,8" -stroke none -font "$font" -pointsize 40 -fill '#f0e0a0' \
        -gravity center -annotate +0+0 "$n"
done

# A closed padlock and the open mark left behind, 72 x 80.
out=pz_lock.png
png -size 72x80 xc:none -fill none -stroke '#a0a0a8' -strokewidth 8 -draw "arc 14,4 58,48 180,360" \
    -draw "line 14,26 14,38" -draw "line 58,26 58,38" -stroke none \
    \( -size 64x44 gradient:'#d8b050'-'#7a5a20' \) -geometry +4+34 -composite \
    -fill '#2a1a0a' -draw "circle 36,52 36,46" -draw "rectangle 34,52 38,66"
out=pz_lock_open.png
png -size 72x80 xc:none -fill '#00000040' -draw "circle 37,42 37,8" -fill '#3a8a3a' -draw "circle 36,40 36,8" \
    -fill none -stroke '#e0ffe0' -strokewidth 7 -draw "polyline 20,40 32,52 52,28"

# --- lamps and wires ---------------------------------------------------------

# The lamp board, 760 x 500: nine dark bulbs in sockets on a grid of 130
# from (250, 120), a slot for the three progress lamps on the left.
out=pz_lamps_panel.jpg
set --
for r in 0 1 2; do
    for c in 0 1 2; do
        x=$((250 + 130 * c)); y=$((120 + 130 * r))
        set -- "$@" -fill '#00000070' -draw "circle $((x + 3)),$((y + 4)) $((x + 3)),$((y - 32))" \
            -fill '#4a4a50' -draw "circle $x,$y $x,$((y - 34))" -fill '#2a3028' -draw "circle $x,$y $x,$((y - 26))" \
            -fill '#46503e' -draw "circle $((x - 8)),$((y - 8)) $((x - 8)),$((y - 16))"
    done
done
jpeg -size 760x500 gradient:'#3a3a46'-'#1a1a22' -fill none -stroke '#c8a050' -strokewidth 6 \
    -draw "roundrectangle 8,8 751,491 18,18" -stroke none -fill '#14141a' -draw "roundrectangle 34,110 86,390 12,12" \
    "$@"

# A lamp's light, 111 x 115: a warm glow fading out to its edge.
out=pz_light.png
png -size 111x115 radial-gradient:'#fff8c0'-'#ffb02000' -fill '#fffbe0' -draw "circle 55,57 55,37"

# A burnt bulb, 64 x 64: blackened glass with a crack.
out=pz_burnt.png
png -size 64x64 xc:none -fill '#1a0a08' -draw "circle 32,32 32,4" -fill '#4a1a10' -draw "circle 26,26 26,18" \
    -fill none -stroke '#c05030' -strokewidth 2 -draw "polyline 22,14 30,28 26,36 36,50"

# Wires: copper cable across (130 x 14), down (14 x 130) and on the two
# diagonals (130 x 130).
out=pz_wire_across.png
png -size 130x14 xc:none -fill '#00000060' -draw "roundrectangle 0,5 129,13 4,4" \
    -fill '#d87a30' -draw "roundrectangle 0,2 129,10 4,4" -fill '#ffc080' -draw "line 4,4 125,4"
out=pz_wire_down.png
png -size 14x130 xc:none -fill '#00000060' -draw "roundrectangle 5,0 13,129 4,4" \
    -fill '#d87a30' -draw "roundrectangle 2,0 10,129 4,4" -fill '#ffc080' -draw "line 4,4 4,125"
out=pz_wire_fall.png
png -size 130x130 xc:none -stroke '#00000060' -strokewidth 8 -draw "line 6,10 126,130" \
    -stroke '#d87a30' -strokewidth 8 -draw "line 4,4 126,126" -stroke '#ffc080' -strokewidth 2 -draw "line 6,3 127,124"
out=pz_wire_rise.png
png -size 130x130 xc:none -stroke '#00000060' -strokewidth 8 -draw "line 126,10 6,130" \
    -stroke '#d87a30' -strokewidth 8 -draw "line 126,4 4,126" -stroke '#ffc080' -strokewidth 2 -draw "line 124,3 3,124"

# The beacon, a red dome of 96 x 96: normal, lit under the pointer, pushed.
beacon() {
    out=pz_beacon_$1.png
    png -size 96x96 xc:none -fill '#00000060' -draw "circle 50,52 50,8" -fill '#5a5a60' -draw "circle 48,48 48,4" \
        -fill "$2" -draw "circle 48,$((48 + $4)) 48,$((16 + $4))" -fill "$3" -draw "circle 38,$((38 + $4)) 38,$((28 + $4))"
}
beacon def '#b02020' '#ff8080' 0
beacon sel '#e03030' '#ffd0d0' 0
beacon push '#701010' '#a04040' 3

# The reset button, 110 x 56: a key with its word.
reset() {
    out=pz_reset_$1.png
    png -size 110x56 xc:none -fill '#00000060' -draw "roundrectangle 3,5 109,55 10,10" \
        -fill "$2" -draw "roundrectangle 1,$((1 + $4)) 105,$((49 + $4)) 10,10" -font "$font" -pointsize 22 \
        -fill "$3" -gravity center -annotate +0+$(($4 - 2)) RESET
}
reset def '#8a8a90' '#1a1a22' 0
reset sel '#c0c0c8' '#1a1a22' 0
reset push '#5a5a60' '#e0e0e0' 3

# --- memory pairs ------------------------------------------------------------

# A tile's back, 90 x 80, and the frames of its turn: the back narrowed,
# the edge, a blank face narrowed.
out=pz_tile_back.png
png -size 90x80 xc:none \( -size 86x76 gradient:'#3a5a8a'-'#1a2a4a' \) -geometry +2+2 -composite \
    -fill none -stroke '#c8a050' -strokewidth 3 -draw "roundrectangle 2,2 87,77 8,8" \
    -stroke '#6a8aba' -strokewidth 2 -draw "circle 45,40 45,22" -draw "line 27,40 63,40" -draw "line 45,22 45,58"
out=pz_tile_back_half.png
png pz_tile_back.png -resize 54x80! -define png:exclude-chunks=date,time
out=pz_tile_edge.png
png -size 10x80 xc:'#c8a050'
out=pz_tile_face_half.png
png -size 54x80 xc:'#f0e8d0' -fill none -stroke '#c8a050' -strokewidth 3 -draw "rectangle 1,1 52,78"

# The ten faces, each a coloured shape on cream: <n> <colour> <draw>.
face() {
    out=pz_face_$1.png
    png -size 90x80 xc:'#f0e8d0' -fill none -stroke '#c8a050' -strokewidth 3 -draw "roundrectangle 1,1 88,78 8,8" \
        -stroke none -fill "$2" -draw "$3"
}
face 0 '#c03030' "circle 45,40 45,18"
face 1 '#3060c0' "rectangle 25,20 65,60"
face 2 '#30a040' "polygon 45,16 70,62 20,62"
face 3 '#d0a020' "polygon 45,14 51,33 71,33 55,45 61,64 45,52 29,64 35,45 19,33 39,33"
face 4 '#8040b0' "polygon 45,14 70,40 45,66 20,40"
face 5 '#e07020' "roundrectangle 18,28 72,52 10,10"
face 6 '#20a0a0' "ellipse 45,40 28,14 0,360"
face 7 '#a03070' "polygon 30,18 60,18 74,40 60,62 30,62 16,40"
face 8 '#404040' "rectangle 20,36 70,44 rectangle 41,15 49,65"
face 9 '#6a8a20' "circle 32,40 32,26 circle 58,40 58,26"

# --- clock race --------------------------------------------------------------

# The clock room, 1366 x 768: a clock face about (679, 312) and the road
# below it on which the car drives.
out=pz_clock_room.jpg
set --
for h in 0 1 2 3 4 5 6 7 8 9 10 11; do
    a=$((h * 30))
    set -- "$@" -draw "translate 679,312 rotate $a rectangle -4,-192 4,-168"
done
jpeg -size 1366x768 gradient:'#2a3448'-'#141a26' \
    -fill '#00000070' -draw "circle 685,320 685,104" -fill '#c8a050' -draw "circle 679,312 679,104" \
    -fill '#f0ead8' -draw "circle 679,312 679,114" -fill '#3a2a1a' "$@" \
    -fill '#3a3a3a' -draw "rectangle 0,536 1366,600" -fill '#e0d080' -draw "rectangle 0,566 1366,570" \
    -fill '#1a1a1a' -draw "rectangle 0,600 1366,768"

# The three hands about the middle of a 420 x 420 picture, which turns
# about its centre: up, down to the right and down to the left.
out=pz_hands.png
png -size 420x420 xc:none -stroke '#1a1a22' -strokewidth 12 -draw "line 210,210 210,22" \
    -strokewidth 10 -draw "line 210,210 332,282" -strokewidth 10 -draw "line 210,210 44,308" \
    -stroke none -fill '#c8a050' -draw "circle 210,210 210,196"

# The car, 120 x 60, facing left, and the start button (90 x 90, normal and
# under the pointer) with its play sign.
out=pz_car.png
png -size 120x60 xc:none -fill '#00000060' -draw "ellipse 62,54 56,6 0,360" \
    -fill '#c03030' -draw "roundrectangle 4,22 116,48 10,10" -fill '#e05050' -draw "roundrectangle 30,6 92,30 10,10" \
    -fill '#a0d0ff' -draw "rectangle 38,12 58,26" -draw "rectangle 64,12 84,26" \
    -fill '#1a1a1a' -draw "circle 28,48 28,38" -draw "circle 92,48 92,38" \
    -fill '#808080' -draw "circle 28,48 28,44" -draw "circle 92,48 92,44"
out=pz_clock_btn_def.png
png -size 90x90 xc:none -fill '#2a4a2a' -draw "circle 45,45 45,2" -fill '#3a7a3a' -draw "circle 45,45 45,8"
out=pz_clock_btn_sel.png
png -size 90x90 xc:none -fill '#4a8a4a' -draw "circle 45,45 45,2" -fill '#5ab05a' -draw "circle 45,45 45,8"
out=pz_clock_play.png
png -size 40x40 xc:none -fill '#f0f0e0' -draw "polygon 10,6 34,20 10,34"

# --- the annex ---------------------------------------------------------------

# The annex, 1366 x 768: four framed plaques with the signs of their
# puzzles, and a doorway back to the puzzle hall on the right; all inside
# columns 171-1194, which a 4:3 screen shows.
out=pz_annex.jpg
set --
x=180
for sign in '=' '*' '??' '12'; do
    set -- "$@" -fill '#2a1a0a' -draw "roundrectangle $x,190 $((x + 200)),420 14,14" \
        -fill '#c8a050' -draw "roundrectangle $((x + 10)),200 $((x + 190)),410 10,10" \
        -fill '#2a2a3a' -draw "roundrectangle $((x + 20)),210 $((x + 180)),400 8,8" \
        -font "$font" -pointsize 56 -fill '#f0d890' -draw "text $((x + 50)),325 '$sign'"
    x=$((x + 225))
done
jpeg -size 1366x520 gradient:'#3a4a5a'-'#1e2a34' \
    \( -size 1366x248 gradient:'#40505a'-'#141c20' \) -append \
    -fill '#101820' -draw "rectangle 0,512 1366,526" "$@" \
    -fill '#0a1014' -draw "rectangle 1075,120 1185,520" -fill '#1e2a34' -draw "rectangle 1085,130 1175,520" \
    -fill '#00000050' -draw "polygon 0,526 1366,526 1366,560 0,560" \
    \( -size 1366x768 radial-gradient:white-gray30 \) -compose Multiply -composite

# The hatch in the puzzle hall's floor, 200 x 110: steps going down.
out=pz_annex_hatch.png
png -size 200x110 xc:none -fill '#1a1008' -draw "polygon 20,0 180,0 200,110 0,110" \
    -fill '#3a2818' -draw "polygon 40,20 160,20 168,44 32,44" -fill '#2a1c10' -draw "polygon 30,50 170,50 178,76 22,76" \
    -fill '#1a1008' -draw "polygon 20,82 180,82 186,104 14,104" \
    -fill none -stroke '#c8a050' -strokewidth 4 -draw "polygon 20,0 180,0 200,110 0,110"
