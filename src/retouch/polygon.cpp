/*
 * Geometry of polygons with whole-number vertices: bounds, turning, shrinking, a hit test and the
 * columns covered in a row. The last vertex joins the first without being repeated, and y grows
 * downward. Growing a quadrilateral goes through straightening: it is turned level, its corners
 * are moved outward, and it is turned back. The row spans are built in layers, from exact
 * crossings to whole columns to the callback form used by the passes.
 */
#include "retouch/polygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vq {
namespace {

constexpr float kHalfTurnF = 3.1415927f;
constexpr float kQuarterTurnF = 1.5707964f;
constexpr float kEighthTurnF = 0.7853982f;
constexpr double kStraightenLimit = 3.14159;  // the two sides' angles add up to about a half turn

// Truncating v + 0.5 (so -2.7 becomes -2).
std::int32_t RoundByAddingHalf(double v) { return static_cast<std::int32_t>(v + 0.5); }

// Symmetric about zero, unlike RoundByAddingHalf: -2.5 becomes -3 here and -2 there.
std::int32_t RoundHalfAway(float v) {
  return static_cast<std::int32_t>(v >= 0.0f ? v + 0.5f : v - 0.5f);
}

// acos of a cosine that rounding may have pushed past +-1; a zero length counts as 0.
float ClampedAcos(float numerator, float length) {
  if (!(length > 0.0f)) return 0.0f;
  return std::acos(std::clamp(numerator / length, -1.0f, 1.0f));
}

// A positive angle turns the x axis toward the y axis: the offset (10, 0) becomes (0, 10) after a
// quarter turn.
IntPoint TurnAbout(IntPoint p, IntPoint centre, float c, float s) {
  const auto dx = static_cast<float>(p.x - centre.x);
  const auto dy = static_cast<float>(p.y - centre.y);
  const float x = dx * c - s * dy + static_cast<float>(centre.x);
  const float y = dx * s + c * dy + static_cast<float>(centre.y);
  return {RoundHalfAway(x), RoundHalfAway(y)};
}

float SideLength(IntPoint a, IntPoint b) {
  const auto dx = static_cast<float>(b.x - a.x);
  const auto dy = static_cast<float>(b.y - a.y);
  return std::sqrt(dx * dx + dy * dy);
}

// Quadrant of a vertex seen from the point: 0 and 1 at or above its row, 2 and 3 below.
int Quadrant(IntPoint v, IntPoint p) {
  if (p.y < v.y) return p.x >= v.x ? 3 : 2;
  return p.x < v.x ? 1 : 0;
}

bool SpanAt(const void* context, std::int32_t row, std::int32_t* left, std::int32_t* right) {
  if (!GetPolygonSpanAtRow(*static_cast<const Polygon*>(context), row, left, right)) return false;
  ++*right;  // the passes take the right edge as exclusive
  return true;
}

}  // namespace

IntPoint AddPoints(IntPoint a, IntPoint b) { return {a.x + b.x, a.y + b.y}; }

IntPoint SubtractPoints(IntPoint a, IntPoint b) { return {a.x - b.x, a.y - b.y}; }

double PointDistance(IntPoint a, IntPoint b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

IntPoint RotatePointScaled(IntPoint centre, IntPoint point, float angle, float scale) {
  const auto dx = static_cast<float>(point.x - centre.x);
  const auto dy = static_cast<float>(point.y - centre.y);
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float x = (dx * c - dy * s) * scale;
  const float y = scale * (c * dy + dx * s);
  // The offset is rounded before the centre is added, so the result moves along unchanged when
  // both points are shifted alike.
  return {centre.x + RoundByAddingHalf(x), centre.y + RoundByAddingHalf(y)};
}

// The mean of the vertices, not the centre of the area; several vertices close together pull it
// their way.
IntPoint PolygonCentroid(const Polygon& polygon) {
  if (polygon.points.empty()) return {0, 0};
  std::uint32_t sx = 0, sy = 0;  // the sums wrap as 32-bit integers
  for (const IntPoint p : polygon.points) {
    sx += static_cast<std::uint32_t>(p.x);
    sy += static_cast<std::uint32_t>(p.y);
  }
  const auto n = static_cast<float>(polygon.points.size());
  // The wrapped sum is read as signed again, so negative coordinates average correctly, and the
  // cast drops the fraction.
  return {static_cast<std::int32_t>(static_cast<float>(static_cast<std::int32_t>(sx)) / n),
          static_cast<std::int32_t>(static_cast<float>(static_cast<std::int32_t>(sy)) / n)};
}

IntRect PolygonBoundsRect(const Polygon& polygon, const IntRect& origin) {
  const Polygon b = BoundingQuad(polygon);
  // BoundingQuad lists its corners from the upper left by way of the upper right, so points 0 and
  // 2 are the opposite corners needed here.
  return {b.points[0].x + origin.left, b.points[0].y + origin.top, b.points[2].x + origin.left,
          b.points[2].y + origin.top};
}

Polygon BoundingQuad(const Polygon& polygon) {
  std::int32_t x0 = std::numeric_limits<std::int32_t>::max(), y0 = x0;
  std::int32_t x1 = std::numeric_limits<std::int32_t>::min(), y1 = x1;
  for (const IntPoint p : polygon.points) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
}

// The reverse of the shift in PolygonBoundsRect: the origin is subtracted here and added there.
Polygon PolygonFromRectAt(const IntRect& r, IntPoint o) {
  return {{{r.left - o.x, r.top - o.y},
           {r.right - o.x, r.top - o.y},
           {r.right - o.x, r.bottom - o.y},
           {r.left - o.x, r.bottom - o.y}}};
}

Polygon PolygonFromRect(const IntRect& rect) { return PolygonFromRectAt(rect, {0, 0}); }

// Follows the vertices around the point in quarter turns. For the square from (0, 0) to (10, 10)
// and the point (5, 5), the four sides add one each, so w is 4 and the result is 1. Outside, the
// steps cancel and the result is -1.
int PointInPolygon(const Polygon& polygon, IntPoint p) {
  const std::vector<IntPoint>& v = polygon.points;
  if (v.size() < 2) return -1;
  IntPoint previous = v.back();
  int previousCode = Quadrant(previous, p);
  int w = 0;
  for (const IntPoint current : v) {
    const int code = Quadrant(current, p);
    // The mask wraps the step around: from quadrant 3 to 0 is -3, which becomes 1.
    switch ((code - previousCode) & 3) {
      case 1:
        ++w;
        break;
      case 3:
        --w;
        break;
      case 2: {
        // The side jumps to the opposite quadrant, so its crossing of the point's row tells which
        // way round it went. Such quadrants lie on different sides of the row, so the divisor is
        // not zero. A crossing at the point itself means that it lies on the side.
        const std::int64_t xc = previous.x + std::int64_t{current.x - previous.x} *
                                                 (p.y - previous.y) / (current.y - previous.y);
        if (xc == p.x) return 0;
        w += ((xc < p.x) != (previous.y < current.y)) ? 2 : -2;
        break;
      }
      default:
        break;
    }
    previous = current;
    previousCode = code;
  }
  if (w == 0) return -1;
  if (w == 4 || w == -4) return 1;
  return w % 4 == 0 ? w : -1;  // a polygon winding more than once
}

// Only the vertices of a and their mean are tested against b, so the order of the arguments
// matters. A 0 for a point on a side counts as overlap.
bool PolygonOverlaps(const Polygon& a, const Polygon& b) {
  for (const IntPoint p : a.points) {
    if (PointInPolygon(b, p) >= 0) return true;
  }
  return PointInPolygon(b, PolygonCentroid(a)) >= 0;
}

void ShrinkPolygonTowardCentroid(Polygon* polygon, double f) {
  if (f > 0.5) return;
  // At f = 0.25 each vertex goes halfway to the centroid, so 100 with a centroid at 50 becomes 75.
  // At 0.5 all vertices meet there, and larger values change nothing.
  const double t = 2.0 * f;
  const IntPoint c = PolygonCentroid(*polygon);
  for (IntPoint& p : polygon->points) {
    p = {RoundByAddingHalf((1.0 - t) * p.x + t * c.x),
         RoundByAddingHalf((1.0 - t) * p.y + t * c.y)};
  }
}

Polygon RotatePolygon(const Polygon& polygon, float angle, std::optional<IntPoint> centre) {
  Polygon turned;
  if (polygon.points.empty()) return turned;
  const IntPoint c = centre ? *centre : PolygonCentroid(polygon);
  const float cs = std::cos(angle);
  const float sn = std::sin(angle);
  turned.points.reserve(polygon.points.size());
  for (const IntPoint p : polygon.points) turned.points.push_back(TurnAbout(p, c, cs, sn));
  return turned;
}

// Turns the quadrilateral about its centroid so that a side at its topmost vertex lies level, and
// reports the angle, brought to within an eighth of a turn of zero.
bool StraightenQuadrilateral(const Polygon& quad, Polygon* straight, float* angle) {
  const std::vector<IntPoint>& q = quad.points;
  if (q.size() != 4 || straight == nullptr || angle == nullptr) return false;
  std::size_t top = 0;
  for (std::size_t i = 1; i < 4; ++i) {
    if (q[i].y < q[top].y) top = i;
  }
  const IntPoint t = q[top];
  const IntPoint n = q[(top + 1) % 4];
  const IntPoint b = q[(top + 3) % 4];
  // No side can rise from the topmost vertex, so both angles lie between 0 and a half turn, where
  // the arc cosine alone is enough.
  const float a1 = ClampedAcos(static_cast<float>(n.x - t.x), SideLength(t, n));
  const float a2 = ClampedAcos(static_cast<float>(b.x - t.x), SideLength(t, b));
  std::size_t reference = top;
  float a = -a1;
  // For a clockwise rectangle this picks the side nearer to level. Angles of 30 and 120 degrees
  // add up to 150, and the turn is -30; angles of 60 and 150 add up to 210, and the other side is
  // levelled by a turn of 30.
  if (a1 > kStraightenLimit - a2) {
    reference = (top + 3) % 4;
    a = kHalfTurnF - a2;
  }
  const IntPoint c = PolygonCentroid(quad);
  const float cs = std::cos(a);
  const float sn = std::sin(a);
  Polygon result;
  for (std::size_t i = 0; i < 4; ++i)
    result.points.push_back(TurnAbout(q[(reference + i) % 4], c, cs, sn));
  while (a < -kQuarterTurnF) a += kHalfTurnF;
  while (a > kQuarterTurnF) a -= kHalfTurnF;
  bool quarter = false;
  // An angle of -1.2 is reported as about 0.37, and the corners get the same extra quarter turn.
  if (a > kEighthTurnF) {
    a -= kQuarterTurnF;
    quarter = true;
  } else if (a < -kEighthTurnF) {
    a += kQuarterTurnF;
    quarter = true;
  }
  if (quarter) result = RotatePolygon(result, kQuarterTurnF, c);
  *straight = std::move(result);
  *angle = a;
  return true;
}

bool GrowQuadrilateral(Polygon* quad, std::int32_t m) {
  Polygon s;
  float a = 0.0f;
  if (quad == nullptr || !StraightenQuadrilateral(*quad, &s, &a)) return false;
  // The moves expect the corners clockwise from the upper left. A negative m shrinks the shape.
  const IntPoint moves[4] = {{-m, -m}, {m, -m}, {m, m}, {-m, m}};
  // The four moves cancel out, so the mean of the corners stays put, and the turn back, given no
  // centre, goes about it.
  for (std::size_t i = 0; i < 4; ++i) s.points[i] = AddPoints(s.points[i], moves[i]);
  *quad = RotatePolygon(s, -a);
  return true;
}

// Gives the outermost crossings of the row, so a notch between them counts as covered. The outputs
// are left alone when the row misses the polygon.
bool FindRowCrossings(const Polygon& quad, std::int32_t row, double* left, double* right) {
  const std::vector<IntPoint>& q = quad.points;
  if (left == nullptr || right == nullptr || q.empty()) return false;
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  for (std::size_t i = 0; i < q.size(); ++i) {
    const IntPoint p = q[i];
    const IntPoint e = q[(i + 1) % q.size()];
    // They would divide by zero below, and their end points are found through the neighbouring
    // sides.
    if (p.y == e.y) continue;  // horizontal edges never count
    const std::int64_t dx = e.x - p.x;
    const std::int64_t dy = e.y - p.y;
    const double x = p.x + static_cast<double>((row - p.y) * dx) / static_cast<double>(dy);
    // t is the position along the side, measured on its longer axis. For the side from (0, 0) to
    // (10, 4), row 2 gives x = 5 and t = 0.5, while row 6 gives t = 1.5 and is skipped.
    const double t = std::llabs(dy) < std::llabs(dx) ? (x - p.x) / static_cast<double>(dx)
                                                     : static_cast<double>(row - p.y) / dy;
    if (t < 0.0 || t > 1.0) continue;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  if (lo > hi) return false;
  *left = lo;
  *right = hi;
  return true;
}

// Both columns are inclusive and rounded inward: crossings at 2.3 and 7.8 give 3 to 7. Crossings
// at 2.3 and 2.8 give 3 to 2, still with true, which SpanAt turns into the empty span 3 to 3.
bool GetPolygonSpanAtRow(const Polygon& quad, std::int32_t row, std::int32_t* left,
                         std::int32_t* right) {
  double lo = 0.0, hi = 0.0;
  if (left == nullptr || right == nullptr || !FindRowCrossings(quad, row, &lo, &hi)) return false;
  *left = static_cast<std::int32_t>(std::ceil(lo));
  *right = static_cast<std::int32_t>(hi);
  return true;
}

// The result points to the polygon and does not copy it, so the polygon has to outlive the spans.
RowSpans PolygonRowSpans(const Polygon& quad) { return {&SpanAt, &quad}; }

}  // namespace vq
