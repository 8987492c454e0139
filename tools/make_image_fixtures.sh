#!/usr/bin/env bash
# Makes the PNG and JPEG fixtures of the image decoding suite
# (tests/fixtures/images/) with ImageMagick (package imagemagick). The pixels
# follow simple formulas that the suite computes again:
#   red   (x*37 + y*11) & 255      green (x*13 + y*29) & 255
#   blue  (x*7 + y*53 + 100) & 255 alpha (x*23 + y*41 + 17) & 255
#   grey  (x*31 + y*17) & 255      grey4 ((x + y*3) & 15) * 17
#   palette: the colour above, transparent black where (x + y) % 3 == 0
# The JPEG files are 16 x 16 in four flat 8 x 8 blocks (see block colours).
#   tools/make_image_fixtures.sh [output folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/tests/fixtures/images}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert=/usr/bin/convert

# raw <kind> <width> <height> <file>: rgba, rgb, grey, grey4, palette or blocks.
raw() {
  perl -e '
    my ($kind, $w, $h) = @ARGV;
    my @blocks = ([200, 30, 40], [20, 180, 60], [40, 50, 220], [230, 220, 40]);
    binmode STDOUT;
    for my $y (0 .. $h - 1) {
      for my $x (0 .. $w - 1) {
        my ($r, $g, $b, $a) = (($x*37 + $y*11) & 255, ($x*13 + $y*29) & 255,
                               ($x*7 + $y*53 + 100) & 255, ($x*23 + $y*41 + 17) & 255);
        if ($kind eq "rgba") { print pack("C4", $r, $g, $b, $a) }
        elsif ($kind eq "rgb") { print pack("C3", $r, $g, $b) }
        elsif ($kind eq "grey") { print pack("C", ($x*31 + $y*17) & 255) }
        elsif ($kind eq "grey4") { print pack("C", (($x + $y*3) & 15) * 17) }
        elsif ($kind eq "palette") {
          print(($x + $y) % 3 == 0 ? pack("C4", 0, 0, 0, 0) : pack("C4", $r, $g, $b, 255));
        } else {
          my $c = $blocks[($y >= 8) * 2 + ($x >= 8)];
          print pack("C3", @$c);
        }
      }
    }' "$1" "$2" "$3" > "$4"
}

strip=(-strip -define png:exclude-chunks=date,time)

raw rgba 8 6 "$work/rgba.raw"
"$convert" -size 8x6 -depth 8 "rgba:$work/rgba.raw" "${strip[@]}" PNG32:"$out/rgba8.png"
raw rgba 13 11 "$work/rgba13.raw"
"$convert" -size 13x11 -depth 8 "rgba:$work/rgba13.raw" "${strip[@]}" -interlace PNG PNG32:"$out/interlaced.png"
raw rgb 8 6 "$work/rgb.raw"
"$convert" -size 8x6 -depth 8 "rgb:$work/rgb.raw" "${strip[@]}" -depth 16 PNG48:"$out/rgb16.png"
raw grey 8 6 "$work/grey.raw"
"$convert" -size 8x6 -depth 8 "gray:$work/grey.raw" "${strip[@]}" \
  -define png:color-type=0 -define png:bit-depth=8 "$out/grey8.png"
raw grey4 8 6 "$work/grey4.raw"
"$convert" -size 8x6 -depth 8 "gray:$work/grey4.raw" "${strip[@]}" \
  -define png:color-type=0 -define png:bit-depth=4 "$out/grey4.png"
raw palette 8 6 "$work/palette.raw"
"$convert" -size 8x6 -depth 8 "rgba:$work/palette.raw" "${strip[@]}" PNG8:"$out/palette.png"

raw blocks 16 16 "$work/blocks.raw"
jpeg=(-quality 100 -sampling-factor 1x1 -strip)
"$convert" -size 16x16 -depth 8 "rgb:$work/blocks.raw" "${jpeg[@]}" "$out/rgb.jpg"
"$convert" -size 16x16 -depth 8 "rgb:$work/blocks.raw" "${jpeg[@]}" -colorspace Gray "$out/grey.jpg"
"$convert" -size 16x16 -depth 8 "rgb:$work/blocks.raw" "${jpeg[@]}" -colorspace CMYK "$out/cmyk.jpg"

# The PNG file cut off half-way, the JPEG file inside its image data.
head -c "$(( $(stat -c %s "$out/rgba8.png") / 2 ))" "$out/rgba8.png" > "$out/truncated.png"
head -c "$(( $(stat -c %s "$out/rgb.jpg") - 12 ))" "$out/rgb.jpg" > "$out/truncated.jpg"
