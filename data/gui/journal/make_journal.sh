#!/bin/sh
# Draws the journal: the open book over a dimmed screen (1366 x 768, the
# pages from x 270 to 1096), its close button and page arrows in their
# normal and lit looks, the bonus chapter's badge, and the sketches the
# notes show:
#   data/gui/journal/make_journal.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
png() { $im - -strip -define png:exclude-chunks=date,time "PNG32:$1.png"; }
grain() { # <w> <h> <seed>: a grey noise layer for leather and paper
    echo "( -size $1x$2 xc:gray50 -seed $3 -attenuate 0.5 +noise Gaussian -colorspace gray -blur 0x1 )"
}

# The book: a leather cover, two parchment pages darkening toward the
# spine, a ribbon, and page-number plates under both pages.
$im -size 1366x768 xc:'#000000a0' \
    \( -size 880x700 xc:'#5a2e14' \( -size 880x700 xc:gray50 -seed 5 -attenuate 0.7 +noise Gaussian \
       -colorspace gray -blur 0x1.5 \) -compose SoftLight -composite \
       \( -size 880x700 xc:black -fill white -draw "roundrectangle 0,0 879,699 28,28" \) -alpha off \
       -compose copy_opacity -composite \
       -fill none -stroke '#c89850' -strokewidth 3 -draw "roundrectangle 8,8 871,691 22,22" \) \
    -geometry +243+34 -compose over -composite \
    \( -size 412x648 gradient:'#f4e6c0'-'#e2cc98' -rotate 90 -resize 412x648! $(grain 412 648 17) \
       -compose SoftLight -composite \
       \( -size 60x648 gradient:'#00000000'-'#00000060' -rotate -90 -resize 60x648! \) -geometry +352+0 \
       -compose over -composite \) -geometry +271+56 -compose over -composite \
    \( -size 412x648 gradient:'#f4e6c0'-'#e2cc98' -rotate -90 -resize 412x648! $(grain 412 648 29) \
       -compose SoftLight -composite \
       \( -size 60x648 gradient:'#00000060'-'#00000000' -rotate -90 -resize 60x648! \) -geometry +0+0 \
       -compose over -composite \) -geometry +683+56 -compose over -composite \
    -stroke '#8a6a3a' -strokewidth 1 -fill none -draw "line 683,58 683,702" \
    -stroke none -fill '#9a1c1c' -draw "polygon 696,56 712,56 712,740 704,730 696,740" \
    -fill '#f8ecc8' -stroke '#8a6a3a' -strokewidth 2 \
    -draw "roundrectangle 436,630 486,660 8,8" -draw "roundrectangle 880,630 930,660 8,8" \
    miff:- | png gui_journal_back_se

# The close button: a brass ring with a cross, 48 x 48; lit, paler.
close() { # <name> <ring> <cross>
    $im -size 48x48 xc:none -fill "$2" -stroke '#4a3010' -strokewidth 2 -draw "circle 24,24 24,3" \
        -stroke "$3" -strokewidth 5 -draw "line 15,15 33,33" -draw "line 33,15 15,33" \
        miff:- | png "$1"
}
close gui_journal_buttons_b_close_def '#b88a40' '#4a2a10'
close gui_journal_buttons_b_close_sel '#f0c870' '#7a1a10'

# The page arrows: 80 x 46 quills pointing left and right.
arrow() { # <name> <fill> <points>
    $im -size 80x46 xc:none -fill "$2" -stroke '#3a2410' -strokewidth 2 -draw "polygon $3" \
        miff:- | png "$1"
}
arrow gui_journal_buttons_b_arow_left_def '#8a5a28' "4,23 34,4 34,15 76,15 76,31 34,31 34,42"
arrow gui_journal_buttons_b_arow_left_sel '#e0a850' "4,23 34,4 34,15 76,15 76,31 34,31 34,42"
arrow gui_journal_buttons_b_arow_right_def '#8a5a28' "76,23 46,4 46,15 4,15 4,31 46,31 46,42"
arrow gui_journal_buttons_b_arow_right_sel '#e0a850' "76,23 46,4 46,15 4,15 4,31 46,31 46,42"

# The bonus chapter's badge: a gold seal with a star, 96 x 96.
$im -size 96x96 xc:none -fill '#d8a830' -stroke '#6a4a10' -strokewidth 3 -draw "circle 48,48 48,6" \
    -fill '#f8e080' -stroke '#8a6a20' -strokewidth 2 \
    -draw "polygon 48,16 56,38 80,38 61,52 68,76 48,62 28,76 35,52 16,38 40,38" \
    miff:- | png gui_journal_fbi

# The notes' sketches, in brown ink on nothing: the house on the hill
# (300 x 200), the brass key (300 x 140) and the gate's keypad (300 x 200).
ink='#5a3a1a'
$im -size 300x200 xc:none -fill none -stroke "$ink" -strokewidth 3 \
    -draw "path 'M 10,190 Q 150,120 290,190'" -draw "polygon 90,140 90,70 150,30 210,70 210,140" \
    -draw "rectangle 138,100 162,140" -draw "rectangle 105,82 127,102" -draw "rectangle 173,82 195,102" \
    -strokewidth 2 -draw "line 185,48 185,25" -draw "line 185,25 200,25" -draw "line 200,25 200,58" \
    miff:- | png note_pic_house
$im -size 300x140 xc:none -fill none -stroke "$ink" -strokewidth 4 -draw "circle 70,70 70,30" \
    -draw "circle 70,70 70,52" -draw "line 110,70 270,70" -draw "line 230,70 230,100" \
    -draw "line 255,70 255,110" -strokewidth 2 -draw "line 130,60 210,60" \
    miff:- | png note_pic_key
keys=""
for r in 0 1 2; do for c in 0 1 2; do
    x=$((95 + c * 40)); y=$((70 + r * 40)); keys="$keys roundrectangle $x,$y $((x + 30)),$((y + 30)) 5,5"
done; done
$im -size 300x200 xc:none -fill none -stroke "$ink" -strokewidth 3 -draw "roundrectangle 80,10 220,195 10,10" \
    -draw "rectangle 95,22 205,56" -strokewidth 2 -draw "$keys" \
    -fill "$ink" -stroke none -font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf -pointsize 22 \
    -annotate +112+48 '? ? ? ?' \
    miff:- | png note_pic_keypad
