#pragma once
// Polygons of integer points: frames and regions as outlines on the preview and in images.
// A frame outline is a quadrilateral whose corners run clockwise on the screen (y grows
// downwards); a tilted frame carries, beside it, the angle in radians that turns it upright.
// Every operation is a pure function of its arguments.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/short_rect.h"
#include "ui/dib_layout.h"

namespace vq {

struct IntPoint {
  std::int32_t x;
  std::int32_t y;
  friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

struct Polygon {
  std::vector<IntPoint> points;  // the last point joins the first; no repeated closing point
  friend bool operator==(const Polygon&, const Polygon&) = default;
};

[[nodiscard]] IntPoint AddPoints(IntPoint a, IntPoint b);
[[nodiscard]] IntPoint SubtractPoints(IntPoint a, IntPoint b);
[[nodiscard]] double PointDistance(IntPoint a, IntPoint b);
// `point` turned by `angle` about `centre` and its distance from it scaled, in single precision.
[[nodiscard]] IntPoint RotatePointScaled(IntPoint centre, IntPoint point, float angle, float scale);
// The mean of the points, truncated; (0, 0) for an empty polygon.
[[nodiscard]] IntPoint PolygonCentroid(const Polygon& polygon);
// The inclusive extremes moved by the origin's left and top. The polygon must not be empty.
[[nodiscard]] IntRect PolygonBoundsRect(const Polygon& polygon, const IntRect& origin);
// The axis-aligned clockwise rectangle through the extremes. The polygon must not be empty.
[[nodiscard]] Polygon BoundingQuad(const Polygon& polygon);
// The rectangle's corners less the origin, clockwise from top-left.
[[nodiscard]] Polygon PolygonFromRectAt(const IntRect& rect, IntPoint origin);
[[nodiscard]] Polygon PolygonFromRect(const IntRect& rect);

// 1 inside, 0 on an edge where the crossing meets the point exactly, negative outside (and
// for fewer than 2 points). The quadrant rule decides the other edge points: the left and
// top edges of an axis-aligned rectangle count as inside, the right and bottom ones outside.
[[nodiscard]] int PointInPolygon(const Polygon& polygon, IntPoint point);
// A corner or the centroid of `a` lies inside or on `b`.
[[nodiscard]] bool PolygonOverlaps(const Polygon& a, const Polygon& b);
// Moves every point the fraction 2 f of the way to the centroid; nothing for f above 0.5.
void ShrinkPolygonTowardCentroid(Polygon* polygon, double f);

// Every point turned by the angle (positive: clockwise on the screen) about the centre, or
// about the centroid without one, in single precision, rounded half away from zero.
[[nodiscard]] Polygon RotatePolygon(const Polygon& polygon, float angle,
                                    std::optional<IntPoint> centre = std::nullopt);
// The axis-aligned quadrilateral, starting at the top-left corner, and the angle within a
// quarter turn that made it: turning the result by minus the angle about its centroid gives
// back the tilted frame. False, touching nothing, unless `quad` has 4 points.
[[nodiscard]] bool StraightenQuadrilateral(const Polygon& quad, Polygon* straight, float* angle);
// Moves every side of a clockwise quadrilateral outwards (inwards for a negative margin) in
// its own tilted frame. False, touching nothing, unless it has 4 points.
[[nodiscard]] bool GrowQuadrilateral(Polygon* quad, std::int32_t margin);

// The smallest and largest x where the row crosses the non-horizontal edges of the
// quadrilateral; false when it misses them or an out-pointer is missing.
[[nodiscard]] bool FindRowCrossings(const Polygon& quad, std::int32_t row, double* left,
                                    double* right);
// The whole pixel positions left..right (inclusive) that the row's crossings enclose.
[[nodiscard]] bool GetPolygonSpanAtRow(const Polygon& quad, std::int32_t row, std::int32_t* left,
                                       std::int32_t* right);
// The quadrilateral's row spans for the bitmap passes (which take right as exclusive). The
// polygon must outlive the spans.
[[nodiscard]] RowSpans PolygonRowSpans(const Polygon& quad);

}  // namespace vq
