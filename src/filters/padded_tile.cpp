/*
 * Holds an image tile and its borders in one block and fills, copies, stores and resamples it.
 * Create fixes the geometry that the other methods index by, and the loaders then fill interior
 * and borders together, so filters can read past the edges. Files and memory sources share one
 * layout without borders, planes one after another within a row, which WriteToFile writes and
 * LoadRows reads. Rescale also reads the borders, so they must be filled before it runs.
 */
#include "filters/padded_tile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace vq {

template <typename T>
void PaddedTile<T>::Create(std::int32_t width, std::int32_t height, std::int32_t planes,
                           std::int32_t border, bool allocate) {
  // The old block goes before the new one is made, so the two never occupy memory together. If the
  // allocation throws, the new geometry is recorded but HasData() is false.
  std::vector<T>().swap(block_);
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  planes_ = std::max(planes, 0);
  border_ = std::max(border, 0);
  if (!allocate) return;
  // Width 100, border 4 and 3 planes make a row of 324 samples; height 50 then needs 50 + 8 + 8 =
  // 66 rows, 21384 samples in all.
  const std::size_t rows = static_cast<std::size_t>(height_) + 2 * border_ + kSpareRows;
  block_.assign(rows * static_cast<std::size_t>(RowStride()), T{});
}

template <typename T>
bool PaddedTile<T>::Free() {
  if (block_.empty()) return false;
  std::vector<T>().swap(block_);
  return true;
}

template <typename T>
bool PaddedTile<T>::WriteToFile(FileHandle file) const {
  if (!file || !HasData()) return false;
  std::vector<T> row(static_cast<std::size_t>(width_) * planes_);
  // For 100 columns, 3 planes and 16-bit samples this is 600 bytes, so row 2 goes to offset 1200.
  const std::uint64_t rowBytes = row.size() * sizeof(T);
  for (std::int32_t y = 0; y < height_; ++y) {
    for (std::int32_t p = 0; p < planes_; ++p) {
      std::copy_n(Row(y, p), width_, row.begin() + static_cast<std::ptrdiff_t>(p) * width_);
    }
    if (!WriteFileAt(file, rowBytes * static_cast<std::uint64_t>(y), row.data(), rowBytes)) {
      return false;
    }
  }
  return true;
}

template <typename T>
bool PaddedTile<T>::AverageToGrey() {
  if (planes_ != 3 || !HasData()) return false;
  // Includes the borders, so they match the grey interior without being mirrored again.
  for (std::int32_t k = -border_; k < height_ + border_; ++k) {
    T* p0 = Row(k, 0) - border_;
    T* p1 = Row(k, 1) - border_;
    T* p2 = Row(k, 2) - border_;
    for (std::int32_t x = 0; x < PaddedWidth(); ++x) {
      if constexpr (std::is_floating_point_v<T>) {
        p0[x] = p1[x] = p2[x] = (p0[x] + p1[x] + p2[x]) / 3;
      } else {
        // The sum needs a wider type than the samples, and the division truncates: 10, 20 and 31
        // give 20.
        p0[x] = p1[x] = p2[x] = static_cast<T>((std::int32_t{p0[x]} + p1[x] + p2[x]) / 3);
      }
    }
  }
  return true;
}

template <typename T>
bool PaddedTile<T>::CopyPixels(const PaddedTile& other) {
  // Comparing block sizes also refuses a copy between an allocated tile and one that has geometry
  // only.
  if (other.width_ != width_ || other.height_ != height_ || other.planes_ != planes_ ||
      other.border_ != border_ || other.block_.size() != block_.size()) {
    return false;
  }
  std::copy(other.block_.begin(), other.block_.end(), block_.begin());
  return true;
}

// The top border must be filled first: with carry it reads this tile's previous interior, which
// the next loop overwrites.
template <typename T>
void PaddedTile<T>::FillFromSource(std::int32_t rows, std::int32_t firstRow, std::int32_t offset,
                                   std::int32_t mirror, std::int32_t carry,
                                   const PaddedTile& source) {
  const auto copyRow = [&](std::int32_t k, const PaddedTile& from, std::int32_t fromRow) {
    for (std::int32_t p = 0; p < planes_; ++p) {
      std::copy_n(from.Row(fromRow, p) - border_, PaddedWidth(), Row(k, p) - border_);
    }
  };
  for (std::int32_t k = firstRow - border_; k < firstRow; ++k) {
    if (carry != 0) {
      // With height 100, border 4 and carry 4, rows -4 to -1 take the old rows 96 to 99.
      copyRow(k, *this, k + height_ - carry + border_);
    } else {
      // The mirror does not repeat the row it turns on: with offset 0, row -1 takes source row 1
      // and row -4 takes row 4. With mirror 1 and offset 100, row -1 takes row 99.
      copyRow(k, source, mirror == 1 ? k + offset : offset - k);
    }
  }
  const std::int32_t interiorEnd = std::min(height_, rows);
  for (std::int32_t k = firstRow; k < interiorEnd; ++k) copyRow(k, source, k + offset);
  // The bottom border follows the rows in use, not the tile height: starting at row 0, 60 rows in
  // a tile of height 100 with border 4 put it at rows 60 to 63.
  for (std::int32_t k = firstRow + rows; k < rows + border_; ++k) copyRow(k, source, k + offset);
}

template <typename T>
void PaddedTile<T>::PutRow(std::int32_t k, const T* planarRow) {
  const std::int32_t last = width_ - 1;
  for (std::int32_t p = 0; p < planes_; ++p) {
    const T* from = planarRow + static_cast<std::ptrdiff_t>(p) * width_;
    T* to = Row(k - border_, p);
    std::copy_n(from, width_, to);
    // The edge sample is repeated, and the clamps serve tiles narrower than the border: samples a
    // b with border 3 become b b a, a b, b a a. A width of at least 1 is required, which LoadRows
    // checks.
    for (std::int32_t j = 0; j < border_; ++j) {
      to[-1 - j] = from[std::min(j, last)];
      to[width_ + j] = from[std::max(last - j, 0)];
    }
  }
}

template <typename T>
bool PaddedTile<T>::LoadRows(std::int32_t count, bool continueBelow, std::span<const T> memory,
                             FileHandle file) {
  if (!HasData() || count < 1 || width_ < 1) return false;
  const std::size_t rowSamples = static_cast<std::size_t>(width_) * planes_;
  std::vector<T> buffer(rowSamples);
  // Fetches one source row and places it at padded row k. Memory is used whenever the span is not
  // empty, otherwise the file; a row that runs past the span stops the load, leaving the rows
  // placed so far.
  const auto put = [&](std::int32_t k, std::int32_t sourceRow) {
    const std::size_t start = static_cast<std::size_t>(sourceRow) * rowSamples;
    if (!memory.empty()) {
      if (start + rowSamples > memory.size()) return false;
      PutRow(k, memory.data() + start);
      return true;
    }
    if (!ReadFileAt(file, start * sizeof(T), buffer.data(), rowSamples * sizeof(T))) return false;
    PutRow(k, buffer.data());
    return true;
  };
  const std::int32_t last = count - 1;
  for (std::int32_t i = 0; i < border_; ++i) {
    // Unlike FillFromSource, the first row is repeated: with border 4 and count 4, rows -4 to -1
    // take 3, 2, 1, 0. With count 2 they take 1, 1, 1, 0.
    if (!put(i, std::min(border_ - 1 - i, last))) return false;
  }
  for (std::int32_t j = 0; j < std::min(height_, count); ++j) {
    if (!put(border_ + j, j)) return false;
  }
  for (std::int32_t j = 0; j < border_; ++j) {
    // Placed directly after count rows, so a short load leaves later tile rows untouched. With
    // continueBelow, a memory source must hold border more rows after count.
    if (!put(border_ + count + j, continueBelow ? count + j : std::max(last - j, 0))) return false;
  }
  return true;
}

template <typename T>
bool PaddedTile<T>::LoadFromImageBuffer(const ImageBuffer<T>& image) {
  if (!HasData()) return false;
  std::vector<T> planar(static_cast<std::size_t>(width_) * planes_ * height_);
  for (std::int32_t y = 0; y < height_; ++y) {
    for (std::int32_t p = 0; p < planes_; ++p) {
      for (std::int32_t x = 0; x < width_; ++x) {
        // Rearranges the image into the row layout LoadRows expects: with width 100 and 3 planes,
        // row 2, plane 1, column 5 goes to (2 * 3 + 1) * 100 + 5 = 705.
        planar[(static_cast<std::size_t>(y) * planes_ + p) * width_ + x] = image.At(x, y, p);
      }
    }
  }
  return LoadRows(height_, false, planar, {});
}

template <typename T>
void PaddedTile<T>::Rescale(double rowScale, double columnScale, std::int32_t newHeight,
                            std::int32_t newWidth) {
  // Built separately because output rows need source rows that an overwrite would destroy; at the
  // end this tile takes over its block and geometry.
  PaddedTile resized;
  resized.Create(newWidth, newHeight, planes_, 0);
  const float rowStep = static_cast<float>(rowScale);
  const float columnStep = static_cast<float>(columnScale);
  // Column weights depend on the output column only: made once.
  struct Taps {
    std::int32_t first;
    float w[4];
  };
  std::vector<Taps> columns(static_cast<std::size_t>(newWidth));
  const std::int32_t lowColumn = -border_;
  const std::int32_t highColumn = width_ + border_ - 1;
  for (std::int32_t k = 0; k < newWidth; ++k) {
    // The scale is output size over source size: at scale 2, output column 5 lies at source 2.5
    // and draws on columns 1 to 4 with weights 1/48, 23/48, 23/48 and 1/48. On a whole position
    // the weights are 1/6, 2/3, 1/6 and 0, so even scale 1 smooths.
    const float x = static_cast<float>(k) / columnStep;
    const auto xi = static_cast<std::int32_t>(x);
    const float fx = x - static_cast<float>(xi);
    columns[k] = {xi - 1,
                  {CubicBSplineWeight(fx + 1.0f), CubicBSplineWeight(fx),
                   CubicBSplineWeight(fx - 1.0f), CubicBSplineWeight(fx - 2.0f)}};
  }
  std::vector<float> line(static_cast<std::size_t>(PaddedWidth()));
  for (std::int32_t p = 0; p < planes_; ++p) {
    for (std::int32_t j = 0; j < newHeight; ++j) {
      const float y = static_cast<float>(j) / rowStep;
      const auto yi = static_cast<std::int32_t>(y);
      const float fy = y - static_cast<float>(yi);
      const float wy[4] = {CubicBSplineWeight(fy + 1.0f), CubicBSplineWeight(fy),
                           CubicBSplineWeight(1.0f - fy), CubicBSplineWeight(2.0f - fy)};
      std::fill(line.begin(), line.end(), 0.0f);
      for (std::int32_t r = 0; r < 4; ++r) {
        // Taps beyond the interior read border rows, and past the border its outermost row
        // repeats.
        const std::int32_t row = std::clamp(yi - 1 + r, -border_, height_ + border_ - 1);
        const T* from = Row(row, p) - border_;
        // The vertical pass covers the border columns too, because the horizontal pass below draws
        // on them near the edges.
        for (std::size_t x = 0; x < line.size(); ++x)
          line[x] += wy[r] * static_cast<float>(from[x]);
      }
      T* to = resized.Row(j, p);
      for (std::int32_t k = 0; k < newWidth; ++k) {
        const Taps& taps = columns[k];
        float sum = 0.0f;
        for (std::int32_t s = 0; s < 4; ++s) {
          const std::int32_t column = std::clamp(taps.first + s, lowColumn, highColumn);
          sum += taps.w[s] * line[static_cast<std::size_t>(column + border_)];
        }
        if constexpr (std::is_floating_point_v<T>) {
          to[k] = sum;
        } else {
          // Rounding in the weights can push a sum slightly above the type's maximum, where the
          // cast would be undefined. In-range fractions are truncated.
          to[k] = static_cast<T>(
              std::clamp(sum, 0.0f, static_cast<float>(std::numeric_limits<T>::max())));
        }
      }
    }
  }
  *this = std::move(resized);
}

template class PaddedTile<std::uint8_t>;
template class PaddedTile<std::uint16_t>;
template class PaddedTile<float>;

}  // namespace vq
