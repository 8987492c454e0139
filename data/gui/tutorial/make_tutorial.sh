#!/bin/sh
# Draws the tutorial's arrow (gui_tutorial_arrow, 64 x 64, pointing up,
# turned by the tutorial); its bubble is the popups' background, ach_bkg:
#   data/gui/tutorial/make_tutorial.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
png() { $im - -strip -define png:exclude-chunks=date,time "PNG32:$1.png"; }

$im -size 64x64 xc:none -fill '#f8d040' -stroke '#6a3a00' -strokewidth 3 \
    -draw "polygon 32,3 60,32 42,32 42,61 22,61 22,32 4,32" \
    -fill '#fff0a0' -stroke none -draw "polygon 32,10 50,29 37,29 37,56 32,56" \
    miff:- | png gui_tutorial_arrow
