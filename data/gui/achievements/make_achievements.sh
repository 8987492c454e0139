#!/bin/sh
# Draws the achievements window's pictures: one medallion per achievement
# (ach_pic_0 ... ach_pic_24), the picture of a locked one, the row plates
# for locked and unlocked entries, the page arrows with the ornament between
# them, and the window's close button:
#   data/gui/achievements/make_achievements.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
png() { $im - -strip -define png:exclude-chunks=date,time "PNG32:$1.png"; }
sans=DejaVu-Sans
serif=DejaVu-Serif-Bold

# A medallion: a rimmed disc in its colour with an embossed symbol.
medal() { # <name> <colour> <symbol>
    $im -size 92x92 xc:none \
        \( -size 84x84 radial-gradient:"$2"-'#1a1408' \
           \( -size 84x84 xc:black -fill white -draw "circle 42,42 42,2" \) -alpha off -compose copy_opacity -composite \) \
        -geometry +4+4 -compose over -composite \
        -fill none -stroke '#e8c060' -strokewidth 4 -draw "circle 46,46 46,6" \
        -stroke '#7a5a20' -strokewidth 1 -draw "circle 46,46 46,10" \
        -stroke none -font $sans -pointsize 44 -gravity center \
        -fill '#00000080' -annotate +2+3 "$3" -fill '#fff4d8' -annotate +0+0 "$3" miff:- | png "$1"
}
i=0
for entry in '#c89030 ★' '#4080c0 ⚷' '#3a4a90 ☾' '#40a070 ♪' '#d0a020 ☀' '#808890 ⚙' '#c05080 ✿' '#a07020 ♛' \
             '#a08050 ♜' '#c03040 ♥' '#508040 ⚑' '#6070a0 ✉' '#309050 ☘' '#305070 ⚓' '#9050c0 ✦' '#60a0d0 ❄' \
             '#7060a0 ☂' '#907040 ⚖' '#a06040 ✎' '#903030 ⚔' '#805030 ☕' '#506070 ♞' '#c0a000 ⚡' '#4090b0 ✈' \
             '#606060 ☯'; do
    medal "ach_pic_$i" "${entry% *}" "${entry#* }"
    i=$((i + 1))
done
# A locked achievement: a dim medallion with a question mark.
medal ach_pics_ask '#3a3a40' '?'

# Row plates: 780 x 100; the unlocked one is warmer and edged in gold.
plate() { # <name> <top> <bottom> <edge>
    $im -size 780x100 xc:none \
        \( -size 776x96 gradient:"$2"-"$3" \
           \( -size 776x96 xc:black -fill white -draw "roundrectangle 0,0 775,95 16,16" \) -alpha off -compose copy_opacity -composite \) \
        -geometry +2+2 -compose over -composite \
        -fill none -stroke "$4" -strokewidth 2 -draw "roundrectangle 3,3 776,96 15,15" \
        -fill '#00000040' -stroke none -draw "circle 185,48 185,2" miff:- | png "$1"
}
plate ach_block_off '#3a3430e0' '#221e1ce0' '#5a5048'
plate ach_block_on '#6a4a24f0' '#3a2812f0' '#e8c060'

# Page arrows, 52 x 45, and the ornament between them.
arrow() { # <name> <points> <fill>
    $im -size 52x45 xc:none -fill "$3" -stroke '#2a1a08' -strokewidth 2 -draw "polygon $2" miff:- | png "$1"
}
arrow ach_but_left_def "44,6 10,22 44,39 36,22" '#c09848'
arrow ach_but_left_sel "44,6 10,22 44,39 36,22" '#ffe08a'
arrow ach_but_right_def "8,6 42,22 8,39 16,22" '#c09848'
arrow ach_but_right_sel "8,6 42,22 8,39 16,22" '#ffe08a'
$im -size 104x60 xc:none -fill '#4a3418' -stroke '#c09848' -strokewidth 2 \
    -draw "roundrectangle 8,10 96,50 12,12" -draw "line 0,30 8,30" -draw "line 96,30 104,30" miff:- | png ach_but_mid

# The close button of the game's windows: a round plate with a cross.
close() { # <name> <plate>
    $im -size 64x64 xc:none -fill "$2" -stroke '#2a1a08' -strokewidth 3 -draw "circle 32,32 32,6" \
        -stroke '#f8e8c0' -strokewidth 6 -draw "line 22,22 42,42" -draw "line 42,22 22,42" miff:- | png "$1"
}
close gui_gamepanel_gamepanel_closereg_button_def '#7a2a20'
close gui_gamepanel_gamepanel_closereg_button_sel '#b04030'
