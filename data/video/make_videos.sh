#!/bin/sh
# Encodes the demo quest's videos (VP8 WebM, no sound):
#   data/video/make_videos.sh
# fireplace.webm: three seconds of a fire in the hall's fireplace, 160 x 120
# at 15 frames a second, drawn frame by frame: tongues whose top edge is a
# sum of moving sine waves, brightening to the embers at the bottom; it loops without a seam because
# every wave turns a whole number of times in three seconds.
set -e
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
# The flames' top edge along x at time T, as a fraction of the height.
edge='(0.38+0.14*sin(X/11+2*PI*T*2/3)+0.09*sin(X/5-2*PI*T)+0.05*sin(X/2.5+2*PI*T*4/3))'
# 0 above the edge, rising to 1 at the bottom.
heat="clip((Y/H-$edge)/(1-$edge),0,1)"
ffmpeg -v error -y -f lavfi \
    -i "nullsrc=s=160x120:r=15:d=3,format=rgb24,geq=\
r='20+235*pow($heat,0.5)':\
g='6+214*pow($heat,1.6)':\
b='4+90*pow($heat,5)'" \
    -c:v libvpx -auto-alt-ref 0 -b:v 100k -g 15 -pix_fmt yuv420p \
    -fflags +bitexact -flags +bitexact -an fireplace.webm

# tm_meinmenu_fin.webm: the main menu's intro, six seconds at 683 x 384 and
# 25 frames a second made from the menu's own background (run
# data/gui/mainmenu/make_mainmenu.sh first): it fades in on the lantern by
# the pond (770, 520 of 1366 x 768) at 2.2 times, draws back to the whole
# hollow over five seconds and holds it, so the menu fades in over its
# last frame.
ffmpeg -v error -y -loop 1 -framerate 25 -i ../gui/mainmenu/gui_mm_back.jpg \
    -vf "scale=2732:1536,zoompan=z='max(2.2-on*1.2/125\,1)':\
x='(770*2-683*2/zoom)*min(1\,max(0\,(zoom-1)/1.2))':\
y='(520*2-384*2/zoom)*min(1\,max(0\,(zoom-1)/1.2))':d=150:s=683x384:fps=25,fade=in:0:20,format=yuv420p" \
    -frames:v 150 -c:v libvpx -auto-alt-ref 0 -b:v 400k \
    -fflags +bitexact -flags +bitexact -an tm_meinmenu_fin.webm

# The video gallery's cut-scenes: three seconds each at 480 x 270 and 25
# frames a second, a slow pan across one of the extras' wallpapers (run
# data/gui/extras/make_extras.sh first), fading in and out.
mkdir -p gallery
for entry in rolik0:1 rolik01:3 tm_r2:5 tm_ce_r1:7; do
    name=${entry%%:*} picture=${entry#*:}
    ffmpeg -v error -y -loop 1 -framerate 25 -i "../extras/wp/wallpaper$picture-1366x768.jpg" \
        -vf "scale=960:540,crop=480:270:'240+200*sin(t/3)':'135-60*t/3',fade=in:0:12,fade=out:63:12,format=yuv420p" \
        -frames:v 75 -c:v libvpx -auto-alt-ref 0 -b:v 120k \
        -fflags +bitexact -flags +bitexact -an "gallery/$name.webm"
done

# rolik0_2.webm: the second part of the cut-scene "rolik0", which a click on
# the sky through the hall's high window plays: two and a half seconds at
# 480 x 270 and 25 frames a second, a slow zoom towards the lit house of the
# second wallpaper, fading out to black.
ffmpeg -v error -y -loop 1 -framerate 25 -i "../extras/wp/wallpaper2-1366x768.jpg" \
    -vf "scale=1920:1080,zoompan=z='1+on*0.6/62':x='iw/2-iw/zoom/2':y='ih/2-ih/zoom/2':d=62:s=480x270:fps=25,fade=out:44:18,format=yuv420p" \
    -frames:v 62 -c:v libvpx -auto-alt-ref 0 -b:v 120k \
    -fflags +bitexact -flags +bitexact -an gallery/rolik0_2.webm

# dl_screen.webm: what the storyteller's picture frame shows while he tells
# of the sea, four seconds at 240 x 135 and 15 frames a second: a sun
# sinking over waves, the sky darkening as it goes.
sun='lt(hypot(X-150,Y-30-12*T),18)'
ffmpeg -v error -y -f lavfi \
    -i "nullsrc=s=240x135:r=15:d=4,format=rgb24,geq=\
r='if($sun,255,if(lt(Y,80),clip(230-40*T/4-Y,0,255),20+15*sin(X/9+Y/3-4*T)))':\
g='if($sun,210,if(lt(Y,80),clip(140-50*T/4-Y,0,255),50+20*sin(X/9+Y/3-4*T)))':\
b='if($sun,90,if(lt(Y,80),clip(90-30*T/4+Y/2,0,255),110+35*sin(X/9+Y/3-4*T)))'" \
    -c:v libvpx -auto-alt-ref 0 -b:v 150k -g 15 -pix_fmt yuv420p \
    -fflags +bitexact -flags +bitexact -an dl_screen.webm
