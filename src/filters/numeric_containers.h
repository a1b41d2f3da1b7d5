#pragma once
// Vectors and matrices of the image operations. Each owns its elements; allocation failures
// raise std::bad_alloc, which the operations that use them catch and log. Half sizes are the
// integer halves used as centre and radii when one matrix is placed into another.
#include <cstdint>
#include <vector>

namespace vq {

template <typename T>
class NumericVector {
 public:
  NumericVector() = default;
  explicit NumericVector(std::int32_t n) { Resize(n); }

  // Drops the elements, then holds n zeroed ones.
  void Resize(std::int32_t n) { values_.assign(n > 0 ? static_cast<std::size_t>(n) : 0, T{}); }
  void Free() { std::vector<T>().swap(values_); }

  [[nodiscard]] std::int32_t Count() const { return static_cast<std::int32_t>(values_.size()); }
  [[nodiscard]] T* Data() { return values_.data(); }
  [[nodiscard]] const T* Data() const { return values_.data(); }
  T& operator[](std::int32_t i) { return values_[static_cast<std::size_t>(i)]; }
  const T& operator[](std::int32_t i) const { return values_[static_cast<std::size_t>(i)]; }

  // Sum in index order; 0 when empty.
  [[nodiscard]] double Sum() const;
  // Divides every element by |sum| (the caller never passes a vector summing to 0).
  void NormaliseBySum();
  // The largest element, never below 0.
  [[nodiscard]] double Max() const;
  // The smallest element; 0 when empty.
  [[nodiscard]] double Min() const;
  // Grows to the other's count when shorter, then copies its elements; a longer vector
  // keeps its extra elements.
  template <typename U>
  void CopyFrom(const NumericVector<U>& other);

 private:
  std::vector<T> values_;
};

using DoubleVector = NumericVector<double>;
using FloatVector = NumericVector<float>;

template <typename T>
template <typename U>
void NumericVector<T>::CopyFrom(const NumericVector<U>& other) {
  if (Count() < other.Count()) values_.resize(static_cast<std::size_t>(other.Count()), T{});
  for (std::int32_t i = 0; i < other.Count(); ++i) (*this)[i] = static_cast<T>(other[i]);
}

// Row-major elements, element (i, j) at i x columns + j.
template <typename T>
class NumericMatrix {
 public:
  NumericMatrix() = default;

  // Drops the elements, then holds rows x columns zeroed ones; the half sizes become
  // rows / 2 and columns / 2.
  void Allocate(std::int32_t rows, std::int32_t columns);
  void Free();
  void Zero();

  [[nodiscard]] bool HasData() const { return !values_.empty(); }
  [[nodiscard]] std::int32_t Rows() const { return rows_; }
  [[nodiscard]] std::int32_t Columns() const { return columns_; }
  [[nodiscard]] T* Data() { return values_.data(); }
  [[nodiscard]] const T* Data() const { return values_.data(); }
  T& At(std::int32_t i, std::int32_t j) {
    return values_[static_cast<std::size_t>(i) * columns_ + j];
  }
  const T& At(std::int32_t i, std::int32_t j) const {
    return values_[static_cast<std::size_t>(i) * columns_ + j];
  }

  void Scale(double factor);
  [[nodiscard]] double Sum() const;
  // Divides every element by the signed sum of all elements.
  void NormaliseBySum();
  // Adds (subtracts) the other matrix centred on this one's centre, inclusive limits;
  // nothing when the other is larger or its radii exceed this matrix's centre.
  void AddCentred(const NumericMatrix& other) { CombineCentred(other, 1.0); }
  void SubtractCentred(const NumericMatrix& other) { CombineCentred(other, -1.0); }
  // Makes this matrix a centred copy of the other, keeping its own size when that holds
  // the other; without the other's data it stays without data.
  void Assign(const NumericMatrix& other);
  // Position of the first strictly largest element in rows [firstRow, endRow) and columns
  // [firstColumn, endColumn), searched from 0 in row-major order; (firstRow, firstColumn)
  // when none is above 0.
  void FindPeak(std::int32_t firstRow, std::int32_t endRow, std::int32_t firstColumn,
                std::int32_t endColumn, std::int32_t* row, std::int32_t* column) const;

 private:
  [[nodiscard]] bool FitsCentred(const NumericMatrix& other) const;
  void CombineCentred(const NumericMatrix& other, double sign);

  std::vector<T> values_;
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  std::int32_t halfRows_ = 0;
  std::int32_t halfColumns_ = 0;
};

using DoubleMatrix = NumericMatrix<double>;
using ByteMatrix = NumericMatrix<std::uint8_t>;
using ShortMatrix = NumericMatrix<std::uint16_t>;

// The full two-dimensional convolution of a and b: (rows_a + rows_b - 1) x
// (columns_a + columns_b - 1) elements.
[[nodiscard]] DoubleMatrix Convolve(const DoubleMatrix& a, const DoubleMatrix& b);

// The cubic B-spline at x in single precision: 2/3 at 0, 1/6 at +-1, 0 from +-2 on.
[[nodiscard]] float CubicBSplineWeight(float x);
// x to the signed integer power n by repeated squaring; n = 0 gives 1.
[[nodiscard]] double IntPowerDouble(double x, std::int32_t n);
[[nodiscard]] float IntPowerFloat(float x, std::int32_t n);

}  // namespace vq
