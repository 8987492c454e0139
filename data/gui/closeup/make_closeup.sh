#!/bin/sh
# Draws the carved frame around a framed close-up (940 x 520, its inside of
# 900 x 480 left clear for the scene); its close button is the achievements
# window's:
#   data/gui/closeup/make_closeup.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
png() { $im - -strip -define png:exclude-chunks=date,time "PNG32:$1.png"; }

# The frame: dark grained wood with a lit top edge, a brass rim outside and
# a bevel down to the clear inside.
$im -size 940x520 gradient:'#7a4c28'-'#3a2010' \
    \( -size 940x520 xc:gray50 -seed 61 -attenuate 0.6 +noise Gaussian -colorspace gray -blur 0x0.6x8 \) \
    -compose Overlay -composite -compose Over \
    -fill none -stroke '#c89a50' -strokewidth 3 -draw "roundrectangle 5,5 934,514 12,12" \
    -stroke '#f0d890' -strokewidth 1 -draw "line 12,9 927,9" \
    -stroke '#2a1608' -strokewidth 4 -draw "rectangle 18,18 921,501" \
    -stroke '#a87440' -strokewidth 1 -draw "rectangle 15,15 924,504" \
    \( -size 940x520 xc:black -fill white -draw "roundrectangle 0,0 939,519 14,14" \
       -fill black -draw "rectangle 20,20 919,499" \) \
    -alpha off -compose copy_opacity -composite -background none -alpha background \
    miff:- | png gui_gamepanel_gamepanel_ramka_reg_above
