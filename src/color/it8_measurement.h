#pragma once
// The measurement of an IT8 target on the prescan: every patch's mean colour, the grey row
// turned into the calibration's grey table through the references' neutral values, and the
// checks that the patches are even and the grey row runs from light to dark.
#include <cstdint>
#include <functional>

#include "color/it8_calibration.h"
#include "color/it8_fit.h"

namespace vq {

// Channel sums (of 0..255 samples), squared sums and the pixel count inside a patch.
struct PatchSums {
  double sum[3] = {};
  double squares[3] = {};
  std::int64_t count = 0;
};
// Sums the preview inside a rectangle of the target's unit square; false when it cannot.
using PatchSampler = std::function<bool(const UnitRect& rect, PatchSums* sums)>;

inline constexpr double kMaxMeanPatchVariance = 0.001;
inline constexpr double kMaxPatchVarianceIt8 = 0.01;

// The grey pass of an IT8 target. The Lab conversion's working space must be set up. On
// failure the calibration's tables are as they were.
[[nodiscard]] bool SampleTargetOnPrescan(It8CalibrationData& data, const PatchSampler& sample,
                                         bool limitGammaSlope);

// Channel means (0..1) and variances of the full-resolution image inside a patch.
struct PatchStats {
  double mean[3] = {};
  double variance[3] = {};
};
using PatchStatistics = std::function<bool(const UnitRect& rect, PatchStats* stats)>;

inline constexpr double kMaxMeanCameraVariance = 0.0001;
inline constexpr double kMaxCameraVariance = 0.001;

// The camera target's patches, row by row, into the sampled device values. Uneven patches
// ask `continueAnyway`; its No, or a patch that cannot be measured, is the false result.
[[nodiscard]] bool SampleTargetPatches(It8TargetData& target, const PatchStatistics& statistics,
                                       const std::function<bool()>& continueAnyway);

}  // namespace vq
