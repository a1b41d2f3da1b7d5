#pragma once
// 2 x 2 and 3 x 3 matrices of doubles in row-major order, and their vectors. Colour and
// camera matrices use the 3 x 3 forms. Outputs may share storage with the inputs.
#include <span>

namespace vq {

using Matrix3 = std::span<const double, 9>;
using Vector3 = std::span<const double, 3>;
using Matrix2 = std::span<const double, 4>;
using Vector2 = std::span<const double, 2>;

// The inverse by the adjugate over the determinant; false, out untouched, when the
// determinant is exactly 0.
[[nodiscard]] bool Invert3x3(Matrix3 m, std::span<double, 9> out);
void Multiply3x3(Matrix3 a, Matrix3 b, std::span<double, 9> out);
void Multiply3x3Vector(Matrix3 m, Vector3 v, std::span<double, 3> out);
void MultiplyElementwise3(Vector3 a, Vector3 b, std::span<double, 3> out);

[[nodiscard]] bool Invert2x2(Matrix2 m, std::span<double, 4> out);
void Multiply2x2(Matrix2 a, Matrix2 b, std::span<double, 4> out);
void Multiply2x2Vector(Matrix2 m, Vector2 v, std::span<double, 2> out);

}  // namespace vq
