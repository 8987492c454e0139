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
