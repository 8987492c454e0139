#!/bin/sh
# Draws the collector's edition's play chooser: the main story and bonus
# chapter panels (normal, highlighted, and the bonus chapter's locked look),
# the chain that locks the bonus panel and the broken links of its unlock:
#   data/gui/play/make_play.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
png() { $im - -strip -define png:exclude-chunks=date,time "PNG32:$1.png"; }
serif=DejaVu-Serif-Bold

# A chapter panel, 290 x 300: a framed scene in its light with a caption.
# <name> <sky top> <sky bottom> <frame> <caption> <symbol>
panel() {
    $im -size 290x300 xc:none \
        \( -size 270x280 gradient:"$2"-"$3" \
           \( -size 270x280 xc:black -fill white -draw "roundrectangle 0,0 269,279 18,18" \) \
           -alpha off -compose copy_opacity -composite \) -geometry +10+10 -compose over -composite \
        -fill '#1a120a90' -stroke none -draw "ellipse 145,205 110,26 0,360" \
        -fill '#2a1c10' -draw "polygon 75,205 95,120 145,80 195,120 215,205" \
        -fill '#ffd27a' -draw "rectangle 130,150 160,205" -draw "circle 145,120 145,108" \
        -font DejaVu-Sans -pointsize 54 -gravity north -fill '#fff4d8c0' -annotate +0+18 "$6" \
        -font $serif -pointsize 26 -gravity south -fill '#00000090' -annotate +2+22 "$5" \
        -fill '#fff4d8' -annotate +0+24 "$5" \
        -gravity northwest -fill none -stroke "$4" -strokewidth 5 -draw "roundrectangle 7,7 282,292 20,20" \
        miff:- | png "$1"
}
panel gui_play_main_def '#3a5a8a' '#c88a4a' '#c09848' 'The Story' '☾'
panel gui_play_main_sel '#4a6aa0' '#e8a85a' '#ffe08a' 'The Story' '☾'
panel gui_play_bonus_def '#4a3a7a' '#b06a6a' '#c09848' 'Bonus Chapter' '✦'
panel gui_play_bonus_sel '#5a4a90' '#d08a7a' '#ffe08a' 'Bonus Chapter' '✦'
panel gui_play_bonus_dis '#34343a' '#5a5654' '#6a6258' 'Bonus Chapter' '✦'

# One chain link, 46 x 30, iron with a light edge; the chain is eight of
# them across the panel, the broken pieces two halves of a link.
$im -size 46x30 xc:none -fill none -stroke '#2a2622' -strokewidth 9 -draw "roundrectangle 6,6 40,24 10,10" \
    -stroke '#9a948a' -strokewidth 5 -draw "roundrectangle 6,6 40,24 10,10" \
    -stroke '#d8d2c4' -strokewidth 1 -draw "line 14,7 32,7" miff:- | png gui_play_chain_link
$im -size 24x30 xc:none -fill none -stroke '#2a2622' -strokewidth 9 -draw "arc 6,6 40,24 90,270" \
    -stroke '#9a948a' -strokewidth 5 -draw "arc 6,6 40,24 90,270" miff:- | png gui_play_chain_half
# The padlock that holds the chain.
$im -size 64x72 xc:none -fill none -stroke '#3a3024' -strokewidth 9 -draw "arc 14,4 50,44 180,360" \
    -stroke '#b8a070' -strokewidth 5 -draw "arc 14,4 50,44 180,360" \
    -stroke '#2a1a08' -strokewidth 2 -fill '#c89a40' -draw "roundrectangle 6,26 58,70 8,8" \
    -fill '#2a1a08' -stroke none -draw "circle 32,44 32,38" -draw "rectangle 30,44 34,58" miff:- | png gui_play_padlock
