/*
 * Runs the dust estimator over a detail and copies its findings into the edit state, which stays
 * untouched when the estimate fails.
 */
#include "dust/descratch_auto.h"

#include "dust/dust_estimate.h"

namespace vq {

bool EstimateDescratchEdit(const DetailPixels& detail, float scalePercent,
                           std::int16_t inputResolution, DescratchEditState* state) {
  DustEstimate estimate;
  if (!EstimateDustParameters(detail, EffectiveResolution(scalePercent, inputResolution),
                              &estimate))
    return false;
  state->detection = estimate.detection;
  state->defectSize = estimate.defectSize;
  // Turns a weight counted in 256ths into per cent, truncating: 128 gives 50, 255 gives 99.
  state->intensity = estimate.intensityWeight * 100 / 256;
  state->defectType = DefectType::All;
  return true;
}

}  // namespace vq
