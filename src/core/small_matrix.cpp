#include "core/small_matrix.h"

#include <algorithm>
#include <array>

namespace vq {
namespace {

// Results are built aside and then copied, so an output may alias an input.
template <std::size_t N>
void Store(const std::array<double, N>& result, std::span<double, N> out) {
  std::copy(result.begin(), result.end(), out.begin());
}

}  // namespace

bool Invert3x3(Matrix3 m, std::span<double, 9> out) {
  const double det = m[0] * (m[4] * m[8] - m[7] * m[5]) - m[1] * (m[8] * m[3] - m[5] * m[6]) +
                     m[2] * (m[7] * m[3] - m[4] * m[6]);
  if (det == 0.0) {
    return false;
  }
  const std::array<double, 9> inverse{
      (m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det,
      (m[1] * m[5] - m[2] * m[4]) / det, (m[5] * m[6] - m[3] * m[8]) / det,
      (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
      (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det,
      (m[0] * m[4] - m[1] * m[3]) / det,
  };
  Store(inverse, out);
  return true;
}

void Multiply3x3(Matrix3 a, Matrix3 b, std::span<double, 9> out) {
  std::array<double, 9> product{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      product[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
    }
  }
  Store(product, out);
}

void Multiply3x3Vector(Matrix3 m, Vector3 v, std::span<double, 3> out) {
  std::array<double, 3> product{};
  for (int i = 0; i < 3; ++i) {
    product[i] = m[i * 3] * v[0] + m[i * 3 + 1] * v[1] + m[i * 3 + 2] * v[2];
  }
  Store(product, out);
}

void MultiplyElementwise3(Vector3 a, Vector3 b, std::span<double, 3> out) {
  Store(std::array<double, 3>{a[0] * b[0], a[1] * b[1], a[2] * b[2]}, out);
}

bool Invert2x2(Matrix2 m, std::span<double, 4> out) {
  const double det = m[0] * m[3] - m[1] * m[2];
  if (det == 0.0) {
    return false;
  }
  Store(std::array<double, 4>{m[3] / det, -m[1] / det, -m[2] / det, m[0] / det}, out);
  return true;
}

void Multiply2x2(Matrix2 a, Matrix2 b, std::span<double, 4> out) {
  Store(std::array<double, 4>{a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
                              a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3]},
        out);
}

void Multiply2x2Vector(Matrix2 m, Vector2 v, std::span<double, 2> out) {
  Store(std::array<double, 2>{m[0] * v[0] + m[1] * v[1], m[2] * v[0] + m[3] * v[1]}, out);
}

}  // namespace vq
