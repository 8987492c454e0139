#!/bin/sh
# Draws the pictures of the puzzle hall's close-ups (PNG with alpha; the hall
# and the close-up panel as JPEG):
#   data/puzzles/make_puzzles.sh
# Keys and buttons have an up look (lit from the top left, raised) and a
# pressed look (darker, sunk by two pixels); glyphs are the digits a wheel or
# a display shows; the books, the toggle lamps and the candy are shapes with
# a lit side. The files carry no time stamps, so running the script again
# gives the same bytes.
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
png() { "$im" "$@" -strip -define png:exclude-chunks=date,time "PNG32:$out"; }
jpeg() { "$im" "$@" -strip -sampling-factor 4:2:0 -quality 82 "$out"; }

# A key of 64 x 64 with a label: <label> <up|down>.
key() {
    if [ "$2" = up ]; then top='#e8dcc0'; bottom='#9a8a6a'; dy=0; text='#2a1a0a'
    else top='#8a7a5a'; bottom='#5a4a30'; dy=2; text='#fff0b0'; fi
    png -size 64x64 xc:none -fill '#00000060' -draw "roundrectangle 4,6 62,62 10,10" \
        \( -size 56x56 gradient:"$top"-"$bottom" \( -size 56x56 xc:black -fill white \
           -draw "roundrectangle 0,0 55,55 10,10" \) -alpha off -compose CopyOpacity -composite \) \
        -geometry +2+$((2 + dy)) -compose Over -composite \
        -fill none -stroke '#3a2a10' -strokewidth 2 -draw "roundrectangle 2,$((2 + dy)) 57,$((57 + dy)) 10,10" \
        -stroke none -font "$font" -pointsize 30 -fill "$text" -gravity center -annotate +0+$((dy - 1)) "$1"
}
for d in 0 1 2 3 4 5 6 7 8 9; do
    out=pz_key_${d}_up.png; key "$d" up
    out=pz_key_${d}_down.png; key "$d" down
done
out=pz_key_star_up.png; key '*' up
out=pz_key_star_down.png; key '*' down
out=pz_key_back_up.png; key '<' up
out=pz_key_back_down.png; key '<' down

# A glyph of a wheel or a display, 48 x 64: a light digit on a dark drum.
for d in 0 1 2 3 4 5 6 7 8 9; do
    out=pz_glyph_$d.png
    png -size 48x64 gradient:'#1a1a22'-'#3a3a4a' -fill '#00000080' -draw "rectangle 0,0 47,6" \
        -draw "rectangle 0,57 47,63" -font "$font" -pointsize 40 -fill '#f0e0a0' -gravity center \
        -annotate +0+0 "$d"
done

# The rolls' drum between two digits, shown while a roll turns on.
out=pz_glyph_roll.png
png -size 48x64 gradient:'#1a1a22'-'#3a3a4a' -fill '#00000080' -draw "rectangle 0,0 47,6" \
    -draw "rectangle 0,57 47,63" -fill '#f0e0a060' -draw "rectangle 12,10 36,20" -draw "rectangle 12,44 36,54" \
    -fill '#f0e0a030' -draw "rectangle 10,26 38,38"

# The rule of a close-up and the clue it needs, in the close-up itself: light
# text on a dark plate, <file> <width> <height> <point size> <text>.
body=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
rule() {
    out=$1
    png -size "$2x$3" xc:none -fill '#120804d8' -stroke '#c8a050' -strokewidth 2 \
        -draw "roundrectangle 1,1 $(($2 - 2)),$(($3 - 2)) 10,10" \
        \( -size "$(($2 - 24))x$(($3 - 14))" -background none -font "$body" -pointsize "$4" -fill '#f4e4b8' \
           -gravity center caption:"$5" \) -gravity center -geometry +0+0 -compose Over -composite
}
rule pz_rule_wheels.png 520 96 17 "Click a wheel to turn it to its next digit.
Scratched on the rim of the lock: three, nought, five."
rule pz_rule_intercom.png 250 300 17 "Press the keys to dial a number of four digits.

The house answers to the same number as the garden gate: your journal has it."
rule pz_rule_toggles.png 520 110 17 "Click a lamp to switch it on or off.
Light them as the brass plate shows:
●   ○   ●   ○"
rule pz_rule_rolls.png 520 110 17 "Click a roll to turn it on to its next digit.
Chalked beside the rolls:  2  4"
rule pz_rule_books.png 540 72 16 "Press the books in the right order; a wrong one starts over.
Pencilled inside a cover: the middle one, the right, the left."
rule pz_rule_sequence.png 520 100 17 "Press the four keys in the right order; a wrong key starts over.
Carved under the keys:  3 - 1 - 4 - 2"
rule pz_rule_phone.png 165 300 16 "Click the keys to dial the number.

Scribbled on the wall beside the phone:

2024"
rule pz_rule_clock.png 280 250 17 "Click the button in the middle of the clock to start it.

Move the mouse left and right to keep the car out of the hands' way for twelve turns."

# Books, 70 x 200 standing: a spine in its colour with gold bands; the
# pressed look is the same book pushed in, in shadow.
n=1
for colour in '#8a2a2a' '#2a5a8a' '#2a6a3a'; do
    out=pz_book_${n}.png
    png -size 70x200 xc:none \( -size 64x196 gradient:"$colour"-'#1a0a0a' \) -geometry +3+2 -composite \
        -fill '#d8b050' -draw "rectangle 3,30 66,38" -draw "rectangle 3,160 66,168" \
        -font "$font" -pointsize 28 -fill '#f0d070' -gravity center -annotate +0+0 "$n" \
        -fill none -stroke '#1a0a04' -strokewidth 2 -draw "rectangle 3,2 66,197"
    out=pz_book_${n}_in.png
    png -size 70x200 xc:none \( -size 60x188 gradient:"$colour"-'#000000' -fill '#00000060' \
        -draw "rectangle 0,0 59,187" \) -geometry +5+8 -composite \
        -fill '#8a7030' -draw "rectangle 5,36 64,42" -draw "rectangle 5,160 64,166"
    n=$((n + 1))
done

# Toggle lamps, 72 x 72: off (dark glass), on (lit), and the ring shown
# under the pointer.
out=pz_lamp_off.png
png -size 72x72 xc:none -fill '#2a2a2a' -draw "circle 36,36 36,4" -fill '#3a4a3a' -draw "circle 36,36 36,12" \
    -fill '#5a6a5a' -draw "circle 30,30 30,24"
out=pz_lamp_on.png
png -size 72x72 xc:none -fill '#2a2a2a' -draw "circle 36,36 36,4" -fill '#60d060' -draw "circle 36,36 36,12" \
    -fill '#d0ffd0' -draw "circle 30,30 30,24"
out=pz_lamp_ring.png
png -size 72x72 xc:none -fill none -stroke '#fff0a0' -strokewidth 4 -draw "circle 36,36 36,3"

# Candy, 110 x 110: a striped sweet with its wrapper's ends; the arrow on it
# points up when it stands upright.
out=pz_candy.png
png -size 110x110 xc:none -fill '#e06080' -draw "polygon 8,40 30,55 8,70" -draw "polygon 102,40 80,55 102,70" \
    -fill '#f8f0f0' -draw "circle 55,55 55,20" -fill '#e03050' -draw "path 'M 30,40 L 80,30 L 85,40 L 35,50 Z'" \
    -draw "path 'M 28,60 L 82,50 L 82,62 L 30,72 Z'" -fill '#402020' -draw "polygon 55,24 44,44 66,44" \
    -draw "rectangle 52,40 58,58"

# The close-up panel, 600 x 400: a dark wooden board with a brass rim.
out=pz_panel.jpg
jpeg -size 600x400 gradient:'#5a3a22'-'#2a180a' -fill none -stroke '#c8a050' -strokewidth 6 \
    -draw "roundrectangle 8,8 591,391 18,18" -stroke '#00000080' -strokewidth 2 -draw "roundrectangle 14,14 585,385 14,14"

# The puzzle hall, 1366 x 768: a long gallery with eight framed plaques on
# its wall, each with the sign of its puzzle, and a doorway back to the hall;
# all inside columns 171-1194, which a 4:3 screen shows.
out=pz_hall.jpg
set --
x=180
for sign in 'O0' '#' '[]' '~' '|||' '123' 'T' '@'; do
    set -- "$@" -fill '#2a1a0a' -draw "roundrectangle $x,200 $((x + 100)),380 12,12" \
        -fill '#c8a050' -draw "roundrectangle $((x + 7)),208 $((x + 93)),372 8,8" \
        -fill '#3a2414' -draw "roundrectangle $((x + 14)),216 $((x + 86)),364 6,6" \
        -font "$font" -pointsize 30 -fill '#f0d890' \
        -draw "text $((x + 50 - 9 * ${#sign})),302 '$sign'"
    x=$((x + 110))
done
jpeg -size 1366x520 gradient:'#4a3a5a'-'#2a1e34' \
    \( -size 1366x248 gradient:'#5a4030'-'#24160c' \) -append \
    -fill '#1a1020' -draw "rectangle 0,512 1366,526" "$@" \
    -fill '#120a14' -draw "rectangle 1075,170 1185,520" -fill '#2a1e34' -draw "rectangle 1085,180 1175,520" \
    -fill '#00000050' -draw "polygon 0,526 1366,526 1366,560 0,560" \
    \( -size 1366x768 radial-gradient:white-gray30 \) -compose Multiply -composite

# The door from the house's hall, 120 x 300: an arch with a plaque.
out=pz_door.png
png -size 120x300 xc:none -fill '#2a1a0a' -draw "roundrectangle 0,0 119,299 50,50" \
    -fill '#6a4a8a' -draw "roundrectangle 10,10 109,299 44,44" -fill '#c8a050' -draw "roundrectangle 25,80 95,130 6,6" \
    -font "$font" -pointsize 22 -fill '#2a1a0a' -draw "text 35,113 '?!'"
