#!/usr/bin/env bash
# Makes the small Theora clips of the video suites (tests/fixtures/video/).
# The clips are committed; rerun this only to change them. Needs ffmpeg.
set -euo pipefail
out=$(cd "$(dirname "$0")/.." && pwd)/tests/fixtures/video
mkdir -p "$out"
ff=(ffmpeg -hide_banner -loglevel error -y -bitexact)
# 64 x 48, 10 frames at 10 per second, with a Vorbis track.
"${ff[@]}" -f lavfi -i "testsrc=size=64x48:rate=10:duration=1" \
    -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=1" \
    -pix_fmt yuv420p -fps_mode cfr -frames:v 10 -c:v libtheora -q:v 6 -c:a libvorbis -ac 1 -shortest "$out/opaque.ogv"
# The alpha partner: a grey horizontal ramp (its chroma changes every frame) of the same size and length.
"${ff[@]}" -f lavfi -i "nullsrc=size=64x48:rate=10:duration=1,geq=lum=X*4:cb=128+N*8:cr=128" \
    -pix_fmt yuv420p -fps_mode cfr -frames:v 10 -c:v libtheora -q:v 8 "$out/alpha.ogv"
# 60 x 44: the coded frame is 64 x 48 with a smaller picture region.
"${ff[@]}" -f lavfi -i "testsrc=size=60x44:rate=10:duration=1" \
    -pix_fmt yuv420p -fps_mode cfr -frames:v 10 -c:v libtheora -q:v 6 "$out/odd.ogv"
# A Vorbis track without video.
"${ff[@]}" -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=0.2" -c:a libvorbis -ac 1 "$out/audio_only.ogv"
# The first 600 bytes of the opaque clip: its headers are cut short.
head -c 600 "$out/opaque.ogv" >"$out/truncated.ogv"
# Reference pictures as raw 4:2:0 planes (Y, then Cb, then Cr): the first
# frame of the 60 x 44 clip and the fifth of the opaque clip.
"${ff[@]}" -i "$out/odd.ogv" -frames:v 1 -f rawvideo -pix_fmt yuv420p "$out/odd_frame0.yuv"
"${ff[@]}" -i "$out/opaque.ogv" -vf "select=eq(n\,4)" -frames:v 1 -f rawvideo -pix_fmt yuv420p "$out/opaque_frame4.yuv"
