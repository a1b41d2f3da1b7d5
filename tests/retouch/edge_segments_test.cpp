/*
 * Draws small synthetic edge maps and hand-made segments, and checks each step that turns edges
 * into frame borders: tracing, fitting, removing duplicates, pairing and weeding out candidates.
 * Lines are in normal form, rho = x cos(theta) + y sin(theta), so an upright line has theta 0 and
 * its x as rho, and a level one has theta pi / 2 and its y. The tracing tests go through EdgeMap,
 * whose pixels the tracer changes; the later ones build their segments directly and so do not
 * depend on tracing.
 */
#include "retouch/edge_segments.h"

#include <doctest/doctest.h>

#include <cmath>
#include <numbers>

#include "retouch/film_strip_search.h"
#include "retouch/frame_building.h"

namespace vq {

namespace {

constexpr double kPi = std::numbers::pi;

struct EdgeMap {
  std::int32_t width;
  std::int32_t height;
  std::vector<std::uint8_t> pixels;
  EdgeMap(std::int32_t w, std::int32_t h)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
  void Set(std::int32_t x, std::int32_t y) {
    pixels[static_cast<std::size_t>(y) * width + x] = 255;
  }
  // The tracer works on the map's own pixels and alters those it takes, so a second trace of the
  // same map does not start from the same picture. Copy the map first to trace it twice.
  std::vector<EdgeSegment> Trace(double resolution, bool straightOnly) {
    std::vector<EdgeSegment> segments;
    TraceSegments(pixels, width, height, &segments, resolution, straightOnly, nullptr);
    return segments;
  }
};

EdgeSegment Line(double rho, double theta, IntPoint first, IntPoint second, std::int32_t points,
                 std::int32_t id) {
  EdgeSegment s;
  s.rho = rho;
  s.theta = theta;
  s.x1 = first.x;
  s.y1 = first.y;
  s.x2 = second.x;
  s.y2 = second.y;
  s.pointCount = points;
  s.id = id;
  return s;
}

// A vertical line at x, and a horizontal one at y, as segments.
EdgeSegment Vertical(double x, std::int32_t top, std::int32_t bottom, std::int32_t id) {
  // Both end rows count, hence the + 1: rows 0 to 66 give 67 points. The end points drop a
  // fraction of x, while rho keeps it.
  return Line(x, 0, {static_cast<std::int32_t>(x), bottom}, {static_cast<std::int32_t>(x), top},
              bottom - top + 1, id);
}
EdgeSegment Horizontal(double y, std::int32_t left, std::int32_t right, std::int32_t id) {
  return Line(y, kPi / 2, {right, static_cast<std::int32_t>(y)},
              {left, static_cast<std::int32_t>(y)}, right - left + 1, id);
}

}  // namespace

// At 100 dpi 2 mm is about 7.9 pixels, so the limit of 20 points decides: 19 fail and 20 pass. At
// 300 dpi 2 mm is about 23.6 pixels, so the same 20 points are too short.
TEST_CASE("a straight run becomes one segment from 20 points and 2 mm on") {
  for (const int length : {1, 19, 20, 60}) {
    CAPTURE(length);
    EdgeMap map(80, 30);
    for (int i = 0; i < length; ++i) map.Set(10 + i, 12);
    const auto segments = map.Trace(100, false);
    if (length < 20) {
      CHECK(segments.empty());
      continue;
    }
    REQUIRE(segments.size() == 1);
    CHECK(segments[0].pointCount == length);
    CHECK(segments[0].theta == doctest::Approx(kPi / 2));
    CHECK(segments[0].rho == doctest::Approx(12));
    // Either end may come first in a segment, so the ends are compared through min and max.
    CHECK(std::min(segments[0].x1, segments[0].x2) == 10);
    CHECK(std::max(segments[0].x1, segments[0].x2) == 10 + length - 1);
  }
  EdgeMap shortRun(80, 30);
  for (int i = 0; i < 20; ++i) shortRun.Set(10 + i, 12);
  CHECK(shortRun.Trace(300, false).empty());  // 19 pixels are under 2 mm at 300 dpi
}

TEST_CASE("only edges near the axes are traced when asked, and the list stays sorted") {
  EdgeMap map(120, 120);
  for (int i = 0; i < 60; ++i) map.Set(20 + i, 20 + i);  // 45 degrees
  // Taken before the first trace, so that the second one sees the diagonal untouched and only the
  // flag differs.
  EdgeMap copy = map;
  CHECK(map.Trace(100, true).empty());
  CHECK(copy.Trace(100, false).size() == 1);

  EdgeMap several(200, 200);
  for (int i = 0; i < 80; ++i) {
    several.Set(30 + i, 150);
    several.Set(30 + i, 40);
    several.Set(170, 60 + i);
    // The column steps from 20 to 23 over 80 rows, a lean of about two degrees, which still counts
    // as near the axes.
    several.Set(20 + i / 20, 60 + i);  // slightly tilted
  }
  const auto segments = several.Trace(100, true);
  REQUIRE(segments.size() == 4);
  // The order is by theta, then by rho among equal angles: of the two level lines, the one at row
  // 40 comes before the one at 150 if their angles come out equal.
  for (std::size_t i = 1; i < segments.size(); ++i) {
    const bool ordered =
        segments[i - 1].theta < segments[i].theta ||
        (segments[i - 1].theta == segments[i].theta && segments[i - 1].rho <= segments[i].rho);
    CHECK(ordered);
  }
}

TEST_CASE("tracing ends within its arrays on a closed outline") {
  // A thick ring: every step finds an edge pixel, so a trace could go round for ever.
  EdgeMap map(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const double r = std::hypot(x - 31.5, y - 31.5);
      if (r >= 20 && r <= 23) map.Set(x, y);
    }
  }
  const auto segments = map.Trace(100, false);
  // The diagonal is cut down to 90 pixels, while the middle of the ring is some 135 pixels round.
  // A trace that followed the ring all the way would break this bound.
  const auto diagonal = static_cast<std::int32_t>(std::sqrt(64.0f * 64 * 2));
  for (const EdgeSegment& s : segments) CHECK(s.pointCount <= diagonal);
  for (const std::uint8_t v : map.pixels) CHECK(v != 255);  // every edge pixel was taken

  // A slightly tilted line over the whole height of a narrow image nearly fills the arrays:
  // traced both ways from its top it is still one segment that fits.
  EdgeMap tall(20, 300);
  // The column moves from 8 to 12 over 296 rows. The diagonal of this map is just over 300, so a
  // segment of the whole line leaves hardly any room.
  for (int y = 2; y < 298; ++y) tall.Set(8 + (y * 4) / 296, y);
  const auto lines = tall.Trace(100, true);
  REQUIRE(lines.size() == 1);
  CHECK(lines[0].pointCount >= 250);
  CHECK(lines[0].pointCount <= 300);
}

TEST_CASE("an overlapping duplicate on the same line goes, the longer one stays") {
  std::vector<EdgeSegment> segments = {Horizontal(50, 10, 90, 1), Horizontal(51, 20, 80, 2),
                                       Horizontal(50, 200, 260, 3)};
  // All three are level, so ordering by rho alone gives the same theta and rho order that tracing
  // produces. Two of them share rho 50 and may land either way round, so the checks below look for
  // the missing id and not for fixed positions.
  std::sort(segments.begin(), segments.end(),
            [](const auto& a, const auto& b) { return a.rho < b.rho; });
  RemoveDuplicateSegments(&segments);
  REQUIRE(segments.size() == 2);
  CHECK(segments[0].id != 2);
  CHECK(segments[1].id != 2);
}

TEST_CASE("lines fit by least squares in normal form") {
  // An upright column has no finite slope, which is why the fit is given as an angle and a
  // distance. The falling diagonal is x + y = 10, so it lies 10 / sqrt(2) from the origin.
  const std::vector<IntPoint> column = {{7, 1}, {7, 2}, {7, 3}, {7, 9}};
  const FittedLine vertical = FitLine(column);
  CHECK(vertical.theta == doctest::Approx(0));
  CHECK(vertical.rho == doctest::Approx(7));
  const std::vector<IntPoint> diagonal = {{0, 10}, {1, 9}, {2, 8}, {3, 7}};
  const FittedLine falling = FitLine(diagonal);
  CHECK(falling.theta == doctest::Approx(kPi / 4));
  CHECK(falling.rho == doctest::Approx(10 / std::sqrt(2.0)));
}

TEST_CASE("parallel segments pair at the requested distance, or beyond 50 pixels without one") {
  struct Case {
    double gap;
    std::vector<std::int32_t> dimensions;
    bool paired;
  };
  // Without dimensions a gap of exactly 50 is still too small. With them the gap may be off by up
  // to the 8 passed below: 281 misses 272 by 9 and fails, while 265 misses it by 7 and pairs,
  // although 413 stands first in the list.
  const Case cases[] = {{50, {}, false},
                        {51, {}, true},
                        {272, {272}, true},
                        {281, {272}, false},
                        {265, {413, 272}, true}};
  for (const Case& c : cases) {
    CAPTURE(c.gap);
    std::vector<EdgeSegment> segments = {Vertical(10, 0, 300, 1), Vertical(10 + c.gap, 0, 300, 2)};
    std::vector<SegmentPair> pairs;
    PairParallelSegments(segments, 0, &pairs, c.dimensions, 8, false);
    CHECK(pairs.size() == (c.paired ? 1u : 0u));
  }
  // Too few points: the segment is made inactive and never paired.
  std::vector<EdgeSegment> segments = {Vertical(10, 0, 66, 1), Vertical(300, 0, 300, 2)};
  std::vector<SegmentPair> pairs;
  // Rows 0 to 66 make 67 points, one under the minimum of 68; the other segment has 301.
  PairParallelSegments(segments, 68, &pairs, {}, 8, false);
  CHECK(pairs.empty());
  CHECK_FALSE(segments[0].active);
  CHECK(segments[1].active);
}

TEST_CASE("line distances and intersections hold across the wrap of theta") {
  const EdgeSegment a = Line(100, 0.01, {}, {}, 0, 1);
  const EdgeSegment b = Line(-200, kPi - 0.01, {}, {}, 0, 2);
  // A theta of pi - 0.01 with rho -200 is the same line as theta -0.01 with rho 200. Only after
  // that turn do the two angles lie 0.02 apart and the distances differ by 100, not 300.
  CHECK(LineDistance(a, b) == doctest::Approx(100));
  CHECK(LineDistance(Vertical(10, 0, 1, 1), Vertical(40, 0, 1, 2)) == doctest::Approx(30));
  CHECK(IntersectLines(Vertical(10, 0, 1, 1), Horizontal(20, 0, 1, 2)) == IntPoint{10, 20});
}

TEST_CASE("the light border test passes four light pixels and fails five") {
  for (const int light : {4, 5}) {
    std::vector<std::uint8_t> grey(200 * 200, 100);
    // The test walks lines a twentieth inside the rectangle 40..140: at x = 45.
    for (int i = 0; i < light; ++i) grey[(60 + i * 10) * 200 + 45] = 250;
    // The order is right, left, top, bottom, and the candidates in the next test follow it as
    // well.
    const std::array<EdgeSegment, 4> lines = {Vertical(140, 40, 140, 1), Vertical(40, 40, 140, 2),
                                              Horizontal(40, 40, 140, 3),
                                              Horizontal(140, 40, 140, 4)};
    CHECK(LightBorderTest({grey, 200, 200}, lines) == (light < 5));
  }
}

TEST_CASE("of two overlapping candidates the one with the larger gaps goes, apart ones stay") {
  auto candidate = [](double left, double top, std::int32_t gapSum, std::int32_t id) {
    FrameCandidate c;
    c.lines = {Vertical(left + 100, 0, 1, id), Vertical(left, 0, 1, id + 1),
               Horizontal(top, 0, 1, id + 2), Horizontal(top + 60, 0, 1, id + 3)};
    c.gaps = {gapSum, 0, 0, 0};
    return c;
  };
  // The boxes are 100 by 60. The first two overlap between (50, 30) and (100, 60), and the gap sum
  // of 30 loses to 12. The third has the largest sum, 50, yet stays because it touches neither.
  std::vector<FrameCandidate> list = {candidate(0, 0, 30, 1), candidate(50, 30, 12, 10),
                                      candidate(400, 400, 50, 20)};
  RemoveOverlappingCandidates(&list, 100);
  REQUIRE(list.size() == 2);
  CHECK(list[0].GapSum() == 12);
  CHECK(list[1].GapSum() == 50);
}

TEST_CASE("of strips sharing an edge the one nearer the strip width stays") {
  const EdgeSegment left = Vertical(100, 0, 1, 1);
  // The first two pairs share the segment with id 1. Their widths are 280 and 272, so the second
  // matches the strip width exactly and the first is dropped. The last pair is also 272 wide but
  // shares no edge.
  std::vector<SegmentPair> pairs = {{left, Vertical(380, 0, 1, 2)},
                                    {left, Vertical(372, 0, 1, 3)},
                                    {Vertical(500, 0, 1, 4), Vertical(772, 0, 1, 5)}};
  RemoveConflictingPairs(&pairs, 272);
  REQUIRE(pairs.size() == 2);
  CHECK(pairs[0].b.id == 3);
  CHECK(pairs[1].a.id == 4);
}

}  // namespace vq
