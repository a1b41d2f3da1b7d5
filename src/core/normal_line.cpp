#include "core/normal_line.h"

#include <cmath>

namespace vq {

std::optional<NormalLine> LineFromPoints(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0.0)) {
    return std::nullopt;
  }
  NormalLine line{-dy / length, dx / length, 0.0};
  line.c = x1 * line.nx + y1 * line.ny;
  return line;
}

std::optional<NormalLine> LineFromPointsInt(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                            std::int32_t y2) {
  return LineFromPoints(x1, y1, x2, y2);
}

double DistanceToLine(double px, double py, double x1, double y1, double x2, double y2) {
  if (const auto line = LineFromPoints(x1, y1, x2, y2)) {
    return px * line->nx + py * line->ny - line->c;
  }
  const double dx = px - x1;
  const double dy = py - y1;
  return std::sqrt(dx * dx + dy * dy);
}

double DistanceToLineInt(std::int32_t px, std::int32_t py, std::int32_t x1, std::int32_t y1,
                         std::int32_t x2, std::int32_t y2) {
  return DistanceToLine(px, py, x1, y1, x2, y2);
}

}  // namespace vq
