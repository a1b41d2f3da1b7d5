/*
 * Represents a set of pixels as horizontal bands, each holding the spans that are covered on all
 * of its rows. Bands run from top to bottom without overlapping, their spans from left to right
 * with gaps between them, and right and bottom edges are exclusive. The builders and the set
 * operations cut the plane into strips in which nothing changes and pass them in ascending order
 * to AppendBand, which drops empty strips and merges equal neighbours. Lookups rely on that order
 * for their binary searches.
 */
#include "retouch/region.h"

#include <algorithm>
#include <cmath>

namespace vq {
namespace {

// Adds the span to sorted spans, joining it to the last one when they touch or overlap.
void AppendSpan(std::vector<Span>* spans, Span span) {
  // Spans must arrive sorted by left edge, since only the last one is looked at.
  if (span.right <= span.left) return;
  if (!spans->empty() && spans->back().right >= span.left) {
    // The new span may lie wholly inside the last one, hence the maximum.
    spans->back().right = std::max(spans->back().right, span.right);
    return;
  }
  spans->push_back(span);
}

// Between two neighbouring edges membership in `a` and `b` is constant, so one test decides each
// piece. Subtracting {4, 6} from {0, 10} gives the edges 0, 4, 6, 10 and keeps {0, 4} and {6, 10}.
// Both inputs must be sorted and free of overlaps, because the indices only move forward.
template <typename Keep>
std::vector<Span> CombineSpans(std::span<const Span> a, std::span<const Span> b, Keep keep) {
  std::vector<std::int32_t> edges;
  edges.reserve(2 * (a.size() + b.size()));
  for (const Span& s : a) edges.insert(edges.end(), {s.left, s.right});
  for (const Span& s : b) edges.insert(edges.end(), {s.left, s.right});
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<Span> out;
  std::size_t i = 0, j = 0;
  for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
    const std::int32_t x = edges[k];
    while (i < a.size() && a[i].right <= x) ++i;
    while (j < b.size() && b[j].right <= x) ++j;
    const bool inA = i < a.size() && a[i].left <= x;
    const bool inB = j < b.size() && b[j].left <= x;
    if (keep(inA, inB)) AppendSpan(&out, {x, edges[k + 1]});
  }
  return out;
}

// Rounds halves away from zero. Equal coordinates round alike, so parts that shared an edge still
// share it.
std::int32_t RoundScaled(std::int32_t c, float scale, float offset) {
  return static_cast<std::int32_t>(std::lround(static_cast<float>(c) * scale + offset));
}

}  // namespace

Region Region::FromRect(const IntRect& rect) {
  Region region;
  if (!rect.IsEmpty()) region.bands_.push_back({rect.top, rect.bottom, {{rect.left, rect.right}}});
  return region;
}

// Rectangles may overlap, repeat or come in any order. {0, 0, 10, 10} and {5, 5, 15, 15} become
// three bands: rows 0 to 5 with span 0 to 10, rows 5 to 10 with 0 to 15, and rows 10 to 15 with 5
// to 15.
Region Region::FromRects(std::span<const IntRect> rects) {
  std::vector<IntRect> sorted;
  std::vector<std::int32_t> ys;
  for (const IntRect& r : rects) {
    if (r.IsEmpty()) continue;
    sorted.push_back(r);
    ys.insert(ys.end(), {r.top, r.bottom});
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const IntRect& a, const IntRect& b) { return a.top < b.top; });
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  Region region;
  std::vector<IntRect> active;
  std::size_t next = 0;
  std::vector<Span> lefts;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const std::int32_t y = ys[k];
    // Rectangles ending at y go before those starting by y come in, so `active` holds exactly the
    // ones covering the strip.
    std::erase_if(active, [y](const IntRect& r) { return r.bottom <= y; });
    while (next < sorted.size() && sorted[next].top <= y) active.push_back(sorted[next++]);
    lefts.clear();
    for (const IntRect& r : active) lefts.push_back({r.left, r.right});
    std::sort(lefts.begin(), lefts.end(),
              [](const Span& a, const Span& b) { return a.left < b.left; });
    std::vector<Span> spans;
    for (const Span& s : lefts) AppendSpan(&spans, s);
    region.AppendBand(y, ys[k + 1], std::move(spans));
  }
  return region;
}

// Only bytes of 0xFF are selected; 0xFE is not.
Region Region::FromByteMask(std::span<const std::uint8_t> bytes, std::int32_t width,
                            std::int32_t height, std::int32_t stride) {
  Region region;
  // The last row needs no padding: width 3, height 2 and stride 4 need 7 bytes. Too few bytes give
  // an empty region.
  if (width <= 0 || height <= 0 || stride < width ||
      bytes.size() < static_cast<std::size_t>(height - 1) * stride + width) {
    return region;
  }
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = bytes.data() + static_cast<std::size_t>(y) * stride;
    std::vector<Span> spans;
    for (std::int32_t x = 0; x < width;) {
      if (row[x] != 0xFF) {
        ++x;
        continue;
      }
      const std::int32_t start = x;
      while (x < width && row[x] == 0xFF) ++x;
      spans.push_back({start, x});
    }
    region.AppendBand(y, y + 1, std::move(spans));
  }
  return region;
}

// Fills by the nonzero winding rule, so areas that an outline circles twice in one direction stay
// filled. A pixel belongs to the region when its centre does: the square from (0, 0) to (4, 4)
// covers rows and columns 0 to 3.
Region Region::FromPolygon(std::span<const IntPoint> points) {
  Region region;
  if (points.size() < 3) return region;
  std::int32_t top = points[0].y, bottom = points[0].y;
  for (const IntPoint& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  struct Crossing {
    double x;
    int direction;
  };
  std::vector<Crossing> crossings;
  for (std::int32_t y = top; y < bottom; ++y) {
    // The corners have whole coordinates, so a row's centre line never passes through one.
    const double centre = y + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const IntPoint& a = points[i];
      const IntPoint& b = points[(i + 1) % points.size()];
      if (a.y == b.y) continue;
      const bool down = b.y > a.y;
      const double y0 = down ? a.y : b.y, y1 = down ? b.y : a.y;
      if (centre < y0 || centre >= y1) continue;
      const double x = a.x + (centre - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
      crossings.push_back({x, down ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    std::vector<Span> spans;
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].direction;
      if (winding == 0) continue;
      // Takes the first pixel whose centre is at or right of the crossing: 2.5 gives 2, 2.6 gives
      // 3. The exclusive right end uses the same rule, so shapes sharing an edge neither overlap
      // there nor leave a gap.
      const auto left = static_cast<std::int32_t>(std::ceil(crossings[i].x - 0.5));
      const auto right = static_cast<std::int32_t>(std::ceil(crossings[i + 1].x - 0.5));
      AppendSpan(&spans, {left, right});
    }
    region.AppendBand(y, y + 1, std::move(spans));
  }
  return region;
}

IntRect Region::Bounds() const {
  if (bands_.empty()) return {};
  // AppendBand stores no band without spans, so front and back exist.
  IntRect box{bands_.front().spans.front().left, bands_.front().top,
              bands_.front().spans.back().right, bands_.back().bottom};
  for (const Band& band : bands_) {
    box.left = std::min(box.left, band.spans.front().left);
    box.right = std::max(box.right, band.spans.back().right);
  }
  return box;
}

// Finds the first band ending below y, then checks its top, as y may fall in a gap between bands.
// The pointer is valid only until the bands change.
const Region::Band* Region::BandAt(std::int32_t y) const {
  const auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                                   [](std::int32_t v, const Band& b) { return v < b.bottom; });
  return it != bands_.end() && it->top <= y ? &*it : nullptr;
}

bool Region::Contains(std::int32_t x, std::int32_t y) const {
  const Band* band = BandAt(y);
  if (band == nullptr) return false;
  const auto it = std::upper_bound(band->spans.begin(), band->spans.end(), x,
                                   [](std::int32_t v, const Span& s) { return v < s.right; });
  return it != band->spans.end() && it->left <= x;
}

std::vector<IntRect> Region::Rects() const {
  std::vector<IntRect> rects;
  rects.reserve(RectCount());
  for (const Band& band : bands_) {
    for (const Span& s : band.spans) rects.push_back({s.left, band.top, s.right, band.bottom});
  }
  return rects;
}

std::size_t Region::RectCount() const {
  std::size_t count = 0;
  for (const Band& band : bands_) count += band.spans.size();
  return count;
}

// The result is a view into this region: changing or destroying the region invalidates it.
std::span<const Span> Region::RowSpans(std::int32_t y) const {
  const Band* band = BandAt(y);
  return band != nullptr ? std::span<const Span>(band->spans) : std::span<const Span>();
}

// Bands must come in ascending order. Merging with the previous band requires both touching rows
// and identical spans.
void Region::AppendBand(std::int32_t top, std::int32_t bottom, std::vector<Span> spans) {
  if (spans.empty() || bottom <= top) return;
  if (!bands_.empty() && bands_.back().bottom == top && bands_.back().spans == spans) {
    bands_.back().bottom = bottom;
    return;
  }
  bands_.push_back({top, bottom, std::move(spans)});
}

// The vertical counterpart of CombineSpans: both regions' band edges cut the rows into strips, and
// within each the two span lists are combined. Strips covered by neither region come out empty and
// are dropped.
Region Region::Combined(const Region& other, Op op) const {
  std::vector<std::int32_t> ys;
  for (const Band& b : bands_) ys.insert(ys.end(), {b.top, b.bottom});
  for (const Band& b : other.bands_) ys.insert(ys.end(), {b.top, b.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  const auto keep = [op](bool a, bool b) {
    switch (op) {
      case Op::Union:
        return a || b;
      case Op::Intersect:
        return a && b;
      case Op::Subtract:
        return a && !b;
    }
    return false;
  };
  Region out;
  std::size_t i = 0, j = 0;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const std::int32_t y = ys[k];
    while (i < bands_.size() && bands_[i].bottom <= y) ++i;
    while (j < other.bands_.size() && other.bands_[j].bottom <= y) ++j;
    const bool inA = i < bands_.size() && bands_[i].top <= y;
    const bool inB = j < other.bands_.size() && other.bands_[j].top <= y;
    const std::span<const Span> a =
        inA ? std::span<const Span>(bands_[i].spans) : std::span<const Span>();
    const std::span<const Span> b =
        inB ? std::span<const Span>(other.bands_[j].spans) : std::span<const Span>();
    out.AppendBand(y, ys[k + 1], CombineSpans(a, b, keep));
  }
  return out;
}

Region Region::United(const Region& other) const { return Combined(other, Op::Union); }
Region Region::Intersected(const Region& other) const { return Combined(other, Op::Intersect); }
Region Region::Subtracted(const Region& other) const { return Combined(other, Op::Subtract); }

void Region::Offset(std::int32_t dx, std::int32_t dy) {
  for (Band& band : bands_) {
    band.top += dy;
    band.bottom += dy;
    for (Span& s : band.spans) {
      s.left += dx;
      s.right += dx;
    }
  }
}

void Region::Scale(float scaleX, float scaleY, float offsetX, float offsetY) {
  std::vector<Band> bands = std::move(bands_);
  // A moved-from vector has an unspecified state, and AppendBand below needs an empty one.
  bands_.clear();
  // A zero, negative or NaN scale leaves the region empty.
  if (!(scaleX > 0.0F) || !(scaleY > 0.0F)) return;
  for (Band& band : bands) {
    std::vector<Span> spans;
    for (const Span& s : band.spans) {
      // Spans can vanish or join when shrinking: 10 to 11 at a scale of 0.25 rounds to 3 and 3 and
      // is dropped.
      AppendSpan(&spans,
                 {RoundScaled(s.left, scaleX, offsetX), RoundScaled(s.right, scaleX, offsetX)});
    }
    AppendBand(RoundScaled(band.top, scaleY, offsetY), RoundScaled(band.bottom, scaleY, offsetY),
               std::move(spans));
  }
}

Region Region::MappedRects(const std::function<IntRect(const IntRect&)>& map) const {
  std::vector<IntRect> rects = Rects();
  for (IntRect& r : rects) r = map(r);
  // The mapped rectangles may overlap or change order, so the bands are built anew.
  return FromRects(rects);
}

void MapRegionBetweenRects(Region* region, const IntRect& from, const IntRect& to) {
  if (from.IsEmpty()) return;
  if (from == to) return;
  const float scaleX = static_cast<float>(to.Width()) / static_cast<float>(from.Width());
  const float scaleY = static_cast<float>(to.Height()) / static_cast<float>(from.Height());
  // The move to the origin must come first, so that scaling keeps the corner of `from` fixed. From
  // 10..20 to 0..40, x = 15 becomes 5, then 20.
  region->Offset(-from.left, -from.top);
  region->Scale(scaleX, scaleY, static_cast<float>(to.left), static_cast<float>(to.top));
}

Region ComplementInRect(const Region& region, const IntRect& rect) {
  // The rectangle is taken one column and one row short: for {0, 0, 10, 10} the result lies within
  // 0 to 8 both ways.
  return Region::FromRect({rect.left, rect.top, rect.right - 1, rect.bottom - 1})
      .Subtracted(region);
}

}  // namespace vq
