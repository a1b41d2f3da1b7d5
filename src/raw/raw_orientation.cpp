/*
 * Maps upright pixels back to their places in the stored image for the eight EXIF orientations. A
 * row walk reduces that mapping to a start index and a constant step, and the image copy follows
 * one walk for each upright row.
 */
#include "raw/raw_orientation.h"

#include <algorithm>

namespace vq {
namespace {

// Signed, because the second position taken for a one-pixel-wide row can fall at -1.
struct Position {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

// Where pixel (x, y) of the upright image lies in the stored image of w x h.
Position StoredPosition(RawOrientation orientation, std::int64_t x, std::int64_t y, std::int64_t w,
                        std::int64_t h) {
  // w and h are the stored size, not the upright one. With 3 x 2 stored and Rotate90Clockwise,
  // upright (0, 0) comes from stored (0, 1), the bottom left.
  switch (orientation) {
    case RawOrientation::Normal:
      return {x, y};
    case RawOrientation::MirrorHorizontal:
      return {w - 1 - x, y};
    case RawOrientation::Rotate180:
      return {w - 1 - x, h - 1 - y};
    case RawOrientation::MirrorVertical:
      return {x, h - 1 - y};
    case RawOrientation::Transpose:
      return {y, x};
    case RawOrientation::Rotate90Clockwise:
      return {y, h - 1 - x};
    case RawOrientation::Transverse:
      return {w - 1 - y, h - 1 - x};
    case RawOrientation::Rotate90CounterClockwise:
      return {w - 1 - y, x};
  }
  return {x, y};
}

}  // namespace

RawOrientation RawOrientationOf(std::uint32_t value) {
  // Values outside 1 to 8, such as 0 or 9, count as upright.
  if (value < static_cast<std::uint32_t>(RawOrientation::Normal) ||
      value > static_cast<std::uint32_t>(RawOrientation::Rotate90CounterClockwise))
    return RawOrientation::Normal;
  return static_cast<RawOrientation>(value);
}

bool OrientationSwapsAxes(RawOrientation orientation) {
  // Relies on the enum's numbering: the four orientations that exchange width and height are 5 to
  // 8.
  return static_cast<std::uint32_t>(orientation) >=
         static_cast<std::uint32_t>(RawOrientation::Transpose);
}

StoredRowWalk UprightRowWalk(RawOrientation orientation, std::uint32_t row,
                             std::uint32_t storedWidth, std::uint32_t storedHeight) {
  const auto index = [&](Position p) { return p.y * std::int64_t{storedWidth} + p.x; };
  // Each mapping is linear in x, so two neighbours fix the whole row. In the 3 x 2 example, row 0
  // starts at index 3 and its next pixel is at 0, a step of -3. Indices count pixels, not samples.
  const std::int64_t first = index(StoredPosition(orientation, 0, row, storedWidth, storedHeight));
  const std::int64_t second = index(StoredPosition(orientation, 1, row, storedWidth, storedHeight));
  return {static_cast<std::size_t>(first), static_cast<std::ptrdiff_t>(second - first)};
}

RawImage UprightRawImage(const RawImage& image) {
  constexpr std::size_t kPlanes = 3;
  RawImage upright = image;
  upright.orientation = RawOrientation::Normal;
  // Dropped even when the image is already upright, so the result never carries a mosaic layout.
  upright.cfa.reset();
  if (image.orientation == RawOrientation::Normal) return upright;
  const bool swapped = OrientationSwapsAxes(image.orientation);
  upright.width = swapped ? image.height : image.width;
  upright.height = swapped ? image.width : image.height;
  for (std::uint32_t y = 0; y < upright.height; ++y) {
    const StoredRowWalk walk = UprightRowWalk(image.orientation, y, image.width, image.height);
    std::uint16_t* out = upright.rgb.data() + std::size_t{y} * upright.width * kPlanes;
    for (std::uint32_t x = 0; x < upright.width; ++x) {
      // A negative step wraps in the unsigned sum, yet the total comes out right: 3 + 1 * -3 gives
      // pixel 0. Reading from the source image keeps pixels already written from being read again.
      const std::uint16_t* pixel =
          image.rgb.data() + (walk.first + static_cast<std::ptrdiff_t>(x) * walk.step) * kPlanes;
      std::copy_n(pixel, kPlanes, out + std::size_t{x} * kPlanes);
    }
  }
  return upright;
}

}  // namespace vq
