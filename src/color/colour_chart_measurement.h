#pragma once
// The measurement of a printed colour chart that the user photographed or scanned, for the
// printer-profiling wizard: every patch's mean colour, the chart's orientation from its dark
// and bright marker patches, and the patches' Lab values in the chart's own order.
#include <cstdint>
#include <functional>
#include <span>

#include "color/colour_service.h"

namespace vq {

// A rectangle of the chart's unit square (x across, y down).
struct ChartRect {
  double x = 0, y = 0, width = 0, height = 0;
};
// Channel means (0..1) and variances of the image inside a rectangle of the chart.
struct ChartPatchStats {
  double mean[3] = {};
  double variance[3] = {};
};
using ChartStatistics = std::function<bool(const ChartRect& rect, ChartPatchStats* stats)>;

struct ColourChartRequest {
  double chartWidth = 0, chartHeight = 0;  // the chart's extent on the image
  std::uint32_t rows = 0, columns = 0, patchCount = 0;
  double insetX = 0.2, insetY = 0.2;
  double exposure = 1, gamma = 1;   // samples become mean^(exposure / gamma)
  TransformHandle toLab = nullptr;  // 16-bit RGB to 16-bit Lab
};

inline constexpr std::uint32_t kMaxChartPatches = 4096;
inline constexpr double kMaxPatchVariance = 0.001;

// L, a, b for each patch into `lab` (3 x patch count floats), written only on success. False
// for counts beyond the chart or the result, a failing statistic, too many uneven patches, or
// no marker patches to tell the orientation.
[[nodiscard]] bool MeasureColourChart(const ColourChartRequest& request,
                                      const ChartStatistics& statistics, std::span<float> lab);

}  // namespace vq
