#!/usr/bin/env bash
# Makes the Ogg Vorbis fixtures of the sound suites (tests/fixtures/sound/)
# with sox and oggenc (packages sox and vorbis-tools), and one multiplexed
# Ogg file with ffmpeg. Fixed serial numbers and sox's repeatable noise keep
# the output the same from run to run.
#   tools/make_sound_fixtures.sh [output folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/tests/fixtures/sound}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# synth <file> <rate> <channels> <seconds> <sox synth arguments...>
synth() {
  local file=$1 rate=$2 channels=$3 seconds=$4; shift 4
  sox -R -D -n -r "$rate" -c "$channels" -b 16 "$work/$file.wav" synth "$seconds" "$@" gain -3
}
encode() {
  oggenc -Q -q 2 --serial 4711 -o "$out/$1.ogg" "$work/$1.wav"
}

synth mono 44100 1 1.5 sine 220-880
synth stereo 44100 2 3 sine 300-600 pinknoise
synth three 22050 3 0.2 sine 300 sine 400 sine 500
synth short 22050 1 0.02 sine 1000
# A tone at full scale: the decoder's output reaches the 16-bit limits.
sox -R -D -n -r 44100 -c 1 -b 16 "$work/loud.wav" synth 0.1 square 11025
for name in mono stereo three short loud; do encode "$name"; done

# The stereo file cut off inside a page.
size=$(stat -c %s "$out/stereo.ogg")
head -c $((size / 2)) "$out/stereo.ogg" > "$out/truncated.ogg"

# A Theora video of 2 s and a Vorbis track of 0.93 s in one file: the video's
# pages come last, after the end of the sound.
synth track 22050 1 0.93 sine 440-660
ffmpeg -hide_banner -loglevel error -f lavfi -i "testsrc=size=32x32:rate=10:duration=2" -i "$work/track.wav" \
  -map 0:v -map 1:a -c:v libtheora -q:v 2 -c:a libvorbis -q:a 1 \
  -fflags +bitexact -flags:v +bitexact -flags:a +bitexact -y "$out/muxed.ogv"
