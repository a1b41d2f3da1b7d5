/*
 * Runs the measurement as a chain in which each stage works on the target left by the one before:
 * sampling, choice of the grey patches, check of their order, correction. A failed stage or a
 * refused question ends it, and the measured flag, cleared at the start, is set only by a complete
 * correction.
 */
#include "color/camera_target_measurement.h"

#include "color/raw_white_balance.h"

namespace vq {

namespace {

// A missing callback counts as No, so without one a doubtful target is refused.
bool Ask(const CameraTargetQuestions& q, CameraTargetNotice notice) {
  return q.continueAnyway && q.continueAnyway(notice);
}

}  // namespace

bool MeasureCameraTarget(It8TargetData& target, const PatchStatistics& statistics,
                         ColourMatrix3x3& workingSpace, bool cameraRawSource,
                         const CameraTargetQuestions& questions) {
  target.cameraMeasured = false;
  if (!SampleTargetPatches(target, statistics,
                           [&] { return Ask(questions, CameraTargetNotice::UnevenPatches); })) {
    return false;
  }
  const std::optional<ChosenGreyPatches> grey = ChooseGreyPatches(target);
  if (!grey) {
    if (questions.alert) questions.alert(CameraTargetNotice::NoGreyScale);
    return false;
  }
  const GreyPatchList patches = grey->View();
  if (!CheckGreyOrder(target, patches) && !Ask(questions, CameraTargetNotice::GreyOrder)) {
    return false;
  }
  bool corrected = false;
  // Grey list 2 is corrected by curves alone; the other lists go through light, white balance and
  // exposure in that order, and the first failure skips the rest.
  if (grey->list == 2) {
    corrected = LinearizeByGreyCurves(patches, target, workingSpace);
  } else {
    corrected =
        CorrectIllumination(grey->list, target, workingSpace, cameraRawSource,
                            [&] { return Ask(questions, CameraTargetNotice::UnevenLight); }) &&
        BalanceRawWhite(patches, target, workingSpace, cameraRawSource) &&
        ScaleRawExposure(target, workingSpace, cameraRawSource);
  }
  target.cameraMeasured = corrected;
  return corrected;
}

}  // namespace vq
