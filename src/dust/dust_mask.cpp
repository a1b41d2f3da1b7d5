/*
 * Answers whether image pixels belong to a set's mask, one at a time or a row at a time. The
 * factory used fixes the kind, and the queries branch on it: no mask accepts everything, a bitmap
 * looks up a byte, a region tests its bounding box before its rectangles. Clearing a defect map
 * asks for whole rows, so a region costs one pass over its rectangles per row instead of one per
 * pixel.
 */
#include "dust/dust_mask.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace vq {

DustMask DustMask::FromRegion(std::vector<MaskRect> rects) {
  DustMask mask;
  mask.kind_ = Kind::Region;
  // Empty and inverted rectangles go first, since they would otherwise stretch the bounds without
  // holding a pixel.
  std::erase_if(rects, [](const MaskRect& r) { return r.bottom <= r.top || r.right <= r.left; });
  MaskRect bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (const MaskRect& r : rects) {
    bounds.top = std::min(bounds.top, r.top);
    bounds.left = std::min(bounds.left, r.left);
    bounds.bottom = std::max(bounds.bottom, r.bottom);
    bounds.right = std::max(bounds.right, r.right);
  }
  // With no rectangle left the bounds become all zero instead of the inverted start values, and
  // the half-open tests then reject every pixel. The bounds are settled before the vector is moved
  // away.
  mask.bounds_ = rects.empty() ? MaskRect{} : bounds;
  mask.rects_ = std::move(rects);
  return mask;
}

DustMask DustMask::FromBitmap(std::vector<std::uint8_t> bits, int rows, int stride, int originRow,
                              int originColumn) {
  DustMask mask;
  mask.kind_ = Kind::Bitmap;
  // The factors are widened before multiplying so the product cannot overflow an int. A buffer too
  // short for its stated size becomes a 0 by 0 bitmap, which still counts as a mask and has every
  // pixel outside.
  const bool fits =
      rows > 0 && stride > 0 &&
      bits.size() >= static_cast<std::size_t>(rows) * static_cast<std::size_t>(stride);
  mask.bits_ = std::move(bits);
  mask.bitRows_ = fits ? rows : 0;
  mask.stride_ = fits ? stride : 0;
  mask.originRow_ = originRow;
  mask.originColumn_ = originColumn;
  return mask;
}

std::optional<MaskRect> DustMask::Bounds() const {
  switch (kind_) {
    case Kind::None:
      return std::nullopt;
    case Kind::Bitmap:
      return MaskRect{originRow_, originColumn_, originRow_ + bitRows_, originColumn_ + stride_};
    case Kind::Region:
      return bounds_;
  }
  return std::nullopt;
}

bool DustMask::PtInMask(int row, int column) const {
  switch (kind_) {
    case Kind::None:
      return true;
    case Kind::Bitmap: {
      // The subtraction is done in 64 bits because a far-off pixel and an origin of opposite sign
      // could overflow an int.
      const long long r = static_cast<long long>(row) - originRow_;
      const long long c = static_cast<long long>(column) - originColumn_;
      if (r < 0 || c < 0 || r >= bitRows_ || c >= stride_) return false;
      return bits_[static_cast<std::size_t>(r * stride_ + c)] != 0;
    }
    case Kind::Region:
      if (row < bounds_.top || row >= bounds_.bottom || column < bounds_.left ||
          column >= bounds_.right) {
        return false;
      }
      return std::any_of(rects_.begin(), rects_.end(), [&](const MaskRect& r) {
        return row >= r.top && row < r.bottom && column >= r.left && column < r.right;
      });
  }
  return false;
}

void DustMask::FillRow(int row, int column, int count, std::uint8_t* inside) const {
  if (count <= 0) return;
  // Without a region each pixel is a constant-time lookup, so there is nothing to gain from
  // working in runs.
  if (kind_ != Kind::Region) {
    for (int i = 0; i < count; ++i) inside[i] = PtInMask(row, column + i) ? 1 : 0;
    return;
  }
  std::memset(inside, 0, static_cast<std::size_t>(count));
  if (row < bounds_.top || row >= bounds_.bottom) return;
  const long long end = static_cast<long long>(column) + count;
  for (const MaskRect& r : rects_) {
    if (row < r.top || row >= r.bottom) continue;
    // Cuts the rectangle to the requested span: for column 10 and count 5, a rectangle over
    // columns 12 to 20 sets entries 2 to 4. Overlapping rectangles write the same 1 again, which
    // gives their union.
    const long long from = std::max<long long>(r.left, column);
    const long long to = std::min<long long>(r.right, end);
    if (from < to) {
      std::memset(inside + (from - column), 1, static_cast<std::size_t>(to - from));
    }
  }
}

bool ClearMapOutsideMask(const DustMask& mask, bool skip, int firstRow, int rowOffset,
                         int columnOffset, int endRow, int firstColumn, int endColumn,
                         std::ptrdiff_t mapStride, std::uint8_t* map) {
  // The column test must come before the buffer is sized, as a negative width would turn into a
  // huge unsigned one.
  if (skip || !mask.HasMask() || map == nullptr || endColumn <= firstColumn) return true;
  std::vector<std::uint8_t> inside(static_cast<std::size_t>(endColumn - firstColumn));
  for (int row = firstRow; row < endRow; ++row) {
    // The offsets apply to the mask query alone; the map itself is addressed by its own rows and
    // columns.
    mask.FillRow(row + rowOffset, firstColumn + columnOffset, endColumn - firstColumn,
                 inside.data());
    std::uint8_t* line = map + row * mapStride + firstColumn;
    for (std::size_t i = 0; i < inside.size(); ++i) {
      // Labels inside the mask keep their values, so this can run on a map that is already
      // classified.
      if (inside[i] == 0) line[i] = 0;
    }
  }
  return true;
}

}  // namespace vq
