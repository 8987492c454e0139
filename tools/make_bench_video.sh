#!/usr/bin/env bash
# Makes the clips of bench_video_decode in the folder given: bench.webm (VP8)
# and bench.ogv (Theora) at 1366 x 768, bench1080.webm and bench1080.ogv at
# 1920 x 1080, 100 frames at 25 per second, near 4 and 8 Mbit/s. They are
# made at each run and never committed. Needs ffmpeg.
set -euo pipefail
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 FOLDER" >&2
    exit 2
fi
out=$1
ff=(ffmpeg -hide_banner -loglevel error -y -nostdin)
# One size: the two encoders run side by side; Theora's is single-threaded.
make() {
    local size=$1 rate=$2 name=$3
    local source=(-f lavfi -i "testsrc2=size=$size:rate=25" -frames:v 100 -pix_fmt yuv420p -b:v "$rate")
    "${ff[@]}" "${source[@]}" -c:v libvpx -auto-alt-ref 0 -deadline realtime -cpu-used 8 "$out/$name.webm" &
    local vp8=$!
    "${ff[@]}" "${source[@]}" -c:v libtheora "$out/$name.ogv"
    wait "$vp8"
}
make 1366x768 4M bench
make 1920x1080 8M bench1080
