#pragma once
// The measurement of the camera target on the full-resolution image: its patches sampled,
// the grey patches found in the reference, and the samples corrected by those greys (light,
// white balance and exposure of a camera-raw source, or grey curves for the grey row).
#include <functional>

#include "color/colour_matrix.h"
#include "color/it8_calibration.h"
#include "color/it8_measurement.h"

namespace vq {

// What the measurement asks the user; a question's No ends it.
enum class CameraTargetNotice { UnevenPatches, NoGreyScale, GreyOrder, UnevenLight };
struct CameraTargetQuestions {
  std::function<bool(CameraTargetNotice)> continueAnyway;  // for the questions
  std::function<void(CameraTargetNotice)> alert;           // for NoGreyScale
};

// True with camera-measured set; the samples then hold the corrected device values.
[[nodiscard]] bool MeasureCameraTarget(It8TargetData& target, const PatchStatistics& statistics,
                                       ColourMatrix3x3& workingSpace, bool cameraRawSource,
                                       const CameraTargetQuestions& questions);

}  // namespace vq
