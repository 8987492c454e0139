#!/bin/sh
# Draws the five start-up logos the splash shows on black, one after another:
#   data/branch/make_logos.sh
# Each is a 640 x 360 JPEG: an emblem above a name, lit from the middle.
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
serif=DejaVu-Serif-Bold
sans=DejaVu-Sans-Bold

# <file> <name> <line 2> <ink> <emblem drawing options...>
logo() {
    out=$1 name=$2 line=$3 ink=$4
    shift 4
    $im \( -size 640x360 radial-gradient:'#2a2218'-'#000000' \) \
        \( -size 640x360 xc:none "$@" \) -compose over -composite \
        -stroke none -font $serif -pointsize 40 -gravity north -fill '#00000090' -annotate +3+253 "$name" \
        -fill "$ink" -annotate +0+250 "$name" \
        -font $sans -pointsize 16 -fill '#b8a888' -annotate +0+305 "$line" \
        -quality 90 -strip "$out"
}

# The studio: a lantern with its flame.
logo logo1.jpg "Lantern Hollow Games" "an independent studio" '#ffd890' \
    -stroke '#2a1a08' -strokewidth 4 -fill none -draw "arc 290,40 350,100 180,360" \
    -fill '#3a2812' -draw "polygon 270,95 370,95 320,70" -draw "rectangle 272,205 368,220" \
    -fill '#ffcf70' -draw "roundrectangle 282,95 358,205 10,10" \
    -stroke none -fill '#fff4c8' -draw "ellipse 320,160 14,28 0,360" -fill '#ff9a30' -draw "ellipse 320,168 7,14 0,360" \
    -stroke '#2a1a08' -strokewidth 3 -draw "line 307,95 307,205" -draw "line 333,95 333,205"
# The engine: three interlocking gears.
logo logo2.jpg "Morvik Engine" "made with our own engine" '#d8e0f0' \
    -stroke '#2a3040' -strokewidth 3 -fill '#8090b0' -draw "circle 280,140 280,80" \
    -fill '#1a1e28' -draw "circle 280,140 280,115" \
    -fill '#a0b0d0' -draw "circle 370,120 370,80" -fill '#1a1e28' -draw "circle 370,120 370,102" \
    -fill '#6a7898' -draw "circle 355,205 355,175" -fill '#1a1e28' -draw "circle 355,205 355,192" \
    -stroke '#c0d0f0' -strokewidth 10 -draw "line 280,70 280,82" -draw "line 280,198 280,210" \
    -draw "line 210,140 222,140" -draw "line 338,140 350,140" -draw "line 230,90 238,98" -draw "line 322,182 330,190"
# The publisher: an owl on a branch.
logo logo3.jpg "Quiet Owl Publishing" "brings you" '#e8d0a0' \
    -stroke '#201408' -strokewidth 6 -draw "line 230,215 410,205" -strokewidth 2 \
    -fill '#8a6038' -draw "ellipse 320,150 52,64 0,360" -fill '#a87a48' -draw "ellipse 320,170 34,40 0,360" \
    -fill '#8a6038' -draw "polygon 280,95 292,70 304,92" -draw "polygon 336,92 348,70 360,95" \
    -fill '#f8e8b0' -draw "circle 300,128 300,110" -draw "circle 340,128 340,110" \
    -fill '#201408' -draw "circle 300,128 300,120" -draw "circle 340,128 340,120" \
    -fill '#e0a030' -draw "polygon 314,140 326,140 320,154"
# The music: a harp beside a note.
logo logo4.jpg "Music of the Brook" "original score" '#c8e8d0' \
    -stroke '#c8a050' -strokewidth 8 -fill none -draw "bezier 250,220 250,90 330,60 390,110" \
    -draw "line 250,220 390,220" -draw "line 390,110 390,220" -strokewidth 2 -stroke '#f0e0b0' \
    -draw "line 270,150 270,220" -draw "line 290,118 290,220" -draw "line 310,100 310,220" \
    -draw "line 330,92 330,220" -draw "line 350,95 350,220" -draw "line 370,102 370,220" \
    -stroke none -fill '#a0d8b0' -draw "ellipse 440,200 16,12 0,360" -draw "rectangle 452,110 458,200" \
    -draw "polygon 458,110 480,125 480,140 458,126"
# A friendly reminder: headphones over a sound wave.
logo logo5.jpg "Best with headphones" "take a break every hour" '#f0f0f0' \
    -stroke '#d0d0d8' -strokewidth 10 -fill none -draw "arc 250,60 390,200 180,360" \
    -stroke none -fill '#e07040' -draw "roundrectangle 238,125 272,195 10,10" -draw "roundrectangle 368,125 402,195 10,10" \
    -stroke '#70c0e0' -strokewidth 4 -draw "polyline 285,165 295,150 305,180 315,135 325,190 335,145 345,170 355,160"
