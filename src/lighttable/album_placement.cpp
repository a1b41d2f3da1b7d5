/*
 * Computes cell positions from the rectangles or origins it is given, and keeps no state between
 * calls. Placing and dropping treat each cell in `others` as an obstacle, so the cell being placed
 * must not be among them. Snapping takes the cell's own origin in its list and recognises it by
 * value. The searches are bounded by the number of cells, the columns or a last grid row.
 */
#include "lighttable/album_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace vq {

namespace {

// Inclusive and per axis: origins 9 pixels apart in both directions count as the same place, 10
// apart in either do not.
constexpr int kCascadeReach = 9;

// Caps the starting row as well as the search downwards, so a full grid still ends the search.
constexpr int kLastGridRow = 32767;

// A grid point and its whole-pixel distance from the origin being snapped.
struct GridHit {
  PixelPoint point;
  int distance = 0;
};

// The nearest free point of one grid row (the first of equal ones), if any.
std::optional<GridHit> NearestFreeInRow(std::span<const PixelPoint> origins, PixelPoint origin,
                                        PixelPoint pitch, int columns, int top, int row) {
  std::optional<GridHit> best;
  for (int column = 0; column < columns; ++column) {
    const PixelPoint point{kCellGap + column * pitch.x, top + row * pitch.y};
    // The cell's own point counts as free, so a cell already on the grid gets distance 0 and
    // stays.
    const bool taken =
        point != origin && std::find(origins.begin(), origins.end(), point) != origins.end();
    if (taken) continue;
    const double dx = point.x - origin.x;
    const double dy = point.y - origin.y;
    // Cutting to whole pixels makes near-equal points tie: 3 across and 5 down is 5.83, kept as 5.
    // The strict comparison below then keeps the leftmost.
    const int distance = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    if (!best || distance < best->distance) best = GridHit{point, distance};
  }
  return best;
}

bool Overlap(const IntRect& a, const IntRect& b) {
  // Strict comparisons: cells that only share an edge do not overlap.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

PixelPoint FreeCellPlace(std::span<const IntRect> others, int cellWidth, int cellHeight,
                         int canvasWidth, int top) {
  if (others.empty()) return {kCellGap, top};
  const IntRect lowest =
      *std::max_element(others.begin(), others.end(), [](const IntRect& a, const IntRect& b) {
        return a.bottom != b.bottom ? a.bottom < b.bottom : a.right < b.right;
      });
  IntRect candidate{lowest.right + kCellGap, lowest.top, lowest.right + kCellGap + cellWidth,
                    lowest.top + cellHeight};
  // Every cell met pushes the candidate past its right edge; each push moves right, so the
  // walk ends.
  for (bool moved = true; moved;) {
    moved = false;
    for (const IntRect& other : others) {
      if (!Overlap(candidate, other)) continue;
      candidate.left = other.right + kCellGap;
      candidate.right = candidate.left + cellWidth;
      moved = true;
    }
  }
  // The new row starts below the largest bottom of all cells, so nothing there needs testing.
  if (candidate.right > canvasWidth - kCellGap) return {kCellGap, lowest.bottom + kCellGap};
  return {candidate.left, candidate.top};
}

PixelPoint DropCellOrigin(std::span<const IntRect> others, PixelPoint point, PixelPoint grab,
                          int top) {
  // Only the left and top are limited; a drop may lie beyond the right edge or far down.
  PixelPoint origin{std::max(point.x - grab.x, kCellGap), std::max(point.y - grab.y, top)};
  // At most one step per cell: a cascade never runs for ever, even over stacked cells.
  for (std::size_t steps = 0; steps <= others.size(); ++steps) {
    const auto near = std::find_if(others.begin(), others.end(), [&](const IntRect& other) {
      return std::abs(other.left - origin.x) <= kCascadeReach &&
             std::abs(other.top - origin.y) <= kCascadeReach;
    });
    if (near == others.end()) break;
    // The step is taken from the cell that was met, not from the drop point, so repeated drops
    // line up in an even diagonal.
    origin = {near->left + kCellGap, near->top + kCellGap};
  }
  return origin;
}

PixelPoint RescaledCellOrigin(PixelPoint origin, int oldSize, int newSize) {
  // Were the gap 10, going from 90 to 190 would give a factor of 200 / 100 = 2, and an origin at
  // 110 would move to 100 * 2 + 10 = 210.
  const double f = static_cast<double>(newSize + kCellGap) / (oldSize + kCellGap);
  const auto scaled = [&](int v) { return static_cast<int>((v - kCellGap) * f) + kCellGap; };
  return {scaled(origin.x), scaled(origin.y)};
}

PixelPoint SnapCellOrigin(std::span<const PixelPoint> origins, PixelPoint origin, PixelPoint pitch,
                          int canvasWidth, int top) {
  // Guards the divisions by the pitch below.
  if (pitch.x <= 0 || pitch.y <= 0) return origin;
  const int columns = (canvasWidth - kCellGap) / pitch.x;
  if (columns <= 0) return origin;
  // An origin above the canvas starts at row 0.
  const int startRow = std::clamp((origin.y - top) / pitch.y, 0, kLastGridRow);
  std::optional<GridHit> upper;
  for (int row = startRow; row >= 0 && !upper; --row)
    upper = NearestFreeInRow(origins, origin, pitch, columns, top, row);
  std::optional<GridHit> lower;
  for (int row = startRow + 1; row <= kLastGridRow && !lower; ++row) {
    lower = NearestFreeInRow(origins, origin, pitch, columns, top, row);
    if (upper) break;  // below, only the next row competes with a point found above
  }
  if (upper && (!lower || upper->distance <= lower->distance)) return upper->point;
  return lower ? lower->point : origin;
}

}  // namespace vq
