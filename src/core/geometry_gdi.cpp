#include "core/geometry_gdi.h"

#include <cmath>
#include <numbers>

namespace vq {

XFORM MakeRotation(float degrees, float tx, float ty) {
  const double radians = degrees * (std::numbers::pi / 180.0);
  const auto c = static_cast<FLOAT>(std::cos(radians));
  const auto s = static_cast<FLOAT>(std::sin(radians));
  return XFORM{c, s, -s, c, tx, ty};
}

bool DrawCorners(HDC dc, const CornerQuad& quad, const PreviewMapping& mapping) {
  if (dc == nullptr) {
    return false;
  }
  const auto pixel = [&](int k) {
    return PointDToPixel(quad.corners[k].x, quad.corners[k].y, mapping);
  };
  const ShortPoint start = pixel(3);
  MoveToEx(dc, start.h, start.v, nullptr);
  for (int k = 0; k < 4; ++k) {
    const ShortPoint p = pixel(k);
    LineTo(dc, p.h, p.v);
  }
  return true;
}

}  // namespace vq
