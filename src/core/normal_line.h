#pragma once
// Lines in normal form: a unit normal (nx, ny) and an offset c; the signed distance of
// (px, py) is px * nx + py * ny - c. The normal of the line from point 1 to point 2 points
// to the right of that direction on the screen (y down), so the inside of a quadrilateral
// whose corners run clockwise on the screen is on the positive side of each edge.
#include <cstdint>
#include <optional>

namespace vq {

struct NormalLine {
  double nx;
  double ny;
  double c;
};

// None when the two points coincide.
[[nodiscard]] std::optional<NormalLine> LineFromPoints(double x1, double y1, double x2, double y2);
[[nodiscard]] std::optional<NormalLine> LineFromPointsInt(std::int32_t x1, std::int32_t y1,
                                                          std::int32_t x2, std::int32_t y2);

// The signed distance to the line through the two points; when they coincide, the plain
// distance to that point.
[[nodiscard]] double DistanceToLine(double px, double py, double x1, double y1, double x2,
                                    double y2);
[[nodiscard]] double DistanceToLineInt(std::int32_t px, std::int32_t py, std::int32_t x1,
                                       std::int32_t y1, std::int32_t x2, std::int32_t y2);

}  // namespace vq
