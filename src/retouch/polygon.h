#pragma once
// Polygons of integer points: frames and regions as outlines on the preview and in images.
#include <cstdint>
#include <optional>
#include <vector>

namespace vq {

struct IntPoint {
  std::int32_t x;
  std::int32_t y;
  friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

struct Polygon {
  std::vector<IntPoint> points;
};

// The four corners of the rectangle (left, top, right, bottom), clockwise from top-left.
void PolygonFromRect(Polygon* out, std::int32_t left, std::int32_t top, std::int32_t right,
                     std::int32_t bottom);
// Every point turned by the angle (radians, clockwise on the screen for a positive angle)
// about the centre, or about the middle of the polygon's bounding box without one; rounded.
void RotatePolygon(Polygon* out, const Polygon& polygon, double angle,
                   const IntPoint* centre = nullptr);
// The x-span [left, right) where the row (sampled at its middle) crosses the polygon; false
// when it does not.
[[nodiscard]] bool GetPolygonSpanAtRow(const Polygon& polygon, std::int32_t row, std::int32_t* left,
                                       std::int32_t* right);

}  // namespace vq
