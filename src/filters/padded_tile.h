#pragma once
// An image tile with border rows and columns in the same block as its interior, so that the
// filters read neighbours without bounds tests. Each padded row holds the planes one after
// another, each plane row padded by the border on both sides; rows -border..height+border-1
// exist, and 8 spare rows follow the last one for passes that write a few samples past it.
#include <cstdint>
#include <span>
#include <vector>

#include "core/file_handle.h"
#include "filters/image_buffer.h"

namespace vq {

template <typename T>
class PaddedTile {
 public:
  using Sample = T;
  static constexpr std::int32_t kSpareRows = 8;

  PaddedTile() = default;

  // Records the geometry; with `allocate` also makes the zeroed block (std::bad_alloc when
  // memory is exhausted).
  void Create(std::int32_t width, std::int32_t height, std::int32_t planes, std::int32_t border,
              bool allocate = true);
  // False when the tile holds no block.
  bool Free();

  [[nodiscard]] bool HasData() const { return !block_.empty(); }
  [[nodiscard]] std::int32_t Width() const { return width_; }
  [[nodiscard]] std::int32_t Height() const { return height_; }
  [[nodiscard]] std::int32_t Planes() const { return planes_; }
  [[nodiscard]] std::int32_t Border() const { return border_; }
  [[nodiscard]] std::int32_t PaddedWidth() const { return width_ + 2 * border_; }
  [[nodiscard]] std::int64_t RowStride() const {
    return static_cast<std::int64_t>(planes_) * PaddedWidth();
  }
  // Interior column 0 of row k (k = -border..height+border-1) and plane p.
  [[nodiscard]] T* Row(std::int32_t k, std::int32_t plane) {
    return block_.data() + (k + border_) * RowStride() + plane * PaddedWidth() + border_;
  }
  [[nodiscard]] const T* Row(std::int32_t k, std::int32_t plane) const {
    return block_.data() + (k + border_) * RowStride() + plane * PaddedWidth() + border_;
  }
  [[nodiscard]] T SampleAt(std::int32_t row, std::int32_t column, std::int32_t plane) const {
    return Row(row, plane)[column];
  }
  T& SampleRef(std::int32_t row, std::int32_t column, std::int32_t plane) {
    return Row(row, plane)[column];
  }

  // Writes the interior from the file's start, row by row in planar-row layout (each row's
  // planes one after another); false for a null file or a failed write.
  [[nodiscard]] bool WriteToFile(FileHandle file) const;
  // Three-plane tiles: every padded pixel becomes the integer mean of its three samples.
  bool AverageToGrey();
  // Copies the whole padded block of a tile of the same geometry.
  bool CopyPixels(const PaddedTile& other);
  // Copies rows column-aligned from a taller tile of the same width and at least this
  // tile's border: the top border from `source` at `offset` (mirrored about it unless
  // `mirror` is 1), or with `carry` rows from this tile's own last interior rows; the
  // interior and the bottom border from `source` at `offset`.
  void FillFromSource(std::int32_t rows, std::int32_t firstRow, std::int32_t offset,
                      std::int32_t mirror, std::int32_t carry, const PaddedTile& source);

  // Fills the tile from the first `count` rows of a planar-row source (memory, else the
  // file): borders mirrored about the first and last rows (or, with `continueBelow`, the
  // rows after `count` from the source), each row's left and right borders mirrored. Mirror
  // indices are clamped to the rows and columns that exist. False when nothing could be
  // read.
  [[nodiscard]] bool LoadRows(std::int32_t count, bool continueBelow, std::span<const T> memory,
                              FileHandle file);
  [[nodiscard]] bool LoadFromFile(std::int32_t rows, FileHandle file) {
    return LoadRows(rows, false, {}, file);
  }
  // Loads the whole tile from a plane-major buffer of the tile's size, borders mirrored.
  bool LoadFromImageBuffer(const ImageBuffer<T>& image);
  // Puts one row (all planes, `width` samples each) into padded row `k` (counted from the
  // first border row) with mirrored left and right borders.
  void PutRow(std::int32_t k, const T* planarRow);

  // Resamples in place by cubic B-spline to newWidth x newHeight; the tile then has no
  // border and can only be written out or freed.
  void Rescale(double rowScale, double columnScale, std::int32_t newHeight, std::int32_t newWidth);

 private:
  std::vector<T> block_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t planes_ = 0;
  std::int32_t border_ = 0;
};

using PaddedTile8 = PaddedTile<std::uint8_t>;
using PaddedTile16 = PaddedTile<std::uint16_t>;
using PaddedTileFloat = PaddedTile<float>;

}  // namespace vq
