#!/bin/sh
# Draws the pictures of the demo quest's scene objects (PNG with alpha):
#   data/items/make_items.sh
# Each item is a shape filled with a gradient (its light comes from the top
# left), with a darker outline, highlights and, for things that stand, a soft
# shadow; sizes are the ones the quest places them at. The files carry no time
# stamps, so running the script again gives the same bytes.
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
png() { "$im" "$@" -strip -define png:exclude-chunks=date,time "PNG32:$out"; }


# Brass key, 96 x 48: ring bow, shaft and teeth, shaded top to bottom.
out=obj_key.png
png -size 96x48 xc:none \
    \( -size 96x48 gradient:'#fff0a0'-'#8a5a10' \
       \( -size 96x48 xc:black -fill white \
          -draw "circle 20,24 20,6" -draw "rectangle 34,20 88,28" \
          -draw "rectangle 70,28 76,38" -draw "rectangle 80,28 86,42" \
          -fill black -draw "circle 20,24 20,15" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    -fill none -stroke '#5a3808' -strokewidth 1.5 -draw "circle 20,24 20,6" -draw "circle 20,24 20,15" \
    -stroke '#fff8d0' -strokewidth 1 -draw "line 36,21 86,21" -draw "arc 6,8 30,30 200,280"

# The helper, 120 x 180: a small figure in a blue coat with a hat and a
# lantern, standing on its shadow.
out=obj_pacan.png
png -size 120x180 xc:none \
    -fill '#00000055' -draw "ellipse 60,170 42,9 0,360" \
    \( -size 120x180 gradient:'#6d9ae0'-'#1c3470' \
       \( -size 120x180 xc:black -fill white -draw "polygon 34,70 86,70 98,165 22,165" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    -stroke '#0e1a38' -strokewidth 2 -fill none -draw "polygon 34,70 86,70 98,165 22,165" \
    -stroke none -fill '#f2c9a0' -draw "circle 60,50 60,28" \
    -fill '#d8a680' -draw "ellipse 66,56 14,12 0,360" -fill '#f6d6b4' -draw "ellipse 54,44 9,7 0,360" \
    -fill '#302018' -draw "circle 52,48 52,45" -draw "circle 68,48 68,45" \
    -stroke '#803020' -strokewidth 2 -fill none -draw "arc 52,52 68,62 20,160" \
    -stroke none -fill '#7a2a20' -draw "polygon 30,32 90,32 60,0" -fill '#a83a28' -draw "polygon 30,32 60,32 60,0" \
    -fill '#302018' -draw "rectangle 26,30 94,36" \
    -fill '#c08030' -draw "rectangle 92,100 110,128" -fill '#ffe080' -draw "rectangle 96,104 106,124" \
    -stroke '#604010' -strokewidth 2 -draw "line 101,100 96,88" -stroke none \
    -fill '#ffffff40' -draw "polygon 40,74 56,74 48,160 30,160"

# Oil lamp, 64 x 96: glass chimney, brass body, warm glow.
out=obj_lamp.png
png -size 64x96 xc:none \
    -fill '#ffd06030' -draw "circle 32,36 32,4" \
    \( -size 64x96 gradient:'#ffffff'-'#c0d0d8' \
       \( -size 64x96 xc:black -fill white -draw "ellipse 32,40 14,26 0,360" \) \
       -alpha off -channel A -evaluate multiply 0.6 +channel -compose CopyOpacity -composite \) -compose Over -composite \
    -fill '#ffb020' -draw "ellipse 32,46 4,9 0,360" -fill '#fff4b0' -draw "ellipse 32,48 2,5 0,360" \
    \( -size 64x96 gradient:'#f8d878'-'#7a4a10' \
       \( -size 64x96 xc:black -fill white -draw "ellipse 32,74 22,12 0,360" -draw "rectangle 14,84 50,92" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    -stroke '#4a2a08' -strokewidth 1.5 -fill none -draw "ellipse 32,74 22,12 0,360" -draw "rectangle 14,84 50,92" \
    -stroke '#fff8e0' -strokewidth 1 -draw "arc 14,64 40,80 190,260"

# Book, 80 x 40: a red cover seen from above, pages on the right edge.
out=obj_book.png
png -size 80x40 xc:none \
    -fill '#00000050' -draw "roundrectangle 6,8 78,38 4,4" \
    -fill '#f4ecd8' -draw "rectangle 6,5 74,33" -stroke '#c8bca0' -draw "line 8,30 72,30" -draw "line 8,27 72,27" -stroke none \
    \( -size 80x40 gradient:'#c03838'-'#5a1010' \
       \( -size 80x40 xc:black -fill white -draw "roundrectangle 2,2 70,30 3,3" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    -fill '#e0b040' -draw "rectangle 10,2 14,30" -draw "rectangle 30,12 60,18" \
    -stroke '#3a0808' -strokewidth 1 -fill none -draw "roundrectangle 2,2 70,30 3,3"

# Candle flame, 40 x 60: a teardrop, white-yellow at its heart, orange at
# its rim, with a soft glow (drawn by the clip, which makes it flicker).
out=obj_flame.png
png -size 40x60 xc:none \
    -fill '#ffa03040' -draw "ellipse 20,38 19,21 0,360" \
    \( -size 40x60 radial-gradient:'#fffde0'-'#ff7010' \
       \( -size 40x60 xc:black -fill white -draw "path 'M 20,2 C 30,22 34,34 32,44 C 30,56 10,56 8,44 C 6,34 10,22 20,2 Z'" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    -fill '#fffff0c0' -draw "ellipse 20,44 5,9 0,360"

# Gold coin, 64 x 64: rim, face with a star, highlight and shadow.
out=obj_coin.png
png -size 64x64 xc:none \
    -fill '#00000050' -draw "ellipse 35,36 28,28 0,360" \
    \( -size 64x64 gradient:'#fff2a0'-'#a06810' \
       \( -size 64x64 xc:black -fill white -draw "circle 32,32 32,4" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    -stroke '#6a4008' -strokewidth 2 -fill none -draw "circle 32,32 32,4" -draw "circle 32,32 32,10" \
    -stroke none -fill '#c89020' -draw "polygon 32,14 36,27 50,27 39,35 43,48 32,40 21,48 25,35 14,27 28,27" \
    -fill '#ffffff70' -draw "ellipse 24,20 10,5 -30,330"

# Silver medal on a ribbon, 48 x 48: the collectible hidden in the box.
out=obj_medal.png
png -size 48x48 xc:none \
    -fill '#2a4a9a' -draw "polygon 16,0 24,0 24,20 16,20" -fill '#9a2a2a' -draw "polygon 24,0 32,0 32,20 24,20" \
    -fill '#00000050' -draw "ellipse 26,32 15,15 0,360" \
    \( -size 48x48 gradient:'#ffffff'-'#7a8088' \
       \( -size 48x48 xc:black -fill white -draw "circle 24,30 24,15" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    -stroke '#40464e' -strokewidth 1.5 -fill none -draw "circle 24,30 24,15" \
    -stroke none -fill '#a0a8b0' -draw "polygon 24,20 27,27 34,27 28,31 30,38 24,34 18,38 20,31 14,27 21,27"

# A coil of copper wire, 120 x 70: three loops and a loose end, each with a
# lit upper edge.
out=obj_wire.png
png -size 120x70 xc:none \
    -fill none -stroke '#6a300c' -strokewidth 6 \
    -draw "ellipse 50,35 44,24 0,360" -draw "ellipse 50,35 31,17 0,360" -draw "ellipse 50,35 18,10 0,360" \
    -draw "line 92,38 116,62" \
    -stroke '#f0a860' -strokewidth 2 \
    -draw "ellipse 50,33 44,24 200,340" -draw "ellipse 50,33 31,17 200,340" -draw "line 92,35 115,58"
# The same coil as the strip, the found box and the hand show it, 84 x 56:
# small enough for a 96-pixel cell, the coil and its end centred together.
out=obj_wire_inv.png
png -size 84x56 xc:none \
    -fill none -stroke '#6a300c' -strokewidth 5 \
    -draw "ellipse 36,27 32,18 0,360" -draw "ellipse 36,27 22,12 0,360" -draw "ellipse 36,27 12,7 0,360" \
    -draw "line 66,30 81,47" \
    -stroke '#f0a860' -strokewidth 2 \
    -draw "ellipse 36,25 32,18 200,340" -draw "ellipse 36,25 22,12 200,340" -draw "line 66,28 80,44"
# --- the hidden-object rooms ---------------------------------------------------
# Things to find in the storeroom and the cellar, each with a lit side and a
# darker outline, small enough to hide on a shelf.

# Tea cup, 56 x 44: white china with a blue rim, its handle on the right.
out=hog_cup.png
png -size 56x44 xc:none \
    -fill '#00000040' -draw "ellipse 28,40 22,4 0,360" \
    -fill none -stroke '#d8d8e0' -strokewidth 5 -draw "ellipse 44,20 8,9 -90,90" -stroke none \
    \( -size 56x44 gradient:'#ffffff'-'#a8b0c0' \
       \( -size 56x44 xc:black -fill white -draw "path 'M 6,8 L 42,8 C 42,30 36,38 24,38 C 12,38 6,30 6,8 Z'" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    -fill '#3a5ab0' -draw "ellipse 24,8 18,4 0,360" -fill '#e8ecf4' -draw "ellipse 24,8 15,2.5 0,360" \
    -fill '#ffffff90' -draw "ellipse 14,20 3,8 0,360"

# Green glass bottle, 32 x 80: a long neck, a cork and a label.
out=hog_bottle.png
png -size 32x80 xc:none \
    \( -size 32x80 gradient:'#7ad07a'-'#0e4a1e' \
       \( -size 32x80 xc:black -fill white -draw "roundrectangle 4,30 28,78 6,6" \
          -draw "polygon 11,12 21,12 24,32 8,32" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    -fill '#a87a48' -draw "rectangle 11,4 21,13" -fill '#c89a68' -draw "rectangle 11,4 14,13" \
    -fill '#f0e4c0' -draw "rectangle 6,46 26,62" -fill '#8a3020' -draw "rectangle 9,51 23,53" \
    -fill '#ffffff70' -draw "rectangle 7,34 9,74" \
    -stroke '#0a2a10' -strokewidth 1 -fill none -draw "roundrectangle 4,30 28,78 6,6"

# Brass bell, 56 x 60: a flared bell on a wooden handle, its clapper below.
out=hog_bell.png
png -size 56x60 xc:none \
    -fill '#6a4424' -draw "roundrectangle 24,0 32,16 3,3" \
    \( -size 56x60 gradient:'#fff0a0'-'#8a5a10' \
       \( -size 56x60 xc:black -fill white -draw "path 'M 28,14 C 44,14 44,36 50,48 L 6,48 C 12,36 12,14 28,14 Z'" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    -fill '#a87010' -draw "ellipse 28,48 22,4 0,360" -fill '#5a3808' -draw "circle 28,54 28,49" \
    -fill '#ffffffa0' -draw "ellipse 20,30 3,10 0,360"

# Quill feather, 30 x 84: a white vane on a pale shaft, tilted.
out=hog_feather.png
png -size 30x84 xc:none \
    \( -size 30x84 gradient:'#ffffff'-'#b8b0a0' \
       \( -size 30x84 xc:black -fill white -draw "path 'M 22,2 C 30,20 26,50 12,66 C 6,50 8,20 22,2 Z'" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    -stroke '#8a7a60' -strokewidth 1.5 -fill none -draw "path 'M 22,4 C 20,30 16,56 6,82'" \
    -stroke '#c8c0b0' -strokewidth 1 -draw "line 18,24 26,18" -draw "line 16,36 24,32" -draw "line 13,48 20,46"

# Rolled scroll, 76 x 36: parchment with a red seal ribbon.
out=hog_scroll.png
png -size 76x36 xc:none \
    -fill '#00000040' -draw "ellipse 40,32 32,4 0,360" \
    \( -size 76x36 gradient:'#fff4d0'-'#b89860' \
       \( -size 76x36 xc:black -fill white -draw "roundrectangle 8,6 68,28 10,10" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    -fill '#d8c090' -draw "ellipse 10,17 6,11 0,360" -fill '#a88858' -draw "ellipse 10,17 3,6 0,360" \
    -fill '#a82020' -draw "rectangle 36,6 42,28" -fill '#d84040' -draw "circle 39,17 39,11" \
    -stroke '#7a5a30' -strokewidth 1 -fill none -draw "roundrectangle 8,6 68,28 10,10"

# Red apple, 50 x 54: round, a stalk and a leaf, a highlight.
out=hog_apple.png
png -size 50x54 xc:none \
    -fill '#00000040' -draw "ellipse 26,50 18,4 0,360" \
    \( -size 50x54 radial-gradient:'#ff6a50'-'#7a0a0a' \
       \( -size 50x54 xc:black -fill white -draw "path 'M 25,14 C 40,6 50,20 44,36 C 40,48 32,50 25,46 C 18,50 10,48 6,36 C 0,20 10,6 25,14 Z'" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    -stroke '#4a2a10' -strokewidth 2.5 -draw "line 25,14 28,2" -stroke none \
    -fill '#3a8a2a' -draw "ellipse 36,6 8,4 -20,340" -fill '#ffffffa0' -draw "ellipse 15,22 4,7 0,360"

# The stroke through a found name, 100 x 8: a dark red ink line, ragged.
out=hog_strike_line.png
png -size 100x8 xc:none -stroke '#b02018' -strokewidth 3 -fill none \
    -draw "path 'M 2,5 C 30,2 60,6 98,3'"

# The hall's ways to the two hidden-object rooms: the storeroom's narrow
# door (70 x 170) and the cellar's trapdoor in the floor (120 x 60).
out=hog_door.png
png -size 70x170 xc:none \
    \( -size 70x170 gradient:'#6a4a2a'-'#2e1c0e' \) -compose Over -composite \
    -fill none -stroke '#1a0e06' -strokewidth 4 -draw "rectangle 2,2 67,167" \
    -strokewidth 2 -draw "rectangle 12,14 58,76" -draw "rectangle 12,92 58,154" \
    -stroke none -fill '#d8a840' -draw "circle 56,86 56,81"
out=hog_hatch.png
png -size 120x60 xc:none \
    \( -size 120x60 gradient:'#5a3e22'-'#2a1a0c' \
       \( -size 120x60 xc:black -fill white -draw "polygon 14,4 106,4 118,56 2,56" \) \
       -alpha off -compose CopyOpacity -composite \) -compose Over -composite \
    -stroke '#140a04' -strokewidth 2 -fill none -draw "polygon 14,4 106,4 118,56 2,56" \
    -draw "line 42,4 38,56" -draw "line 78,4 82,56" \
    -stroke none -fill '#b0a090' -draw "ellipse 60,32 10,5 0,360" -fill '#2a1a0c' -draw "ellipse 60,32 6,2.5 0,360"

# Waiting shadows of the cellar's things, for the cells of its item panel:
# each picture's shape in a pale grey at half opacity.
for item in obj_key hog_cup hog_bottle hog_bell hog_feather hog_scroll hog_apple obj_coin obj_book; do
    out=shdw_$item.png
    png $item.png -alpha extract -background '#d8d0c0' -alpha shape -channel A -evaluate multiply 0.5 +channel
done
