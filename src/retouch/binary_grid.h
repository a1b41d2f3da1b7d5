#pragma once
// The binary grids of the polygon frame finder, one cell per image pixel: the cells that
// differ from the background, cleaned by square dilation and erosion bands, and their
// bounding box. Cells hold 0 or 1; bytes keep the image-sized grids small.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "retouch/polygon.h"
#include "ui/dib_layout.h"

namespace vq {

inline constexpr int kLuminanceLevels = 256;
using LevelHistogram = std::array<std::int32_t, kLuminanceLevels>;

// truncate(0.587 G + 0.114 B + 0.299 R) of a pixel whose bytes are blue, green, red.
[[nodiscard]] std::int32_t PixelLuminance(const std::uint8_t* bgr);
// The level j + 2 of the first window of 5 bins j..j + 4 with the largest sum; 0 when all
// bins are empty.
[[nodiscard]] std::int32_t DominantLevel(const LevelHistogram& histogram);

class BinaryGrid {
 public:
  BinaryGrid() = default;
  BinaryGrid(std::int32_t width, std::int32_t height, std::uint8_t fill = 0) {
    Resize(width, height, fill);
  }
  void Resize(std::int32_t width, std::int32_t height, std::uint8_t fill);
  void Release();
  [[nodiscard]] IntPoint Size() const { return {width_, height_}; }
  [[nodiscard]] std::int32_t Width() const { return width_; }
  [[nodiscard]] std::int32_t Height() const { return height_; }
  // The cell with the indexes held inside the grid (negative ones count as too large); 0 in
  // a grid without cells.
  [[nodiscard]] std::uint8_t At(std::int32_t x, std::int32_t y) const {
    return cells_.empty() ? 0 : cells_[Index(x, y)];
  }
  // Held inside like At; a grid without cells first grows to reach (x, y).
  void Set(std::int32_t x, std::int32_t y, std::uint8_t v) {
    if (cells_.empty()) Resize(std::max(x, 0) + 1, std::max(y, 0) + 1, 0);
    cells_[Index(x, y)] = v;
  }
  [[nodiscard]] const std::uint8_t* Row(std::int32_t y) const {
    return cells_.data() + std::size_t(y) * width_;
  }
  [[nodiscard]] std::uint8_t* Row(std::int32_t y) {
    return cells_.data() + std::size_t(y) * width_;
  }
  [[nodiscard]] bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
  }
  friend bool operator==(const BinaryGrid&, const BinaryGrid&) = default;

 private:
  [[nodiscard]] std::size_t Index(std::int32_t x, std::int32_t y) const;

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<std::uint8_t> cells_;
};

// Grid cells whose windowed, stretched luminance differs from the background level by more
// than `threshold`. `border` (0 or 1) is the window's radius and the margin held as
// background; `kind` 1 clips very bright cells to the background, 2 very dark ones, 3 both
// relative to the image's own extremes. The image has 32-bit pixels, blue first.
[[nodiscard]] BinaryGrid BinariseImage(const DibView& image, std::int32_t border, std::int32_t step,
                                       std::int32_t kind, std::int32_t threshold);
// Square dilation of radius r; the outer margin of width r stays 0.
[[nodiscard]] BinaryGrid DilateGrid(const BinaryGrid& grid, std::int32_t r);
// The cells that survive an erosion of radius s but not one of radius e (s < e): a band
// along the inside of every blob's outline.
[[nodiscard]] BinaryGrid BoundaryBand(const BinaryGrid& grid, std::int32_t s, std::int32_t e);
// The clockwise box of the set cells; without any, the starting extremes (width, height)
// and (0, 0).
[[nodiscard]] Polygon GridBoundingQuad(const BinaryGrid& grid);

}  // namespace vq
