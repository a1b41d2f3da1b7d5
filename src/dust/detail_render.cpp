/*
 * Applies the numbered dust and scratch sets to the 8-bit detail in memory and measures what share
 * of its samples lies in a level range. `RenderDescratchSets` walks the sets in order up to the
 * current one, each working on the pixels the one before left behind, and calls back to its owner
 * for masks, infrared passes and progress. For the software methods `RenderSoftwareSet` settles
 * the area, then `RunSet` detects defects in a planar copy and collects them in a map of one label
 * per pixel. That map is either painted onto the detail as marks or used to fill the defects, and
 * the filled area is copied back.
 */
#include "dust/detail_render.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "dust/band_defects.h"
#include "dust/defect_fill.h"
#include "dust/long_scratches.h"

namespace vq {
namespace {

constexpr std::uint8_t kLastCorrectedLabel = 7;

// Covers the software methods alone; infrared has its own switch and its own pass.
bool HasMethods(const DescratchParams& set) { return set.dustOn != 0 || set.scratchOn != 0; }

// The detail's three colour planes, red, green, blue, one after another in each row: the
// layout the pass's kernels read.
class PlanarDetail {
 public:
  // With a width of 100 a row takes 300 bytes, and the pixel at x = 5 has its red at 5, green at
  // 105 and blue at 205. `samples_` is sized from `stride_`, so `stride_` must stay declared
  // before it.
  explicit PlanarDetail(const DetailPixels& d)
      : d_(d),
        stride_(3 * static_cast<std::ptrdiff_t>(d.width)),
        samples_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(d.height)) {
    for (std::int32_t y = 0; y < d.height; ++y) {
      const std::uint8_t* pixel = d.red + y * d.lineStride;
      std::uint8_t* row = Row(y);
      for (std::int32_t x = 0; x < d.width; ++x, pixel += d.pixelStep) {
        // `planeStep` may be negative: at -1 the three reads are at offsets 0, -1 and -2 from the
        // red byte.
        for (std::ptrdiff_t p = 0; p < 3; ++p) row[p * d.width + x] = pixel[p * d.planeStep];
      }
    }
  }

  // Rows [top, bottom) and columns [left, right) back into the bitmap.
  void WriteBack(const MaskRect& area) const {
    // The method is const because `samples_` stays as it is, but it writes the caller's bitmap
    // through the copied pointer. The area must lie within the detail, as nothing is checked here.
    for (std::int32_t y = area.top; y < area.bottom; ++y) {
      std::uint8_t* pixel = d_.red + y * d_.lineStride + area.left * d_.pixelStep;
      const std::uint8_t* row = samples_.data() + y * stride_;
      for (std::int32_t x = area.left; x < area.right; ++x, pixel += d_.pixelStep) {
        for (std::ptrdiff_t p = 0; p < 3; ++p) pixel[p * d_.planeStep] = row[p * d_.width + x];
      }
    }
  }

  [[nodiscard]] std::uint8_t* Row(std::int32_t y) { return samples_.data() + y * stride_; }
  [[nodiscard]] std::uint8_t* Data() { return samples_.data(); }
  [[nodiscard]] std::ptrdiff_t Stride() const { return stride_; }

 private:
  DetailPixels d_;
  std::ptrdiff_t stride_;
  std::vector<std::uint8_t> samples_;
};

// The rectangle (detail pixels) the set corrects: the mask's bounding box and the realtime
// rectangle where they exist, within the detail. None when nothing of it lies there.
std::optional<MaskRect> CorrectedArea(const DustPreviewJob& job) {
  const DetailPixels& d = job.detail;
  // Starts as the whole detail and stays so when there is neither a usable mask nor a realtime
  // rectangle.
  MaskRect area{0, 0, d.height, d.width};
  if (job.mask != nullptr && job.mask->HasMask() && job.maskBounds) {
    const MaskRect& b = *job.maskBounds;
    // Mask bounds are in image coordinates, so the detail's origin is taken off. Bounds of 500 to
    // 700 across with `dx` 450 become 50 to 250, which the clamp below cuts to 50 to 200 in a
    // detail 200 wide.
    area = {b.top - job.dy, b.left - job.dx, b.bottom - job.dy, b.right - job.dx};
  }
  if (job.realtime) {
    // The realtime rectangle is used as it stands, already in detail pixels.
    const MaskRect& r = *job.realtime;
    area = {std::max(area.top, r.top), std::max(area.left, r.left), std::min(area.bottom, r.bottom),
            std::min(area.right, r.right)};
  }
  area.top = std::clamp(area.top, 0, d.height);
  area.bottom = std::clamp(area.bottom, 0, d.height);
  area.left = std::clamp(area.left, 0, d.width);
  area.right = std::clamp(area.right, 0, d.width);
  // Rectangles that do not meet come out of the intersection empty or inverted, and both are
  // caught here.
  if (area.bottom <= area.top || area.right <= area.left) return std::nullopt;
  return area;
}

// The set's mask as a bitmap of the detail, in detail pixels: one mask test a pixel
// without a region call.
DustMask DetailMask(const DustPreviewJob& job) {
  if (job.mask == nullptr || !job.mask->HasMask()) return {};
  const DetailPixels& d = job.detail;
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(d.width) * d.height);
  for (std::int32_t y = 0; y < d.height; ++y) {
    // Rows are asked for in image coordinates but stored from 0, which is why the bitmap below
    // gets the origin 0, 0.
    job.mask->FillRow(y + job.dy, job.dx, d.width,
                      bits.data() + static_cast<std::size_t>(y) * d.width);
  }
  return DustMask::FromBitmap(std::move(bits), d.height, d.width, 0, 0);
}

// Clears every mark outside the area: what lies there is neither shown nor corrected.
void ClearOutsideArea(const MaskRect& area, std::int32_t width, std::int32_t height,
                      std::uint8_t* map) {
  // Relies on `area` being clamped to the map; otherwise the two side fills would run outside the
  // row.
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = map + static_cast<std::ptrdiff_t>(y) * width;
    if (y < area.top || y >= area.bottom) {
      std::fill_n(row, width, kClean);
      continue;
    }
    std::fill(row, row + area.left, kClean);
    std::fill(row + area.right, row + width, kClean);
  }
}

// Detection and filling work on the planar copy, so a false result leaves the bitmap untouched.
bool RunSet(const DustPreviewJob& job, const MaskRect& area,
            const DescratchStepProgress& progress) {
  const DetailPixels& d = job.detail;
  const DescratchParams& set = job.set;
  PlanarDetail planar(d);
  std::vector<std::uint8_t> map(static_cast<std::size_t>(d.width) * d.height, kClean);
  const DustMask mask = DetailMask(job);
  DefectBuffer<std::uint8_t> buffer;
  buffer.image = planar.Data();
  buffer.rowStride = planar.Stride();
  buffer.colourMode = FrameColorMode::Color;
  buffer.rows = d.height;
  buffer.imageHeight = d.height;
  buffer.imageWidth = d.width;
  buffer.map = map.data();
  // One window serves both dust detection and the fill, so the two agree on its size.
  const int window = PreviewFillWindow(set);
  if (set.dustOn != 0) {
    VarianceRows variance(d.width);
    int row = 0;
    DetectBandDefects(buffer, &row, d.height, BandDefectSettingsOf(set, window), &variance, mask,
                      progress);
  }
  if (set.scratchOn != 0) {
    TellProgress(progress, DescratchStep::LongScratches, 0);
    const ScratchSettings scratch = ScratchSettingsOf(set, d.width, d.height, 3);
    ScratchArrays arrays;
    // Sized by the extent across the scratches: the columns for vertical ones, the rows otherwise.
    if (!arrays.Allocate(scratch.vertical ? d.width : d.height, 3)) return false;
    if (!DetectLongScratches(buffer, 0, d.height, scratch, &arrays,
                             BuildScratchWeights(scratch.continuity), mask, progress)) {
      return false;
    }
  }
  // Both clearings come before the map is used, so that marks and fills obey the same limits.
  ClearMapOutsideMask(mask, false, 0, 0, 0, d.height, 0, d.width, d.width, map.data());
  ClearOutsideArea(area, d.width, d.height, map.data());
  // Painting goes straight to the bitmap and needs no fill, so the planar copy is dropped here.
  if (job.viewMode != DescratchViewMode::Corrected) {
    MarkDetailDefects(d, map.data(), progress);
    return true;
  }
  std::vector<std::uint8_t> order(map.size());
  FillBuffer<std::uint8_t> fill;
  fill.image = planar.Data();
  fill.colourMode = FrameColorMode::Color;
  fill.planeOffset = d.width;
  fill.rowStride = planar.Stride();
  fill.map = map.data();
  fill.order = order.data();
  fill.rows = d.height;
  fill.width = d.width;
  // Just the area is filled, though the fill is given the rows of the whole detail.
  const FillArea fillArea{area.top, area.bottom, area.left, area.right, 0, d.height};
  if (!FillMarkedPixels(window, fill, fillArea, progress)) return false;
  planar.WriteBack(area);
  return true;
}

}  // namespace

// Wider scratches need a wider window: widths up to 3 give 3, 4 to 8 give 5, and 9 or more give 7.
// With scratch removal off the width is ignored.
int PreviewFillWindow(const DescratchParams& set) {
  if (set.scratchOn == 0) return 5;
  if (set.scratchWidth <= 3) return 3;
  if (set.scratchWidth <= 8) return 5;
  return 7;
}

bool RenderSoftwareSet(const DustPreviewJob& job, const DescratchStepProgress& progress) {
  const DetailPixels& d = job.detail;
  // Told before the input is tested, so the reset step is reported for a refused set as well.
  TellProgress(progress, DescratchStep::Reset, 0);
  if (d.red == nullptr || d.width <= 0 || d.height <= 0 || !HasMethods(job.set)) return false;
  const std::optional<MaskRect> area = CorrectedArea(job);
  if (!area) return false;
  try {
    return RunSet(job, *area, progress);
  } catch (const std::bad_alloc&) {
    return false;  // the set is skipped; the detail keeps what it showed
  }
}

void MarkDetailDefects(const DetailPixels& d, const std::uint8_t* map,
                       const DescratchStepProgress& progress) {
  if (d.red == nullptr || map == nullptr) return;
  for (std::int32_t y = 0; y < d.height; ++y) {
    std::uint8_t* pixel = d.red + y * d.lineStride;
    const std::uint8_t* labels = map + static_cast<std::ptrdiff_t>(y) * d.width;
    for (std::int32_t x = 0; x < d.width; ++x, pixel += d.pixelStep) {
      const std::uint8_t label = labels[x];
      // Labels above `kProtectedLabel` are left unpainted, like clean pixels.
      if (label == kClean || label > kProtectedLabel) continue;
      std::uint8_t& red = pixel[0];
      std::uint8_t& green = pixel[d.planeStep];
      std::uint8_t& blue = pixel[2 * d.planeStep];
      // Taken before the writes, since `red` and `green` refer to the pixel itself. A pixel of 90,
      // 120, 60 has the mean 90 and becomes 90, 0, 0 for a defect or 0, 90, 0 for a protected
      // mark, so the picture's brightness still shows in the marks.
      const auto mean = static_cast<std::uint8_t>((red + green + blue) / 3);
      const bool protectedMark = label == kProtectedLabel;
      red = protectedMark ? 0 : mean;
      green = protectedMark ? mean : 0;
      blue = 0;
    }
    TellProgress(progress, DescratchStep::Correction, (y + 1) * 100 / d.height);
  }
}

// The defect and corrected views always render; any other view does so just in infrared mode with
// infrared on in the current set.
bool RendersSets(const DescratchRenderRequest& r) {
  if (r.detail.red == nullptr) return false;
  if (r.viewMode == DescratchViewMode::Defects || r.viewMode == DescratchViewMode::Corrected)
    return true;
  const int current = std::clamp<int>(r.sets.current, 1, kDescratchSets);
  return r.infraredMode && r.sets.Set(current).infraredOn != 0;
}

std::int32_t RenderDescratchSets(DescratchRenderRequest& r) {
  if (!RendersSets(r)) return 0;
  const int count = std::clamp<int>(r.sets.count, 1, kDescratchSets);
  // Held to the count: with 3 sets and a current number of 5, sets 1 to 3 run and the third is
  // treated as the current one.
  const int current = std::clamp<int>(r.sets.current, 1, count);
  std::int32_t passes = 0;
  for (int i = 1; i <= count; ++i) {
    const DescratchParams set = GetDescratchSet(&r.sets, i, r.expert, r.infraredMode);
    if (set.used != 0 && (HasMethods(set) || set.infraredOn != 0)) ++passes;
  }
  if (r.beginPasses) r.beginPasses(passes);
  std::int32_t pass = 0;
  for (int i = 1; i <= current; ++i) {
    DescratchParams set = GetDescratchSet(&r.sets, i, r.expert, r.infraredMode);
    if (set.used == 0) continue;
    // Changes the local copy, so the stored set keeps its infrared switch.
    if (!r.infraredMode) set.infraredOn = 0;
    // Earlier sets are always shown corrected, the current one as the view asks.
    const DescratchViewMode mode = i == current ? r.viewMode : DescratchViewMode::Corrected;
    if (HasMethods(set)) {
      if (r.beginPass) r.beginPass(pass, set, mode);
      // The job points into this optional, so it has to live until the render below returns.
      const std::optional<DustMask> mask = r.maskOf ? r.maskOf(set) : std::nullopt;
      DustPreviewJob job;
      job.detail = r.detail;
      job.set = set;
      job.viewMode = mode;
      job.dx = r.dx;
      job.dy = r.dy;
      job.mask = mask ? &*mask : nullptr;
      if (mask) job.maskBounds = mask->Bounds();
      job.realtime = r.realtime;
      // A set whose view is the original is only counted, never drawn.
      if (mode != DescratchViewMode::Original) (void)RenderSoftwareSet(job, r.progress);
      // Counted whether the render succeeded, failed or was left out, which keeps the pass number
      // in step with the `beginPass` calls.
      ++pass;
    }
    // Runs after the same set's software methods. Its result is dropped, so a failure does not
    // keep later sets from running.
    if (r.infraredMode && set.infraredOn != 0 && r.runInfrared) {
      if (r.beginPass) r.beginPass(pass, set, mode);
      (void)r.runInfrared(set, mode);
      ++pass;
    }
  }
  // A total of 0 tells the owner that the passes are over.
  if (r.beginPasses) r.beginPasses(0);
  return pass;
}

float HistogramRangeShare(const std::uint32_t* histogram, std::int32_t levels, std::int32_t low,
                          std::int32_t high) {
  if (histogram == nullptr || levels <= 0) return 0.0f;
  std::uint64_t total = 0;
  std::uint64_t inside = 0;
  for (std::int32_t level = 0; level < levels; ++level) {
    total += histogram[level];
    // Both ends of the range belong to it, and a low above the high matches nothing and gives 0.
    if (level >= low && level <= high) inside += histogram[level];
  }
  // Also keeps an empty histogram from dividing by zero. With 50 of 200 samples inside, the result
  // is 25.
  if (total == 0 || inside == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(inside) * 100.0 / static_cast<double>(total));
}

float ByteRangeSharePercent(const std::uint8_t* data, std::ptrdiff_t rowStep,
                            std::ptrdiff_t pixelStep, std::int32_t samples, std::int32_t rows,
                            std::int32_t low, std::int32_t high) {
  if (data == nullptr) return 0.0f;
  std::array<std::uint32_t, 256> histogram{};
  for (std::int32_t y = 0; y < rows; ++y) {
    // Both steps are in bytes, so one colour of an interleaved bitmap can be measured by starting
    // at its byte and stepping a whole pixel.
    const std::uint8_t* sample = data + y * rowStep;
    for (std::int32_t x = 0; x < samples; ++x, sample += pixelStep) ++histogram[*sample];
  }
  return HistogramRangeShare(histogram.data(), 256, low, high);
}

}  // namespace vq
