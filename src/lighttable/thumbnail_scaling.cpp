/*
 * Resamples a packed pixel buffer to a given size in integer arithmetic, setting each output pixel
 * to the rounded mean, channel by channel, of the source block it falls on.
 */
#include "lighttable/thumbnail_scaling.h"

#include <algorithm>
#include <array>

namespace vq {

ThumbnailPixels ResizeThumbnail(const ThumbnailPixels& source, PixelSize size) {
  ThumbnailPixels out;
  if (source.Empty() || size.width <= 0 || size.height <= 0) return out;
  out.width = size.width;
  out.height = size.height;
  out.pixels.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
  const auto sw = static_cast<std::uint64_t>(source.width);
  const auto sh = static_cast<std::uint64_t>(source.height);
  const auto ow = static_cast<std::uint64_t>(size.width);
  const auto oh = static_cast<std::uint64_t>(size.height);
  // The source columns of each output column, computed once.
  std::vector<std::uint32_t> firstColumn(ow + 1);
  // Neighbouring columns share an edge, so shrinking skips and repeats nothing: 5 columns into 2
  // give edges 0, 2 and 5.
  for (std::uint64_t x = 0; x <= ow; ++x) firstColumn[x] = static_cast<std::uint32_t>(x * sw / ow);
  for (std::uint64_t y = 0; y < oh; ++y) {
    const std::uint64_t top = y * sh / oh;
    // At least one row is taken, or enlarging would divide by zero: from 2 rows to 4, output row 0
    // spans 0 to 0 and is widened to 0 to 1.
    const std::uint64_t bottom = std::max((y + 1) * sh / oh, top + 1);
    for (std::uint64_t x = 0; x < ow; ++x) {
      const std::uint64_t left = firstColumn[x];
      const std::uint64_t right = std::max<std::uint64_t>(firstColumn[x + 1], left + 1);
      std::array<std::uint32_t, 3> sum{};
      for (std::uint64_t sy = top; sy < bottom; ++sy) {
        const std::uint32_t* row = source.pixels.data() + sy * sw;
        for (std::uint64_t sx = left; sx < right; ++sx) {
          sum[0] += row[sx] & 0xff;
          sum[1] += (row[sx] >> 8) & 0xff;
          sum[2] += (row[sx] >> 16) & 0xff;
        }
      }
      const auto n = static_cast<std::uint32_t>((bottom - top) * (right - left));
      // Adding n / 2 rounds to nearest: a sum of 7 over 2 pixels gives 4.
      const auto mean = [&](int c) { return (sum[static_cast<std::size_t>(c)] + n / 2) / n; };
      out.pixels[y * ow + x] = mean(0) | (mean(1) << 8) | (mean(2) << 16);
    }
  }
  return out;
}

}  // namespace vq
