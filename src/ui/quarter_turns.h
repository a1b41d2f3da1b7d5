#pragma once
// Quarter turns of 32-bit pixel rows between two bitmaps, over the extent the two have in
// common, so that neither is read or written outside its rows.
#include <cstddef>
#include <cstdint>

namespace vq {

// Rows of 4-byte pixels, top row first; `step` is negative for rows stored bottom-up.
struct Rows32 {
  std::uint8_t* top = nullptr;
  std::ptrdiff_t step = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  [[nodiscard]] std::uint8_t* Pixel(std::int32_t x, std::int32_t y) const {
    return top + step * y + std::ptrdiff_t{4} * x;
  }
};

// Source row y becomes target column width - 1 - y, read top to bottom.
void TurnRowsClockwise(const Rows32& source, const Rows32& target);
// Source row y becomes target column y, written from the bottom row upwards.
void TurnRowsCounterClockwise(const Rows32& source, const Rows32& target);

}  // namespace vq
