#!/usr/bin/env bash
# Makes image files with another program (ImageMagick) for the interoperability test, each
# with that program's own decoding of it as a 16-bit PAM beside it ("<file>.pam").
# Without the program the folder stays empty and the test skips.
set -euo pipefail
out="$1"
rm -rf "$out"
mkdir -p "$out"
if ! command -v convert >/dev/null 2>&1; then
  echo "convert not found: no samples made"
  exit 0
fi
cd "$out"
sample() {  # sample <file> <options...>: from the built-in test picture, enlarged
  local file="$1"
  shift
  convert rose: -resize 150% "$@" "$file"
  convert "$file[0]" -depth 16 "$file.pam"
}
sample strips-lzw.tif -compress lzw
sample tiles-zip16.tif -depth 16 -define tiff:tile-geometry=32x32 -compress zip
sample planar.tif -interlace plane
sample big-endian16.tif -endian MSB -depth 16
sample palette.tif -type Palette
sample bilevel.tif -monochrome
sample grey16.tif -colorspace gray -depth 16 -compress lzw
sample cmyk.tif -colorspace cmyk
sample rgba.tif -alpha set -channel A -evaluate set 50% +channel
sample jpeg-in.tif -compress jpeg -quality 95
sample base.jpg -quality 95
sample progressive.jpg -quality 95 -interlace plane
sample grey.jpg -colorspace gray -quality 95
sample cmyk.jpg -colorspace cmyk -quality 95
sample rle.psd
sample raw.psd -compress none
sample grey16.psd -colorspace gray -depth 16
echo "made $(ls ./*.pam | wc -l) samples"
