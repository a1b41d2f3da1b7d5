#pragma once
// Straight edge segments traced in an edge map, each with its fitted line in normal form
// x cos(theta) + y sin(theta) = rho.
#include <cstdint>
#include <span>
#include <vector>

#include "retouch/frame_search.h"

namespace vq {

struct EdgeSegment {
  double rho = 0;
  double theta = 0;  // 0 <= theta < pi after fitting; near 0 or pi is a near-vertical line
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t x2 = 0;
  std::int32_t y2 = 0;
  std::int32_t pointCount = 0;
  bool active = true;  // cleared when too short to pair
  // Tells copies of one traced line apart from other lines, however their rho and theta
  // were adjusted since.
  std::int32_t id = 0;

  [[nodiscard]] IntPoint FirstEnd() const { return {x1, y1}; }
  [[nodiscard]] IntPoint SecondEnd() const { return {x2, y2}; }
};

struct FittedLine {
  double rho = 0;
  double theta = 0;
};

// Running sums of a point set: refitting after each added point costs nothing.
class LineFit {
 public:
  void Add(IntPoint p);
  // The least-squares line: the regression of y on x when x varies more, else of x on y.
  [[nodiscard]] FittedLine Fit() const;

 private:
  double n_ = 0, sx_ = 0, sy_ = 0, sxx_ = 0, syy_ = 0, sxy_ = 0;
};

[[nodiscard]] FittedLine FitLine(std::span<const IntPoint> points);

// Traces the edge map (255 an unused edge pixel; traced pixels become 128) into the segment
// list, kept sorted by theta, then rho. Stops after the row where the progress asks to.
void TraceSegments(std::span<std::uint8_t> edges, std::int32_t width, std::int32_t height,
                   std::vector<EdgeSegment>* segments, double resolution, bool straightEdgesOnly,
                   const ProgressCallback& progress);

// Adds the trace as a segment when its end points lie at least 2 mm apart; false when dropped.
bool AddSegment(std::vector<EdgeSegment>* segments, FittedLine line,
                std::span<const IntPoint> points, double resolution);

// Of two overlapping segments on nearly the same line, the one with fewer points goes.
void RemoveDuplicateSegments(std::vector<EdgeSegment>* segments);

// The distance between two points as a single-precision root, rounded.
[[nodiscard]] std::int32_t RoundedDistance(IntPoint a, IntPoint b);
[[nodiscard]] double SegmentLength(const EdgeSegment& segment);
[[nodiscard]] bool IsNearVertical(double theta);

}  // namespace vq
