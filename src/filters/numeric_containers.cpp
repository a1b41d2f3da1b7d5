/*
 * Implements the arithmetic of the owning vector and matrix templates, plus convolution, a spline
 * weight and integer powers. Sums are accumulated in double whatever the element type, and results
 * are cast back to it. Centred operations align two matrices by their half sizes, which Allocate
 * sets together with the dimensions. Free drops the elements but leaves those sizes standing, and
 * Assign depends on that.
 */
#include "filters/numeric_containers.h"

#include <algorithm>
#include <cmath>

namespace vq {

template <typename T>
double NumericVector<T>::Sum() const {
  double sum = 0.0;
  for (const T v : values_) sum += static_cast<double>(v);
  return sum;
}

// Dividing by the absolute sum keeps the signs: {-1, -3} becomes {-0.25, -0.75}. The matrix
// version divides by the signed sum and would give {0.25, 0.75}.
template <typename T>
void NumericVector<T>::NormaliseBySum() {
  const double sum = std::fabs(Sum());
  for (T& v : values_) v = static_cast<T>(static_cast<double>(v) / sum);
}

template <typename T>
double NumericVector<T>::Max() const {
  double best = 0.0;
  for (const T v : values_) best = std::max(best, static_cast<double>(v));
  return best;
}

template <typename T>
double NumericVector<T>::Min() const {
  if (values_.empty()) return 0.0;
  return static_cast<double>(*std::min_element(values_.begin(), values_.end()));
}

// The member bodies above are visible in this source file alone, so an element type used elsewhere
// needs its instantiation here or its calls fail to link.
template class NumericVector<double>;
template class NumericVector<float>;

template <typename T>
void NumericMatrix<T>::Allocate(std::int32_t rows, std::int32_t columns) {
  rows = std::max(rows, 0);
  columns = std::max(columns, 0);
  // Widening before the multiplication keeps the count out of 32-bit arithmetic: 50000 x 50000 is
  // already beyond an int32.
  values_.assign(static_cast<std::size_t>(rows) * columns, T{});
  rows_ = rows;
  columns_ = columns;
  halfRows_ = rows / 2;
  halfColumns_ = columns / 2;
}

template <typename T>
void NumericMatrix<T>::Free() {
  // Swapping with an empty vector gives the memory back, which clear() would not promise. Rows()
  // and Columns() still report the old size, so HasData() is the test for elements.
  std::vector<T>().swap(values_);
}

template <typename T>
void NumericMatrix<T>::Zero() {
  std::fill(values_.begin(), values_.end(), T{});
}

template <typename T>
void NumericMatrix<T>::Scale(double factor) {
  for (T& v : values_) v = static_cast<T>(static_cast<double>(v) * factor);
}

template <typename T>
double NumericMatrix<T>::Sum() const {
  double sum = 0.0;
  for (const T v : values_) sum += static_cast<double>(v);
  return sum;
}

template <typename T>
void NumericMatrix<T>::NormaliseBySum() {
  const double sum = Sum();
  for (T& v : values_) v = static_cast<T>(static_cast<double>(v) / sum);
}

template <typename T>
bool NumericMatrix<T>::FitsCentred(const NumericMatrix& other) const {
  return other.rows_ <= rows_ && other.columns_ <= columns_ && other.halfRows_ <= halfRows_ &&
         other.halfColumns_ <= halfColumns_;
}

// Offsets run from minus to plus the other's half size and are added to both centres: a 3 x 3
// matrix in a 5 x 5 one lands on rows and columns 1 to 3.
template <typename T>
void NumericMatrix<T>::CombineCentred(const NumericMatrix& other, double sign) {
  if (!HasData() || !other.HasData() || !FitsCentred(other)) return;
  for (std::int32_t i = -other.halfRows_; i <= other.halfRows_; ++i) {
    // An even size has no element at its upper limit: with 4 rows the half is 2, and offset 2
    // would read row 4.
    if (other.halfRows_ + i >= other.rows_) break;
    for (std::int32_t j = -other.halfColumns_; j <= other.halfColumns_; ++j) {
      if (other.halfColumns_ + j >= other.columns_) break;
      T& target = At(halfRows_ + i, halfColumns_ + j);
      target = static_cast<T>(
          static_cast<double>(target) +
          sign * static_cast<double>(other.At(other.halfRows_ + i, other.halfColumns_ + j)));
    }
  }
}

template <typename T>
void NumericMatrix<T>::Assign(const NumericMatrix& other) {
  Free();
  if (!other.HasData()) return;
  std::int32_t rows = other.rows_;
  std::int32_t columns = other.columns_;
  // Tests the dimensions that outlived Free: a 5 x 5 matrix given a 3 x 3 one stays 5 x 5 with a
  // zero frame, while a 3 x 3 matrix given a 5 x 5 one grows.
  if (FitsCentred(other) && rows_ != 0 && columns_ != 0) {
    rows = rows_;
    columns = columns_;
  }
  Allocate(rows, columns);
  // Odd sizes on both sides copy 2r + 1 rows and columns, any even size 2r.
  const bool allOdd = (rows_ % 2 == 1) && (columns_ % 2 == 1) && (other.rows_ % 2 == 1) &&
                      (other.columns_ % 2 == 1);
  // For 5 x 5 and 3 x 3 the halves are 2 and 1, so the extra step makes the range 1 to 3; for 4 x
  // 4 and 4 x 4 the range 0 to 3 is complete without it.
  const std::int32_t extra = allOdd ? 1 : 0;
  for (std::int32_t i = halfRows_ - other.halfRows_; i < halfRows_ + other.halfRows_ + extra; ++i) {
    for (std::int32_t j = halfColumns_ - other.halfColumns_;
         j < halfColumns_ + other.halfColumns_ + extra; ++j) {
      At(i, j) = other.At(i - halfRows_ + other.halfRows_, j - halfColumns_ + other.halfColumns_);
    }
  }
}

template <typename T>
void NumericMatrix<T>::FindPeak(std::int32_t firstRow, std::int32_t endRow,
                                std::int32_t firstColumn, std::int32_t endColumn, std::int32_t* row,
                                std::int32_t* column) const {
  firstRow = std::max(firstRow, 0);
  firstColumn = std::max(firstColumn, 0);
  endRow = std::min(endRow, rows_);
  endColumn = std::min(endColumn, columns_);
  *row = firstRow;
  *column = firstColumn;
  // Starting from zero with a strict comparison means that equal peaks resolve to the first one in
  // row-major order.
  T best{};
  for (std::int32_t i = firstRow; i < endRow; ++i) {
    for (std::int32_t j = firstColumn; j < endColumn; ++j) {
      if (At(i, j) > best) {
        best = At(i, j);
        *row = i;
        *column = j;
      }
    }
  }
}

template class NumericMatrix<double>;
template class NumericMatrix<std::uint8_t>;
template class NumericMatrix<std::uint16_t>;
template class NumericMatrix<float>;

DoubleMatrix Convolve(const DoubleMatrix& a, const DoubleMatrix& b) {
  DoubleMatrix out;
  if (!a.HasData() || !b.HasData()) return out;
  out.Allocate(a.Rows() + b.Rows() - 1, a.Columns() + b.Columns() - 1);
  // Adds a copy of b, scaled by one element of a, at that element's offset, relying on the zeroed
  // output. {1, 2} with {1, 1} gives {1, 3, 2}.
  for (std::int32_t p = 0; p < a.Rows(); ++p) {
    for (std::int32_t q = 0; q < a.Columns(); ++q) {
      const double weight = a.At(p, q);
      if (weight == 0.0) continue;
      for (std::int32_t i = 0; i < b.Rows(); ++i) {
        for (std::int32_t j = 0; j < b.Columns(); ++j) out.At(p + i, q + j) += weight * b.At(i, j);
      }
    }
  }
  return out;
}

float CubicBSplineWeight(float x) {
  const auto cube = [](float t) { return t > 0.0f ? t * t * t : 0.0f; };
  const float sixth = 1.0f / 6.0f;
  // Terms with a non-positive argument drop out: x = 0 leaves (8 - 4) / 6 = 2/3, and x = 1 gives
  // (27 - 32 + 6) / 6 = 1/6.
  return (cube(x + 2.0f) - 4.0f * cube(x + 1.0f) + 6.0f * cube(x) - 4.0f * cube(x - 1.0f)) * sixth;
}

namespace {

template <typename T>
T IntPower(T x, std::int32_t n) {
  const bool negative = n < 0;
  // Held in 64 bits because the negation of the smallest int32 does not fit in 32.
  std::int64_t e = n;
  if (negative) e = -e;
  T result = 1;
  while (e > 0) {
    // The set bits of n pick the squares to multiply: 13 is binary 1101, so the result is x * x^4
    // * x^8. The squaring after the last set bit is never used, so its overflow cannot reach the
    // result.
    if ((e & 1) != 0) result *= x;
    x *= x;
    e >>= 1;
  }
  return negative ? T{1} / result : result;
}

}  // namespace

double IntPowerDouble(double x, std::int32_t n) { return IntPower(x, n); }
float IntPowerFloat(float x, std::int32_t n) { return IntPower(x, n); }

}  // namespace vq
