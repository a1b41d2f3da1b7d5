/*
 * Stores planar samples in one vector and reads them through a single checked index. Allocate sets
 * the dimensions that IndexOf, At and PlaneRow calculate with, so it comes before any access. The
 * rectangle methods all read through At and so share its handling of positions outside the buffer.
 */
#include "filters/image_buffer.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace vq {

template <typename T>
bool ImageBuffer<T>::Allocate(std::int32_t height, std::int32_t width, std::int32_t planes) {
  // The old block goes before the new one is requested, and resize starts from an empty vector, so
  // the samples come out as 0.
  Free();
  if (height < 0 || width < 0 || planes < 0) return false;
  height_ = height;
  width_ = width;
  planes_ = planes;
  try {
    samples_.resize(static_cast<std::size_t>(height) * static_cast<std::size_t>(width) *
                    static_cast<std::size_t>(planes));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

template <typename T>
void ImageBuffer<T>::Free() {
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<T>().swap(samples_);
  width_ = 0;
  planes_ = 0;
  height_ = 1;
}

template <typename T>
T ImageBuffer<T>::At(std::int32_t x, std::int32_t y, std::int32_t plane) const {
  // Only the finished index is checked, not each coordinate: with width 4, x = 4 on row 0 reads
  // the first sample of row 1.
  const std::int64_t index = IndexOf(x, y, plane);
  return index >= 0 && index < SampleCount() ? samples_[static_cast<std::size_t>(index)] : T{};
}

template <typename T>
double ImageBuffer<T>::RectSum(std::int32_t firstRow, std::int32_t lastRow,
                               std::int32_t firstColumn, std::int32_t lastColumn,
                               std::int32_t plane) const {
  std::uint64_t sum = 0;
  for (std::int32_t y = firstRow; y <= lastRow; ++y) {
    for (std::int32_t x = firstColumn; x <= lastColumn; ++x) sum += At(x, y, plane);
  }
  return static_cast<double>(sum);
}

template <typename T>
NumericMatrix<T> ImageBuffer<T>::WindowMatrix(std::int32_t firstRow, std::int32_t lastRow,
                                              std::int32_t firstColumn, std::int32_t lastColumn,
                                              std::int32_t plane) const {
  NumericMatrix<T> matrix;
  // Both ends count, so rows 2 to 4 give 3 matrix rows.
  matrix.Allocate(lastRow - firstRow + 1, lastColumn - firstColumn + 1);
  for (std::int32_t i = 0; i < matrix.Rows(); ++i) {
    for (std::int32_t j = 0; j < matrix.Columns(); ++j) {
      matrix.At(i, j) = At(firstColumn + j, firstRow + i, plane);
    }
  }
  return matrix;
}

template <typename T>
void ImageBuffer<T>::CopyWindowPlane(const ImageBuffer& other, std::int32_t firstRow,
                                     std::int32_t firstColumn, std::int32_t fromPlane,
                                     std::int32_t toPlane) {
  // The area copied is this buffer's own width and height, starting at firstRow and firstColumn of
  // the other.
  if (toPlane < 0 || toPlane >= planes_) return;
  for (std::int32_t y = 0; y < height_; ++y) {
    T* row = PlaneRow(y, toPlane);
    for (std::int32_t x = 0; x < width_; ++x)
      row[x] = other.At(firstColumn + x, firstRow + y, fromPlane);
  }
}

// The method bodies are visible only here, so another sample type needs its own line to link.
template class ImageBuffer<std::uint8_t>;
template class ImageBuffer<std::uint16_t>;
template class ImageBuffer<float>;

}  // namespace vq
