#!/usr/bin/env bash
# Makes the small Theora and WebM clips of the video suites (tests/fixtures/video/).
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
# Chroma at full width (4:4:4, 32 x 16: red left, blue right) and at full
# height (4:2:2, 16 x 32: red above, blue below), two frames each.
"${ff[@]}" -f lavfi -i "color=c=red:s=16x16:r=10:d=0.2[a];color=c=blue:s=16x16:r=10:d=0.2[b];[a][b]hstack[out0]" \
    -pix_fmt yuv444p -frames:v 2 -c:v libtheora -q:v 10 "$out/red_blue_444.ogv"
"${ff[@]}" -f lavfi -i "color=c=red:s=16x16:r=10:d=0.2[a];color=c=blue:s=16x16:r=10:d=0.2[b];[a][b]vstack[out0]" \
    -pix_fmt yuv422p -frames:v 2 -c:v libtheora -q:v 10 "$out/red_blue_422.ogv"
# A Vorbis track without video.
"${ff[@]}" -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=0.2" -c:a libvorbis -ac 1 "$out/audio_only.ogv"
# The first 600 bytes of the opaque clip: its headers are cut short.
head -c 600 "$out/opaque.ogv" >"$out/truncated.ogv"
# Reference pictures as raw 4:2:0 planes (Y, then Cb, then Cr): the first
# frame of the 60 x 44 clip and the fifth of the opaque clip.
"${ff[@]}" -i "$out/odd.ogv" -frames:v 1 -f rawvideo -pix_fmt yuv420p "$out/odd_frame0.yuv"
"${ff[@]}" -i "$out/opaque.ogv" -vf "select=eq(n\,4)" -frames:v 1 -f rawvideo -pix_fmt yuv420p "$out/opaque_frame4.yuv"

# ---- WebM (VP8) clips ----
vp8=(-c:v libvpx -auto-alt-ref 0 -deadline good -cpu-used 4 -b:v 200k -pix_fmt yuv420p -fps_mode cfr -an)
# 64 x 48, 10 frames at 10 per second, a key frame every fourth frame (0, 4, 8).
"${ff[@]}" -f lavfi -i "testsrc=size=64x48:rate=10:duration=1" \
    -cluster_time_limit 300 "${vp8[@]}" -frames:v 10 -g 4 -keyint_min 4 "$out/opaque.webm"
# The same picture for 0.3 s (three frames): a clip shorter than half a second.
"${ff[@]}" -f lavfi -i "testsrc=size=64x48:rate=10:duration=0.3" \
    "${vp8[@]}" -frames:v 3 -g 4 "$out/short.webm"
# The alpha partner: a grey horizontal ramp of the same size and length.
"${ff[@]}" -f lavfi -i "nullsrc=size=64x48:rate=10:duration=1,geq=lum=X*4:cb=128:cr=128" \
    "${vp8[@]}" -frames:v 10 -g 4 -keyint_min 4 "$out/alpha.webm"
# One pixel narrower than the colour clip: a pair that must be refused.
"${ff[@]}" -f lavfi -i "nullsrc=size=63x48:rate=10:duration=1,geq=lum=X*4:cb=128:cr=128" \
    "${vp8[@]}" -frames:v 10 "$out/alpha_narrow.webm"
# 60 x 44: not a multiple of 16; three frames.
"${ff[@]}" -f lavfi -i "testsrc=size=60x44:rate=10:duration=0.3" \
    "${vp8[@]}" -frames:v 3 "$out/odd.webm"
# The 60 x 44 clip whose first key frame claims 14651 x 16339 pixels.
perl -0777 -pe 's/\x9D\x01\x2A\x3C\x00\x2C\x00/\x9D\x01\x2A\x3B\x39\xD3\x3F/s' \
    "$out/odd.webm" >"$out/huge_key_frame.webm"
# The 60 x 44 clip whose track claims 16383 x 16383 pixels (the sizes in
# three and two bytes where FlagInterlaced was, so no element grows).
perl -0777 -pe 's/\xB0\x81\x3C\xBA\x81\x2C\x9A\x81\x02/\xB0\x83\x00\x3F\xFF\xBA\x82\x3F\xFF/s' \
    "$out/odd.webm" >"$out/huge_track.webm"
# The opaque clip without its Duration: the element becomes a Void of the same size.
perl -0777 -pe 's/\x44\x89\x88.{8}/\xEC\x89\x00\x00\x00\x00\x00\x00\x00\x00\x00/s' \
    "$out/opaque.webm" >"$out/no_duration.webm"
# The opaque clip with a timecode scale of 2 ms: every time doubles.
perl -0777 -pe 's/\x2A\xD7\xB1\x83\x0F\x42\x40/\x2A\xD7\xB1\x83\x1E\x84\x80/s' \
    "$out/opaque.webm" >"$out/scale_2ms.webm"
# The opaque clip with its third block moved back to the second one's time:
# the second block lasts 0.
perl -0777 -pe 's/(\xA3(?:[\x80-\xFF]|[\x40-\x7F].)\x81)\x00\xC8/$1\x00\x64/s' \
    "$out/opaque.webm" >"$out/same_time.webm"
# VP9 in the same container: refused.
"${ff[@]}" -f lavfi -i "testsrc=size=64x48:rate=10:duration=0.2" \
    -c:v libvpx-vp9 -deadline realtime -b:v 100k -pix_fmt yuv420p -an -frames:v 2 "$out/vp9.webm"
# The first 1000 bytes of the opaque clip: its clusters are cut short.
head -c 1000 "$out/opaque.webm" >"$out/truncated.webm"
# Reference pictures as raw 4:2:0 planes: the first frame of the 60 x 44
# clip and the sixth of the opaque clip.
"${ff[@]}" -i "$out/odd.webm" -frames:v 1 -f rawvideo -pix_fmt yuv420p "$out/odd_webm_frame0.yuv"
"${ff[@]}" -i "$out/opaque.webm" -vf "select=eq(n\,5)" -frames:v 1 -f rawvideo -pix_fmt yuv420p "$out/opaque_webm_frame5.yuv"
