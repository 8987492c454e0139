#!/bin/sh
# Draws the collections window: its 1366 x 768 background, the closed and
# open box, the title, the open button in its three looks, and for each of
# the five collections its marks, its inbox picture and its five items
# (camera, film, lens, pencil, phones):
#   data/gui/collections/make_collections.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
png() { $im - -strip -define png:exclude-chunks=date,time "PNG32:$1.png"; }
sans=DejaVu-Sans
serif=DejaVu-Serif-Bold

# The background: a dark study wall over a table, lit from above.
$im -size 1366x520 gradient:'#4a3424'-'#20160e' \( -size 1366x248 gradient:'#5a3a1e'-'#1a1008' \) -append \
    -fill '#fff0c018' -draw 'ellipse 683,300 600,260 0,360' -fill '#00000060' -draw 'rectangle 0,520 1366,530' \
    -quality 80 col_open_back.jpg

# The boxes: a wooden chest, closed and with its lid up.
$im -size 200x180 xc:none -fill '#6a4020' -stroke '#2a1808' -strokewidth 3 -draw 'roundrectangle 10,60 190,170 8,8' \
    -fill '#8a5430' -draw 'roundrectangle 6,30 194,72 10,10' -fill '#d8b050' -stroke '#5a4010' \
    -draw 'rectangle 90,128 110,150' miff:- | png col_close_box
$im -size 200x180 xc:none -fill '#8a5430' -stroke '#2a1808' -strokewidth 3 -draw 'polygon 14,10 186,10 194,52 6,52' \
    -fill '#2a1608' -draw 'rectangle 12,52 188,80' -fill '#6a4020' -draw 'roundrectangle 10,76 190,170 8,8' \
    miff:- | png col_open_box
$im -size 300x70 xc:none -font $serif -pointsize 46 -gravity center -fill '#00000080' -annotate +2+3 'Collections' \
    -fill '#f0d890' -annotate +0+0 'Collections' miff:- | png local_ce_col
for look in def:'#6a4a20':'#ffe08a' sel:'#9a6a30':'#fff8c0' dis:'#3a3430':'#7a7068'; do
    name=${look%%:*} rest=${look#*:}
    $im -size 224x134 xc:none -fill "${rest%%:*}" -stroke "${rest#*:}" -strokewidth 3 \
        -draw 'roundrectangle 8,30 215,104 20,20' -stroke none -fill "${rest#*:}" -font $serif -pointsize 34 \
        -gravity center -annotate +0+0 'Open' miff:- | png "local_ce_btopen_$name"
done

# One symbol per collection: its marks beside the closed box, its inbox
# picture in the open box, and five items of its kind in their colours.
for entry in camera:photo:'#c0a060' film:video:'#8090c0' lens:wp:'#60b0b0' pencil:concept:'#d08050' \
             phones:audio:'#a070c0'; do
    kind=${entry%%:*} rest=${entry#*:}
    inbox=${rest%%:*} colour=${rest#*:}
    case $kind in
    camera) symbol='◙' ;; film) symbol='▤' ;; lens) symbol='◎' ;; pencil) symbol='✎' ;; phones) symbol='♫' ;;
    esac
    $im -size 80x40 xc:none -font $sans -pointsize 30 -gravity center -fill "$colour" \
        -annotate +0+0 "$symbol$symbol$symbol" miff:- | png "col_marks_$kind"
    $im -size 110x80 xc:none -fill '#f0e0b8' -stroke "$colour" -strokewidth 3 -draw 'roundrectangle 3,3 106,76 8,8' \
        -stroke none -font $sans -pointsize 48 -gravity center -fill "$colour" -annotate +0+0 "$symbol" miff:- |
        png "col_inbox_$inbox"
    i=1
    for shade in 100 120 85 140 70; do
        $im -size 90x90 xc:none -fill "$colour" -stroke '#2a1a08' -strokewidth 2 -draw 'circle 45,45 45,6' \
            -modulate "$shade" -stroke none -font $sans -pointsize 44 -gravity center -fill '#fff8e8' \
            -annotate +0+0 "$symbol" miff:- | png "col_${kind}_$i"
        i=$((i + 1))
    done
done
