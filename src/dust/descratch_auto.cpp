#include "dust/descratch_auto.h"

#include "dust/dust_estimate.h"

namespace vq {

bool EstimateDescratchEdit(const AutoDetail& detail, float scalePercent,
                           std::int16_t inputResolution, DescratchEditState* state) {
  if (detail.bgr == nullptr) return false;
  constexpr std::ptrdiff_t kRedOffset = 2;
  constexpr std::ptrdiff_t kPlaneStep = -1;
  constexpr std::ptrdiff_t kPixelStep = 3;
  const DetailPixels pixels{
      detail.bgr + kRedOffset, kPlaneStep, detail.stride, kPixelStep, detail.width, detail.height};
  DustEstimate estimate;
  if (!EstimateDustParameters(pixels, EffectiveResolution(scalePercent, inputResolution),
                              &estimate))
    return false;
  state->detection = estimate.detection;
  state->defectSize = estimate.defectSize;
  state->intensity = estimate.intensityWeight * 100 / 256;
  state->defectType = DefectType::All;
  return true;
}

}  // namespace vq
