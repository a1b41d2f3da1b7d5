#pragma once
// A planar, plane-major image of the image operations: sample (x, y, plane p) at
// x + (y + p x height) x width. Samples past the buffer's end read as 0.
#include <cstdint>
#include <vector>

#include "filters/numeric_containers.h"

namespace vq {

template <typename T>
class ImageBuffer {
 public:
  using Sample = T;

  ImageBuffer() = default;

  // Holds height x width x planes samples (not cleared); false when memory is exhausted.
  [[nodiscard]] bool Allocate(std::int32_t height, std::int32_t width, std::int32_t planes);
  void Free();

  [[nodiscard]] bool HasData() const { return !samples_.empty(); }
  [[nodiscard]] std::int32_t Width() const { return width_; }
  [[nodiscard]] std::int32_t Height() const { return height_; }
  [[nodiscard]] std::int32_t Planes() const { return planes_; }
  [[nodiscard]] std::int64_t SampleCount() const {
    return static_cast<std::int64_t>(samples_.size());
  }
  [[nodiscard]] T* Data() { return samples_.data(); }
  [[nodiscard]] const T* Data() const { return samples_.data(); }
  [[nodiscard]] std::int64_t IndexOf(std::int32_t x, std::int32_t y, std::int32_t plane) const {
    return x + (y + static_cast<std::int64_t>(plane) * height_) * width_;
  }
  [[nodiscard]] T At(std::int32_t x, std::int32_t y, std::int32_t plane) const;
  T* PlaneRow(std::int32_t y, std::int32_t plane) { return samples_.data() + IndexOf(0, y, plane); }

  // Sum of the plane's samples over the inclusive rectangle.
  [[nodiscard]] double RectSum(std::int32_t firstRow, std::int32_t lastRow,
                               std::int32_t firstColumn, std::int32_t lastColumn,
                               std::int32_t plane) const;
  // The inclusive rectangle of one plane as a matrix (rows x columns).
  [[nodiscard]] NumericMatrix<T> WindowMatrix(std::int32_t firstRow, std::int32_t lastRow,
                                              std::int32_t firstColumn, std::int32_t lastColumn,
                                              std::int32_t plane) const;
  [[nodiscard]] NumericMatrix<T> PlaneMatrix(std::int32_t plane) const {
    return WindowMatrix(0, height_ - 1, 0, width_ - 1, plane);
  }
  // Copies the inclusive rectangle of `other`'s plane `fromPlane` into this buffer's plane
  // `toPlane` at its origin; parts outside this buffer are left out.
  void CopyWindowPlane(const ImageBuffer& other, std::int32_t firstRow, std::int32_t firstColumn,
                       std::int32_t fromPlane, std::int32_t toPlane);

 private:
  std::vector<T> samples_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 1;
  std::int32_t planes_ = 0;
};

using ImageBuffer8 = ImageBuffer<std::uint8_t>;
using ImageBuffer16 = ImageBuffer<std::uint16_t>;

}  // namespace vq
