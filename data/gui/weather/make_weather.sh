#!/bin/sh
# Draws the rain drops of the weather effects: streaks lying along their
# length (the drawing turns them to the fall's angle), bright in the middle
# and fading to both ends; the back layer's are shorter and fainter:
#   data/gui/weather/make_weather.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
im=/usr/bin/convert
png() { $im - -strip -define png:exclude-chunks=date,time "PNG32:$1.png"; }

# <name> <length> <thickness> <peak opacity 0-1>
streak() {
    $im -size "$2x$3" xc:'#dfe9ff' \
        \( -size "$3x$2" gradient:black-white -rotate 90 \
           \( +clone -flop \) -compose darken -composite \
           -evaluate multiply "$(echo "$4 * 2" | bc -l)" \) \
        -alpha off -compose copy_opacity -composite miff:- | png "$1"
}
streak gui_weather_drop_front 36 3 0.85
streak gui_weather_drop_back 22 2 0.6
