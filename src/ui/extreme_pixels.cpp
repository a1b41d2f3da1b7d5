/*
 * Finds the smallest or largest byte sum among the visited pixels and paints the pixels that have
 * a given sum. Both walks take the pixel size as a compile-time constant from WithPixelBytes and
 * go run by run through ForEachRun.
 */
#include "ui/extreme_pixels.h"

#include <algorithm>

namespace vq {
namespace {

constexpr std::uint8_t kMarkWhite = 255;
constexpr std::uint8_t kMarkBlack = 0;

int SumOf(const std::uint8_t* p) { return p[0] + p[1] + p[2]; }

}  // namespace

std::optional<int> FindExtremePixelSum(const DibView& view, DibRect rect, const RowSpans* spans,
                                       bool brightest) {
  // The start is the far end of the range, so a first pixel of 10, 20, 30 gives 60 in either
  // direction.
  int extreme = brightest ? kBrightestStartSum : kDarkestStartSum;
  const bool known = WithPixelBytes(view, [&](auto bytes) {
    constexpr int kBytes = decltype(bytes)::value;
    ForEachRun<kBytes>(view, rect, spans,
                       [&](std::uint8_t* pixel, std::int32_t count, std::int32_t, std::int32_t) {
                         for (std::int32_t i = 0; i < count; ++i, pixel += kBytes) {
                           const int sum = SumOf(pixel);
                           extreme = brightest ? std::max(extreme, sum) : std::min(extreme, sum);
                         }
                       });
  });
  if (!known) return std::nullopt;
  return extreme;
}

std::optional<DibPoint> MarkPixelsWithSum(const DibView& view, DibRect rect, const RowSpans* spans,
                                          int sum) {
  std::optional<DibPoint> last;
  // A sum of 381 is marked 255 and one of 382 is marked 0, so the mark contrasts with the pixel.
  const std::uint8_t mark = sum < kMarkWhiteBelowSum ? kMarkWhite : kMarkBlack;
  WithPixelBytes(view, [&](auto bytes) {
    constexpr int kBytes = decltype(bytes)::value;
    ForEachRun<kBytes>(
        view, rect, spans,
        [&](std::uint8_t* pixel, std::int32_t count, std::int32_t x, std::int32_t y) {
          for (std::int32_t i = 0; i < count; ++i, pixel += kBytes) {
            if (SumOf(pixel) != sum) continue;
            // A fourth byte, in 32-bit pixels, stays as it was.
            pixel[0] = pixel[1] = pixel[2] = mark;
            last = DibPoint{x + i, y};
          }
        });
  });
  return last;
}

}  // namespace vq
