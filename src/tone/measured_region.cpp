/*
 * Walks the pixels of a measured region row by row and feeds them to a histogram counter or to a
 * mean-colour sum. Both uses share one walker, which clips the rectangle to the image, asks for
 * the outline's columns in each row and undoes the inversion of negatives. The box helpers yield
 * the rectangles and the rotated outline that a region is made of. Nothing is kept between calls.
 */
#include "tone/measured_region.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vq {
namespace {

template <typename Fn>
void ForEachRegionPixel(const PreviewPixels& image, const MeasuredRegion& region, Fn&& fn) {
  if (image.bits == nullptr || (image.bitsPerPixel != 24 && image.bitsPerPixel != 32)) return;
  // Clipping comes first, so rows and columns index only pixels the image has; a rectangle wholly
  // outside yields no pixels.
  const IntRect rect = IntersectPixelBoxes(region.rect, {0, 0, image.width, image.height});
  const int step = image.bitsPerPixel / 8;
  // XOR with 0xFF equals 255 - v: 48 becomes 207.
  const std::uint8_t flip = region.negative ? 0xFF : 0x00;
  for (int y = rect.top; y < rect.bottom; ++y) {
    const RowSpan span = OutlineRowSpan(region.outline, y, rect);
    const std::uint8_t* p = image.bits + static_cast<std::ptrdiff_t>(y) * image.stride +
                            static_cast<std::ptrdiff_t>(span.begin) * step;
    for (int x = span.begin; x < span.end; ++x, p += step) {
      fn(static_cast<std::uint8_t>(p[2] ^ flip), static_cast<std::uint8_t>(p[1] ^ flip),
         static_cast<std::uint8_t>(p[0] ^ flip));
    }
  }
}

}  // namespace

IntRect InsetPixelBox(const IntRect& box, int insetPercent) {
  if (insetPercent <= 0) return box;
  const int inset = std::min(insetPercent, kMaxRegionInsetPercent);
  // Dividing by 200 gives half the percentage per side: 400 wide at 10 percent loses 20 left and
  // 20 right, leaving 360.
  const int dx = (box.right - box.left) * inset / 200;
  const int dy = (box.bottom - box.top) * inset / 200;
  return {box.left + dx, box.top + dy, box.right - dx, box.bottom - dy};
}

IntRect IntersectPixelBoxes(const IntRect& a, const IntRect& b) {
  IntRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  // Disjoint boxes collapse to zero size: 0..10 and 20..30 give 20..20, not a negative width.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

Outline RotatedOutline(const IntRect& box, float angle) {
  const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  const double c = std::cos(-static_cast<double>(angle)), s = std::sin(-static_cast<double>(angle));
  const PointD corners[4] = {{double(box.left), double(box.top)},
                             {double(box.right), double(box.top)},
                             {double(box.right), double(box.bottom)},
                             {double(box.left), double(box.bottom)}};
  Outline out{};
  // The corner order is kept, so neighbours in the array stay joined by an edge, as OutlineRowSpan
  // expects.
  for (int i = 0; i < 4; ++i) {
    const double x = corners[i].x - cx, y = corners[i].y - cy;
    out[i] = {cx + x * c - y * s, cy + x * s + y * c};
  }
  return out;
}

RowSpan OutlineRowSpan(const Outline& outline, int row, const IntRect& rect) {
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (int i = 0; i < 4; ++i) {
    const PointD a = outline[i], b = outline[(i + 1) % 4];
    // An edge wholly above or below the row is skipped; one that touches it counts.
    if ((row < a.y && row < b.y) || (row > a.y && row > b.y)) continue;
    if (a.y == b.y) {
      lo = std::min({lo, a.x, b.x});
      hi = std::max({hi, a.x, b.x});
      continue;
    }
    // Horizontal edges are handled above, so the divisor is not zero. Edge (10,0)-(30,40) at row
    // 10 gives 15.
    const double x = a.x + (row - a.y) * (b.x - a.x) / (b.y - a.y);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  if (!(lo <= hi)) return {rect.left, rect.right};
  // Crossings at 2.3 and 7.8 give [3, 7).
  const double begin = std::max<double>(std::ceil(lo), rect.left);
  const double end = std::min<double>(std::trunc(hi), rect.right);
  if (end <= begin) return {rect.left, rect.left};
  return {static_cast<int>(begin), static_cast<int>(end)};
}

void CountRegionHistograms(const PreviewPixels& image, const MeasuredRegion& region,
                           HistogramCounter& counter) {
  ForEachRegionPixel(image, region, [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    counter.CountPixel(r, g, b);
  });
}

MeanColour MeanColourInLevelRange(const PreviewPixels& image, const MeasuredRegion& region, int low,
                                  int high, GreyOfRgb8Fn grey, void* greyContext) {
  std::uint64_t sum[3] = {}, count = 0;
  ForEachRegionPixel(image, region, [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const int level = grey != nullptr ? grey(greyContext, r, g, b) : (r + g + b) / 3;
    if (level < low || level > high) return;
    sum[0] += r;
    sum[1] += g;
    sum[2] += b;
    ++count;
  });
  if (count == 0) return {};
  const auto mean = [count](std::uint64_t s) {
    // Adding 0.5 before truncation rounds halves up: 301 over 2 pixels gives 151.
    return static_cast<std::uint8_t>(
        std::trunc(static_cast<float>(s) / static_cast<float>(count) + 0.5f));
  };
  return {mean(sum[0]), mean(sum[1]), mean(sum[2])};
}

}  // namespace vq
