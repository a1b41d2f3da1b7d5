/*
 * Prepares what the blend templates read: the weight of each mask value, a mask's weights with the
 * used run of each row, and the cells of a dab left after clipping. CloneMaskWeights fills its
 * weights from the table that the plain blend also uses, so both ways of blending mix with equal
 * numbers.
 */
#include "retouch/clone_blend.h"

namespace vq {

const std::array<std::int32_t, 256>& CloneWeights() {
  static const std::array<std::int32_t, 256> weights = [] {
    std::array<std::int32_t, 256> t{};
    // Adding 127 rounds to the nearest weight. A mask value of 1 gives 16511 / 255 = 64, so no
    // cell that is set loses its weight.
    for (std::int32_t k = 0; k < 256; ++k) t[k] = (127 + k * kCloneWeightOne) / 255;
    return t;
  }();
  return weights;
}

void CloneMaskWeights::Build(std::span<const std::uint8_t> cells, std::int32_t rows,
                             std::int32_t columns) {
  const std::array<std::int32_t, 256>& table = CloneWeights();
  columns_ = columns;
  weights_.resize(cells.size());
  runs_.assign(2 * static_cast<std::size_t>(std::max(0, rows)), 0);
  for (std::int32_t r = 0; r < rows; ++r) {
    const std::size_t at = static_cast<std::size_t>(r) * columns;
    std::int32_t first = columns, end = 0;
    for (std::int32_t c = 0; c < columns; ++c) {
      weights_[at + c] = table[cells[at + c]];
      if (cells[at + c] != 0) {
        first = std::min(first, c);
        end = c + 1;
      }
    }
    // A row of 0, 9, 0, 7, 0 stores 1 and 4; an empty row stores `columns` and 0, a run the blend
    // skips.
    runs_[2 * r] = first;
    runs_[2 * r + 1] = end;
  }
}

CloneCells ClippedCloneCells(const CloneBounds& bounds, const CloneDabPlace& place,
                             std::int32_t rows, std::int32_t columns) {
  return ClippedCloneCells(bounds, bounds, place, rows, columns);
}

CloneCells ClippedCloneCells(const CloneBounds& sourceBounds, const CloneBounds& destBounds,
                             const CloneDabPlace& place, std::int32_t rows, std::int32_t columns) {
  const auto before = [](std::int64_t edge, std::int64_t at) {
    return std::max<std::int64_t>(0, edge - at);
  };
  const auto after = [](std::int64_t edge, std::int64_t end) {
    return std::max<std::int64_t>(0, end - edge);
  };
  const CloneBounds& s = sourceBounds;
  const CloneBounds& d = destBounds;
  // The sums are 64-bit so that a corner near the integer limits cannot overflow. With 10 columns,
  // a source 2 cells and a destination 3 cells past their left bounds leave columns 5 to 9.
  const std::int64_t left = before(s.left, place.sourceX) + before(d.left, place.destX);
  const std::int64_t top = before(s.top, place.sourceY) + before(d.top, place.destY);
  const std::int64_t right = after(s.right, std::int64_t{place.sourceX} + columns) +
                             after(d.right, std::int64_t{place.destX} + columns);
  const std::int64_t bottom = after(s.bottom, std::int64_t{place.sourceY} + rows) +
                              after(d.bottom, std::int64_t{place.destY} + rows);
  CloneCells cells;
  cells.firstColumn = static_cast<std::int32_t>(std::min<std::int64_t>(left, columns));
  cells.endColumn = static_cast<std::int32_t>(std::max<std::int64_t>(0, columns - right));
  cells.firstRow = static_cast<std::int32_t>(std::min<std::int64_t>(top, rows));
  cells.endRow = static_cast<std::int32_t>(std::max<std::int64_t>(0, rows - bottom));
  return cells;
}

}  // namespace vq
