#!/bin/sh
# Draws the extras area's pictures: the hub's six plates, the character
# portraits and concept-art pieces (thumbnails in their normal, highlighted
# and locked looks, and the big pictures), the envelope and lock of sealed
# thumbnails, the video gallery's stills and play button, the wallpaper
# wallpapers (data/extras/wp/, 1366 x 768) with their thumbnails and
# download button, the music window's rows and
# buttons, the guide's pictures, and the collections window:
#   data/gui/extras/make_extras.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
png() { $im - -strip -define png:exclude-chunks=date,time "PNG32:$1.png"; }
jpg() { $im - -strip -quality 82 "$1.jpg"; }
sans=DejaVu-Sans
bold=DejaVu-Sans-Bold
serif=DejaVu-Serif-Bold

# A painted picture: a sky from <top> to <horizon>, rolling hills in
# <ground>, a moon, and a motif in the middle. <w>x<h>, miff on stdout.
picture() { # <w> <h> <top> <horizon> <ground> <motif>
    w=$1 h=$2
    gy=$((h * 62 / 100))
    cx=$((w / 2)) mx=$((w * 78 / 100)) my=$((h * 20 / 100)) mr=$((h / 12))
    {
        echo "fill '#f8f0d0' circle $mx,$my $((mx + mr)),$my"
        echo "fill '$5' ellipse $((w / 4)),$gy $((w / 2)),$((h / 8)) 180,360"
        echo "ellipse $((w * 3 / 4)),$((gy + h / 40)) $((w / 2)),$((h / 10)) 180,360"
        case $6 in
        figure) # a cloaked figure with a lantern
            echo "fill '#1a1410' ellipse $cx,$((h * 40 / 100)) $((h / 14)),$((h / 12)) 0,360"
            echo "polygon $((cx - h / 6)),$((h * 86 / 100)) $((cx - h / 14)),$((h * 47 / 100)) $((cx + h / 14)),$((h * 47 / 100)) $((cx + h / 6)),$((h * 86 / 100))"
            echo "fill '#fff4c050' circle $((cx + h / 5)),$((h * 62 / 100)) $((cx + h / 5 + h / 12)),$((h * 62 / 100))"
            echo "fill '#ffd070' circle $((cx + h / 5)),$((h * 62 / 100)) $((cx + h / 5 + h / 30)),$((h * 62 / 100))" ;;
        house) # a cottage with a lit window
            echo "fill '#2a1e16' rectangle $((cx - h / 5)),$((h * 45 / 100)) $((cx + h / 5)),$((h * 75 / 100))"
            echo "fill '#4a2a1a' polygon $((cx - h / 4)),$((h * 46 / 100)) $cx,$((h * 25 / 100)) $((cx + h / 4)),$((h * 46 / 100))"
            echo "fill '#ffc860' rectangle $((cx - h / 14)),$((h * 52 / 100)) $((cx + h / 14)),$((h * 62 / 100))" ;;
        tree) # an old tree
            echo "fill '#20160e' rectangle $((cx - h / 30)),$((h * 40 / 100)) $((cx + h / 30)),$((h * 72 / 100))"
            echo "fill '#1c3a22' circle $cx,$((h * 35 / 100)) $((cx + h / 5)),$((h * 35 / 100))"
            echo "fill '#2c5a32' circle $((cx - h / 10)),$((h * 30 / 100)) $((cx + h / 20)),$((h * 30 / 100))" ;;
        tower) # a clock tower
            echo "fill '#241c18' rectangle $((cx - h / 12)),$((h * 18 / 100)) $((cx + h / 12)),$((h * 75 / 100))"
            echo "polygon $((cx - h / 9)),$((h * 19 / 100)) $cx,$((h * 6 / 100)) $((cx + h / 9)),$((h * 19 / 100))"
            echo "fill '#f0e0b0' circle $cx,$((h * 30 / 100)) $((cx + h / 22)),$((h * 30 / 100))" ;;
        bridge) # a stone bridge over a stream
            echo "fill '#3a6a90' rectangle 0,$((h * 70 / 100)) $w,$((h * 80 / 100))"
            echo "fill '#3a3028' rectangle $((cx - h / 2)),$((h * 55 / 100)) $((cx + h / 2)),$((h * 62 / 100))"
            echo "fill '#3a6a90' ellipse $cx,$((h * 72 / 100)) $((h / 5)),$((h / 9)) 180,360" ;;
        lantern) # a street lantern
            echo "fill '#181410' rectangle $((cx - h / 60)),$((h * 30 / 100)) $((cx + h / 60)),$((h * 78 / 100))"
            echo "fill '#fff4c060' circle $cx,$((h * 26 / 100)) $((cx + h / 7)),$((h * 26 / 100))"
            echo "fill '#ffe090' rectangle $((cx - h / 20)),$((h * 20 / 100)) $((cx + h / 20)),$((h * 32 / 100))" ;;
        esac
    } > "$tmp/picture.mvg"
    top=$3 horizon=$4 ground=$5
    set --
    while read -r primitive; do set -- "$@" -draw "$primitive"; done < "$tmp/picture.mvg"
    $im -size "${w}x${gy}" gradient:"$top"-"$horizon" \( -size "${w}x$((h - gy))" gradient:"$ground"-'#0c0a08' \) \
        -append "$@" miff:-
}

# The three looks of a thumbnail of a picture: framed in brass, framed in
# gold and brightened, and greyed behind a dark veil.
thumbnails() { # <miff file> <w> <h> <def> <sel> <dis, or ->
    $im "$1" -resize "$(($2 - 8))x$(($3 - 8))!" -bordercolor '#8a6a30' -border 4 miff:- | jpg "$4"
    $im "$1" -resize "$(($2 - 8))x$(($3 - 8))!" -modulate 118 -bordercolor '#ffd870' -border 4 miff:- | jpg "$5"
    [ "$6" = - ] || $im "$1" -resize "$(($2 - 8))x$(($3 - 8))!" -colorspace gray -fill '#000000' -colorize 45 \
        -bordercolor '#4a4440' -border 4 miff:- | jpg "$6"
}

skies='#1a2a50 #c07040 #2a4a30 #10101c #5080c0 #402040 #203850 #806040 #30405a'
grounds='#2a3a20 #3a2a18 #1a2a18 #181820 #3a5030 #2a1a28 #1a2830 #4a3820 #202830'
motifs='figure house tree tower bridge lantern figure house tree'
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
nth() { echo "$2" | cut -d' ' -f"$1"; }
horizon() { $im xc:"$1" -modulate 160 -format '#%[hex:u.p]' info:- | cut -c1-7; }

# Characters: six portraits, all figures in their own light.
i=1
while [ $i -le 6 ]; do
    sky=$(nth $i "$skies")
    picture 888 500 "$sky" "$(horizon "$sky")" "$(nth $i "$grounds")" figure > "$tmp/c.miff"
    $im "$tmp/c.miff" -font $serif -pointsize 30 -fill '#fff4d8' -gravity south -annotate +0+16 "Portrait $i" \
        miff:- | jpg "extras_char_big_$i"
    thumbnails "$tmp/c.miff" 260 180 "extras_char_def_$i" "extras_char_sel_$i" -
    i=$((i + 1))
done

# Concept art: nine pieces, sketched in sepia.
i=1
while [ $i -le 9 ]; do
    sky=$(nth $i "$skies")
    picture 888 500 "$sky" "$(horizon "$sky")" "$(nth $i "$grounds")" "$(nth $i "$motifs")" |
        $im - -sepia-tone 80% -font $serif -pointsize 26 -fill '#3a2810' -gravity southeast \
            -annotate +20+14 "Study $i" "$tmp/a.miff"
    $im "$tmp/a.miff" miff:- | jpg "extras_concept_big_$i"
    thumbnails "$tmp/a.miff" 270 160 "extras_concept_def_$i" "extras_concept_sel_$i" "extras_concept_dis_$i"
    i=$((i + 1))
done

# The envelope of a sealed portrait, and the lock of the clip over it.
$im -size 260x180 xc:none -fill '#d8c8a0' -stroke '#6a5030' -strokewidth 3 -draw 'roundrectangle 4,14 255,175 8,8' \
    -fill '#c8b488' -draw 'polygon 6,18 130,100 254,18' -fill '#a02820' -stroke '#601810' \
    -draw 'circle 130,100 130,84' miff:- | png extras_envelope
$im -size 60x60 xc:none -fill none -stroke '#c0a050' -strokewidth 6 -draw 'arc 16,6 44,40 180,360' \
    -fill '#d8b050' -stroke '#5a4010' -strokewidth 2 -draw 'roundrectangle 10,24 50,56 6,6' \
    -fill '#3a2808' -stroke none -draw 'circle 30,38 30,33' -draw 'rectangle 28,38 32,48' miff:- | png extras_lock
# The unlock burst: a ring of golden sparks.
$im -size 120x120 radial-gradient:'#fff8c0'-none -fill '#ffe08060' -draw 'circle 60,60 60,20' miff:- | png extras_spark

# The hub: six plates with a symbol each; the captions come from the texts.
i=1
for symbol in '★' '✎' '▶' '▣' '♪' '☺'; do
    for look in def select; do
        if [ $look = def ]; then top='#5a3e20'; edge='#c09848'; ink='#f0dca0'; else top='#8a6230'; edge='#ffe08a'; ink='#fff8e0'; fi
        $im -size 230x130 xc:none \
            \( -size 226x126 gradient:"$top"-'#24180c' \( -size 226x126 xc:black -fill white \
               -draw 'roundrectangle 0,0 225,125 18,18' \) -alpha off -compose copy_opacity -composite \) \
            -geometry +2+2 -compose over -composite -fill none -stroke "$edge" -strokewidth 3 \
            -draw 'roundrectangle 3,3 226,126 16,16' -stroke none -font $sans -pointsize 64 -gravity center \
            -fill '#00000080' -annotate +2+3 "$symbol" -fill "$ink" -annotate +0+0 "$symbol" miff:- |
            png "extras_buttons_${look}_$i"
    done
    i=$((i + 1))
done

# Video gallery: twenty stills of the cut-scenes and the play button.
i=1
while [ $i -le 20 ]; do
    k=$(( (i - 1) % 9 + 1 ))
    sky=$(nth $k "$skies")
    picture 340 240 "$sky" "$(horizon "$sky")" "$(nth $k "$grounds")" "$(nth $k "$motifs")" > "$tmp/v.miff"
    $im "$tmp/v.miff" -resize 162x112! -bordercolor '#202020' -border 4 miff:- | jpg "extras_video_rolik_$i"
    $im "$tmp/v.miff" -resize 162x112! -colorspace gray -fill black -colorize 55 -bordercolor '#303030' -border 4 \
        -font $sans -pointsize 40 -fill '#a0a0a0' -gravity center -annotate +0+0 '?' miff:- |
        jpg "extras_video_rolik_dis_$i"
    i=$((i + 1))
done
for look in 1 2; do
    if [ $look = 1 ]; then fill='#000000a0'; ink='#f0dca0'; else fill='#402810d0'; ink='#ffe890'; fi
    $im -size 44x44 xc:none -fill "$fill" -stroke "$ink" -strokewidth 2 -draw 'circle 22,22 22,3' \
        -fill "$ink" -stroke none -draw 'polygon 16,12 34,22 16,32' miff:- | png "extras_video_play_button_$look"
done

# Wallpaper gallery: the wallpapers, their thumbnails and the download button.
mkdir -p ../../extras/wp
for n in 1 2 3 4 5 6 7 8 9; do
    sky=$(nth $n "$skies")
    picture 1366 768 "$sky" "$(horizon "$sky")" "$(nth $n "$grounds")" "$(nth $n "$motifs")" |
        $im - -font $serif -pointsize 36 -fill '#fff4d8' -gravity southeast -annotate +40+30 'Lantern Hollow' \
            -quality 78 "../../extras/wp/wallpaper$n-1366x768.jpg"
    thumbnails "../../extras/wp/wallpaper$n-1366x768.jpg" 270 160 \
        "extras_wp_walp_def_$n" "extras_wp_walp_sel_$n" "extras_wp_walp_dis_$n"
done
for look in 1 2; do
    if [ $look = 1 ]; then plate='#3a2a14d0'; ink='#f0dca0'; else plate='#6a4a20f0'; ink='#fff8c0'; fi
    $im -size 40x40 xc:none -fill "$plate" -stroke "$ink" -strokewidth 2 -draw 'roundrectangle 1,1 38,38 8,8' \
        -stroke "$ink" -strokewidth 4 -draw 'line 20,8 20,24' -stroke none -fill "$ink" \
        -draw 'polygon 11,20 29,20 20,30' -draw 'rectangle 9,31 31,34' miff:- | png "extras_wp_download_$look"
done

# Music window: the row band, blue or green along its bottom edge, and the
# play, pause and download buttons.
for colour in blue:'#4070c0' green:'#40c060'; do
    $im -size 709x54 xc:'#00000030' -fill "${colour#*:}" -draw 'rectangle 0,49 708,53' miff:- |
        png "extras_music_line_${colour%%:*}"
done
button() { # <name> <w> <h> <plate> <ink> <draw>
    $im -size "$2x$3" xc:none -fill "$4" -stroke "$5" -strokewidth 2 -draw "roundrectangle 1,1 $(($2 - 2)),$(($3 - 2)) 10,10" \
        -fill "$5" -stroke none -draw "$6" miff:- | png "$1"
}
button extras_music_bt_play_def 54 52 '#3a2a14e0' '#f0dca0' 'polygon 20,14 38,26 20,38'
button extras_music_bt_play_sel 54 52 '#6a4a20f0' '#fff8c0' 'polygon 20,14 38,26 20,38'
button extras_music_bt_pause_sel 54 52 '#2a5a30f0' '#e0ffe0' 'rectangle 18,14 24,38 rectangle 30,14 36,38'
button extras_music_bt_download_def 39 41 '#3a2a14e0' '#f0dca0' 'polygon 10,18 29,18 19,30 rectangle 16,8 22,18 rectangle 8,31 30,34'
button extras_music_bt_download_sel 39 41 '#6a4a20f0' '#fff8c0' 'polygon 10,18 29,18 19,30 rectangle 16,8 22,18 rectangle 8,31 30,34'

# Guide pictures: six views of the demo's places, 273 x 176.
for entry in hall:1:house cellar:4:lantern garden:3:tree tower:4:tower bridge:5:bridge pond:7:figure; do
    name=${entry%%:*} rest=${entry#*:}
    k=${rest%%:*} motif=${rest#*:}
    sky=$(nth "$k" "$skies")
    picture 546 352 "$sky" "$(horizon "$sky")" "$(nth "$k" "$grounds")" "$motif" |
        $im - -resize 265x168! -bordercolor '#c09848' -border 4 miff:- | jpg "guide_$name"
done

# The extras windows' panel: dark walnut in a brass frame, stretched by
# its middle third.
$im -size 96x96 xc:none -fill '#2a1c12f4' -stroke '#c09848' -strokewidth 3 -draw 'roundrectangle 2,2 93,93 14,14' \
    -stroke '#6a4a20' -strokewidth 1 -draw 'roundrectangle 8,8 87,87 10,10' miff:- | png extras_panel_back
