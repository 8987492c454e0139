#!/usr/bin/env bash
# Makes the Ogg Vorbis fixtures of the sound suites (tests/fixtures/sound/)
# with sox and oggenc (packages sox and vorbis-tools). Fixed serial numbers
# keep the output the same from run to run.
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
  sox -D -n -r "$rate" -c "$channels" -b 16 "$work/$file.wav" synth "$seconds" "$@" gain -3
}
encode() {
  oggenc -Q -q 2 --serial 4711 -o "$out/$1.ogg" "$work/$1.wav"
}

synth mono 44100 1 1.5 sine 220-880
synth stereo 44100 2 3 sine 300-600 pinknoise
synth three 22050 3 0.2 sine 300 sine 400 sine 500
synth short 22050 1 0.02 sine 1000
# A tone at full scale: the decoder's output reaches the 16-bit limits.
sox -D -n -r 44100 -c 1 -b 16 "$work/loud.wav" synth 0.1 square 11025
for name in mono stereo three short loud; do encode "$name"; done

# The stereo file cut off inside a page.
size=$(stat -c %s "$out/stereo.ogg")
head -c $((size / 2)) "$out/stereo.ogg" > "$out/truncated.ogg"
