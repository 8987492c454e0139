#!/bin/sh
# Draws the promotional links picture: two framed game covers side by side
# on a dark panel, the areas that "drevin.xml" names:
#   data/gui/moregames/make_moregames.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
serif=DejaVu-Serif-Bold
cover() { # <top> <bottom> <title> <symbol>
    $im -size 240x300 gradient:"$1"-"$2" -fill '#fff4d8c0' -font DejaVu-Sans -pointsize 90 -gravity center \
        -annotate +0-30 "$4" -font $serif -pointsize 24 -fill '#fff4d8' -annotate +0+100 "$3" \
        -fill none -stroke '#e8c060' -strokewidth 4 -draw "rectangle 2,2 237,297" miff:-
}
cover '#305070' '#80b0c0' 'Harbour Lights' '⚓' > "$here/cover1.miff"
cover '#503060' '#c08070' 'Clockwork Fair' '⚙' > "$here/cover2.miff"
$im -size 600x380 gradient:'#2a2018'-'#120c08' \
    cover1.miff -geometry +40+40 -composite cover2.miff -geometry +320+40 -composite \
    -strip -define png:exclude-chunks=date,time PNG32:more_games.png
rm -f cover1.miff cover2.miff
