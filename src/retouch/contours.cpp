/*
 * Turns the 1-cells of a binary grid into outlines, convex hulls and rectangles. ExtractContours
 * scans a copy of the grid row by row and passes each outline from TraceContour through
 * SimplifyPolyline and ConvexHull; HullsToRectangles is a separate step on the hulls. Tracing
 * erases the cells it walks, and the scan erases cells covered by a found hull, so these start no
 * further outline. The y axis points down, which sets the sign of the angles and turns.
 */
#include "retouch/contours.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace vq {
namespace {

// The walk's directions: up, then clockwise on the screen.
constexpr IntPoint kDirections[8] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                     {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};
constexpr std::int32_t kCloseDistanceSquared = 25;
constexpr std::int32_t kShortContourDivisor = 40;
constexpr float kContourTolerance = 3.0f;
// The angle constants as the hull order was tuned with them, not pi and 2 pi.
constexpr float kPiRough = 3.1415f;
constexpr float kTwoPiRough = 6.283f;
constexpr float kDownRadians = 1.57075f;
constexpr float kUpRadians = 4.7122498f;
constexpr float kLargestArea = 1.0e10f;

std::int32_t DistanceSquared(IntPoint a, IntPoint b) {
  const std::int32_t dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

float FloatLength(std::int32_t dx, std::int32_t dy) {
  const auto fx = static_cast<float>(dx), fy = static_cast<float>(dy);
  return std::sqrt(fx * fx + fy * fy);
}

// The cross product of the two steps: positive for a clockwise turn on the screen, 0 for a
// straight line. (0,0), (1,0), (1,1) gives (0 - 1) * (0 - 1) - 0 = 1.
std::int32_t Turn(IntPoint p0, IntPoint p1, IntPoint p2) {
  return (p1.y - p2.y) * (p0.x - p1.x) - (p0.y - p1.y) * (p1.x - p2.x);
}

// Marks the split points of first..last, without recursion so long outlines cannot exhaust
// the stack.
void MarkKept(const std::vector<IntPoint>& p, std::size_t first, std::size_t last, float tolerance,
              std::vector<bool>* kept) {
  std::vector<std::pair<std::size_t, std::size_t>> pending{{first, last}};
  while (!pending.empty()) {
    const auto [a, b] = pending.back();
    pending.pop_back();
    const IntPoint f = p[a], l = p[b];
    const float chord = FloatLength(l.x - f.x, l.y - f.y);
    float best = -1.0f;
    std::size_t split = a;
    for (std::size_t i = a + 1; i < b; ++i) {
      const IntPoint q = p[i];
      const float toQ = FloatLength(q.x - f.x, q.y - f.y);
      const float denominator = toQ * chord;
      if (!(denominator > 0.0f)) continue;  // a zero length forms no distance
      const float dot = static_cast<float>((q.y - f.y) * (l.y - f.y)) +
                        static_cast<float>((q.x - f.x) * (l.x - f.x));
      // The sine of the angle at f times the distance to q is q's distance from the line through f
      // and l. With f (0,0), l (10,0) and q (3,4) the cosine is 30 / 50, the sine 0.8 and d 4,
      // enough for a tolerance of 3. Rounding may push the quotient past 1, where acos would give
      // NaN, hence the clamp.
      const float v = std::acos(std::clamp(dot / denominator, -1.0f, 1.0f));
      const float d = std::fabs(std::sin(v) * toQ);
      if (d > best) {
        best = d;
        split = i;
      }
    }
    if (split == a || best < tolerance) continue;
    (*kept)[split] = true;
    pending.push_back({split, b});
    pending.push_back({a, split});
  }
}

}  // namespace

Polygon TraceContour(BinaryGrid* grid, IntPoint start) {
  Polygon contour;
  // For a 400 by 400 grid c is 20: the closing test starts at 21 points, and an outline needs at
  // least 40 to be returned.
  const std::int32_t c = (grid->Width() + grid->Height()) / kShortContourDivisor;
  IntPoint current = start;
  int d = 0;
  for (;;) {
    // Erasing the cell stops the walk from stepping on it twice, which also bounds the loop. The
    // start is erased too, so closing is judged by distance and not by reaching it again.
    grid->Set(current.x, current.y, 0);
    contour.points.push_back(current);
    bool found = false;
    for (int i = 0; i < 8; ++i) {
      // The search begins at the direction pointing back to the previous cell and goes clockwise.
      // After a step right (d = 2) it tries 6, left, first, then 7, 0 and so on.
      const int k = (d + 4 + i) % 8;
      const IntPoint n = AddPoints(current, kDirections[k]);
      if (grid->Contains(n.x, n.y) && grid->At(n.x, n.y) == 1) {
        current = n;
        d = k;
        found = true;
        break;
      }
    }
    if (!found) break;
    if (static_cast<std::int32_t>(contour.points.size()) > c &&
        DistanceSquared(contour.points.front(), contour.points.back()) < kCloseDistanceSquared) {
      break;
    }
  }
  // A dropped walk has still erased its cells, so the scan cannot start from them again.
  if (static_cast<std::int32_t>(contour.points.size()) < 2 * c ||
      DistanceSquared(contour.points.front(), contour.points.back()) > kCloseDistanceSquared) {
    contour.points.clear();
  }
  return contour;
}

Polygon SimplifyPolyline(const std::vector<IntPoint>& points, std::size_t first, std::size_t last,
                         float tolerance) {
  Polygon result;
  if (first > last || last >= points.size()) return result;
  if (first == last) return {{points[first]}};
  std::vector<bool> kept(points.size(), false);
  kept[first] = kept[last] = true;
  MarkKept(points, first, last, tolerance, &kept);
  for (std::size_t i = first; i <= last; ++i) {
    if (kept[i]) result.points.push_back(points[i]);
  }
  return result;
}

float PointAngleDegrees(IntPoint from, IntPoint to) {
  const auto dx = static_cast<float>(to.x - from.x);
  const auto dy = static_cast<float>(to.y - from.y);
  float a = 0.0f;
  if (dx == 0.0f) {
    a = dy == 0.0f ? 0.0f : (dy > 0.0f ? kDownRadians : kUpRadians);
  } else if (dy == 0.0f) {
    a = dx > 0.0f ? 0.0f : kPiRough;
  } else {
    // atan covers only -90 to 90 degrees; the additions unfold it to the full circle. From (0,0)
    // to (-1,1) it gives -45 degrees, and the half turn makes that 135.
    a = std::atan(dy / dx);
    if (dx < 0.0f) {
      a += kPiRough;
    } else if (dy < 0.0f) {
      a += kTwoPiRough;
    }
  }
  return a * 180.0f / kPiRough;
}

IntPoint LowestPoint(const Polygon& polygon) {
  IntPoint best = polygon.points.empty() ? IntPoint{0, 0} : polygon.points.front();
  for (const IntPoint p : polygon.points) {
    if (p.y < best.y || (p.y == best.y && p.x < best.x)) best = p;
  }
  return best;
}

IntPoint NextPointByAngle(IntPoint anchor, const Polygon& polygon) {
  IntPoint best = polygon.points.empty() ? anchor : polygon.points.front();
  float bestAngle = -1.0f;
  double bestDistance = -1.0;
  for (const IntPoint p : polygon.points) {
    const float a = PointAngleDegrees(anchor, p);
    const double d = PointDistance(anchor, p);
    // On equal angle and distance the later point wins, as with the index key in
    // SortByAngleAroundLowest.
    if (a > bestAngle || (a == bestAngle && d >= bestDistance)) {
      best = p;
      bestAngle = a;
      bestDistance = d;
    }
  }
  return best;
}

Polygon SortByAngleAroundLowest(const Polygon& polygon) {
  Polygon result;
  if (polygon.points.empty()) return result;
  const IntPoint anchor = LowestPoint(polygon);
  // Repeatedly taking the largest direction (the farther, then the later point, on ties) is
  // a sort on those keys.
  struct Keyed {
    IntPoint p;
    float angle;
    double distance;
    std::size_t index;
  };
  std::vector<Keyed> rest;
  bool anchorTaken = false;
  for (std::size_t i = 0; i < polygon.points.size(); ++i) {
    const IntPoint p = polygon.points[i];
    // Only the first copy of the anchor is set aside; a repeat stays in the list with angle 0 and
    // distance 0 and so sorts last.
    if (!anchorTaken && p == anchor) {
      anchorTaken = true;
      continue;
    }
    rest.push_back({p, PointAngleDegrees(anchor, p), PointDistance(anchor, p), i});
  }
  std::sort(rest.begin(), rest.end(), [](const Keyed& a, const Keyed& b) {
    if (a.angle != b.angle) return a.angle > b.angle;
    if (a.distance != b.distance) return a.distance > b.distance;
    // Comparing the index leaves no two entries equal, so the unstable std::sort has just one
    // possible result.
    return a.index > b.index;
  });
  result.points.push_back(anchor);
  for (const Keyed& k : rest) result.points.push_back(k.p);
  return result;
}

Polygon ConvexHull(const Polygon& polygon) {
  if (polygon.points.size() < 3) return polygon;
  const Polygon s = SortByAngleAroundLowest(polygon);
  std::vector<IntPoint> h(s.points.begin(), s.points.begin() + 3);
  // Falling angles run counter-clockwise on the screen, so a turn of the hull is negative or 0; a
  // positive one means that the middle of the last three points is a dent.
  const auto convexAtEnd = [&h] {
    const std::size_t n = h.size();
    return n < 3 || Turn(h[n - 3], h[n - 2], h[n - 1]) <= 0;
  };
  for (std::size_t i = 3; i < s.points.size();) {
    if (convexAtEnd()) {
      h.push_back(s.points[i]);
      ++i;
    } else {
      // i stays where it is, so the shortened end is tested again before the next point is added;
      // one new point can remove several old ones.
      h.erase(h.end() - 2);
    }
  }
  while (!convexAtEnd()) h.erase(h.end() - 2);
  return {std::move(h)};
}

Polygon MinimumAreaRectangle(const Polygon& hull) {
  Polygon result;
  float best = kLargestArea;
  const std::vector<IntPoint>& q = hull.points;
  for (std::size_t a = 0; a < q.size(); ++a) {
    const IntPoint p = q[a];
    const std::int32_t dx = q[(a + 1) % q.size()].x - p.x;
    const std::int32_t dy = q[(a + 1) % q.size()].y - p.y;
    const float length = FloatLength(dx, dy);
    if (!(length > 0.0f)) continue;  // a zero-length edge has no direction
    // t is the edge's angle. Turning all points by -t about p lays the edge along the x axis,
    // where an upright bounding box is the rectangle on that edge. An edge from (0,0) to (0,10)
    // has t at 90 degrees, and its end turns to (10,0).
    float t = std::acos(std::clamp(static_cast<float>(dx) / length, -1.0f, 1.0f));
    if (dy < 0) t = kTwoPiRough - t;
    const float cn = std::cos(-t), sn = std::sin(-t);
    Polygon turned;
    turned.points.reserve(q.size());
    for (const IntPoint u : q) {
      const auto ux = static_cast<float>(u.x - p.x), uy = static_cast<float>(u.y - p.y);
      turned.points.push_back({static_cast<std::int32_t>(cn * ux - sn * uy),
                               static_cast<std::int32_t>(sn * ux + cn * uy)});
    }
    const Polygon b = BoundingQuad(turned);
    const auto area =
        static_cast<float>((b.points[2].x - b.points[0].x) * (b.points[2].y - b.points[0].y));
    // A hull of two points is flat and gives area 0, so it ends without a rectangle. On equal
    // areas the earlier edge keeps its place.
    if (!(area < best && area > 0.0f)) continue;
    best = area;
    const float cb = std::cos(t), sb = std::sin(t);
    result.points.clear();
    for (const IntPoint c : b.points) {
      const auto cx = static_cast<float>(c.x), cy = static_cast<float>(c.y);
      result.points.push_back({static_cast<std::int32_t>(cb * cx - sb * cy) + p.x,
                               static_cast<std::int32_t>(sb * cx + cb * cy) + p.y});
    }
  }
  return result;
}

Contours ExtractContours(const BinaryGrid& grid) {
  Contours found;
  BinaryGrid work = grid;
  std::vector<Polygon> boxes;  // each hull's bounding box, to skip most containment tests
  const auto insideAHull = [&](IntPoint p) {
    for (std::size_t i = 0; i < found.hulls.size(); ++i) {
      // boxes[i] belongs to hulls[i], so both lists must grow together.
      const Polygon& b = boxes[i];
      if (p.x < b.points[0].x || p.x > b.points[2].x || p.y < b.points[0].y ||
          p.y > b.points[2].y) {
        continue;
      }
      if (PointInPolygon(found.hulls[i], p) >= 0) return true;
    }
    return false;
  };
  for (std::int32_t y = 0; y < work.Height(); ++y) {
    for (std::int32_t x = 0; x < work.Width(); ++x) {
      if (work.Row(y)[x] != 1) continue;
      if (insideAHull({x, y})) {
        // The scan does not come back to this cell; clearing it keeps later walks of TraceContour
        // from running over it.
        work.Row(y)[x] = 0;
        continue;
      }
      Polygon contour = TraceContour(&work, {x, y});
      if (contour.points.empty()) continue;
      const Polygon simple =
          SimplifyPolyline(contour.points, 0, contour.points.size() - 1, kContourTolerance);
      found.hulls.push_back(ConvexHull(simple));
      boxes.push_back(BoundingQuad(found.hulls.back()));  // an outline has at least one point
      found.outlines.push_back(std::move(contour));
    }
  }
  return found;
}

std::vector<Polygon> HullsToRectangles(const std::vector<Polygon>& hulls) {
  std::vector<Polygon> rectangles;
  rectangles.reserve(hulls.size());
  // An empty polygon holds the place of a hull without a rectangle, so the indexes match those of
  // hulls.
  for (const Polygon& hull : hulls) rectangles.push_back(MinimumAreaRectangle(hull));
  return rectangles;
}

}  // namespace vq
