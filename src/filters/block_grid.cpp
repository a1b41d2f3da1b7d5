/*
 * Divides an image into overlapping square blocks and judges how much each looks like text:
 * strongly varying neutral pixels raise the score, while coloured, smooth and midtone ones lower
 * it. The steps build on each other. The grid is sized first, then its blocks are classified and
 * scored, then high-scoring neighbours are tallied against a threshold, which the grid stores.
 * Marking the text and screen regions relies on that stored threshold, and the query for a single
 * pixel combines scores, tallies and flags.
 */
#include "filters/block_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vq {

TextSensitivity TextSensitivity::For(float sensitivity, double maxSample, std::int32_t blockSize) {
  // At sensitivity 50, s is 5 and both g and h are 1, which gives a deviation threshold of 40 and,
  // for blocks of 75, a score threshold of 322. h divides by s, so the sensitivity must be above
  // zero.
  const float s = sensitivity / 10.0f;
  const float g = s >= 5.0f ? s / 5.0f : std::sqrt(s) / 2.0f;
  const float h = 1.0f / (s / 5.0f);
  const auto m = static_cast<float>(maxSample);
  TextSensitivity t;
  t.deviationThreshold = static_cast<std::int32_t>(g * 0.16f * 255.0f);
  t.midtoneLow = 0.48f * m;
  t.midtoneHigh = 0.67f * m;
  t.narrowLow = 0.55f * m;
  t.narrowHigh = 0.6f * m;
  const bool low = s < 4.0f;
  t.neutralTextured = (low ? 0.035f : 0.02f) * h * m;
  t.neutralSmooth = 0.02f * h * m;
  if (low) {
    t.colour[0] = 0.045f * h * m;
    t.colour[1] = 0.1f * h * m;
    t.colour[2] = 0.13f * h * m;
  } else {
    t.colour[0] = 0.04f * m;
    t.colour[1] = 0.1f * m;
    t.colour[2] = 0.13f * m;
  }
  t.scoreThreshold = static_cast<std::int32_t>(static_cast<float>(blockSize) * (s / 5.0f) * 4.3f);
  return t;
}

void BlockGrid::Init(std::int32_t imageWidth, std::int32_t imageHeight, std::int32_t blockSize,
                     std::int32_t overlap) {
  imageWidth_ = imageWidth;
  imageHeight_ = imageHeight;
  blockSize_ = blockSize;
  overlap_ = overlap;
  threshold_ = 0;
  const std::int32_t step = std::max(blockSize - overlap, 1);
  // Rounds up so that a partly filled last block gets a cell: 1000 pixels at step 60 make 17
  // columns. An empty image gives no cells.
  columns_ = (std::max(imageWidth, 0) + step - 1) / step;
  rows_ = (std::max(imageHeight, 0) + step - 1) / step;
  cells_.assign(static_cast<std::size_t>(columns_) * rows_, BlockGridCell{});
}

void BlockGrid::CountNeighboursAbove(std::int32_t threshold) {
  threshold_ = threshold;
  for (std::int32_t i = 0; i < rows_; ++i) {
    for (std::int32_t j = 0; j < columns_; ++j) {
      std::int32_t count = 0;
      for (std::int32_t di = -1; di <= 1; ++di) {
        for (std::int32_t dj = -1; dj <= 1; ++dj) {
          const std::int32_t r = i + di;
          const std::int32_t c = j + dj;
          if ((di != 0 || dj != 0) && r >= 0 && r < rows_ && c >= 0 && c < columns_ &&
              Cell(r, c).score > threshold) {
            ++count;
          }
        }
      }
      const std::int32_t rowBorders = (i == 0 ? 1 : 0) + (i == rows_ - 1 ? 1 : 0);
      const std::int32_t columnBorders = (j == 0 ? 1 : 0) + (j == columns_ - 1 ? 1 : 0);
      const std::int32_t borders = rowBorders + columnBorders;
      // The outside of the image counts like high neighbours: one for an edge cell, two for a
      // corner, so a corner with one high neighbour gets 3.
      if (borders >= 1) ++count;
      if (borders >= 2) ++count;
      // Adds to what the cell holds, and ClassifyBlocks keeps that tally; Init clears it.
      Cell(i, j).textNeighbours += count;
    }
  }
}

bool BlockGrid::IsBlockAccepted(std::int32_t y, std::int32_t x, std::int32_t limit) const {
  const std::int32_t step = Step();
  const auto clampRow = [this](std::int32_t r) { return std::clamp(r, 0, rows_ - 1); };
  const auto clampColumn = [this](std::int32_t c) { return std::clamp(c, 0, columns_ - 1); };
  // Where blocks overlap, a pixel lies in two of them. With block 75 and overlap 15, y = 62 gives
  // row 0 for `a` and row 1 for `b`, while y = 80 gives row 1 for both. The clamping needs a grid
  // with at least one cell.
  const BlockGridCell& a =
      Cell(clampRow((y - overlap_) / step), clampColumn((x - overlap_) / step));
  const BlockGridCell& b = Cell(clampRow(y / step), clampColumn(x / step));
  const bool few = a.textNeighbours <= 1 && b.textNeighbours <= 1;
  const bool special = a.isDark == 1 || a.isScreen != 0;
  // A dark or screen flag on `a` decides alone, even over a text flag. Otherwise both tallies must
  // be within `limit`, and either both are at most 1 or `a` is at or below the threshold and not
  // text.
  return special || ((few || (a.score <= threshold_ && a.isText != 1)) &&
                     a.textNeighbours <= limit && b.textNeighbours <= limit);
}

void BlockGrid::ScoreCell(std::int32_t column, std::int32_t row, std::int32_t pixelCount,
                          double maxSample) {
  column = std::clamp(column, 0, columns_ - 1);
  row = std::clamp(row, 0, rows_ - 1);
  BlockGridCell& c = Cell(row, column);
  c.pixelCount = pixelCount;
  auto raw = static_cast<std::int32_t>(
      6.0 * c.greyTextured - 4.0 * c.colourTextured - 12.5 * c.strongColourTextured -
      17.5 * c.vividColourTextured - 0.35 * c.greySmooth - 14.0 * c.colourSmooth -
      17.5 * c.strongColourSmooth - 21.0 * c.vividColourSmooth - 3.5 * c.midtoneWeight);
  // With few coloured smooth pixels, most of the cost of smooth grey is given back: 1000 textured
  // and 2000 smooth grey pixels score 6000 - 700 + 500 = 5800.
  if (c.colourSmooth + c.strongColourSmooth + c.vividColourSmooth < 30) {
    raw += static_cast<std::int32_t>(0.25 * c.greySmooth);
  }
  const std::int32_t area = blockSize_ * blockSize_;
  // A block cut off by the image edge has fewer pixels to score with, so its score is multiplied:
  // 2000 of 5625 pixels give 5625 / 2000 + 1 = 3. The first column keeps factor 1.
  const std::int32_t multiplier =
      pixelCount > 0 && pixelCount < area && column != 0 ? area / pixelCount + 1 : 1;
  c.score = raw * multiplier;
  c.meanLuma = pixelCount > 0
                   ? static_cast<float>(static_cast<double>(c.lumaSum / pixelCount) / maxSample)
                   : 0.0f;
}

void BlockGrid::MarkTextRegions() {
  if (rows_ < 6 || columns_ < 6) return;
  const std::int32_t t = threshold_;
  const auto at = [this](std::int32_t i, std::int32_t j) -> BlockGridCell& {
    return Cell(std::min(i, rows_ - 1), std::min(j, columns_ - 1));
  };
  const auto forNeighbourhood = [&](std::int32_t i, std::int32_t j, auto&& visit) {
    for (std::int32_t r = i; r < i + 5; ++r) {
      for (std::int32_t c = j; c < j + 5; ++c) visit(at(r, c));
    }
  };
  const auto markText = [](BlockGridCell& cell) {
    cell.isText = 1;
    cell.isScreen = 0;
  };
  for (std::int32_t i = 0; i < rows_; ++i) {
    for (std::int32_t j = 0; j < columns_; ++j) {
      std::int32_t n = 0;
      float luma = 0.0f;
      forNeighbourhood(i, j, [&](BlockGridCell& cell) {
        if (cell.score > t) {
          ++n;
          luma += cell.meanLuma;
        }
      });
      BlockGridCell& centre = at(i + 2, j + 2);
      // Thirteen or more high cells of 25 make the window text, except cells at -2000 or lower; 10
      // to 12 leave it undecided.
      if (n > 12.5) {
        forNeighbourhood(i, j, [&](BlockGridCell& cell) {
          if (cell.score > -2000) markText(cell);
        });
      } else if (n < 10) {
        centre.isScreen = 1;
      }
      // The sum holds the high cells alone and is divided by 25: nine of them reach at most 0.36,
      // so the centre is then dark however bright they are.
      if (luma / 25.0f < 0.4f) centre.isDark = 1;
    }
  }
  for (std::int32_t i = 0; i < rows_; ++i) {
    std::int32_t run = 0;
    for (std::int32_t j = 0; j < columns_; ++j) {
      if (Cell(i, j).score > t) {
        ++run;
        continue;
      }
      // A run is judged at the cell that breaks it. Here five or more high cells mark that cell;
      // in the column pass three or more mark the last two cells of the run.
      if (run >= 5) markText(Cell(i, j));
      run = 0;
    }
  }
  for (std::int32_t j = 0; j < columns_; ++j) {
    std::int32_t run = 0;
    for (std::int32_t i = 0; i < rows_; ++i) {
      if (Cell(i, j).score > t) {
        ++run;
        continue;
      }
      if (run >= 3) {
        markText(Cell(i - 1, j));
        markText(Cell(i - 2, j));
      }
      run = 0;
    }
  }
  for (BlockGridCell& cell : cells_) {
    if (cell.score > 3 * t) markText(cell);
  }
  for (std::int32_t i = 0; i < rows_; ++i) {
    for (std::int32_t j = 0; j < columns_; ++j) {
      std::int32_t n = 0;
      forNeighbourhood(i, j, [&](BlockGridCell& cell) {
        if (cell.score > t || cell.isText != 0) ++n;
      });
      // Comes after the text marks because they count here: four cells or fewer turn the whole
      // window into screen. Text flags stay set, but IsBlockAccepted gives screen precedence.
      if (static_cast<float>(n) < 25.0f / 6.0f) {
        forNeighbourhood(i, j, [](BlockGridCell& cell) { cell.isScreen = 1; });
      }
    }
  }
}

template <typename T>
void ClassifyBlocks(const PaddedTile<T>& tile, const PaddedTile<T>& deviation, BlockGrid& grid,
                    const TextSensitivity& limits) {
  const double maxSample = sizeof(T) == 1 ? 255.0 : 65535.0;
  const std::int32_t width = tile.Width();
  const std::int32_t height = tile.Height();
  const bool threePlanes = tile.Planes() >= 3;
  const std::int32_t step = grid.Step();
  const auto inBand = [](double l, double low, double high) { return low < l && l < high; };
  for (std::int32_t row = 0; row < grid.Rows(); ++row) {
    for (std::int32_t column = 0; column < grid.Columns(); ++column) {
      BlockGridCell counts;
      const std::int32_t y0 = row * step;
      const std::int32_t x0 = column * step;
      const std::int32_t yEnd = std::min(y0 + grid.BlockSize(), height);
      const std::int32_t xEnd = std::min(x0 + grid.BlockSize(), width);
      for (std::int32_t y = y0; y < yEnd; ++y) {
        const T* p0 = tile.Row(y, 0);
        const T* p1 = threePlanes ? tile.Row(y, 1) : p0;
        const T* p2 = threePlanes ? tile.Row(y, 2) : p0;
        const T* map = deviation.Row(y, 0);
        for (std::int32_t x = x0; x < xEnd; ++x) {
          const std::int32_t l = threePlanes ? (std::int32_t{p0[x]} + p1[x] + p2[x]) / 3 : p0[x];
          counts.lumaSum += l;
          const bool midtone = inBand(l, limits.midtoneLow, limits.midtoneHigh);
          if (midtone) counts.midtoneWeight += 1;
          const bool textured = map[x] > limits.deviationThreshold;
          if (!threePlanes) {
            if (textured) {
              if (midtone) {
                // With the 1 added above, a textured midtone pixel of a single plane weighs 6 and
                // costs 21 points, while other textured pixels earn 6.
                counts.midtoneWeight += 5;
              } else {
                counts.greyTextured += 1;
              }
            } else if (midtone) {
              counts.colourSmooth += 1;
            }
            continue;
          }
          const std::int32_t d =
              std::max({std::abs(l - p0[x]), std::abs(l - p1[x]), std::abs(l - p2[x])});
          const double neutral = textured ? limits.neutralTextured : limits.neutralSmooth;
          if (d < neutral) {
            if (textured) {
              counts.greyTextured += 1;
              if (midtone) counts.midtoneWeight += 2;
              if (inBand(l, limits.narrowLow, limits.narrowHigh)) counts.midtoneWeight += 7;
            } else {
              counts.greySmooth += 1;
              if (midtone) counts.midtoneWeight += 1;
            }
          } else if (d > limits.colour[0]) {
            // The levels are nested: at sensitivity 50 in 8 bits the limits are 10.2, 25.5 and
            // 33.15, so a textured pixel with d = 30 counts in the first two and costs 4 + 12.5
            // points.
            std::int32_t* level[3] = {&counts.colourTextured, &counts.strongColourTextured,
                                      &counts.vividColourTextured};
            if (!textured) {
              level[0] = &counts.colourSmooth;
              level[1] = &counts.strongColourSmooth;
              level[2] = &counts.vividColourSmooth;
            }
            *level[0] += 1;
            if (d > limits.colour[1]) {
              *level[1] += 1;
              if (d > limits.colour[2]) *level[2] += 1;
            }
          }
        }
      }
      BlockGridCell& cell = grid.Cell(row, column);
      const std::int32_t keepNeighbours = cell.textNeighbours;
      cell = counts;
      cell.textNeighbours = keepNeighbours;
      grid.ScoreCell(column, row, (yEnd - y0) * (xEnd - x0), maxSample);
    }
  }
}

// The template is defined here, so a further sample type needs its own instantiation line.
template void ClassifyBlocks(const PaddedTile8&, const PaddedTile8&, BlockGrid&,
                             const TextSensitivity&);
template void ClassifyBlocks(const PaddedTile16&, const PaddedTile16&, BlockGrid&,
                             const TextSensitivity&);

}  // namespace vq
