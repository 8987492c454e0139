#!/bin/sh
# Draws the main menu screen: the dusk view over the hollow (gui_mm_back),
# the lantern glows and water drops that pulse over it, the title logos and
# the five menu buttons with their normal and highlighted looks:
#   data/gui/mainmenu/make_mainmenu.sh
# The glows and drops sit at the points the menu draws them at; their shapes
# here are centred on the lanterns and the wet stones of the background.
# Random detail (stars, noise) uses fixed seeds, so a rerun gives the same
# pictures.
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
png() { # <name> : writes stdin-made MIFF as a stripped PNG
    $im - -strip -define png:exclude-chunks=date,time "PNG32:$1.png"
}
serif=DejaVu-Serif-Bold
serifi=DejaVu-Serif-Bold-Italic

# --- background ------------------------------------------------------------
# Dusk sky, a band of warm light at the horizon, stars.
stars=$(awk 'BEGIN { srand(7); for (i = 0; i < 140; i++) {
    x = int(rand() * 1366); y = int(rand() * rand() * 330); r = rand() < 0.15 ? 1.5 : 0.7;
    printf "circle %d,%d %.1f,%d ", x, y, x + r, y } }')
$im -size 1366x768 gradient:'#141a3a'-'#c9784a' -fill '#fff6dcc0' -draw "$stars" mm_sky.miff
# Hills in three layers, the farthest the palest.
$im mm_sky.miff \
    -fill '#4a3a5c' -draw "polygon 0,430 140,380 300,400 470,350 640,395 820,340 1010,390 1180,355 1366,385 1366,768 0,768" \
    -fill '#2e2a45' -draw "polygon 0,470 180,430 360,455 560,415 760,450 980,420 1200,455 1366,430 1366,768 0,768" \
    -fill '#1b2030' -draw "polygon 0,520 200,490 420,510 700,485 960,505 1180,480 1366,500 1366,768 0,768" \
    mm_hills.miff
# The ground of the hollow: dark moss with a noise texture.
$im -size 1366x768 -seed 11 plasma:fractal -colorspace gray -colorspace sRGB -blur 0x1.5 -auto-level \
    +level-colors '#0c1a10','#2c4a2a' \
    \( -size 1366x768 xc:black -fill white -draw "polygon 0,540 220,515 460,530 700,512 950,528 1180,510 1366,522 1366,768 0,768" -blur 0x3 \) \
    -alpha off -compose copy_opacity -composite mm_ground.miff
# The pond reflects the sky: a flattened ellipse filled with the sky turned over.
$im mm_sky.miff -flip -crop 1366x300+0+0 +repage -modulate 70,80 -resize 1366x300! \
    \( -size 1366x300 xc:black -fill white -draw "ellipse 683,150 380,80 0,360" -blur 0x6 \) \
    -alpha off -compose copy_opacity -composite mm_pond.miff
# Trees framing the view: trunks and layered canopies, darker at the edges.
$im mm_hills.miff mm_ground.miff -compose over -composite \
    mm_pond.miff -geometry +0+545 -compose over -composite \
    -fill '#0b0f14' \
    -draw "polygon 40,768 70,200 95,150 120,200 150,768" \
    -draw "circle 95,170 240,120" -draw "circle 30,320 190,300" -draw "circle 150,60 300,40" \
    -draw "polygon 1226,768 1260,190 1290,140 1320,190 1350,768" \
    -draw "circle 1290,160 1160,110" -draw "circle 1350,300 1200,280" -draw "circle 1220,40 1100,10" \
    -fill '#10261a' -draw "circle 95,170 220,130" -draw "circle 1290,160 1180,120" \
    -fill '#183222' -draw "circle 120,120 180,90" -draw "circle 1260,110 1200,80" \
    -fill '#0f1e14' -draw "circle 230,640 290,610" -draw "circle 290,660 340,640" -draw "circle 180,670 230,650" \
    -draw "circle 1120,650 1180,625" -draw "circle 1060,670 1105,650" -draw "circle 1170,675 1215,660" \
    -fill '#1c3424' -draw "circle 240,625 270,610" -draw "circle 1125,635 1155,620" \
    mm_trees.miff
# Lanterns hang where the glows pulse: from the left tree, low on the left,
# and on a post by the pond.
lantern() { # <x> <y> : the lantern's centre
    x=$1 y=$2
    echo "-stroke '#1a1208' -strokewidth 2 -fill '#3a2a14' -draw 'line $x,$((y-40)) $x,$((y-18))'" \
         "-fill '#ffd27a' -draw 'roundrectangle $((x-12)),$((y-18)) $((x+12)),$((y+18)) 4,4'" \
         "-fill '#2a1c0c' -draw 'polygon $((x-16)),$((y-18)) $((x+16)),$((y-18)) $x,$((y-30))'" \
         "-draw 'rectangle $((x-14)),$((y+18)) $((x+14)),$((y+22))'"
}
eval "$im mm_trees.miff $(lantern 150 150) $(lantern 140 630) \
    -stroke '#1a1208' -strokewidth 5 -draw 'line 770,600 770,540' -strokewidth 2 $(lantern 770 520) \
    mm_lit.miff"
# Wet stones by the water catch the light: small pale highlights.
$im mm_lit.miff -stroke none -fill '#2c3436' \
    -draw "ellipse 90,400 40,16 0,360" -draw "ellipse 40,630 50,18 0,360" -draw "ellipse 560,370 36,14 0,360" \
    -draw "ellipse 290,300 30,12 0,360" -draw "ellipse 590,690 40,14 0,360" -draw "ellipse 680,650 34,12 0,360" \
    -draw "ellipse 1090,755 44,14 0,360" -draw "ellipse 1230,640 40,14 0,360" -draw "ellipse 1300,735 36,12 0,360" \
    -draw "ellipse 1280,370 30,12 0,360" -draw "ellipse 975,335 32,12 0,360" \
    -quality 88 -sampling-factor 2x2 -strip gui_mm_back.jpg
rm -f mm_*.miff

# --- glows and drops ------------------------------------------------------
# A glow is a soft warm disc, brightest at the lantern.
glow() { # <name> <width> <height> <cx> <cy> <radius>
    d=$(($6 * 2))
    $im -size "$2x$3" xc:none \( -size "${d}x${d}" radial-gradient:'#ffcc66c8'-'#ffcc6600' \) \
        -geometry +$(($4 - $6))+$(($5 - $6)) -compose over -composite \
        -fill '#fff4d0' -draw "circle $4,$5 $(($4+8)),$5" -blur 0x3 miff:- | png "$1"
}
glow gui_mm_svet_migat1 300 260 150 124 120
glow gui_mm_svet_migat2 280 260 140 127 110
glow gui_mm_svet_migat3 300 200 150 101 95
# A drop is a small sparkle: a bright point with a four-pointed glint.
drop() { # <name> <size>
    s=$2 c=$(($2/2))
    $im -size "${s}x${s}" xc:none -fill '#e8f4ff' -draw "circle $c,$c $((c+2)),$c" \
        -stroke '#d0e8ffc0' -strokewidth 1 -draw "line $c,2 $c,$((s-3))" -draw "line 2,$c $((s-3)),$c" \
        -blur 0x1 -fill '#ffffff' -stroke none -draw "circle $c,$c $((c+1)),$c" miff:- | png "$1"
}
i=1
for size in 40 44 36 48 40 36 44 40 48 36 44 40 36 48 40 44 36; do
    drop "gui_mm_kapli_migat_kapli_migat$i" $size
    i=$((i+1))
done

# --- logos ------------------------------------------------------------------
text_logo() { # <name> <width> <height> <font> <pointsize> <text> <fill>
    $im -size "$2x$3" xc:none -font "$4" -pointsize "$5" -gravity center \
        -fill '#00000090' -annotate +4+5 "$6" -blur 0x3 \
        -fill "$7" -stroke '#3a2208' -strokewidth 2 -annotate +0+0 "$6" miff:- | png "$1"
}
text_logo local_logo_name 1000 140 $serif 96 "Lantern Hollow" '#ffd890'
text_logo local_logo_subname 880 50 $serifi 30 "where the lights remember" '#f0e6d0'
# The collector's badge: a ribbon with its text.
$im -size 400x64 xc:none -fill '#6a1420' -stroke '#e0b050' -strokewidth 3 \
    -draw "polygon 10,8 390,8 372,32 390,56 10,56 28,32" \
    -font $serif -pointsize 26 -gravity center -stroke none -fill '#f8e0a0' -annotate +0+0 "Collector's Edition" \
    miff:- | png local_ce_logo_ce

# --- buttons ----------------------------------------------------------------
# A carved wooden plaque; the highlighted look is lit from the lanterns.
button() { # <name> <caption>
    for look in def sel; do
        if [ $look = def ]; then wood='#5a3a1e'-'#3a2410' ink='#f0dcb0' rim='#2a180a'
        else wood='#8a5a28'-'#5a3816' ink='#fff2c0' rim='#ffcc66'; fi
        $im -size 320x72 xc:none \
            \( -size 312x64 gradient:"$wood" -seed 3 -attenuate 0.4 +noise Gaussian -blur 0x0.6 \
               \( -size 312x64 xc:black -fill white -draw "roundrectangle 0,0 311,63 14,14" \) \
               -alpha off -compose copy_opacity -composite \) -geometry +4+4 -compose over -composite \
            -fill none -stroke "$rim" -strokewidth 3 -draw "roundrectangle 5,5 314,66 13,13" \
            -font $serif -pointsize 32 -gravity center -stroke none \
            -fill '#00000080' -annotate +2+3 "$2" -fill "$ink" -annotate +0+0 "$2" \
            miff:- | png "gui_mm_button_$1_$look"
    done
}
button play "Play"
button options "Options"
button profiles "Profiles"
button extras "Extras"
button guide "Guide"
button exit "Exit"

# --- click to continue ------------------------------------------------------
# The invitation after the logos, pulsed by the clip "clicktocontinue".
$im -size 460x70 xc:none -font $serifi -pointsize 36 -gravity center \
    -fill '#ffcc6680' -annotate +0+0 "Click to continue" -blur 0x6 \
    -fill '#fff0c8' -stroke '#3a2208' -strokewidth 1 -annotate +0+0 "Click to continue" \
    miff:- | png gui_mm_clicktocontinue
