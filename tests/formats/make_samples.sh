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
sample big-endian16.tif -define tiff:endian=msb -depth 16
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
sample subsampled-420.jpg -quality 90 -sampling-factor 2x2
sample subsampled-422.jpg -quality 90 -sampling-factor 2x1
sample restarts.jpg -quality 90 -define jpeg:restart-interval=3
sample grey4.tif -colorspace gray -depth 4
sample grey2-big-endian.tif -colorspace gray -depth 2 -define tiff:endian=msb
sample fax-group4.tif -monochrome -compress group4
sample predictor16.tif -depth 16 -compress lzw -define tiff:predictor=2 -define tiff:rows-per-strip=1
sample cmyk16.tif -colorspace cmyk -depth 16 -compress zip
sample packbits-rgba16.tif -depth 16 -alpha set -compress rle
sample rgb16.psd -depth 16
sample rle.psd
sample raw.psd -compress none
sample grey16.psd -colorspace gray -depth 16
# Several pages or layers: the first page, and the flattened picture of the layers.
convert rose: -resize 150% \( +clone -negate \) multipage.tif
convert multipage.tif[0] -depth 16 multipage.tif.pam
convert rose: -resize 150% \( +clone -negate -resize 50% \) layered.psd
convert layered.psd[0] -depth 16 layered.psd.pam
# Layouts rewritten by libtiff's own copier (predictors, planes, tiles), same pixels.
if command -v tiffcp >/dev/null 2>&1; then
  tiffcp -c lzw:2 -t -w 32 -l 16 strips-lzw.tif tiffcp-tiles-predictor.tif
  tiffcp -p separate -c zip:2 -r 3 strips-lzw.tif tiffcp-planar-predictor.tif
  cp strips-lzw.tif.pam tiffcp-tiles-predictor.tif.pam
  cp strips-lzw.tif.pam tiffcp-planar-predictor.tif.pam
fi
# The JPEG library's own decoder as the reference.
if command -v djpeg >/dev/null 2>&1; then
  cp progressive.jpg djpeg-progressive.jpg
  djpeg -pnm djpeg-progressive.jpg | convert - -depth 16 djpeg-progressive.jpg.pam
fi
# Metadata written by a metadata tool; the test knows the values.
if command -v exiftool >/dev/null 2>&1; then
  for file in base.jpg strips-lzw.tif big-endian16.tif; do
    tagged="exif-tagged.${file##*.}"
    [[ "$file" == big-endian16.tif ]] && tagged="exif-tagged-big-endian.tif"
    cp "$file" "$tagged"
    cp "$file.pam" "$tagged.pam"
    exiftool -q -overwrite_original -n -Orientation=6 -ExposureTime=0.004 -FNumber=2.8 \
      -Artist="A. Person" -GPSLatitudeRef=N -GPSLatitude=48.5 -IPTC:Caption-Abstract="A caption" \
      "$tagged"
  done
fi
echo "made $(ls ./*.pam | wc -l) samples"
