#include "retouch/polygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vq {

void PolygonFromRect(Polygon* out, std::int32_t left, std::int32_t top, std::int32_t right,
                     std::int32_t bottom) {
  out->points = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

void RotatePolygon(Polygon* out, const Polygon& polygon, double angle, const IntPoint* centre) {
  if (polygon.points.empty()) {
    out->points.clear();
    return;
  }
  double cx = 0.0, cy = 0.0;
  if (centre) {
    cx = centre->x;
    cy = centre->y;
  } else {
    const auto [minX, maxX] = std::minmax_element(polygon.points.begin(), polygon.points.end(),
                                                  [](IntPoint a, IntPoint b) { return a.x < b.x; });
    const auto [minY, maxY] = std::minmax_element(polygon.points.begin(), polygon.points.end(),
                                                  [](IntPoint a, IntPoint b) { return a.y < b.y; });
    cx = (double(minX->x) + maxX->x) / 2;
    cy = (double(minY->y) + maxY->y) / 2;
  }
  const double c = std::cos(angle), s = std::sin(angle);
  std::vector<IntPoint> turned;
  turned.reserve(polygon.points.size());
  for (const IntPoint p : polygon.points) {
    const double dx = p.x - cx, dy = p.y - cy;
    turned.push_back({static_cast<std::int32_t>(std::lround(cx + c * dx - s * dy)),
                      static_cast<std::int32_t>(std::lround(cy + s * dx + c * dy))});
  }
  out->points = std::move(turned);
}

bool GetPolygonSpanAtRow(const Polygon& polygon, std::int32_t row, std::int32_t* left,
                         std::int32_t* right) {
  const double y = row + 0.5;
  double lo = std::numeric_limits<double>::max();
  double hi = std::numeric_limits<double>::lowest();
  const std::size_t n = polygon.points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const IntPoint a = polygon.points[i];
    const IntPoint b = polygon.points[(i + 1) % n];
    if ((a.y <= y) == (b.y <= y)) continue;  // the edge does not cross this row
    const double x = a.x + (y - a.y) * (b.x - a.x) / double(b.y - a.y);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  if (lo > hi) return false;
  *left = static_cast<std::int32_t>(std::ceil(lo - 0.5));
  *right = static_cast<std::int32_t>(std::ceil(hi - 0.5));
  return *right > *left;
}

}  // namespace vq
