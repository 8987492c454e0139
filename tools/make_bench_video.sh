#!/usr/bin/env bash
# Makes the clips of bench_video_decode in the folder given: bench.webm (VP8)
# and bench.ogv (Theora), 1366 x 768, 100 frames at 25 per second, both near
# 4 Mbit/s. They are made at each run and never committed. Needs ffmpeg.
set -euo pipefail
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 FOLDER" >&2
    exit 2
fi
out=$1
source=(-f lavfi -i "testsrc2=size=1366x768:rate=25" -frames:v 100 -pix_fmt yuv420p -b:v 4M)
ff=(ffmpeg -hide_banner -loglevel error -y -nostdin)
# The two encoders run side by side; Theora's is single-threaded.
"${ff[@]}" "${source[@]}" -c:v libvpx -auto-alt-ref 0 -deadline realtime -cpu-used 8 "$out/bench.webm" &
vp8=$!
"${ff[@]}" "${source[@]}" -c:v libtheora "$out/bench.ogv"
wait "$vp8"
