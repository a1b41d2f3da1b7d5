#pragma once
// From a cleaned binary grid to rectangles: the outline of every blob, simplified, its convex
// hull and the smallest rectangle with a side along a hull edge.
#include <cstdint>
#include <vector>

#include "retouch/binary_grid.h"
#include "retouch/polygon.h"

namespace vq {

// The clockwise eight-neighbour outline of the blob at `start`, clearing every cell it
// visits; empty when the outline is short or does not close.
[[nodiscard]] Polygon TraceContour(BinaryGrid* grid, IntPoint start);
// The points first..last of `points` (inclusive) without those closer than `tolerance` to
// the chords between the kept ones.
[[nodiscard]] Polygon SimplifyPolyline(const std::vector<IntPoint>& points, std::size_t first,
                                       std::size_t last, float tolerance);
// The direction from one point to another in degrees, 0 to the right and 90 downwards, with
// the constants that decide ties in the hull order.
[[nodiscard]] float PointAngleDegrees(IntPoint from, IntPoint to);
// The point with the smallest y, and among those the smallest x.
[[nodiscard]] IntPoint LowestPoint(const Polygon& polygon);
// The point of the largest direction from the anchor; on equal ones the farther.
[[nodiscard]] IntPoint NextPointByAngle(IntPoint anchor, const Polygon& polygon);
// The anchor, then the other points by falling direction from it.
[[nodiscard]] Polygon SortByAngleAroundLowest(const Polygon& polygon);
// The counter-clockwise hull of at least 3 points, collinear points kept; fewer are returned
// as they are.
[[nodiscard]] Polygon ConvexHull(const Polygon& polygon);
// The smallest-area rectangle with one side along a hull edge, clockwise; empty when no edge
// gives a positive area.
[[nodiscard]] Polygon MinimumAreaRectangle(const Polygon& hull);

struct Contours {
  std::vector<Polygon> outlines;
  std::vector<Polygon> hulls;
};
// Every blob's outline and hull, in row order of their first cells; cells inside a hull
// already found start no outline.
[[nodiscard]] Contours ExtractContours(const BinaryGrid& grid);
[[nodiscard]] std::vector<Polygon> HullsToRectangles(const std::vector<Polygon>& hulls);

}  // namespace vq
