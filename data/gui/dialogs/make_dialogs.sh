#!/bin/sh
# Draws the message dialogs' pictures: the parchment panel in its carved
# frame (drawn as a nine-patch, so the frame keeps its width at any size)
# and the dialog button's strip of four looks (normal, over, pressed,
# disabled):
#   data/gui/dialogs/make_dialogs.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
png() { $im - -strip -define png:exclude-chunks=date,time "PNG32:$1.png"; }

# The panel: warm parchment inside a dark wooden frame, darkening towards
# the frame. The nine-patch stretches its middle thirds, so the parchment
# carries no large mottling there (it would show seams where the stretched
# middle meets the corners): only an even fine grain, and an edge shade
# that does not change along the edges.
$im -size 510x290 xc:'#eedeb6' \
    \( -size 510x290 xc:gray50 -seed 5 -attenuate 0.25 +noise Gaussian -colorspace gray -blur 0x0.7 \) \
    -compose SoftLight -composite \
    \( -size 510x290 xc:'#c8a068' -fill white -draw "roundrectangle 6,6 503,283 10,10" -blur 0x4 \) \
    -compose Multiply -composite \
    \( -size 510x290 xc:black -fill white -draw "roundrectangle 0,0 509,289 18,18" \) \
    -alpha off -compose copy_opacity -composite \
    \( -size 520x300 xc:none \) +swap -geometry +5+5 -compose over -composite \
    -fill none -stroke '#4a2c12' -strokewidth 8 -draw "roundrectangle 6,6 513,293 18,18" \
    -stroke '#c89a50' -strokewidth 2 -draw "roundrectangle 14,14 505,285 12,12" \
    miff:- | png gui_dlg_back

# The button: four 150 x 50 looks side by side.
look() { # <top> <bottom> <rim> : one look as MIFF on stdout
    $im -size 150x50 xc:none \
        \( -size 144x44 gradient:"$1"-"$2" \
           \( -size 144x44 xc:black -fill white -draw "roundrectangle 0,0 143,43 12,12" \) \
           -alpha off -compose copy_opacity -composite \) -geometry +3+3 -compose over -composite \
        -fill none -stroke "$3" -strokewidth 2 -draw "roundrectangle 3,3 146,46 12,12" miff:-
}
look '#7a4e26' '#4a2c12' '#2a180a' > normal.miff
look '#a06a32' '#6a4018' '#ffcc66' > over.miff
look '#4a2c12' '#6a4018' '#ffcc66' > pressed.miff
look '#7a7068' '#4a4440' '#2a2420' > disabled.miff
$im normal.miff over.miff pressed.miff disabled.miff +append miff:- | png gui_dlg_button
rm -f normal.miff over.miff pressed.miff disabled.miff
