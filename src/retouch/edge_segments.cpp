/*
 * Traces straight segments in an 8-bit edge map. TraceSegments scans for an unused edge pixel,
 * lets Tracer run from it in up to two directions and joins the runs if their angles agree;
 * AddSegment stores the result in order of theta, which RemoveDuplicateSegments depends on. A line
 * is held as x * cos(theta) + y * sin(theta) = rho, so theta 0 is vertical and pi / 2 horizontal.
 * The map is written to: traced pixels become 128, which a run can still cross but which starts no
 * new one.
 */
#include "retouch/edge_segments.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace vq {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kJoinAngle = 0.03490658503988659;    // 2 degrees
constexpr double kStraightLow = 0.15707963267948966;  // 9 degrees
constexpr double kStraightHigh = 1.413716694115407;   // 81 degrees
// Predicted pixels keep this far from the border so that the 3 by 3 search around them stays in
// the image.
constexpr std::int32_t kMargin = 2;
constexpr std::int32_t kMinTracePoints = 20;
constexpr std::uint8_t kUnusedEdge = 255;
constexpr std::uint8_t kTracedEdge = 128;

int Sign(std::int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The sign of a step, +1 where the coordinate did not change.
int StepSign(std::int32_t v) { return v < 0 ? -1 : 1; }

// Adding pi flips the signs of cosine and sine, so rho must flip as well to name the same line:
// -45 degrees with rho 5 becomes 135 degrees with rho -5. Since atan gives -90 to 90 degrees,
// fitted lines end up between 0 and pi.
FittedLine Normalised(FittedLine line) {
  if (line.theta < 0) {
    line.theta += kPi;
    line.rho = -line.rho;
  }
  return line;
}

class Tracer {
 public:
  Tracer(std::span<std::uint8_t> edges, std::int32_t width, std::int32_t height,
         bool straightEdgesOnly)
      : edges_(edges), width_(width), height_(height), straightOnly_(straightEdgesOnly) {}

  [[nodiscard]] std::uint8_t& At(IntPoint p) const {
    return edges_[static_cast<std::size_t>(p.y) * static_cast<std::size_t>(width_) +
                  static_cast<std::size_t>(p.x)];
  }
  [[nodiscard]] bool InMargin(IntPoint p) const {
    return p.x >= kMargin && p.x < width_ - kMargin && p.y >= kMargin && p.y < height_ - kMargin;
  }

  // The first unused neighbour (rows above first) and the line through both pixels.
  [[nodiscard]] std::optional<std::pair<IntPoint, FittedLine>> StartLine(IntPoint p) const {
    // All eight neighbours are read, so p must not lie on the image border. A start at (5,5) with
    // neighbour (6,6) gives atan(-1 / 1), -45 degrees, and rho 0.
    for (std::int32_t dy = -1; dy <= 1; ++dy) {
      for (std::int32_t dx = -1; dx <= 1; ++dx) {
        const IntPoint n{p.x + dx, p.y + dy};
        if ((dx == 0 && dy == 0) || At(n) != kUnusedEdge) continue;
        FittedLine line;
        line.theta =
            dy == 0 ? kPi / 2
                    : std::atan(static_cast<double>(p.x - n.x) / static_cast<double>(n.y - p.y));
        line.rho = std::cos(line.theta) * n.x + std::sin(line.theta) * n.y;
        return std::pair{n, line};
      }
    }
    return std::nullopt;
  }

  // Follows the edge from p0 over p1 into the buffer; returns the number of points.
  std::size_t Run(IntPoint p0, IntPoint p1, FittedLine line, int sx, int sy,
                  std::span<IntPoint> points, FittedLine* fitted) const;

 private:
  [[nodiscard]] static IntPoint Predict(IntPoint from, const FittedLine& line, bool stepY, int sx,
                                        int sy);
  [[nodiscard]] std::optional<IntPoint> NextTracePoint(IntPoint predicted,
                                                       std::span<const IntPoint> trace,
                                                       const FittedLine& line, bool axisFree) const;

  std::span<std::uint8_t> edges_;
  std::int32_t width_;
  std::int32_t height_;
  bool straightOnly_;
};

// Moves one pixel along the chosen axis and solves the line equation for the other coordinate.
// With theta 0 and rho 7.2 a step in y gives x = 7.2 + 0.5, cut to 7. An exactly horizontal line
// has no single x for a given y, nor an exactly vertical one a single y for x, so those cases step
// diagonally.
IntPoint Tracer::Predict(IntPoint from, const FittedLine& line, bool stepY, int sx, int sy) {
  const double c = std::cos(line.theta);
  const double s = std::sin(line.theta);
  if (stepY) {
    const std::int32_t y = from.y + sy;
    if (line.theta == kPi / 2) return {from.x + sx, y};
    return {static_cast<std::int32_t>((line.rho - s * y) / c + 0.5), y};
  }
  const std::int32_t x = from.x + sx;
  if (line.theta == 0) return {x, from.y + sy};
  return {x, static_cast<std::int32_t>((line.rho - c * x) / s + 0.5)};
}

std::optional<IntPoint> Tracer::NextTracePoint(IntPoint predicted, std::span<const IntPoint> trace,
                                               const FittedLine& line, bool axisFree) const {
  // Leaves out the last three points, or both when there are only two, so the trace cannot turn
  // straight back. The trace must not be empty, since its last point is read.
  const std::size_t skipped = std::min<std::size_t>(trace.size() > 2 ? 3 : 2, trace.size());
  const std::span<const IntPoint> recent = trace.last(skipped);
  const IntPoint previous = trace.back();
  const double c = std::cos(line.theta);
  const double s = std::sin(line.theta);
  std::optional<IntPoint> best;
  double bestDistance = 0;
  for (std::int32_t dy = -1; dy <= 1; ++dy) {
    for (std::int32_t dx = -1; dx <= 1; ++dx) {
      const IntPoint q{predicted.x + dx, predicted.y + dy};
      if (At(q) < kTracedEdge) continue;
      if (std::find(recent.begin(), recent.end(), q) != recent.end()) continue;
      if (axisFree && (std::abs(q.x - previous.x) > 1 || q.y - previous.y > 1)) continue;
      // The distance from the line; of equally near candidates the upper, then the left one wins.
      const double distance = std::abs(q.y * s + q.x * c - line.rho);
      if (!best || distance < bestDistance) {
        best = q;
        bestDistance = distance;
      }
    }
  }
  return best;
}

std::size_t Tracer::Run(IntPoint p0, IntPoint p1, FittedLine line, int sx, int sy,
                        std::span<IntPoint> points, FittedLine* fitted) const {
  if (points.size() < 2) return 0;
  points[0] = p0;
  points[1] = p1;
  std::size_t count = 2;
  LineFit fit;
  fit.Add(p0);
  fit.Add(p1);
  bool axisFree = true;
  bool stepY = true;
  int tries = 1;
  while (count < points.size()) {
    if (axisFree) {
      // Lines within 45 degrees of the vertical advance in y, the others in x, so that one step
      // moves the other coordinate by about a pixel at most.
      stepY = (line.theta >= 0 && line.theta <= kPi / 4) ||
              (line.theta >= 3 * kPi / 4 && line.theta <= kPi);
    }
    const IntPoint current = points[count - 1];
    const std::span<const IntPoint> trace = points.first(count);
    std::optional<IntPoint> accepted;
    IntPoint predicted = current;
    // Each attempt goes on from the last prediction, so three tries can bridge a gap of two
    // pixels.
    for (int attempt = 0; attempt < tries && !accepted; ++attempt) {
      predicted = Predict(predicted, line, stepY, sx, sy);
      if (!InMargin(predicted)) break;
      if (At(predicted) >= kTracedEdge) {
        accepted = predicted;
      } else {
        accepted = NextTracePoint(predicted, trace, line, axisFree);
      }
    }
    if (!accepted || !InMargin(*accepted)) break;
    if (straightOnly_ && count >= 5) {
      // Folds the angle into a quarter turn: 95 degrees becomes 5 and the run goes on, 120 becomes
      // 30 and it ends before the new point is stored.
      double reduced = std::fmod(line.theta, kPi / 2);
      if (reduced < 0) reduced += kPi / 2;
      if (reduced > kStraightLow && reduced < kStraightHigh) break;
    }
    points[count++] = *accepted;
    fit.Add(*accepted);
    // The line is refitted at every point up to the tenth, then only at 15, 20 and so on. From the
    // eleventh on the step axis stays fixed and three tries are allowed.
    if (count > 9 && count % 5 != 0) {
      axisFree = false;
      tries = 3;
    } else {
      line = Normalised(fit.Fit());
    }
    sx = StepSign(accepted->x - current.x);
    sy = StepSign(accepted->y - current.y);
  }
  *fitted = line;
  return count;
}

// The end points: the extremes in y for a near-vertical line, else in x.
void SegmentEnds(EdgeSegment* segment, std::span<const IntPoint> points) {
  auto byY = [](IntPoint a, IntPoint b) { return a.y < b.y; };
  auto byX = [](IntPoint a, IntPoint b) { return a.x < b.x; };
  IntPoint first, second;
  // Theta decides the order so that the first end is the one with the larger y along the fitted
  // line, or the right one if it is horizontal. RemoveDuplicateSegments can therefore compare
  // first ends with first ends. There must be at least one point.
  if (IsNearVertical(segment->theta)) {
    const auto [low, high] = std::minmax_element(points.begin(), points.end(), byY);
    first = *high;
    second = *low;
  } else {
    const auto [low, high] = std::minmax_element(points.begin(), points.end(), byX);
    first = segment->theta < kPi / 2 ? *low : *high;
    second = segment->theta < kPi / 2 ? *high : *low;
  }
  segment->x1 = first.x;
  segment->y1 = first.y;
  segment->x2 = second.x;
  segment->y2 = second.y;
}

}  // namespace

std::int32_t RoundedDistance(IntPoint a, IntPoint b) {
  const float dx = static_cast<float>(a.x - b.x);
  const float dy = static_cast<float>(a.y - b.y);
  return static_cast<std::int32_t>(std::sqrt(dx * dx + dy * dy) + 0.5f);
}

// Only sums are kept, so Run can refit after a new point without going over the earlier ones.
void LineFit::Add(IntPoint p) {
  const double x = p.x;
  const double y = p.y;
  n_ += 1;
  sx_ += x;
  sy_ += y;
  sxx_ += x * x;
  syy_ += y * y;
  sxy_ += x * y;
}

FittedLine LineFit::Fit() const {
  if (n_ == 0) return {};
  const double mx = sx_ / n_;
  const double my = sy_ / n_;
  const double vx = sxx_ / n_ - mx * mx;
  const double vy = syy_ / n_ - my * my;
  const double c = sxy_ / n_ - mx * my;
  FittedLine line;
  // Least squares on the coordinate that varies less: y from x for flat lines, x from y for steep
  // ones. For (0,5) and (2,5) vx is 1 and c is 0; the quotient is infinite, atan gives -pi / 2 and
  // rho is -5, which Normalised turns into pi / 2 and 5. A single point would give 0 / 0 and takes
  // theta 0.
  if (std::abs(vy) <= std::abs(vx)) {
    line.theta = c == 0 && vx == 0 ? 0 : std::atan(-(vx / c));
  } else {
    line.theta = std::atan(-(c / vy));
  }
  line.rho = mx * std::cos(line.theta) + my * std::sin(line.theta);
  return line;
}

FittedLine FitLine(std::span<const IntPoint> points) {
  LineFit fit;
  for (const IntPoint p : points) fit.Add(p);
  return fit.Fit();
}

// Theta is the direction of the normal, so a large cosine means a steep line. The small slack lets
// 45 degrees count as vertical despite rounding.
bool IsNearVertical(double theta) { return std::abs(std::cos(theta)) >= std::cos(kPi / 4) - 1e-12; }

double SegmentLength(const EdgeSegment& segment) {
  return std::hypot(static_cast<double>(segment.x2 - segment.x1),
                    static_cast<double>(segment.y2 - segment.y1));
}

bool AddSegment(std::vector<EdgeSegment>* segments, FittedLine line,
                std::span<const IntPoint> points, double resolution) {
  EdgeSegment segment;
  segment.rho = line.rho;
  segment.theta = line.theta;
  segment.pointCount = static_cast<std::int32_t>(points.size());
  SegmentEnds(&segment, points);
  // At resolution 300 a segment shorter than 600 / 25.4, about 23.6 pixels, is refused and the
  // list stays unchanged.
  if (SegmentLength(segment) < resolution * 2 / 25.4) return false;
  segment.id = static_cast<std::int32_t>(segments->size()) + 1;
  // Going above the highest id keeps ids unique even after duplicates have left the list.
  for (const EdgeSegment& s : *segments) segment.id = std::max(segment.id, s.id + 1);
  const auto at = std::lower_bound(
      segments->begin(), segments->end(), segment, [](const EdgeSegment& a, const EdgeSegment& b) {
        return a.theta < b.theta || (a.theta == b.theta && a.rho < b.rho);
      });
  segments->insert(at, segment);
  return true;
}

void RemoveDuplicateSegments(std::vector<EdgeSegment>* segments) {
  std::vector<EdgeSegment>& list = *segments;
  std::vector<bool> removed(list.size(), false);
  for (std::size_t a = 0; a < list.size(); ++a) {
    // Sorted by theta: only the entries within the angle window can be duplicates.
    for (std::size_t b = a + 1; b < list.size() && !removed[a]; ++b) {
      if (list[b].theta - list[a].theta >= 0.01) break;
      if (removed[b] || std::abs(list[a].rho - list[b].rho) >= 2) continue;
      const std::int32_t ends = RoundedDistance(list[a].FirstEnd(), list[b].FirstEnd()) +
                                RoundedDistance(list[a].SecondEnd(), list[b].SecondEnd());
      const std::int32_t lengths = RoundedDistance(list[a].FirstEnd(), list[a].SecondEnd()) +
                                   RoundedDistance(list[b].FirstEnd(), list[b].SecondEnd());
      // Two segments of length 100 whose ends differ by 10 each give 20 < 200 and are duplicates.
      // Lying end to end on one line they give 200 against 200, and both stay. Of duplicates the
      // one with fewer points goes, on a tie the later one.
      if (ends < lengths) {
        removed[list[a].pointCount < list[b].pointCount ? a : b] = true;
      }
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!removed[i]) list[kept++] = list[i];
  }
  list.resize(kept);
}

void TraceSegments(std::span<std::uint8_t> edges, std::int32_t width, std::int32_t height,
                   std::vector<EdgeSegment>* segments, double resolution, bool straightEdgesOnly,
                   const ProgressCallback& progress) {
  if (width < 2 * kMargin + 1 || height < 2 * kMargin + 1 ||
      edges.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return;
  }
  const float diagonal = std::sqrt(static_cast<float>(width) * static_cast<float>(width) +
                                   static_cast<float>(height) * static_cast<float>(height));
  // A run ends when its buffer is full, so it holds at most as many points as the diagonal is
  // long.
  const auto capacity = static_cast<std::size_t>(diagonal);
  std::vector<IntPoint> forward(capacity);
  std::vector<IntPoint> backward(capacity);
  const Tracer tracer(edges, width, height, straightEdgesOnly);
  for (std::int32_t y = 1; y <= height - 2; ++y) {
    for (std::int32_t x = 1; x <= width - 2; ++x) {
      const IntPoint p0{x, y};
      if (tracer.At(p0) != kUnusedEdge) continue;
      const auto start = tracer.StartLine(p0);
      if (!start) continue;
      const IntPoint p1 = start->first;
      FittedLine forwardLine;
      std::size_t forwardCount =
          tracer.Run(p0, p1, start->second, Sign(p1.x - p0.x), 1, forward, &forwardLine);
      FittedLine backwardLine;
      std::size_t backwardCount = 0;
      if (p0.x != p1.x) {
        backwardCount = tracer.Run(p1, p0, start->second, Sign(p0.x - p1.x), p0.y < p1.y ? -1 : 1,
                                   backward, &backwardLine);
      }
      std::span<const IntPoint> first(forward.data(), forwardCount);
      std::span<const IntPoint> second(backward.data(), backwardCount);
      // Pixels are marked even if the runs prove too short to store, so they do not start a run
      // again.
      for (const IntPoint p : first) tracer.At(p) = kTracedEdge;
      for (const IntPoint p : second) tracer.At(p) = kTracedEdge;
      // Both runs begin with p0 and p1, so the second adds its points from the third on: 40 and 30
      // points make 68. The joined points are fitted anew and second is emptied, or its part of
      // the edge would be stored twice.
      if (backwardCount > 2 && std::abs(forwardLine.theta - backwardLine.theta) < kJoinAngle) {
        if (forwardCount + backwardCount - 2 <= capacity) {
          std::copy(second.begin() + 2, second.end(), forward.begin() + forwardCount);
          forwardCount += backwardCount - 2;
          first = std::span<const IntPoint>(forward.data(), forwardCount);
          forwardLine = Normalised(FitLine(first));
          second = {};
        } else if (backwardCount >= forwardCount) {
          first = {};
        } else {
          second = {};
        }
      }
      if (first.size() >= kMinTracePoints) AddSegment(segments, forwardLine, first, resolution);
      if (second.size() >= kMinTracePoints) AddSegment(segments, backwardLine, second, resolution);
    }
    // A true result stops the scan; the segments found so far still go through the duplicate
    // search.
    if (progress && progress(static_cast<double>(y) / (height - 2))) break;
  }
  RemoveDuplicateSegments(segments);
}

}  // namespace vq
