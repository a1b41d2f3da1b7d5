#pragma once
// Affine maps of the plane, fixed by three point pairs.
#include <optional>

#include "core/short_rect.h"

namespace vq {

// p maps to matrix * p + (tx, ty); the matrix is row-major.
struct AffineMap {
  double matrix[4];
  double tx;
  double ty;
};
static_assert(sizeof(AffineMap) == 48);

// The (s, t) with s * u + t * w = p, returned as x = s, y = t; none when u and w are
// parallel.
[[nodiscard]] std::optional<PointD> SolveInBasis(PointD u, PointD w, PointD p);

// The map that takes p0, p1, p2 to q0, q1, q2; none when the p are on one line.
[[nodiscard]] std::optional<AffineMap> AffineFromPoints(PointD p0, PointD p1, PointD p2, PointD q0,
                                                        PointD q1, PointD q2);

[[nodiscard]] PointD ApplyAffine(const AffineMap& map, PointD p);

}  // namespace vq
