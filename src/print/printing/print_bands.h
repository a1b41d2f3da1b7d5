#pragma once
// A printed page goes out in bands of whole rows, so that only one band's pixels are held
// at a time whatever the printer's resolution.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vq {

struct BandRows {
  std::int32_t top = 0;
  std::int32_t rows = 0;
  friend bool operator==(const BandRows&, const BandRows&) = default;
};

// Bytes of one band pixel (32-bit rows, which need no padding).
inline constexpr std::size_t kBandPixelBytes = 4;
// What one band may take: a few megabytes keep an A4 page at 1200 dpi in about twenty bands.
inline constexpr std::size_t kBandBudgetBytes = std::size_t{16} << 20;

// The rows of a page `width` x `height` pixels cut top to bottom into bands of at most
// `budgetBytes` each (at least one row a band); nothing for an empty page.
[[nodiscard]] std::vector<BandRows> CutIntoBands(std::int32_t width, std::int32_t height,
                                                 std::size_t budgetBytes = kBandBudgetBytes);

}  // namespace vq
