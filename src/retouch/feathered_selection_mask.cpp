/*
 * Corrects red pixels in place, one row at a time, through a window of neighbouring rows kept by
 * the base class. AllocateRows must succeed first; Process then cuts the caller's rows to those
 * that can change, sizes the ring for the sample type and feeds the rows one by one. Feeding leads
 * to OutputRow, which takes the threshold results of the window, turns them into a correction
 * strength per pixel and blends the corrected pixel in by the region's coverage. outputRow_ links
 * the two halves: Process derives the destination from it and OutputRow advances it. Both
 * factories return the same class and differ in where the region comes from.
 */
#include "retouch/feathered_selection_mask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "retouch/region_mask.h"
#include "retouch/stored_mask_environment.h"

namespace vq {
namespace {

constexpr double kPercent = 100.0;
// The ratio a pixel must reach at detection 0; full detection lowers it by 1.
constexpr double kRatioBase = 2.25;

class RedEyeMask final : public FeatheredSelectionMask {
 public:
  RedEyeMask(const MaskPlacement& placement, const FeatherParameters& parameters)
      : placement_(placement), parameters_(parameters) {
    // A negative radius would make the window size 2 * radius + 1 zero or negative; radius 0
    // leaves a window of a single row.
    parameters_.radius = std::max(parameters_.radius, 0);
  }

  void Prepare(std::string_view name, FourCC type) {
    const IntRect& t = placement_.target;
    const ShortRect target = ToShortRect(t);
    // A region that cannot be loaded leaves the whole of the bounds to the colour test.
    (void)PrepareMaskRegion(&mask_, name, target, false, type, &StoredMasks());
    // The region is relative to the target's origin unless it stays where it was drawn.
    if (!StoredMasks().LeavesRegionsUnshifted()) {
      origin_ = {t.left, t.top};
    }
  }

  // The region comes in image pixels, so origin_ stays at zero. An empty region leaves
  // mask_.region null, which the rest of the class reads as "correct the whole of the bounds", not
  // as "correct nothing".
  void Use(Region region, std::int32_t featherWidth) {
    ClearMaskRegionRecord(&mask_);
    if (region.IsEmpty()) return;
    mask_.region = std::make_unique<RegionMask>(std::move(region));
    mask_.featherWidth = std::max(featherWidth, 0);
  }

  bool AllocateRows(const MaskRowLayout& layout) override {
    if (layout.rowBytes <= 0 || layout.width <= 0) return false;
    layout_ = layout;
    SelectionMaskGeometry geometry;
    geometry.rowBytes = layout.rowBytes;
    geometry.pixelCount = layout.width;
    geometry.pixelStride = layout.pixelStride;
    geometry.planeStride = layout.channelStride;
    // The window reaches radius rows above and below the centre row, so radius 1 needs a capacity
    // of 3 rows.
    geometry.feather = parameters_.radius;
    geometry.capacity = 2 * parameters_.radius + 1;
    try {
      SetUpRows(geometry);
      correction_.assign(static_cast<std::size_t>(layout.width), 0.0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    // These settings do not depend on the sample type, so they are made once here, while Process
    // repeats SetUpRows on each call.
    SetThresholds(parameters_.redThreshold, parameters_.ratioThreshold);
    SetPlaneOrder(layout.redSecond, layout.blueFirst);
    allocated_ = true;
    return true;
  }

  // Shifts the region's box to image pixels, grows it by the radius and cuts it to the bounds.
  // With origin 100, radius 1 and bounds ending at 115, a box from 10 to 20 becomes 109 to 115.
  bool GetBounds(IntRect* out) const override {
    if (out == nullptr || !mask_.region) return false;
    const RegionBounds box = mask_.region->Bounds();
    const std::int32_t f = parameters_.radius;
    const IntRect& b = placement_.bounds;
    *out = {std::max(box.left + origin_.x - f, b.left), std::max(box.top + origin_.y - f, b.top),
            std::min(box.right + origin_.x + f, b.right),
            std::min(box.bottom + origin_.y + f, b.bottom)};
    // A box wholly outside the bounds comes out inverted; it is replaced by a rectangle of no
    // size, for which Process finds no rows to handle.
    if (out->IsEmpty()) *out = {b.left, b.top, b.left, b.top};
    return true;
  }

  bool ProcessRows8(std::uint8_t* rows, std::int32_t firstRow, std::int32_t count,
                    std::int32_t* done) override {
    return Process(rows, firstRow, count, done);
  }
  bool ProcessRows16(std::uint16_t* rows, std::int32_t firstRow, std::int32_t count,
                     std::int32_t* done) override {
    return Process(rows, firstRow, count, done);
  }

 protected:
  bool ComputeRow8(std::uint8_t* destination) override { return OutputRow(destination); }
  bool ComputeRow16(std::uint16_t* destination) override { return OutputRow(destination); }

 private:
  struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
  };

  // Rows outside GetBounds cannot change: only the rows inside are fed through the window.
  template <typename T>
  bool Process(T* rows, std::int32_t firstRow, std::int32_t count, std::int32_t* done) {
    if (!allocated_ || rows == nullptr || done == nullptr || count < 0) return false;
    *done = count;
    // Without a region GetBounds returns false, so the test on mask_.region comes first and the
    // whole bounds stay active.
    IntRect active = placement_.bounds;
    if (mask_.region && !GetBounds(&active)) return false;
    // For example, firstRow 100 with count 50 and active rows 120 to 200 gives top 120 and bottom
    // 150, so 30 rows are fed.
    const std::int32_t top = std::max(firstRow, active.top);
    const std::int32_t bottom = std::min(firstRow + count, active.bottom);
    // Rows left out count as handled: done already holds count, and the caller's pixels stay as
    // they are.
    if (top >= bottom) return true;
    // The ring keeps what a row's pixels occupy, which may end before the row's stride: the
    // rows of a rectangle inside a bitmap.
    const std::int64_t used = std::int64_t{layout_.width - 1} * layout_.pixelStride +
                              2 * std::int64_t{layout_.channelStride} + 1;
    // rowBytes is in bytes but the strides are in samples, so 16-bit rows hold half as many. For
    // 100 interleaved pixels with pixel stride 3 and channel stride 1, used is 99 * 3 + 2 + 1 =
    // 300 samples.
    const std::size_t samplesPerRow = static_cast<std::size_t>(layout_.rowBytes) / sizeof(T);
    if (used <= 0 || static_cast<std::size_t>(used) > samplesPerRow) return false;
    ringSamples_ = static_cast<std::size_t>(used);
    // The sample type is first known here, so the rows are set up again with the exact byte size
    // of one ring row.
    SetUpRows({static_cast<std::int32_t>(ringSamples_ * sizeof(T)), layout_.width,
               layout_.pixelStride, layout_.channelStride, parameters_.radius,
               2 * parameters_.radius + 1});
    outputRow_ = top;
    T* at = rows + static_cast<std::size_t>(top - firstRow) * samplesPerRow;
    const std::int32_t n = bottom - top;
    for (std::int32_t fed = 0; fed < n; ++fed) {
      std::int32_t produced = 0;
      T* row = at + static_cast<std::size_t>(fed) * samplesPerRow;
      // The destination follows outputRow_ and not fed, because a row can be written only once the
      // window around it is filled, so output may lag behind input.
      T* out = at + static_cast<std::size_t>(outputRow_ - top) * samplesPerRow;
      if (!Feed(row, out, 1, &produced)) return false;
    }
    // A last call without source rows flushes what the window still holds. Its failure matters
    // only if some row up to bottom has not been written.
    std::int32_t produced = 0;
    T* out = at + static_cast<std::size_t>(outputRow_ - top) * samplesPerRow;
    return Feed<T>(nullptr, out, 0, &produced) || outputRow_ >= bottom;
  }

  template <typename T>
  bool Feed(const T* source, T* destination, std::int32_t count, std::int32_t* produced) {
    // With count 0 the limit is still radius + 1, which leaves the flushing call room to write the
    // remaining rows.
    const std::int32_t limit = std::max(count, parameters_.radius + 1);
    if constexpr (sizeof(T) == 1) {
      return FeedRows8(source, destination, count, limit, produced);
    } else {
      return FeedRows16(source, destination, count, limit, produced);
    }
  }

  // The correction of columns [from, to) of the row.
  void ComputeCorrectionRow(std::int32_t from, std::int32_t to) {
    const std::int32_t f = parameters_.radius;
    const std::int32_t w = layout_.width;
    // The weight makes the sum a mean over the square window. With 3 window rows, radius 1 and
    // gain 1.8, three entries of 1 give 1.8 * 3 / 9 = 0.6, and six give 1.2, which is cut to 1.
    const double weight = 1.0 / (WindowRows() * WindowRows());
    for (std::int32_t c = std::max(from, 0); c < std::min(to, w); ++c) {
      double sum = 0.0;
      for (std::int32_t r = 0; r < WindowRows(); ++r) {
        const std::vector<double>& detected = ThresholdRow(r);
        for (std::int32_t k = 0; k <= 2 * f; ++k) {
          // Columns beyond either end repeat the edge column, so the number of terms stays the
          // same at the borders.
          sum += weight * detected[static_cast<std::size_t>(std::clamp(c - f + k, 0, w - 1))];
        }
      }
      correction_[static_cast<std::size_t>(c)] = std::clamp(parameters_.gain * sum, 0.0, 1.0);
    }
  }

  // The coverage of region pixel (x, y), rendering the band that holds its row when needed.
  double CoverageAt(std::int32_t x, std::int32_t y) {
    const RegionBounds box = mask_.region->Bounds();
    const std::int32_t row = y - box.top;
    CoverageBand& band = mask_.band;
    // The band is kept between calls and rendered again only when the row leaves it; rows come in
    // ascending order, so neighbouring rows share one rendering.
    if (row < band.firstRow || row > band.lastRow) {
      mask_.region->RenderBand(row, mask_.featherWidth, &band);
    }
    // When the band cannot supply a value the pixel counts as fully covered, since the caller asks
    // only about pixels inside a span.
    if (band.bits.empty() || row < band.firstRow || row > band.lastRow) return 1.0;
    const std::int32_t column = x - box.left;
    if (column < 0 || column >= band.width) return 1.0;
    return band.bits[static_cast<std::size_t>(row - band.firstRow) * band.stride + column] / 255.0;
  }

  template <typename T>
  bool OutputRow(T* destination) {
    if (destination == nullptr || correction_.empty()) return false;
    // Region rows are counted from origin_, so the image row is moved back before the region is
    // asked.
    const std::int32_t y = outputRow_ - origin_.y;
    std::vector<RegionSpan> spans;
    if (mask_.region) {
      mask_.region->RowSpans(y, &spans);
      // A row the region misses keeps its pixels: nothing of it needs working out.
      if (spans.empty()) {
        SkipThresholdRows();
        // The row still counts as written; without this step later rows would land one row too
        // high.
        ++outputRow_;
        return true;
      }
    }
    if (!(sizeof(T) == 1 ? ThresholdRows8() : ThresholdRows16())) return false;
    std::vector<T> centre(ringSamples_);
    // Row radius of the window is its middle row. The original samples are read from this copy, so
    // writing to the destination cannot disturb the channels still to be computed.
    std::memcpy(centre.data(), RingRow(parameters_.radius), ringSamples_ * sizeof(T));
    // Without a region the span list is empty, so this branch does all the work and the loop below
    // does nothing.
    if (!mask_.region) {
      ComputeCorrectionRow(0, layout_.width);
      for (std::int32_t i = 0; i < layout_.width; ++i) CorrectPixel(centre, destination, i, 1.0);
    }
    // Only the pixels inside the region take a correction.
    const std::int32_t shift = origin_.x - placement_.bounds.left;
    for (const RegionSpan& s : spans) {
      // shift turns region columns into row columns. With origin_.x 100 and bounds.left 90 it is
      // 10, so a span from column 5 starts at pixel 15, and i - shift leads back to 5 for the
      // coverage.
      const std::int32_t from = std::max(s.left + shift, 0);
      const std::int32_t to = std::min(s.right + shift, layout_.width);
      ComputeCorrectionRow(from, to);
      for (std::int32_t i = from; i < to; ++i) {
        const double m = CoverageAt(i - shift, y);
        if (m > 0.0) CorrectPixel(centre, destination, i, m);
      }
    }
    ++outputRow_;
    return true;
  }

  // Pixel i of the centre row pulled towards the grey of its reference sample, blended by
  // the coverage m; each result truncated as it is stored.
  template <typename T>
  void CorrectPixel(const std::vector<T>& centre, T* destination, std::int32_t i, double m) const {
    constexpr std::int32_t kMaximum = sizeof(T) == 1 ? 255 : 65535;
    // The reference is channel 1 in both R, G, B and B, G, R order, and channel 0 when red comes
    // second.
    const std::int32_t reference = layout_.redSecond ? 0 : 1;
    const std::size_t base = static_cast<std::size_t>(i) * layout_.pixelStride;
    const double e = correction_[static_cast<std::size_t>(i)];
    const std::size_t refIndex = base + static_cast<std::size_t>(reference) * layout_.channelStride;
    if (refIndex >= centre.size()) return;
    // For red 200, reference 60, darkness 0.5 and e 0.5, g is 15 and red becomes 200 * 0.5 + 15 =
    // 115. With e 1 the three channels all become 30, a neutral grey.
    const double g = parameters_.darkness * centre[refIndex] * e;
    for (std::int32_t c = 0; c < 3; ++c) {
      const std::size_t index = base + static_cast<std::size_t>(c) * layout_.channelStride;
      if (index >= centre.size()) continue;
      const double in = centre[index];
      double out = std::trunc(std::clamp(in * (1.0 - e) + g, 0.0, double{kMaximum}));
      // A coverage of 0.5 in that example gives 200 * 0.5 + 115 * 0.5 = 157.5, stored as 157.
      if (m < 1.0) out = in * (1.0 - m) + out * m;
      destination[index] = static_cast<T>(std::clamp(out, 0.0, double{kMaximum}));
    }
  }

  MaskPlacement placement_;
  FeatherParameters parameters_;
  MaskRegionRecord mask_;
  // Image position of the region's own zero point; (0, 0) when the region is already in image
  // pixels.
  Point origin_;
  MaskRowLayout layout_;
  std::vector<double> correction_;
  // Image row that the next OutputRow call writes; advanced for skipped rows too.
  std::int32_t outputRow_ = 0;
  std::size_t ringSamples_ = 0;
  bool allocated_ = false;
};

}  // namespace

// More detection lowers the ratio a pixel must reach, so more pixels are marked: 50 gives 1.75 and
// 100 gives 1.25. More darkness lowers the factor on the reference: 0 keeps its full level and 100
// gives black. Values outside 0 to 100 are clamped.
FeatherParameters RedEyeParameters(int detection, int darkness) {
  FeatherParameters p;
  p.ratioThreshold = kRatioBase - std::clamp(detection, 0, 100) / kPercent;
  p.darkness = 1.0 - std::clamp(darkness, 0, 100) / kPercent;
  return p;
}

std::unique_ptr<FeatheredSelectionMask> CreateFeatheredSelectionMask(
    Region region, std::int32_t featherWidth, const IntRect& bounds,
    const FeatherParameters& parameters) {
  // The bounds also serve as the target, which Use does not read.
  std::unique_ptr<RedEyeMask> mask(new (std::nothrow) RedEyeMask({bounds, bounds}, parameters));
  if (!mask) return nullptr;
  mask->Use(std::move(region), featherWidth);
  return mask;
}

std::unique_ptr<FeatheredSelectionMask> CreateFeatheredSelectionMask(
    std::string_view regionName, FourCC recordType, const MaskPlacement& placement,
    const FeatherParameters& parameters) {
  std::unique_ptr<RedEyeMask> mask(new (std::nothrow) RedEyeMask(placement, parameters));
  if (!mask) return nullptr;
  mask->Prepare(regionName, recordType);
  return mask;
}

}  // namespace vq
