#include "core/corner_quad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/normal_line.h"
#include "core/point_geometry.h"

namespace vq {
namespace {

constexpr double kNearCornerPixels = 5.0;

PointD RotatePointD(PointD p, double angle, PointD centre) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double dx = p.x - centre.x;
  const double dy = p.y - centre.y;
  return {centre.x + c * dx - s * dy, centre.y + s * dx + c * dy};
}

}  // namespace

CornerQuad RectToCorners(const RectD& rect, bool mirrorX, bool mirrorY, bool quarterTurn) {
  int place[4] = {0, 1, 2, 3};
  for (int& p : place) {
    if (mirrorX) {
      p = p % 2 == 1 ? p - 1 : p + 1;
    }
    if (mirrorY) {
      p = 3 - p;
    }
    if (quarterTurn) {
      p = (p + 1) % 4;
    }
  }
  const double right = rect.x + rect.width;
  const double bottom = rect.y + rect.height;
  CornerQuad quad{};
  quad.corners[place[0]] = {rect.x, rect.y};
  quad.corners[place[1]] = {right, rect.y};
  quad.corners[place[2]] = {right, bottom};
  quad.corners[place[3]] = {rect.x, bottom};
  return quad;
}

bool CornersAreZero(const CornerQuad& quad) {
  return std::all_of(std::begin(quad.corners), std::end(quad.corners),
                     [](PointD p) { return p.x == 0.0 && p.y == 0.0; });
}

void ReverseCorners(CornerQuad* quad) {
  std::swap(quad->corners[0], quad->corners[3]);
  std::swap(quad->corners[1], quad->corners[2]);
}

void RotateCorners(CornerQuad* quad, double angle, double centreX, double centreY) {
  for (PointD& p : quad->corners) {
    p = RotatePointD(p, angle, {centreX, centreY});
  }
}

PointD CornersCentroid(const CornerQuad& quad) {
  const PointD* c = quad.corners;
  return {(c[0].x + c[1].x + c[2].x + c[3].x) / 4.0, (c[0].y + c[1].y + c[2].y + c[3].y) / 4.0};
}

RectD CornersBounds(const CornerQuad& quad, const PreviewMapping* snapTo) {
  RectD bounds{quad.corners[0].x, quad.corners[0].y, 0.0, 0.0};
  for (int k = 1; k < 4; ++k) {
    const PointD p = quad.corners[k];
    if (p.x < bounds.x) {
      bounds.width += bounds.x - p.x;
      bounds.x = p.x;
    } else {
      bounds.width = std::max(bounds.width, p.x - bounds.x);
    }
    if (p.y < bounds.y) {
      bounds.height += bounds.y - p.y;
      bounds.y = p.y;
    } else {
      bounds.height = std::max(bounds.height, p.y - bounds.y);
    }
  }
  if (snapTo == nullptr) {
    return bounds;
  }
  // Right and bottom are exclusive in pixels: one more pixel takes in the last one touched.
  ShortRect pixels = snapTo->ScanToPreview(bounds);
  pixels.bottom = ClampToInt16(pixels.bottom + 1);
  pixels.right = ClampToInt16(pixels.right + 1);
  return snapTo->PreviewToScan(pixels);
}

bool QuadInsideRectD(const CornerQuad& quad, const RectD& rect, const PreviewMapping* snapTo) {
  return !CornersAreZero(quad) && RectDInsideRectD(CornersBounds(quad, snapTo), rect);
}

ShortPoint PointDToPixel(double x, double y, const PreviewMapping& mapping) {
  const ShortRect pixel = mapping.ScanToPreview({x, y, 0.0, 0.0});
  return {pixel.top, pixel.left};
}

PointD PixelToPointD(std::int32_t x, std::int32_t y, const PreviewMapping& mapping) {
  const std::int16_t h = ClampToInt16(x);
  const std::int16_t v = ClampToInt16(y);
  const RectD scan = mapping.PreviewToScan({v, h, v, h});
  return {scan.x, scan.y};
}

std::optional<std::int16_t> NearestCorner(std::int32_t x, std::int32_t y, const CornerQuad& quad,
                                          const PreviewMapping& mapping) {
  double best = 100000.0;
  std::int16_t bestIndex = 0;
  for (std::int16_t k = 0; k < 4; ++k) {
    const ShortPoint pixel = PointDToPixel(quad.corners[k].x, quad.corners[k].y, mapping);
    const double dx = static_cast<double>(x) - pixel.h;
    const double dy = static_cast<double>(y) - pixel.v;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance < best) {
      best = distance;
      bestIndex = k;
    }
  }
  if (best < kNearCornerPixels) {
    return bestIndex;
  }
  return std::nullopt;
}

bool PointInQuad(std::int32_t x, std::int32_t y, const CornerQuad& quad,
                 const PreviewMapping& mapping) {
  ShortPoint pixels[4];
  for (int k = 0; k < 4; ++k) {
    pixels[k] = PointDToPixel(quad.corners[k].x, quad.corners[k].y, mapping);
  }
  for (int k = 0; k < 4; ++k) {
    const ShortPoint a = pixels[k];
    const ShortPoint b = pixels[(k + 1) % 4];
    if (DistanceToLineInt(x, y, a.h, a.v, b.h, b.v) < 0.0) {
      return false;
    }
  }
  return true;
}

bool PointInQuadD(PointD point, const CornerQuad& quad, bool reversedWinding) {
  for (int k = 0; k < 4; ++k) {
    const PointD a = quad.corners[k];
    const PointD b = quad.corners[(k + 1) % 4];
    const double distance = DistanceToLine(point.x, point.y, a.x, a.y, b.x, b.y);
    const bool inside = reversedWinding ? distance < 0.0 : distance >= 0.0;
    if (!inside) {
      return false;
    }
  }
  return true;
}

BilinearQuadMap FitQuadCorners(const CornerQuad& quad) {
  const PointD u0{0.0, 0.0};
  const PointD u1{1.0, 0.0};
  const PointD u2{1.0, 1.0};
  const PointD u3{0.0, 1.0};
  const PointD* q = quad.corners;
  BilinearQuadMap map{};
  map.affine = *AffineFromPoints(u0, u1, u3, q[0], q[1], q[3]);  // the unit points span the plane
  map.origin = u0;
  map.axisU = SubtractPointD(u1, u0);
  map.axisV = SubtractPointD(u3, u0);
  map.cornerDelta = SubtractPointD(q[2], ApplyAffine(map.affine, u2));
  return map;
}

void MapCorners(const BilinearQuadMap& map, std::span<PointD, 4> points) {
  for (PointD& p : points) {
    const auto st = SolveInBasis(map.axisU, map.axisV, SubtractPointD(p, map.origin));
    if (st) {
      p = AddPointD(ApplyAffine(map.affine, p), ScalePointD(st->x * st->y, map.cornerDelta));
    }
  }
}

RotatedRectFit FitRotatedRect(const CornerQuad& quad) {
  const PointD c = CornersCentroid(quad);
  PointD r[4];
  for (int k = 0; k < 4; ++k) {
    r[k] = SubtractPointD(quad.corners[k], c);
  }
  // Half the step from the bottom edge's middle to the top edge's, and from the right
  // edge's middle to the left edge's.
  const PointD v = ScalePointD(0.25, SubtractPointD(AddPointD(r[0], r[1]), AddPointD(r[3], r[2])));
  const PointD h = ScalePointD(0.25, SubtractPointD(AddPointD(r[0], r[3]), AddPointD(r[1], r[2])));

  const double m = v.y * v.x - h.y * h.x;
  const double spread = (v.x * v.x - v.y * v.y) - (h.x * h.x - h.y * h.y);
  const double theta = 0.5 * std::atan2(2.0 * m, spread);
  const double cosT = std::cos(theta);
  const double sinT = std::sin(theta);
  const double f = cosT * v.x + sinT * v.y;
  const double d = -sinT * h.x + cosT * h.y;
  const PointD a{f * cosT, f * sinT};
  const PointD b{d * -sinT, d * cosT};

  RotatedRectFit fit{};
  fit.corners.corners[0] = AddPointD(AddPointD(c, a), b);
  fit.corners.corners[1] = SubtractPointD(AddPointD(c, a), b);
  fit.corners.corners[2] = SubtractPointD(SubtractPointD(c, a), b);
  fit.corners.corners[3] = AddPointD(SubtractPointD(c, a), b);

  fit.rect = {-std::fabs(f), -std::fabs(d), 2.0 * std::fabs(f), 2.0 * std::fabs(d)};
  // The angle is folded into ±π/4 in single precision, as it is stored.
  constexpr float pi = std::numbers::pi_v<float>;
  float angle = static_cast<float>(theta);
  if (std::fabs(pi - angle) < pi / 2.0f) {
    angle -= pi;
  }
  if (std::fabs(angle) > pi / 4.0f) {
    angle = angle < 0.0f ? angle + pi / 2.0f : angle - pi / 2.0f;
    std::swap(fit.rect.x, fit.rect.y);
    std::swap(fit.rect.width, fit.rect.height);
  }
  fit.angle = angle;
  fit.rect.x += c.x;
  fit.rect.y += c.y;
  return fit;
}

}  // namespace vq
