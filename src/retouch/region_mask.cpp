/*
 * Turns a region into bands of 8-bit coverage, a slice of its box at a time, with levels that rise
 * from the region's edge inwards. For a feather above 1, two vertical sweeps leave in `down` the
 * capped distance of a pixel to the outside above or below it; the last pass takes the smaller of
 * that and the distance to the span's ends. RegionMask wraps this for the mask interface and
 * replaces its own region when it is mapped or oriented.
 */
#include "retouch/region_mask.h"

#include <algorithm>

namespace vq {
namespace {

// Marks the inside columns of row y of the box in `inside`.
void FillInsideRow(const Region& region, std::int32_t y, const IntRect& box,
                   std::vector<std::uint8_t>* inside) {
  // The buffer is reused from row to row, and a row outside the region has no spans, so it must
  // end up all 0.
  std::fill(inside->begin(), inside->end(), std::uint8_t{0});
  for (const Span& s : region.RowSpans(y)) {
    std::fill(inside->begin() + (s.left - box.left), inside->begin() + (s.right - box.left),
              std::uint8_t{1});
  }
}

// The level of a pixel `steps` pixels from the outside.
std::uint8_t FeatherLevel(std::int32_t steps, std::int32_t feather) {
  // With feather 4, steps 1, 2, 3 and 4 give 63, 127, 191 and 255.
  if (steps >= feather) return 255;
  return static_cast<std::uint8_t>((255 * static_cast<std::int64_t>(steps) / feather) & 0xFF);
}

}  // namespace

bool RenderMaskBand(const Region& region, std::int32_t row, std::int32_t feather,
                    CoverageBand* band) {
  *band = CoverageBand{};
  const IntRect box = region.Bounds();
  if (box.IsEmpty()) return false;
  const std::int32_t w = box.Width();
  // A box 300 wide gets up to 333 rows; one wider than kMaskBandPixels would get 0 and is raised
  // to 1.
  const std::int32_t n = std::min(std::max(kMaskBandPixels / w, 1), box.Height());
  // Rounds the row up to a multiple of 4 bytes: width 5 gives 8, width 8 stays 8.
  band->stride = (w + 3) & ~3;
  band->width = w;
  band->height = n;
  band->firstRow = row;
  band->lastRow = row + n - 1;
  band->bits.assign(static_cast<std::size_t>(band->stride) * n, 0);
  const std::int32_t top = box.top + row;
  const std::int32_t f = std::max(feather, 0);
  const auto columns = static_cast<std::size_t>(w);
  std::vector<std::int32_t> down(columns * n, f);
  std::vector<std::int32_t> run(columns, 0);
  std::vector<std::uint8_t> inside(columns);
  // Both sweeps start f - 1 rows beyond the band, enough for a count to reach its cap of f at the
  // band's edge row, so levels don't depend on where bands are cut.
  if (f > 1) {
    // Vertical distances: inside rows counted upwards from below the band...
    for (std::int32_t y = top + n - 1 + (f - 1); y >= top; --y) {
      FillInsideRow(region, y, box, &inside);
      // An outside pixel resets its column: with f = 3, inside flags 1, 1, 0, 1 count 1, 2, 0, 1.
      for (std::size_t c = 0; c < columns; ++c) run[c] = inside[c] ? std::min(run[c] + 1, f) : 0;
      if (y < top + n) std::copy(run.begin(), run.end(), down.begin() + (y - top) * w);
    }
    // ...and downwards from above it, keeping the nearer one.
    std::fill(run.begin(), run.end(), 0);
    for (std::int32_t y = top - (f - 1); y < top + n; ++y) {
      FillInsideRow(region, y, box, &inside);
      for (std::size_t c = 0; c < columns; ++c) run[c] = inside[c] ? std::min(run[c] + 1, f) : 0;
      if (y < top) continue;
      std::int32_t* d = down.data() + static_cast<std::size_t>(y - top) * w;
      for (std::size_t c = 0; c < columns; ++c) d[c] = std::min(d[c], run[c]);
    }
  }
  for (std::int32_t r = 0; r < n; ++r) {
    std::uint8_t* out = band->bits.data() + static_cast<std::size_t>(r) * band->stride;
    const std::int32_t* vertical = down.data() + static_cast<std::size_t>(r) * w;
    for (const Span& s : region.RowSpans(top + r)) {
      for (std::int32_t x = s.left; x < s.right; ++x) {
        const std::int32_t c = x - box.left;
        if (f <= 1) {
          out[c] = 255;
          continue;
        }
        // Spans never touch, so both ends border the outside: in span 10..15, x = 10 gives 1, x =
        // 12 gives 3 and x = 14 gives 1.
        const std::int32_t horizontal = std::min(x - s.left + 1, s.right - x);
        out[c] = FeatherLevel(std::min(horizontal, vertical[c]), f);
      }
    }
  }
  return true;
}

RegionBounds RegionMask::Bounds() const {
  const IntRect box = region_.Bounds();
  return {box.left, box.top, box.right, box.bottom};
}

void RegionMask::RowSpans(std::int32_t y, std::vector<RegionSpan>* spans) const {
  spans->clear();
  for (const Span& s : region_.RowSpans(y)) spans->push_back({s.left, s.right});
}

void RegionMask::RenderBand(std::int32_t regionRow, std::int32_t featherWidth, CoverageBand* band) {
  (void)RenderMaskBand(region_, regionRow, featherWidth, band);
}

void RegionMask::MapBetweenRects(const ShortRect& from, const ShortRect& to) {
  MapRegionBetweenRects(&region_, ToIntRect(from), ToIntRect(to));
}

void RegionMask::OrientToPreview(const ShortRect& rect) {
  if (!orientation_) return;
  const IntRect bounds = ToIntRect(rect);
  region_ = region_.MappedRects([&](const IntRect& r) { return orientation_(r, bounds); });
}

}  // namespace vq
