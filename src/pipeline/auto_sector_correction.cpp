/*
 * Turns the saturation of a measured image region into correction values for a frame. Measuring
 * fills one histogram per sector through the region's outline, reduces each to a level, then
 * smooths and averages the levels into one common value. Applying is a separate step that takes
 * those levels, or null to clear the correction.
 */
#include "pipeline/auto_sector_correction.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "colorcorrect/correction_layers.h"
#include "ui/dib_colour_passes.h"
#include "ui/tone_buttons.h"

namespace vq {
namespace {

// The share of a sector's most saturated pixels whose lowest level counts as its high.
constexpr double kHighShare = 0.05;

std::int32_t SectorLevel(const std::array<std::uint32_t, kSaturationBins>& bins,
                         std::uint32_t count) {
  // With 1000 pixels, 50 are wanted: if the top two bins hold 20 and 35, the walk down stops at
  // the second. Below 20 pixels the product truncates to 0 and the top bin is taken at once.
  const auto wanted = static_cast<std::uint64_t>(kHighShare * count);
  std::int32_t high = 0;
  std::uint64_t running = 0;
  for (int v = kSaturationBins - 1; v >= 0; --v) {
    running += bins[static_cast<std::size_t>(v)];
    if (running >= wanted) {
      high = v;
      break;
    }
  }
  double mean = 0;
  // Bin 0 stays out of the mean; the test avoids dividing by zero when no other bin is filled.
  if (count > bins[0]) {
    std::uint64_t sum = 0;
    for (int v = 1; v < kSaturationBins; ++v) sum += std::uint64_t(v) * bins[std::size_t(v)];
    mean = double(sum) / double(count - bins[0]);
  }
  // The added 1 rounds the midpoint: a high of 80 and a mean of 41 give 61.
  return static_cast<std::int32_t>((high + mean + 1) * 0.5);
}

struct RegionSpans {
  const MeasuredRegion* region;
};

bool SpanOfRow(const void* context, std::int32_t row, std::int32_t* left, std::int32_t* right) {
  const MeasuredRegion& region = *static_cast<const RegionSpans*>(context)->region;
  const RowSpan span = OutlineRowSpan(region.outline, row, region.rect);
  *left = span.begin;
  *right = span.end;
  return span.begin < span.end;
}

}  // namespace

SectorLevels SectorSaturationLevels(const SectorSaturationHistograms& histograms,
                                    const std::array<std::uint32_t, kSaturationSectors>& counts) {
  SectorLevels raw{};
  for (int k = 0; k < kSaturationSectors; ++k)
    raw[std::size_t(k)] = SectorLevel(histograms[std::size_t(k)], counts[std::size_t(k)]);
  std::int32_t sum = 0;
  for (int k = 0; k < kSaturationSectors; ++k) {
    // Sectors form a ring, and neighbours are read from the raw levels, so the order of the loop
    // doesn't matter. Only levels below a neighbour are raised: 40 between 60 and 80 becomes (80 +
    // 80 + 60) / 4 = 55.
    const std::int32_t level = raw[std::size_t(k)];
    const std::int32_t p = raw[std::size_t((k + kSaturationSectors - 1) % kSaturationSectors)];
    const std::int32_t n = raw[std::size_t((k + 1) % kSaturationSectors)];
    std::int32_t smoothed = level;
    if (level < p && level < n) {
      smoothed = (n + 2 * level + p) / 4;
    } else if (level < p) {
      smoothed = (level + p) / 2;
    } else if (level < n) {
      smoothed = (level + n) / 2;
    }
    sum += smoothed;
  }
  SectorLevels result;
  // Every sector receives the same truncated average.
  result.fill(sum / kSaturationSectors);
  return result;
}

bool MeasureSectorSaturationLevels(const DibView& displayed, const MeasuredRegion& region,
                                   SectorLevels* levels) {
  if (!displayed.HasColourPixels() || levels == nullptr) return false;
  auto histograms = std::make_unique<SectorSaturationHistograms>();
  // The request points at this context, the spans and the histograms, so all must live until the
  // collection returns.
  const RegionSpans context{&region};
  const RowSpans spans{SpanOfRow, &context};
  SaturationHistogram request;
  request.mode = kSaturationSectors;
  request.buckets = kSaturationBins;
  request.view = displayed;
  request.rect = {region.rect.left, region.rect.top, region.rect.right, region.rect.bottom};
  request.spans = &spans;
  for (int k = 0; k < kSaturationSectors; ++k)
    request.sectors[std::size_t(k)] = (*histograms)[std::size_t(k)].data();
  // The region is inset already.
  if (!CollectSaturationHistograms(request, 0)) return false;
  *levels = SectorSaturationLevels(*histograms, request.sectorCounts);
  return true;
}

void ApplyAutoSectorCorrection(FrameSettings* frame, const SectorLevels* levels,
                               std::int8_t strength) {
  // Starts at zero, so null levels reset the frame's correction.
  SectorValues values{};
  if (levels != nullptr) {
    // ComputeSectorGains takes a mutable pointer; the copy keeps the caller's levels unchanged.
    std::array<std::int32_t, kSixSectors> measured = *levels;
    ComputeSectorGains(&values, &measured, strength);
  }
  std::copy(values.begin(), values.end(), std::begin(frame->hueCorrection));
}

}  // namespace vq
