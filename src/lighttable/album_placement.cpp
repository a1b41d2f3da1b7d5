#include "lighttable/album_placement.h"

#include <algorithm>
#include <cstdlib>

namespace vq {

namespace {

constexpr int kCascadeReach = 9;

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

PixelPoint FreeCellPlace(std::span<const PixelRect> others, int cellWidth, int cellHeight,
                         int canvasWidth, int top) {
  if (others.empty()) return {kCellGap, top};
  const PixelRect lowest =
      *std::max_element(others.begin(), others.end(), [](const PixelRect& a, const PixelRect& b) {
        return a.bottom != b.bottom ? a.bottom < b.bottom : a.right < b.right;
      });
  PixelRect candidate{lowest.right + kCellGap, lowest.top, lowest.right + kCellGap + cellWidth,
                      lowest.top + cellHeight};
  // Every cell met pushes the candidate past its right edge; each push moves right, so the
  // walk ends.
  for (bool moved = true; moved;) {
    moved = false;
    for (const PixelRect& other : others) {
      if (!Overlap(candidate, other)) continue;
      candidate.left = other.right + kCellGap;
      candidate.right = candidate.left + cellWidth;
      moved = true;
    }
  }
  if (candidate.right > canvasWidth - kCellGap) return {kCellGap, lowest.bottom + kCellGap};
  return {candidate.left, candidate.top};
}

PixelPoint DropCellOrigin(std::span<const PixelRect> others, PixelPoint point, PixelPoint grab,
                          int top) {
  PixelPoint origin{std::max(point.x - grab.x, kCellGap), std::max(point.y - grab.y, top)};
  // At most one step per cell: a cascade never runs for ever, even over stacked cells.
  for (std::size_t steps = 0; steps <= others.size(); ++steps) {
    const auto near = std::find_if(others.begin(), others.end(), [&](const PixelRect& other) {
      return std::abs(other.left - origin.x) <= kCascadeReach &&
             std::abs(other.top - origin.y) <= kCascadeReach;
    });
    if (near == others.end()) break;
    origin = {near->left + kCellGap, near->top + kCellGap};
  }
  return origin;
}

PixelPoint RescaledCellOrigin(PixelPoint origin, int oldSize, int newSize) {
  const double f = static_cast<double>(newSize + kCellGap) / (oldSize + kCellGap);
  const auto scaled = [&](int v) { return static_cast<int>((v - kCellGap) * f) + kCellGap; };
  return {scaled(origin.x), scaled(origin.y)};
}

}  // namespace vq
