/*
 * Rotates a point by turning its offset from the centre and adding the centre back, and measures
 * the length of a vector of doubles.
 */
#include "core/point_geometry.h"

#include <cmath>

namespace vq {

void RotatePoint(float* outX, float* outY, float x, float y, float angle, float cx, float cy) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float dx = x - cx;
  const float dy = y - cy;
  if (outX != nullptr) {
    *outX = cx + c * dx - s * dy;
  }
  if (outY != nullptr) {
    *outY = cy + s * dx + c * dy;
  }
}

double PointDLength(PointD p) { return std::sqrt(p.x * p.x + p.y * p.y); }

}  // namespace vq
