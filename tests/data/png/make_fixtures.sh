#!/usr/bin/env bash
# Writes the PNG fixtures of the decoder tests with ImageMagick and, next to
# each decodable one, its reference pixels (NAME.rgba: 8-bit R, G, B, A, rows
# top to bottom). Run from anywhere; rewrites the files in this folder.
set -euo pipefail
cd "$(dirname "$0")"
C=/usr/bin/convert
# No time or text chunks, so that a rerun gives the same bytes.
X=(-define png:exclude-chunk=tIME,tEXt,zTXt,iTXt,date)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# 21 x 17: odd sizes leave partial Adam7 blocks; the flat band at the bottom
# gives the inflater long back-references, the plasma literal runs.
$C -size 21x17 -seed 7 plasma:fractal -fill "#336699" -draw "rectangle 0,12 20,16" -depth 8 "$tmp/src.png"
$C "$tmp/src.png" -colorspace gray -fill "#808080" -draw "rectangle 2,2 6,5" -depth 8 "$tmp/grey.png"
$C "$tmp/grey.png" -threshold 50% "$tmp/bw.png"
# Alpha: a gradient over the picture, for grey-alpha and RGBA.
$C -size 21x17 gradient:white-black "$tmp/ramp.png"
$C "$tmp/src.png" -alpha set \( "$tmp/ramp.png" -alpha off \) -compose CopyOpacity -composite "$tmp/srca.png"
$C "$tmp/grey.png" -alpha set \( "$tmp/ramp.png" -alpha off \) -compose CopyOpacity -composite "$tmp/greya.png"
# Palette alpha: fully transparent band, half transparent block.
$C -size 21x17 xc:white -fill black -draw "rectangle 0,12 20,16" -fill gray50 -draw "rectangle 0,0 6,11" "$tmp/mask.png"
$C "$tmp/src.png" -alpha set \( "$tmp/mask.png" -alpha off \) -compose CopyOpacity -composite +dither -colors 12 "$tmp/pala.png"

png() {  # name source colour-type bit-depth [more options]
  local name=$1 src=$2 ct=$3 bd=$4; shift 4
  $C "$tmp/$src" "$@" "${X[@]}" -define png:color-type="$ct" -define png:bit-depth="$bd" "$name.png"
  $C "$tmp/$src" "$@" "${X[@]}" -define png:color-type="$ct" -define png:bit-depth="$bd" -interlace PNG "${name}_i.png"
}
png grey1 bw.png 0 1
png grey8 grey.png 0 8
png rgb8 src.png 2 8
png rgb16 src.png 2 16
png pal4 src.png 3 4 +dither -colors 12
png pal8 src.png 3 8 +dither -colors 40
png greya8 greya.png 4 8
png rgba8 srca.png 6 8
# Transparency keys.
$C "$tmp/grey.png" -transparent "#808080" "${X[@]}" -define png:color-type=0 -define png:bit-depth=8 grey8_trns.png
$C "$tmp/src.png" -transparent "#336699" "${X[@]}" -define png:color-type=2 -define png:bit-depth=8 rgb8_trns.png
$C "$tmp/src.png" -transparent "#336699" "${X[@]}" -define png:color-type=2 -define png:bit-depth=16 rgb16_trns.png
# Palette alpha per entry (0, 127, then opaque), and PNG8's one transparent entry.
$C "$tmp/pala.png" "${X[@]}" pal4_alpha.png
$C "$tmp/pala.png" "${X[@]}" -define png:bit-depth=8 pal8_alpha.png
$C "$tmp/pala.png" "${X[@]}" -define png:bit-depth=8 -interlace PNG pal8_alpha_i.png
$C "$tmp/pala.png" "${X[@]}" PNG8:pal8_trns.png
# Smaller than one Adam7 block: passes without columns or rows.
$C "$tmp/srca.png" -crop 3x2+5+5 +repage "${X[@]}" -define png:color-type=6 -define png:bit-depth=8 -interlace PNG rgba8_tiny_i.png
$C "$tmp/srca.png" -crop 1x1+5+5 +repage "${X[@]}" -define png:color-type=6 -define png:bit-depth=8 -interlace PNG rgba8_1x1_i.png

for f in *.png; do
  $C "$f" -depth 8 "rgba:${f%.png}.rgba"
done
# Refused by the decoder: no reference.
$C "$tmp/grey.png" "${X[@]}" -define png:color-type=0 -define png:bit-depth=16 grey16.png
