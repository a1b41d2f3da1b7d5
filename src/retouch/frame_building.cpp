/*
 * Joins straight edge segments into rectangular frames and appends their corners as quads.
 * AssembleFrames drives the work: it pairs parallel segments at a wanted distance, crosses pairs
 * at right angles into four-line candidates, and thins these out by corner gaps, border brightness
 * and overlap. Lines are held as theta and rho with x cos(theta) + y sin(theta) = rho, and one
 * line can be written two ways, as (theta, rho) or (theta - pi, -rho), so a pair is brought to one
 * form before its values are averaged. Slots 0 and 1 of a candidate hold one parallel pair, slots
 * 2 and 3 the pair crossing it. The smaller a candidate's gap sum, the better its segments meet at
 * the corners, and that sum settles the contests between candidates.
 */
#include "retouch/frame_building.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "retouch/frame_search_maps.h"

namespace vq {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kOneDegree = 0.017453292519943295;
// Four of these add up to 400,000,000, which still fits in 32 bits, so 4 * kNoGap can serve as a
// starting sum.
constexpr std::int32_t kNoGap = 100000000;
constexpr std::uint8_t kLightGrey = 240;
constexpr int kLightPixelLimit = 5;

// Compares ids and not geometry, because pairs hold copies of a segment whose theta and rho may
// have been changed by alignment.
bool SameLine(const EdgeSegment& a, const EdgeSegment& b) { return a.id == b.id; }

// The line through the middle of its segment.
void RhoThroughMidpoint(EdgeSegment* s) {
  // Turning the line about its middle shares the shift between both ends. A segment from (100, 0)
  // to (110, 400) given theta 0 gets rho 105, five pixels off at either end.
  s->rho = std::cos(s->theta) * (s->x1 + s->x2) / 2.0 + std::sin(s->theta) * (s->y1 + s->y2) / 2.0;
}

// Brings the two lines to one theta (their mean), each through its segment's middle.
void MakeParallel(EdgeSegment* a, EdgeSegment* b) {
  // Needs both thetas in the same form, so UnwrapPair runs first. The plain mean of 0.01 and 3.13
  // would be 1.57, a line at right angles to both.
  const double mean = (a->theta + b->theta) / 2;
  a->theta = mean;
  b->theta = mean;
  RhoThroughMidpoint(a);
  RhoThroughMidpoint(b);
}

// Flips the line of a pair whose theta lies more than a right angle above the other's.
void UnwrapPair(EdgeSegment* a, EdgeSegment* b) {
  // Theta 3.13 with rho -400 beside theta 0.01 becomes about -0.01 with rho 400: the same line,
  // now comparable with its partner. Negative thetas can therefore occur in pairs.
  if (a->theta - b->theta > kPi / 2) {
    a->theta -= kPi;
    a->rho = -a->rho;
  } else if (b->theta - a->theta > kPi / 2) {
    b->theta -= kPi;
    b->rho = -b->rho;
  }
}

std::int32_t NearestEndGap(const EdgeSegment& s, const EdgeSegment& t) {
  return std::min({RoundedDistance(s.FirstEnd(), t.FirstEnd()),
                   RoundedDistance(s.FirstEnd(), t.SecondEnd()),
                   RoundedDistance(s.SecondEnd(), t.FirstEnd()),
                   RoundedDistance(s.SecondEnd(), t.SecondEnd())});
}

// Lines 0 and 1 of a pair: top and bottom, or right and left.
std::pair<EdgeSegment, EdgeSegment> OrderPair(const SegmentPair& pair) {
  const EdgeSegment& a = pair.a;
  const EdgeSegment& b = pair.b;
  if (IsNearVertical(a.theta)) {
    // With theta near 0, rho is close to x, so the larger rho is the line on the right.
    return a.rho > b.rho ? std::pair{a, b} : std::pair{b, a};
  }
  const bool sameSide =
      (a.theta >= kPi / 2 && b.theta >= kPi / 2) || (a.theta <= kPi / 2 && b.theta <= kPi / 2);
  // Rhos of opposite sign on the same side of pi/2 lie on either side of the origin, so their
  // signed values give the order. Otherwise the distance from the origin decides.
  if ((a.rho < 0) != (b.rho < 0) && sameSide) {
    return a.rho < b.rho ? std::pair{a, b} : std::pair{b, a};
  }
  return std::abs(a.rho) <= std::abs(b.rho) ? std::pair{a, b} : std::pair{b, a};
}

// The corners in the order A (0 with 2), B (2 with 1), C (1 with 3), D (3 with 0).
std::array<IntPoint, 4> Corners(const std::array<EdgeSegment, 4>& l) {
  return {IntersectLines(l[0], l[2]), IntersectLines(l[2], l[1]), IntersectLines(l[1], l[3]),
          IntersectLines(l[3], l[0])};
}

// The sides meeting at each corner of Corners().
constexpr std::array<std::array<int, 2>, 4> kCornerSides = {{{0, 2}, {2, 1}, {1, 3}, {3, 0}}};

bool WithinExtent(IntPoint p, const EdgeSegment& s) {
  return p.x >= std::min(s.x1, s.x2) && p.x <= std::max(s.x1, s.x2) &&
         p.y >= std::min(s.y1, s.y2) && p.y <= std::max(s.y1, s.y2);
}

// A segment may reach past a corner only by a quarter of its length.
bool CornersSupported(const std::array<EdgeSegment, 4>& lines) {
  const std::array<IntPoint, 4> corners = Corners(lines);
  for (std::size_t c = 0; c < corners.size(); ++c) {
    for (const int side : kCornerSides[c]) {
      const EdgeSegment& s = lines[static_cast<std::size_t>(side)];
      // A corner beyond the segment's extent is a gap, not an overshoot. It passes here at
      // whatever distance and is left to the gap sum.
      if (!WithinExtent(corners[c], s)) continue;
      const double nearer = std::min(std::hypot(corners[c].x - s.x1, corners[c].y - s.y1),
                                     std::hypot(corners[c].x - s.x2, corners[c].y - s.y2));
      // For a segment 200 pixels long the limit is 50: a corner 40 pixels from the nearer end
      // passes, one 60 pixels in rejects the candidate.
      if (nearer > SegmentLength(s) / 4) return false;
    }
  }
  return true;
}

std::array<std::int32_t, 4> CornerGaps(const std::array<EdgeSegment, 4>& l) {
  std::array<std::int32_t, 4> gaps{};
  for (std::size_t c = 0; c < gaps.size(); ++c) {
    // Measured between the real segment ends, not from the computed corner, so later changes to
    // theta and rho leave the gaps valid.
    gaps[c] = NearestEndGap(l[static_cast<std::size_t>(kCornerSides[c][0])],
                            l[static_cast<std::size_t>(kCornerSides[c][1])]);
  }
  return gaps;
}

// Both distances must fit the same size, in either orientation. Pairing accepts a distance found
// in whichever size, so with 24 x 36 and 50 x 50 wanted, a 24 by 50 rectangle gets this far and is
// refused here.
bool MatchesSize(double h, double w, const std::vector<FrameSizeMm>& sizesPx,
                 std::int32_t tolerance) {
  return std::any_of(sizesPx.begin(), sizesPx.end(), [&](const FrameSizeMm& s) {
    return (std::abs(h - s.width) < tolerance && std::abs(w - s.height) < tolerance) ||
           (std::abs(h - s.height) < tolerance && std::abs(w - s.width) < tolerance);
  });
}

void RemoveMirroredPairs(std::vector<SegmentPair>* pairs) {
  std::vector<SegmentPair> kept;
  for (const SegmentPair& p : *pairs) {
    const bool mirrored = std::any_of(kept.begin(), kept.end(), [&](const SegmentPair& q) {
      return SameLine(p.a, q.b) && SameLine(p.b, q.a);
    });
    if (!mirrored) kept.push_back(p);
  }
  *pairs = std::move(kept);
}

void BuildCandidates(std::vector<SegmentPair>* pairs, std::vector<FrameCandidate>* candidates,
                     const std::vector<FrameSizeMm>& sizesPx, std::int32_t tolerance) {
  std::vector<bool> removed(pairs->size(), false);
  for (std::size_t p = 0; p < pairs->size(); ++p) {
    const SegmentPair& pair = (*pairs)[p];
    const auto [line0, line1] = OrderPair(pair);
    std::optional<FrameCandidate> best;
    std::int32_t bestGaps = 4 * kNoGap;
    for (std::size_t q = 1; q < pairs->size(); ++q) {
      if (q == p || removed[q]) continue;
      const SegmentPair& other = (*pairs)[q];
      // The test has a direction: the other pair must lie a quarter turn above this one. A pair at
      // theta 0 takes partners from about 1.553 to 1.588. Looking at line a alone is enough, since
      // pairing keeps line b within a degree of it.
      if (std::abs(pair.a.theta + kPi / 2 - other.a.theta) >= kOneDegree) continue;
      const auto [line2, line3] = OrderPair(other);
      FrameCandidate candidate;
      candidate.lines = {line0, line1, line2, line3};
      if (IsNearVertical(line0.theta) == IsNearVertical(line2.theta)) continue;
      if (!CornersSupported(candidate.lines)) continue;
      if (!sizesPx.empty() && !MatchesSize(LineDistance(line0, line1), LineDistance(line2, line3),
                                           sizesPx, tolerance)) {
        continue;
      }
      candidate.gaps = CornerGaps(candidate.lines);
      // Strictly smaller, so of equal sums the earlier partner stays.
      if (candidate.GapSum() < bestGaps) {
        bestGaps = candidate.GapSum();
        best = candidate;
      }
    }
    if (best) {
      candidates->push_back(*best);
    } else {
      removed[p] = true;
    }
  }
  std::vector<FrameCandidate> distinct;
  for (const FrameCandidate& c : *candidates) {
    const bool repeated = std::any_of(distinct.begin(), distinct.end(), [&](const auto& d) {
      // Ids are compared slot by slot, so two candidates count as the same just when each line
      // also has the same role.
      return std::equal(c.lines.begin(), c.lines.end(), d.lines.begin(), SameLine);
    });
    if (!repeated) distinct.push_back(c);
  }
  *candidates = std::move(distinct);
}

// Keeps, for every active segment, the candidate with the smallest gaps among those it supports.
void ChooseCandidates(std::vector<FrameCandidate>* candidates,
                      const std::vector<EdgeSegment>& segments) {
  std::vector<bool> taken(candidates->size(), false);
  for (const EdgeSegment& s : segments) {
    // Segments with too few points were switched off during pairing and have no say here.
    if (!s.active) continue;
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < candidates->size(); ++i) {
      const FrameCandidate& c = (*candidates)[i];
      const bool supports = std::any_of(c.lines.begin(), c.lines.end(),
                                        [&](const EdgeSegment& l) { return SameLine(l, s); });
      // A candidate survives if at least one segment prefers it, so a segment can still belong to
      // several survivors. Those that cover the same place are sorted out by
      // RemoveOverlappingCandidates.
      if (supports && (!best || c.GapSum() < (*candidates)[*best].GapSum())) best = i;
    }
    if (best) taken[*best] = true;
  }
  std::vector<FrameCandidate> kept;
  for (std::size_t i = 0; i < candidates->size(); ++i) {
    if (taken[i]) kept.push_back((*candidates)[i]);
  }
  *candidates = std::move(kept);
}

// Leaves each candidate a parallelogram, with one theta per pair. MoveInward and the overlap test
// shift lines by rho alone, which is a true parallel shift only in that state. Pairs aligned
// earlier come through with the same lines.
void SquareUpCandidates(std::vector<FrameCandidate>* candidates) {
  for (FrameCandidate& c : *candidates) {
    for (std::size_t first : {0u, 2u}) {
      UnwrapPair(&c.lines[first], &c.lines[first + 1]);
      MakeParallel(&c.lines[first], &c.lines[first + 1]);
    }
  }
}

// Walks the line from one point to the other (by rows when it spans more rows than columns),
// skipping pixels outside the map and the inset pixels at each end.
template <typename Visit>
void WalkLine(const GreyMap& grey, const EdgeSegment& line, IntPoint from, IntPoint to,
              std::int32_t inset, Visit visit) {
  // Stepping along the longer axis visits one pixel per step without holes, and keeps the divisor
  // below away from zero: for a steep line cos(theta) is the large component.
  const bool byRows = std::abs(to.y - from.y) > std::abs(to.x - from.x);
  const double c = std::cos(line.theta);
  const double s = std::sin(line.theta);
  const std::int32_t begin = (byRows ? std::min(from.y, to.y) : std::min(from.x, to.x)) + inset;
  const std::int32_t end = (byRows ? std::max(from.y, to.y) : std::max(from.x, to.x)) - inset;
  // Both ends are included. When the span is shorter than twice the inset, begin passes end and
  // nothing is visited.
  for (std::int32_t t = begin; t <= end; ++t) {
    IntPoint p;
    if (byRows) {
      if (c == 0) return;
      p = {static_cast<std::int32_t>(std::lround((line.rho - s * t) / c)), t};
    } else {
      if (s == 0) return;
      p = {t, static_cast<std::int32_t>(std::lround((line.rho - c * t) / s))};
    }
    if (grey.Contains(p.x, p.y)) visit(grey.At(p.x, p.y));
  }
}

// The pair's lines moved toward each other by the distance.
void MoveInward(EdgeSegment* a, EdgeSegment* b, double distance) {
  // Compares signed rhos, so both lines must have the same theta form. A distance above half their
  // spacing would make them cross.
  const double direction = b->rho >= a->rho ? 1.0 : -1.0;
  a->rho += direction * distance;
  b->rho -= direction * distance;
}

// Walks each line between the two lines of the other pair.
template <typename Visit>
void WalkSides(const GreyMap& grey, const std::array<EdgeSegment, 4>& l, std::size_t side,
               std::int32_t inset, Visit visit) {
  const std::size_t other = side < 2 ? 2 : 0;
  WalkLine(grey, l[side], IntersectLines(l[side], l[other]), IntersectLines(l[side], l[other + 1]),
           inset, visit);
}

bool WithinTolerance(double distance, double target, std::int32_t tolerance) {
  return std::abs(distance - target) < tolerance;
}

// A 50 x 50 mm slide mount becomes its 35 x 23 mm picture window, across the side whose
// inner band is brighter.
void RefineSlideMounts(const GreyMap& grey, std::vector<FrameCandidate>* candidates,
                       double resolution, std::int32_t tolerance) {
  // Pixels per millimetre, with the resolution in dots per inch.
  const double m = resolution / 25.4;
  std::vector<FrameCandidate> windows;
  std::vector<FrameCandidate> others;
  for (const FrameCandidate& c : *candidates) {
    const std::array<EdgeSegment, 4>& l = c.lines;
    if (!WithinTolerance(LineDistance(l[0], l[1]), 50 * m, tolerance) ||
        !WithinTolerance(LineDistance(l[2], l[3]), 50 * m, tolerance)) {
      others.push_back(c);
      continue;
    }
    // Comes to 10.125 mm. Centred in a 50 mm mount, the window starts 7.5 mm in along its 35 mm
    // direction and 13.5 mm in along its 23 mm direction. A line at this depth thus runs over
    // picture in the first case and over mount in the second, which is what the brightness sums
    // tell apart.
    const double inset = 0.75 * (50 * m - 23 * m) / 2;
    std::array<double, 2> sums{};  // lines 0 and 1, lines 2 and 3
    for (std::size_t first : {0u, 2u}) {
      std::array<EdgeSegment, 4> moved = l;
      // Only this pair moves; the other stays on the mount's edge, so both sums are taken over
      // lines of nearly the full mount length and can be compared.
      MoveInward(&moved[first], &moved[first + 1], inset);
      double sum = 0;
      for (std::size_t side : {first, first + 1}) {
        WalkSides(grey, moved, side, 4, [&](std::uint8_t v) { sum += v; });
      }
      sums[first / 2] = sum;
    }
    FrameCandidate window = c;
    const double across01 = sums[0] > sums[1] ? 35 * m : 23 * m;
    const double across23 = sums[0] > sums[1] ? 23 * m : 35 * m;
    MoveInward(&window.lines[0], &window.lines[1], (LineDistance(l[0], l[1]) - across01) / 2);
    MoveInward(&window.lines[2], &window.lines[3], (LineDistance(l[2], l[3]) - across23) / 2);
    // Windows end up ahead of the other candidates and in reverse order. Gaps are still those of
    // the mount, so a window competes for overlap with the mount's gap sum.
    windows.insert(windows.begin(), window);
  }
  windows.insert(windows.end(), others.begin(), others.end());
  *candidates = std::move(windows);
}

// Turns about the origin, not the frame's centre, so points can be compared only if they were
// turned by the same angle.
IntPoint Rotated(IntPoint p, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return {static_cast<std::int32_t>(p.x * c - p.y * s),
          static_cast<std::int32_t>(p.y * c + p.x * s)};
}

struct Box {
  std::int32_t left, top, right, bottom;
  [[nodiscard]] bool Contains(IntPoint p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }
};

Box BoundingBox(const std::array<IntPoint, 4>& points) {
  Box box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const IntPoint p : points) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
  return box;
}

// Walks round the convex quad and looks at which side of each edge the point lies on. Mixed signs
// mean outside; a zero, for a point on an edge's line, counts for neither side. The corners may
// run in either direction but must be in order round the quad.
bool InsideQuad(IntPoint p, const std::array<IntPoint, 4>& q) {
  int positive = 0;
  int negative = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const IntPoint a = q[i];
    const IntPoint b = q[(i + 1) % 4];
    const double cross =
        static_cast<double>(b.x - a.x) * (p.y - a.y) - static_cast<double>(b.y - a.y) * (p.x - a.x);
    if (cross > 0) ++positive;
    if (cross < 0) ++negative;
  }
  return positive == 0 || negative == 0;
}

bool Parallel(const EdgeSegment& a, const EdgeSegment& b) {
  // The sine also vanishes when the thetas differ by pi, so both ways of writing a line are
  // covered.
  return std::abs(std::sin(b.theta - a.theta)) < 1e-9;
}

bool Overlap(const std::array<EdgeSegment, 4>& enlargedR, const Box& boxR, double angle,
             const FrameCandidate& s) {
  const std::array<IntPoint, 4> corners = Corners(s.lines);
  // Corners 0 and 2 are diagonally opposite, so their midpoint is the centre.
  const IntPoint centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  for (const IntPoint p : corners) {
    if (boxR.Contains(Rotated(p, angle))) return true;
  }
  if (boxR.Contains(Rotated(centre, angle))) return true;
  // Catches frames that cross like a plus sign, where neither the corners nor the centre of s need
  // lie in the box. A crossing counts only if it is inside both frames, since the lines themselves
  // run on without end.
  for (const EdgeSegment& r : enlargedR) {
    for (const EdgeSegment& t : s.lines) {
      if (Parallel(r, t)) continue;
      const IntPoint p = IntersectLines(r, t);
      if (boxR.Contains(Rotated(p, angle)) && InsideQuad(p, corners)) return true;
    }
  }
  return false;
}

}  // namespace

double LineDistance(const EdgeSegment& a, const EdgeSegment& b) {
  const bool sameSide =
      (a.theta >= kPi / 2 && b.theta >= kPi / 2) || (a.theta <= kPi / 2 && b.theta <= kPi / 2);
  // Lines with theta 0.01, rho 100 and theta 3.13, rho -400 have normals pointing opposite ways.
  // Subtracting the rhos would give 500; their absolute values give the real 300.
  return sameSide ? std::abs(a.rho - b.rho) : std::abs(std::abs(a.rho) - std::abs(b.rho));
}

IntPoint IntersectLines(const EdgeSegment& a, const EdgeSegment& b) {
  const double f = std::sin(b.theta) * std::cos(a.theta) - std::cos(b.theta) * std::sin(a.theta);
  // Keeps the conversion to 32 bits defined for nearly parallel lines, and lets two clamped
  // coordinates be added or subtracted without overflow.
  constexpr double kFar = 1e9;
  if (std::abs(f) < 1e-12) {
    return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};
  }
  // The added half turns truncation into rounding for coordinates that are not negative. Lines at
  // theta 0, rho 100 and theta pi/2, rho 50 meet at (100, 50).
  const double x = 0.5 + (a.rho * std::sin(b.theta) - b.rho * std::sin(a.theta)) / f;
  const double y = 0.5 + (b.rho * std::cos(a.theta) - a.rho * std::cos(b.theta)) / f;
  return {static_cast<std::int32_t>(std::clamp(x, -kFar, kFar)),
          static_cast<std::int32_t>(std::clamp(y, -kFar, kFar))};
}

void PairParallelSegments(std::vector<EdgeSegment>& segments, std::int32_t minimumCount,
                          std::vector<SegmentPair>* pairs,
                          const std::vector<std::int32_t>& dimensions, std::int32_t tolerance,
                          bool alignPairs) {
  for (std::size_t i = 0; i < segments.size(); ++i) {
    EdgeSegment& a = segments[i];
    if (a.pointCount < minimumCount) {
      // Written to the caller's segments, and read later by ChooseCandidates.
      a.active = false;
      continue;
    }
    for (std::size_t j = i + 1; j < segments.size(); ++j) {
      EdgeSegment& b = segments[j];
      const double d = std::abs(a.theta - b.theta);
      // Thetas near 0 and near pi describe almost the same direction. For 0.005 and 3.14 the
      // difference is 3.135, only 0.007 short of pi, so the two are parallel.
      if (std::min(d, std::abs(d - kPi)) >= kOneDegree) continue;
      if (b.pointCount < minimumCount) {
        b.active = false;
        continue;
      }
      const double distance = LineDistance(a, b);
      const bool match =
          dimensions.empty()
              ? distance > 50
              : std::any_of(dimensions.begin(), dimensions.end(), [&](std::int32_t dimension) {
                  return std::abs(distance - dimension) < tolerance;
                });
      if (!match) continue;
      // The pair holds copies, so flipping and aligning them leaves the segments intact for their
      // other pairings.
      SegmentPair pair{a, b, false};
      UnwrapPair(&pair.a, &pair.b);
      if (alignPairs) MakeParallel(&pair.a, &pair.b);
      pairs->push_back(pair);
    }
  }
}

bool LightBorderTest(const GreyMap& grey, const std::array<EdgeSegment, 4>& lines) {
  std::array<EdgeSegment, 4> moved = lines;
  for (std::size_t first : {0u, 2u}) {
    const double difference = std::abs(moved[first + 1].rho - moved[first].rho);
    MoveInward(&moved[first], &moved[first + 1], difference / 20);
  }
  int light = 0;
  for (std::size_t side = 0; side < 4; ++side) {
    // Both ends of a side are visited, so a light pixel at a corner can count twice.
    WalkSides(grey, moved, side, 0, [&](std::uint8_t v) { light += v > kLightGrey ? 1 : 0; });
  }
  return light < kLightPixelLimit;
}

void RemoveOverlappingCandidates(std::vector<FrameCandidate>* candidates, double resolution) {
  // One millimetre in rounded pixels, 12 at 300 dpi. Frames are grown by this much, so close
  // neighbours count as overlapping too.
  const auto k = static_cast<std::int32_t>(std::floor(resolution / 25.4 + 0.5));
  std::vector<FrameCandidate>& list = *candidates;
  std::vector<bool> removed(list.size(), false);
  std::size_t alive = list.size();
  for (std::size_t r = 0; r < list.size(); ++r) {
    if (removed[r]) continue;
    std::array<EdgeSegment, 4> enlarged = list[r].lines;
    for (std::size_t first : {0u, 2u}) {
      EdgeSegment& low =
          enlarged[first].rho <= enlarged[first + 1].rho ? enlarged[first] : enlarged[first + 1];
      EdgeSegment& high = &low == &enlarged[first] ? enlarged[first + 1] : enlarged[first];
      low.rho -= k;
      high.rho += k;
    }
    const double tilt = enlarged[2].theta - kPi / 2;
    const double angle = std::abs(tilt) > 0.01 ? -tilt : 0.0;
    std::array<IntPoint, 4> corners = Corners(enlarged);
    for (IntPoint& p : corners) p = Rotated(p, angle);
    const Box box = BoundingBox(corners);
    // Stops once a single candidate is left.
    for (std::size_t s = 0; s < list.size() && alive >= 2; ++s) {
      if (s == r || removed[s] || !Overlap(enlarged, box, angle, list[s])) continue;
      --alive;
      // The larger gap sum loses, and on a tie it is r that goes. Once r is removed its box no
      // longer counts, hence the break.
      if (list[r].GapSum() >= list[s].GapSum()) {
        removed[r] = true;
        break;
      }
      removed[s] = true;
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!removed[i]) list[kept++] = list[i];
  }
  list.resize(kept);
}

void OutputQuads(const std::vector<FrameCandidate>& candidates, std::vector<FrameQuad>* results) {
  for (const FrameCandidate& c : candidates) {
    const std::array<IntPoint, 4> corners = Corners(c.lines);
    results->push_back(FrameQuad{corners[0], corners[1], corners[3], corners[2], c.score});
  }
}

void AssembleFrames(const GreyMap& grey, std::vector<EdgeSegment>& segments, double resolution,
                    std::int32_t tolerance, const FrameSearchOptions& options,
                    std::vector<FrameQuad>* results, bool alignPairs) {
  // Holds pixels, although the element type is named for millimetres.
  std::vector<FrameSizeMm> sizesPx;
  std::vector<std::int32_t> dimensions;
  std::int32_t widest = 0;
  std::int32_t highest = 0;
  for (const FrameSizeMm& size : options.sizes) {
    const FrameSizeMm px{MillimetresToPixels(size.width, resolution),
                         MillimetresToPixels(size.height, resolution)};
    sizesPx.push_back(px);
    for (const std::int32_t d : {px.width, px.height}) {
      if (std::find(dimensions.begin(), dimensions.end(), d) == dimensions.end()) {
        dimensions.push_back(d);
      }
    }
    widest = std::max(widest, px.width);
    highest = std::max(highest, px.height);
  }
  // A quarter of the largest width or of the largest height, whichever is less: 360 x 240 pixels
  // gives 60 points. Without sizes no segment is dropped for its count.
  const std::int32_t minimumCount = sizesPx.empty() ? 0 : std::min(widest / 4, highest / 4);

  std::vector<SegmentPair> pairs;
  PairParallelSegments(segments, minimumCount, &pairs, dimensions, tolerance, alignPairs);
  RemoveMirroredPairs(&pairs);
  std::vector<FrameCandidate> candidates;
  BuildCandidates(&pairs, &candidates, sizesPx, tolerance);
  ChooseCandidates(&candidates, segments);
  // Must come before the border test and the mount step, which both move lines by rho.
  SquareUpCandidates(&candidates);
  std::erase_if(candidates, [&](const FrameCandidate& c) {
    if (options.checkBorders && !LightBorderTest(grey, c.lines)) return true;
    const std::array<IntPoint, 4> corners = Corners(c.lines);
    return std::any_of(corners.begin(), corners.end(),
                       [&](IntPoint p) { return !grey.Contains(p.x, p.y); });
  });
  // Runs after the border test, which so sees the mount's outline, and before overlap removal,
  // which then compares the final windows.
  if (options.checkBorders) RefineSlideMounts(grey, &candidates, resolution, tolerance);
  RemoveOverlappingCandidates(&candidates, resolution);
  OutputQuads(candidates, results);
}

}  // namespace vq
