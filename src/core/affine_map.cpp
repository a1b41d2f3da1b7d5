#include "core/affine_map.h"

#include "core/point_geometry.h"
#include "core/small_matrix.h"

namespace vq {

std::optional<PointD> SolveInBasis(PointD u, PointD w, PointD p) {
  const double columns[4] = {u.x, w.x, u.y, w.y};
  double inverse[4];
  if (!Invert2x2(columns, inverse)) {
    return std::nullopt;
  }
  const double target[2] = {p.x, p.y};
  double st[2];
  Multiply2x2Vector(inverse, target, st);
  return PointD{st[0], st[1]};
}

std::optional<AffineMap> AffineFromPoints(PointD p0, PointD p1, PointD p2, PointD q0, PointD q1,
                                          PointD q2) {
  const PointD pu = SubtractPointD(p1, p0);
  const PointD pw = SubtractPointD(p2, p0);
  const double source[4] = {pu.x, pw.x, pu.y, pw.y};
  double inverse[4];
  if (!Invert2x2(source, inverse)) {
    return std::nullopt;
  }
  const PointD qu = SubtractPointD(q1, q0);
  const PointD qw = SubtractPointD(q2, q0);
  const double target[4] = {qu.x, qw.x, qu.y, qw.y};
  AffineMap map{};
  Multiply2x2(target, inverse, map.matrix);
  const double origin[2] = {p0.x, p0.y};
  double moved[2];
  Multiply2x2Vector(map.matrix, origin, moved);
  map.tx = q0.x - moved[0];
  map.ty = q0.y - moved[1];
  return map;
}

PointD ApplyAffine(const AffineMap& map, PointD p) {
  const double point[2] = {p.x, p.y};
  double moved[2];
  Multiply2x2Vector(map.matrix, point, moved);
  return {moved[0] + map.tx, moved[1] + map.ty};
}

}  // namespace vq
