#pragma once
// The grid of overlapping blocks over an image on which the adaptive descreener decides
// where text or fine detail lies: each block's pixels are counted by luminance, colour and
// local deviation into a text score, and passes over the grid's neighbourhoods set the
// flags that choose each pixel's smoothing.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "filters/padded_tile.h"

namespace vq {

struct BlockGridCell {
  std::int32_t score = 0;
  std::int32_t pixelCount = 0;
  std::int32_t textNeighbours = 0;
  std::uint8_t isText = 0;
  std::uint8_t isScreen = 0;
  std::int32_t midtoneWeight = 0;
  std::int32_t greyTextured = 0;
  std::int32_t colourTextured = 0;
  std::int32_t strongColourTextured = 0;
  std::int32_t vividColourTextured = 0;
  std::int32_t greySmooth = 0;
  std::int32_t colourSmooth = 0;
  std::int32_t strongColourSmooth = 0;
  std::int32_t vividColourSmooth = 0;
  std::int32_t lumaSum = 0;
  float meanLuma = 0.0f;
  std::uint8_t isDark = 0;
};

// The limits derived from the frame's sensitivity (1..100) for samples of maximum M.
struct TextSensitivity {
  std::int32_t deviationThreshold = 0;  // Td, on the 8-bit scale at both depths
  double midtoneLow = 0, midtoneHigh = 0;
  double narrowLow = 0, narrowHigh = 0;
  double neutralTextured = 0;  // N1
  double neutralSmooth = 0;    // N2
  double colour[3] = {0, 0, 0};
  std::int32_t scoreThreshold = 0;  // T

  [[nodiscard]] static TextSensitivity For(float sensitivity, double maxSample,
                                           std::int32_t blockSize = 75);
};

class BlockGrid {
 public:
  // Blocks of `blockSize` every blockSize - overlap pixels, all cells zero.
  void Init(std::int32_t imageWidth, std::int32_t imageHeight, std::int32_t blockSize,
            std::int32_t overlap);
  void Free() { std::vector<BlockGridCell>().swap(cells_); }

  [[nodiscard]] std::int32_t Columns() const { return columns_; }
  [[nodiscard]] std::int32_t Rows() const { return rows_; }
  [[nodiscard]] std::int32_t Step() const { return std::max(blockSize_ - overlap_, 1); }
  [[nodiscard]] std::int32_t BlockSize() const { return blockSize_; }
  [[nodiscard]] std::int32_t Threshold() const { return threshold_; }
  BlockGridCell& Cell(std::int32_t row, std::int32_t column) {
    return cells_[static_cast<std::size_t>(row) * columns_ + column];
  }
  [[nodiscard]] const BlockGridCell& Cell(std::int32_t row, std::int32_t column) const {
    return cells_[static_cast<std::size_t>(row) * columns_ + column];
  }

  // Stores the threshold; adds to each cell's neighbour count its up to eight neighbours
  // scoring above it, 1 for lying on the border and 1 more for touching two borders.
  void CountNeighboursAbove(std::int32_t threshold);
  // Whether the pixel at (y, x) is smoothed as a screen.
  [[nodiscard]] bool IsBlockAccepted(std::int32_t y, std::int32_t x, std::int32_t limit) const;
  // Records the pixel count and computes the cell's score and mean luminance; positions
  // past the grid are clamped to the last column or row.
  void ScoreCell(std::int32_t column, std::int32_t row, std::int32_t pixelCount, double maxSample);
  // The neighbourhood passes that set isText, isScreen and isDark; nothing on a grid of
  // fewer than 6 rows or columns.
  void MarkTextRegions();

 private:
  std::vector<BlockGridCell> cells_;
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  std::int32_t imageWidth_ = 0;
  std::int32_t imageHeight_ = 0;
  std::int32_t blockSize_ = 0;
  std::int32_t overlap_ = 0;
  std::int32_t threshold_ = 0;
};

// Counts every block's pixels of the tile (one or three planes) with the deviation map
// (one plane, same size) and scores the block.
template <typename T>
void ClassifyBlocks(const PaddedTile<T>& tile, const PaddedTile<T>& deviation, BlockGrid& grid,
                    const TextSensitivity& limits);

}  // namespace vq
