/*
 * Refines a roughly placed target quadrilateral by measuring lightness in a straightened scratch
 * copy of the image. RefineTargetFrame turns the candidate level, copies its box, and picks a
 * light and a dark spot from the corner regions with LightDarkPair. It walks both spots outward
 * until the lightness leaves their band, then builds the new frame from the two end points. Until
 * the last two steps all positions are scratch pixels; the box origin and the accumulated angle
 * take them back to the image.
 */
#include "retouch/target_refinement.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "color/colour_space_math.h"
#include "retouch/rotated_copy.h"

namespace vq {
namespace {

constexpr int kBytes = 4;
// Both turns are a quarter circle in radians: the first lays the candidate on its long side, the
// second squares the corners of the result.
constexpr float kUprightTurn = 1.570795f;
constexpr float kCornerTurn = 1.5707964f;
constexpr float kTwoThirds = 0.6666667f;
constexpr double kDarkStop = 15.0;
constexpr double kLightStop = 85.0;
// In L* units, like the two stops above.
constexpr double kClearlyDifferent = 10.0;
constexpr std::int32_t kWalkOffset = 3;

// L* of a mean colour, clamped to 0..100.
double Lightness(double r, double g, double b) {
  const double rgb[3] = {r / 255.0, g / 255.0, b / 255.0};
  double lab[3] = {0.0, 0.0, 0.0};
  ConvertRgbToLabPoint(rgb, lab);
  return std::clamp(lab[0], 0.0, 100.0);
}

// Channel sums of a 4-byte image over rectangles, for the window means.
class ColourSums {
 public:
  // w_ is declared before sums_ and so is set first; the size of sums_ depends on it.
  explicit ColourSums(const DibView& v) : w_(v.width + 1), sums_(std::size_t(w_) * (v.height + 1)) {
    for (std::int32_t y = 0; y < v.height; ++y) {
      std::array<std::int64_t, 3> run{};
      const std::uint8_t* p = v.Row(y);
      for (std::int32_t x = 0; x < v.width; ++x, p += kBytes) {
        for (int c = 0; c < 3; ++c) {
          run[c] += p[c];
          sums_[Index(x + 1, y + 1)][c] = sums_[Index(x + 1, y)][c] + run[c];
        }
      }
    }
  }
  // L* of the mean over columns x0..x1 and rows y0..y1 (inclusive); nothing when empty.
  [[nodiscard]] std::optional<double> MeanLightness(std::int32_t x0, std::int32_t y0,
                                                    std::int32_t x1, std::int32_t y1) const {
    if (x1 < x0 || y1 < y0) return std::nullopt;
    const double n = double(x1 - x0 + 1) * (y1 - y0 + 1);
    std::array<double, 3> mean{};
    for (int c = 0; c < 3; ++c) {
      // The window is inclusive, so columns 2..4 use table columns 5 and 2. Coordinates are not
      // clipped here, so callers must stay inside the image.
      mean[c] = double(sums_[Index(x1 + 1, y1 + 1)][c] - sums_[Index(x0, y1 + 1)][c] -
                       sums_[Index(x1 + 1, y0)][c] + sums_[Index(x0, y0)][c]) /
                n;
    }
    // The pixel bytes are in blue, green, red order, hence the reversed indices.
    return Lightness(mean[2], mean[1], mean[0]);
  }

 private:
  [[nodiscard]] std::size_t Index(std::int32_t x, std::int32_t y) const {
    return std::size_t(y) * w_ + x;
  }
  std::int32_t w_;
  std::vector<std::array<std::int64_t, 3>> sums_;
};

// Mean lightness of a small block, first clipped to both the walk limits and the image. Only the
// remaining pixels count towards the mean, so a block hanging over an edge is not darkened; one
// wholly outside gives nothing.
std::optional<double> BlockLightness(const DibView& copy, const WalkLimits& l, std::int32_t x0,
                                     std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  x0 = std::max({x0, l.xMin, 0});
  y0 = std::max({y0, l.yMin, 0});
  x1 = std::min({x1, l.xMax, copy.width - 1});
  y1 = std::min({y1, l.yMax, copy.height - 1});
  if (x1 < x0 || y1 < y0) return std::nullopt;
  std::array<double, 3> sum{};
  for (std::int32_t y = y0; y <= y1; ++y) {
    const std::uint8_t* p = copy.Row(y) + std::size_t(x0) * kBytes;
    for (std::int32_t x = x0; x <= x1; ++x, p += kBytes) {
      for (int c = 0; c < 3; ++c) sum[c] += p[c];
    }
  }
  const double n = double(x1 - x0 + 1) * (y1 - y0 + 1);
  return Lightness(sum[2] / n, sum[1] / n, sum[0] / n);
}

// A missing value counts as outside the band, which ends a walk; Stops below treats it the other
// way and lets growth go on.
bool WithinBand(const std::optional<double>& v, double low, double high) {
  return v && *v >= low && *v <= high;
}

// A column or row with every pixel's mean of R, G and B strictly between 50 and 200.
bool MidTone(const DibView& copy, std::int32_t x0, std::int32_t y0, std::int32_t x1,
             std::int32_t y1) {
  constexpr std::int32_t kLow = 50, kHigh = 200;
  for (std::int32_t y = y0; y <= y1; ++y) {
    for (std::int32_t x = x0; x <= x1; ++x) {
      const std::uint8_t* p = copy.Row(y) + std::size_t(x) * kBytes;
      // Integer division sets the exact bounds: channel sums of 153 to 599 pass, while 152 gives
      // 50 and 600 gives 200, and both fail.
      const std::int32_t m = (p[0] + p[1] + p[2]) / 3;
      if (m <= kLow || m >= kHigh) return false;
    }
  }
  return true;
}

struct Limits {
  std::int32_t left, right, top, bottom;
};

Limits TrimLimits(const DibView& copy) {
  const std::int32_t bw = copy.width, bh = copy.height;
  const auto r0 = static_cast<std::int32_t>(0.2 * bh), r1 = static_cast<std::int32_t>(0.8 * bh) - 1;
  const auto c0 = static_cast<std::int32_t>(0.2 * bw), c1 = static_cast<std::int32_t>(0.8 * bw) - 1;
  Limits l{0, bw - 1, 0, bh - 1};
  for (std::int32_t x = 0; x < c0; ++x) {
    if (MidTone(copy, x, r0, x, r1)) {
      l.left = x;
      break;
    }
  }
  for (std::int32_t x = bw - 1; x >= static_cast<std::int32_t>(0.8 * bw); --x) {
    if (MidTone(copy, x, r0, x, r1)) {
      l.right = x;
      break;
    }
  }
  for (std::int32_t y = 0; y < r0; ++y) {
    if (MidTone(copy, c0, y, c1, y)) {
      l.top = y;
      break;
    }
  }
  for (std::int32_t y = bh - 1; y >= static_cast<std::int32_t>(0.8 * bh); --y) {
    if (MidTone(copy, c0, y, c1, y)) {
      l.bottom = y;
      break;
    }
  }
  return l;
}

bool Stops(const std::optional<double>& v) { return v && (*v <= kDarkStop || *v >= kLightStop); }

// The extent of the mid-tone area grown from its middle; nothing when it is less than half
// the box either way.
std::optional<Limits> MidToneExtent(const DibView& copy, const ColourSums& sums) {
  const std::int32_t bw = copy.width, bh = copy.height;
  const Limits limit = TrimLimits(copy);
  // Growth starts from the central 60 percent. Rows come first, measured over the starting
  // columns; the columns are then measured over the grown height, so the order affects the result.
  Limits e{static_cast<std::int32_t>(0.2 * bw), static_cast<std::int32_t>(0.8 * bw),
           static_cast<std::int32_t>(0.2 * bh), static_cast<std::int32_t>(0.8 * bh)};
  while (e.top > limit.top) {
    // The side moves before the test, so the line that stops the growth is where the side ends up.
    --e.top;
    if (Stops(sums.MeanLightness(e.left, e.top, e.right - 1, e.top))) break;
  }
  while (e.bottom < limit.bottom) {
    ++e.bottom;
    if (Stops(sums.MeanLightness(e.left, e.bottom, e.right - 1, e.bottom))) break;
  }
  if (e.bottom - e.top < bh / 2) return std::nullopt;
  while (e.left > limit.left) {
    --e.left;
    if (Stops(sums.MeanLightness(e.left, e.top, e.left, e.bottom - 1))) break;
  }
  while (e.right < limit.right) {
    ++e.right;
    if (Stops(sums.MeanLightness(e.right, e.top, e.right, e.bottom - 1))) break;
  }
  if (e.right - e.left < bw / 2) return std::nullopt;
  return e;
}

struct Scored {
  IntPoint at{0, 0};
  double lightness = 0.0;
};

struct Region {
  bool leftSide = true;
  Scored lightest{{0, 0}, 0.0};
  Scored darkest{{0, 0}, 100.0};
  bool seen = false;

  // Whether x is not farther from the region's outer side than `kept`.
  [[nodiscard]] bool NotFartherOut(std::int32_t x, std::int32_t kept) const {
    return leftSide ? x <= kept : x >= kept;
  }
  void Offer(IntPoint p, double l) {
    // The first position offered is kept for both extremes, so NotFartherOut has a real place to
    // compare with while the lightness still holds its start value.
    if (!seen) {
      lightest.at = darkest.at = p;
      seen = true;
    }
    // A gain of at least 10 wins from anywhere; a smaller one only if it lies no farther inward.
    // On the left side with 60 kept at x = 20, 65 at x = 25 is refused, while 71 at x = 25 or 65
    // at x = 18 is taken.
    if (l > lightest.lightness &&
        (l - lightest.lightness >= kClearlyDifferent || NotFartherOut(p.x, lightest.at.x))) {
      lightest = {p, l};
    }
    if (l < darkest.lightness &&
        (darkest.lightness - l >= kClearlyDifferent || NotFartherOut(p.x, darkest.at.x))) {
      darkest = {p, l};
    }
  }
};

struct Pair {
  Scored light, dark;
  [[nodiscard]] double Difference() const { return light.lightness - dark.lightness; }
};

// The lightest and darkest positions of the target's four corner regions, paired on one side.
Pair LightDarkPair(const ColourSums& sums, const Limits& e) {
  const std::int32_t w = e.right - e.left, h = e.bottom - e.top;
  const auto rx = static_cast<std::int32_t>(0.01 * w), ry = static_cast<std::int32_t>(0.01 * h);
  // The corner regions take 15 percent of the longer side and 25 percent of the shorter: an extent
  // of 400 by 200 gives regions of 60 by 50.
  const double f = w >= h ? 0.15 : 0.25, g = w >= h ? 0.25 : 0.15;
  const auto fw = static_cast<std::int32_t>(f * w), gh = static_cast<std::int32_t>(g * h);
  Region tl, tr, bl, br;
  tr.leftSide = br.leftSide = false;
  const auto score = [&](std::int32_t col, std::int32_t row) {
    return sums.MeanLightness(col - rx, row - ry, col + rx, row + ry).value_or(0.0);
  };
  const auto visitRow = [&](std::int32_t row, Region& left, Region& right) {
    for (std::int32_t col = e.left + rx; col <= e.left + fw - 1; ++col)
      left.Offer({col, row}, score(col, row));
    // The right-hand columns are visited from the outside inward, mirroring the left, so that
    // among small differences the outer position is met first.
    for (std::int32_t col = e.right - rx; col >= e.right - fw + 1; --col)
      right.Offer({col, row}, score(col, row));
  };
  for (std::int32_t row = e.top + ry; row <= e.top + gh - 1; ++row) visitRow(row, tl, tr);
  for (std::int32_t row = e.bottom - ry; row >= e.bottom - gh + 1; --row) visitRow(row, bl, br);
  // Each pair joins a light spot on one side with a dark spot on the other, both at the top or
  // both at the bottom. On a tie the earlier pair stays.
  Pair best{tr.lightest, tl.darkest};
  const Pair other{tl.lightest, tr.darkest};
  if (other.Difference() > best.Difference()) best = other;
  for (const Pair p : {Pair{br.lightest, bl.darkest}, Pair{bl.lightest, br.darkest}}) {
    if (p.Difference() > best.Difference()) best = p;
  }
  return best;
}

// Moves one step at a time towards `stop` while the block ahead stays within low..high.
template <class Block>
void WalkBlock(std::int32_t* moving, std::int32_t stop, int direction, double low, double high,
               Block&& block) {
  // The block is tested at the current position before each step, so the walk ends on the first
  // position whose block leaves the band, or on `stop`. A start already at or past `stop` does not
  // move.
  while (direction < 0 ? *moving > stop : *moving < stop) {
    if (!WithinBand(block(*moving), low, high)) return;
    *moving += direction;
  }
}

}  // namespace

// The block is three by three and reaches two pixels ahead: at x = 50 it covers columns 48..50.
// The other three walks mirror this in their own direction.
void WalkEdgeLeftward(std::int32_t* x, std::int32_t y, const WalkLimits& l, double low, double high,
                      const DibView& copy) {
  WalkBlock(x, l.xMin, -1, low, high,
            [&](std::int32_t at) { return BlockLightness(copy, l, at - 2, y - 1, at, y + 1); });
}

void WalkEdgeRightward(std::int32_t* x, std::int32_t y, const WalkLimits& l, double low,
                       double high, const DibView& copy) {
  WalkBlock(x, l.xMax, 1, low, high,
            [&](std::int32_t at) { return BlockLightness(copy, l, at, y - 1, at + 2, y + 1); });
}

void WalkEdgeUpward(std::int32_t x, std::int32_t* y, const WalkLimits& l, double low, double high,
                    const DibView& copy) {
  WalkBlock(y, l.yMin, -1, low, high,
            [&](std::int32_t at) { return BlockLightness(copy, l, x - 1, at - 2, x + 1, at); });
}

void WalkEdgeDownward(std::int32_t x, std::int32_t* y, const WalkLimits& l, double low, double high,
                      const DibView& copy) {
  WalkBlock(y, l.yMax, 1, low, high,
            [&](std::int32_t at) { return BlockLightness(copy, l, x - 1, at, x + 1, at + 2); });
}

Polygon RefineTargetFrame(const Polygon& candidate, const DibView& image, ImageScale scale,
                          std::int32_t kind) {
  Polygon a;
  float angle = 0.0f;
  if (!StraightenQuadrilateral(candidate, &a, &angle)) return {};
  (void)GrowQuadrilateral(&a, static_cast<std::int32_t>(-0.1f * scale.pxPerCmX));
  // The sides are compared in centimetres because the two resolutions may differ: 300 pixels at
  // 100 per cm are 3 cm, longer than 400 pixels at 200 per cm.
  const bool upright = PointDistance(a.points[0], a.points[1]) / scale.pxPerCmX <
                       PointDistance(a.points[1], a.points[2]) / scale.pxPerCmY;
  IntPoint from = a.points[0], to = a.points[2];
  if (upright) {
    a = RotatePolygon(a, kUprightTurn);
    // The extra turn is added to the angle so that the final rotation undoes both. After it,
    // points 3 and 1 serve as the box's opposite corners.
    angle += kUprightTurn;
    from = a.points[3];
    to = a.points[1];
  }
  // Taken after any extra turn; the copy and the rotation back must share this centre, or the
  // frame would land displaced.
  const IntPoint c = PolygonCentroid(a);
  const std::int32_t bw = to.x - from.x, bh = to.y - from.y;
  if (bw <= 0 || bh <= 0) return {};
  // Zero-filled, so pixels the copy does not write read as black. `copy` only views this buffer,
  // which must outlive it.
  std::vector<std::uint8_t> bytes(std::size_t(bw) * bh * kBytes, 0);
  const DibView copy{bytes.data(), bw, bh, std::uint32_t(bw * kBytes), 32};
  (void)CopyRotatedBilinear(image, copy, from, to, c, {-from.x, -from.y}, angle);
  const ColourSums sums(copy);

  Polygon found{{{0, 0}, {bw - 1, 0}, {bw - 1, bh - 1}, {0, bh - 1}}};
  std::optional<Limits> extent;
  // These kinds use a fixed inset of one percent; the others measure the extent.
  if (kind == 4 || kind == 6 || kind == 8) {
    extent = Limits{static_cast<std::int32_t>(0.01 * bw), static_cast<std::int32_t>(0.99 * bw),
                    static_cast<std::int32_t>(0.01 * bh), static_cast<std::int32_t>(0.99 * bh)};
  } else {
    extent = MidToneExtent(copy, sums);
  }
  if (extent) {
    const Pair pair = LightDarkPair(sums, *extent);
    IntPoint l = pair.light.at, d = pair.dark.at;
    const double lmax = pair.light.lightness, lmin = pair.dark.lightness;
    // With lmax = 90 and lmin = 20, hi is 72 + 4 = 76 and lo is 9 + 18 = 27. The dark spot then
    // walks while its block stays within 0..76, the light one within 27..100.
    const auto hi = static_cast<std::int32_t>(0.8 * lmax + 0.2 * lmin);
    const auto lo = static_cast<std::int32_t>(0.1 * lmax + 0.9 * lmin);
    // The walks may use the whole copy, not just the extent, since the edge sought can lie beyond
    // it.
    const WalkLimits box{0, bw - 1, 0, bh - 1};
    const auto walk = [&](IntPoint* p, bool dark, int dx, int dy) {
      const double low = dark ? 0.0 : lo, high = dark ? hi : 100.0;
      if (dx < 0) WalkEdgeLeftward(&p->x, p->y, box, low, high, copy);
      if (dx > 0) WalkEdgeRightward(&p->x, p->y, box, low, high, copy);
      if (dy < 0) WalkEdgeUpward(p->x, &p->y, box, low, high, copy);
      if (dy > 0) WalkEdgeDownward(p->x, &p->y, box, low, high, copy);
    };
    bool flag = false;
    if (bw < bh) {
      const bool darkUp = d.y < l.y;
      flag = !darkUp;
      IntPoint* up = darkUp ? &d : &l;
      IntPoint* downward = darkUp ? &l : &d;
      walk(up, up == &d, 0, -1);
      walk(downward, downward == &d, 0, 1);
      // Pulled back three pixels so that the sideways walk does not run along the edge just
      // reached; the same amount is returned afterwards.
      up->y += kWalkOffset;
      downward->y -= kWalkOffset;
      const int side = l.x + d.x < bw ? -1 : 1;
      if (side < 0) flag = !flag;
      walk(up, up == &d, side, 0);
      walk(downward, downward == &d, side, 0);
      up->y -= kWalkOffset;
      downward->y += kWalkOffset;
    } else {
      const bool darkLeft = d.x < l.x;
      flag = darkLeft;
      IntPoint* left = darkLeft ? &d : &l;
      IntPoint* right = darkLeft ? &l : &d;
      walk(left, left == &d, -1, 0);
      walk(right, right == &d, 1, 0);
      left->x += kWalkOffset;
      right->x -= kWalkOffset;
      // Both spots go to the edge nearer their midpoint: with bh = 200 and rows 30 and 40, the sum
      // 70 is below 200, so they walk up.
      const int side = l.y + d.y < bh ? -1 : 1;
      // Swapping the light and dark ends reverses the turn needed, and so does choosing the other
      // edge, so each of them flips the flag.
      if (side < 0) flag = !flag;
      walk(left, left == &d, 0, side);
      walk(right, right == &d, 0, side);
      left->x -= kWalkOffset;
      right->x += kWalkOffset;
    }
    for (IntPoint* p : {&l, &d}) {
      p->x = std::clamp(p->x, 0, bw - 1);
      p->y = std::clamp(p->y, 0, bh - 1);
    }
    const float t = flag ? -kCornerTurn : kCornerTurn;
    // The two spots become corners of the frame. Opposite quarter turns at the two ends put the
    // other corners on the same side of the line, at two thirds of its length: spots 300 pixels
    // apart give a depth of 200.
    found = {
        {RotatePointScaled(l, d, -t, kTwoThirds), RotatePointScaled(d, l, t, kTwoThirds), d, l}};
  }
  // The shift comes before the rotation because c is in image coordinates, not scratch ones.
  for (IntPoint& p : found.points) p = AddPoints(p, from);
  return RotatePolygon(found, -angle, c);
}

}  // namespace vq
