#pragma once
// Points of doubles and plane rotations.
#include "core/short_rect.h"

namespace vq {

[[nodiscard]] constexpr double DegreesToRadians(float degrees) {
  return static_cast<double>(degrees) * 0.017453292;
}

// Turns (x, y) by `angle` radians about (cx, cy), in single precision (y grows downwards,
// so a positive angle turns clockwise on the screen). Either output may be null.
void RotatePoint(float* outX, float* outY, float x, float y, float angle, float cx, float cy);

[[nodiscard]] constexpr PointD ScalePointD(double factor, PointD p) {
  return {factor * p.x, factor * p.y};
}
[[nodiscard]] double PointDLength(PointD p);
[[nodiscard]] constexpr PointD SubtractPointD(PointD a, PointD b) { return {a.x - b.x, a.y - b.y}; }
[[nodiscard]] constexpr PointD AddPointD(PointD a, PointD b) { return {a.x + b.x, a.y + b.y}; }
// The step from a to b: b - a.
[[nodiscard]] constexpr PointD PointDDelta(PointD a, PointD b) { return {b.x - a.x, b.y - a.y}; }

}  // namespace vq
