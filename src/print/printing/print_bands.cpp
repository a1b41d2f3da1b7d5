/*
 * Splits a page's rows into consecutive bands that fit a byte budget.
 */
#include "print/printing/print_bands.h"

#include <algorithm>

namespace vq {

std::vector<BandRows> CutIntoBands(std::int32_t width, std::int32_t height,
                                   std::size_t budgetBytes) {
  std::vector<BandRows> bands;
  if (width <= 0 || height <= 0) return bands;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * kBandPixelBytes;
  // A width of 1000 with a budget of 10000 bytes gives 2 rows a band, so 5 rows make bands of 2, 2
  // and 1.
  const std::int32_t rows = static_cast<std::int32_t>(
      std::clamp<std::size_t>(budgetBytes / rowBytes, 1, static_cast<std::size_t>(height)));
  for (std::int32_t top = 0; top < height; top += rows) {
    bands.push_back({top, std::min(rows, height - top)});
  }
  return bands;
}

}  // namespace vq
