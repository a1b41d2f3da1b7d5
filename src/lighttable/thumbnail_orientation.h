#pragma once
// The three drawing flags of an EXIF orientation, applied in this order by whoever draws a
// thumbnail: a quarter turn clockwise, then a horizontal mirror, then a vertical one. The
// stored pixels are never turned. And the fitting of an image size into a box.
#include <cstdint>
#include <optional>

#include "core/short_rect.h"

namespace vq {

class ExifMetadata;

struct OrientationFlags {
  bool turn = false;
  bool mirrorHorizontal = false;
  bool mirrorVertical = false;
  friend bool operator==(const OrientationFlags&, const OrientationFlags&) = default;
};

// Orientation 1 and any value outside 2..8 set no flag.
[[nodiscard]] OrientationFlags OrientationToFlags(std::int32_t orientation);

// Tag 274 of the main directory when it is one byte, short or long value; else nullopt.
[[nodiscard]] std::optional<std::int32_t> ExifOrientationOf(const ExifMetadata& exif);

// The size scaled to fill the box in one direction with its proportions kept (the computed
// side truncated, at least 1); an empty size or box gives the box.
[[nodiscard]] PixelSize FitSizeInRect(PixelSize size, PixelSize box);

// The size of an image with unequal resolutions as its pixels would be if square: the side
// of the smaller resolution is multiplied by the integer ratio. A resolution of 0 counts as
// square pixels.
[[nodiscard]] PixelSize SquarePixelSize(PixelSize size, double xResolution, double yResolution);

}  // namespace vq
