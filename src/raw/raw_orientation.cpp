#include "raw/raw_orientation.h"

namespace vq {
namespace {

struct Position {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

// Where pixel (x, y) of the upright image lies in the stored image of w x h.
Position StoredPosition(RawOrientation orientation, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  switch (orientation) {
    case RawOrientation::Normal: return {x, y};
    case RawOrientation::MirrorHorizontal: return {w - 1 - x, y};
    case RawOrientation::Rotate180: return {w - 1 - x, h - 1 - y};
    case RawOrientation::MirrorVertical: return {x, h - 1 - y};
    case RawOrientation::Transpose: return {y, x};
    case RawOrientation::Rotate90Clockwise: return {y, h - 1 - x};
    case RawOrientation::Transverse: return {w - 1 - y, h - 1 - x};
    case RawOrientation::Rotate90CounterClockwise: return {w - 1 - y, x};
  }
  return {x, y};
}

}  // namespace

RawOrientation RawOrientationOf(std::uint32_t value) {
  if (value < static_cast<std::uint32_t>(RawOrientation::Normal) ||
      value > static_cast<std::uint32_t>(RawOrientation::Rotate90CounterClockwise))
    return RawOrientation::Normal;
  return static_cast<RawOrientation>(value);
}

bool OrientationSwapsAxes(RawOrientation orientation) {
  return static_cast<std::uint32_t>(orientation) >= static_cast<std::uint32_t>(RawOrientation::Transpose);
}

StoredRowWalk UprightRowWalk(RawOrientation orientation, std::uint32_t row, std::uint32_t storedWidth,
                             std::uint32_t storedHeight) {
  const auto index = [&](Position p) { return p.y * std::int64_t{storedWidth} + p.x; };
  const std::int64_t first = index(StoredPosition(orientation, 0, row, storedWidth, storedHeight));
  const std::int64_t second = index(StoredPosition(orientation, 1, row, storedWidth, storedHeight));
  return {static_cast<std::size_t>(first), static_cast<std::ptrdiff_t>(second - first)};
}

}  // namespace vq
