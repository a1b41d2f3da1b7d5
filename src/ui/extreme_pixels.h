#pragma once
// The darkest or brightest pixel of a part of a 24- or 32-bit bitmap, measured as the sum of
// its three colour bytes, and the marking of every pixel that has a given sum.
#include <cstdint>
#include <optional>

#include "ui/dib_layout.h"

namespace vq {

inline constexpr int kDarkestStartSum = 765;  // three bytes of 255
inline constexpr int kBrightestStartSum = 0;
// Pixels of a sum below this are marked white, others black.
inline constexpr int kMarkWhiteBelowSum = 382;

struct DibPoint {
  std::int32_t x;
  std::int32_t y;
  friend bool operator==(const DibPoint&, const DibPoint&) = default;
};

// The smallest (or, with `brightest`, the largest) sum of the pixels of the rectangle that
// the spans cover, rows from top to bottom; the start value when no pixel is visited. Nothing
// for other depths.
[[nodiscard]] std::optional<int> FindExtremePixelSum(const DibView& view, DibRect rect,
                                                     const RowSpans* spans, bool brightest);
// Paints every visited pixel whose sum is `sum`; the last of them in visiting order, or
// nothing when there was none.
[[nodiscard]] std::optional<DibPoint> MarkPixelsWithSum(const DibView& view, DibRect rect,
                                                        const RowSpans* spans, int sum);

}  // namespace vq
