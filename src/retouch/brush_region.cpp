/*
 * Paints into a byte mask and keeps a region in step with it. Stamp and StampLine first set mask
 * bytes through StampDisc, then give TakeBox the box around them; the order matters, because
 * TakeBox reads the mask to find what to unite.
 */
#include "retouch/brush_region.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vq {
namespace {

constexpr std::int32_t kDisc = 8;  // the stamp's side
constexpr std::int32_t kHalf = kDisc / 2;

// The stamp: the pixels no further than half its side from its centre.
struct Disc {
  bool set[kDisc][kDisc] = {};
  Disc() {
    // The centre is index 4, so offsets run from -4 to 3: row 0 has only column 4 set.
    for (int i = 0; i < kDisc; ++i)
      for (int j = 0; j < kDisc; ++j) set[i][j] = std::hypot(j - kHalf, i - kHalf) <= kHalf;
  }
};

const Disc& TheDisc() {
  static const Disc disc;
  return disc;
}

}  // namespace

BrushRegion::BrushRegion(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bytes_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

void BrushRegion::StampDisc(std::int32_t x, std::int32_t y) {
  const Disc& disc = TheDisc();
  for (int i = 0; i < kDisc; ++i) {
    const std::int32_t row = y - kHalf + i;
    if (row < 0 || row >= height_) continue;
    for (int j = 0; j < kDisc; ++j) {
      const std::int32_t column = x - kHalf + j;
      if (!disc.set[i][j] || column < 0 || column >= width_) continue;
      bytes_[static_cast<std::size_t>(row) * width_ + column] = 0xFF;
    }
  }
}

void BrushRegion::TakeBox(IntRect box) {
  box.left = std::max(box.left, 0);
  box.top = std::max(box.top, 0);
  box.right = std::min(box.right, width_);
  box.bottom = std::min(box.bottom, height_);
  if (box.IsEmpty()) return;
  const std::size_t first = static_cast<std::size_t>(box.top) * width_ + box.left;
  Region piece =
      Region::FromByteMask(std::span(bytes_).subspan(first), box.Width(), box.Height(), width_);
  // The piece was read with the box's corner as its origin.
  piece.Offset(box.left, box.top);
  // The box holds earlier paint as well: uniting it again changes nothing.
  painted_ = painted_.United(piece);
}

void BrushRegion::Stamp(std::int32_t x, std::int32_t y) {
  StampDisc(x, y);
  TakeBox({x - kHalf, y - kHalf, x + kHalf, y + kHalf});
}

void BrushRegion::StampLine(IntPoint from, IntPoint to) {
  const std::int32_t dx = to.x - from.x, dy = to.y - from.y;
  const std::int32_t steps = std::max(std::abs(dx), std::abs(dy));
  // A move of no length paints nothing; the starting pixel needs Stamp.
  if (steps == 0) return;
  // Multiplying before dividing avoids drift and ends exactly on `to`: from (0, 0) to (6, 3), k =
  // 1 stamps (1, 0) and k = 2 stamps (2, 1).
  for (std::int32_t k = 1; k <= steps; ++k)
    StampDisc(from.x + dx * k / steps, from.y + dy * k / steps);
  TakeBox({std::min(from.x, to.x) - kHalf, std::min(from.y, to.y) - kHalf,
           std::max(from.x, to.x) + kHalf, std::max(from.y, to.y) + kHalf});
}

}  // namespace vq
