#include "dust/descratch_pass.h"

#include <cstring>
#include <string_view>

#include "dust/descratch_params.h"
#include "dust/descratch_progress_display.h"
#include "dust/resource_ids.h"
#include "dust/set_mask_source.h"
#include "dust/software_pass.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

constexpr std::int32_t kCorrectedView = 2;

bool RedEyeNamed(const FrameSettings& f) {
  return f.regionName[0] != 0 && f.colorMode == FrameColorMode::Color;
}

// The progress window while one set is removed; closed on every way out.
class PassProgress {
 public:
  PassProgress(const TempImageInfo& image, HWND owner) {
    (void)OpenProgress(true, IDS_DUST_SCRATCH_REMOVAL,
                       ColorModeNameId(image.colourMode == FrameColorMode::Color, image.bits, 0),
                       owner, false);
  }
  ~PassProgress() { CloseProgress(); }
  PassProgress(const PassProgress&) = delete;
  PassProgress& operator=(const PassProgress&) = delete;
};

// One set over the temporary image, through the software kernels.
bool RunSoftwareSet(const TempImageInfo& image, const DescratchParams& set,
                    const DescratchPassInputs& inputs) {
  SoftwarePassImage target;
  target.file = image.file.Get();
  target.width = image.width;
  target.height = image.height;
  target.rowBytes = image.rowBytes;
  target.bits = image.bits;
  target.colourMode = image.colourMode;
  const PassProgress progress(image, inputs.progressOwner);
  // The steps of the set weighed into one bar; an earlier pass's cancel is forgotten.
  DescratchProgressReport report;
  report.BeginWholeImagePass();
  DescratchProgressTarget shown;
  shown.inputs = {kCorrectedView, set.dustOn != 0, set.scratchOn != 0, false, set.intensity};
  // A set's mask name refers to a retouching mask; without one the whole image is done.
  const std::string_view maskName(set.maskName, strnlen(set.maskName, sizeof set.maskName));
  const SoftwarePassResult result = RunSoftwarePass(
      target, set, DustSetMask(maskName, image.width, image.height), std::nullopt,
      [&](DescratchStep step, int percent) {
        ReportDescratchProgress(report, shown, step, percent);
      },
      [&] { return report.KeptCancel() || PollProgressCancel(); });
  report.EndWholeImagePass();
  return result == SoftwarePassResult::Done;
}

}  // namespace

bool RunDescratchPass(FrameSettings& frame, TempImageInfo& image, bool setUp,
                      DustRemovalMode requestedMode, const DescratchPassInputs& inputs) {
  const DustRemovalMode mode = frame.descratchMode;
  const bool infraredGuided =
      mode == DustRemovalMode::InfraredAutomatic ||
      (mode == DustRemovalMode::Off && requestedMode == DustRemovalMode::InfraredAutomatic);
  const bool stagePath = infraredGuided || mode == DustRemovalMode::InfraredWithSets;
  if (setUp || image.path.empty()) return false;
  // The file the scan wrote, never a new empty one.
  image.file.Reset(OpenExistingFile(image.path.string().c_str()));
  if (!image.file) return false;
  if (frame.infraredWithHdr != 0) return true;  // the infrared channel is output as it is
  bool result = RedEyeNamed(frame) ? ApplyRedEyeToTempFile(frame, image) : true;
  if (mode == DustRemovalMode::Off && requestedMode == DustRemovalMode::Off) return result;
  if (stagePath) return RunInfraredStagePass(frame, image, infraredGuided, inputs) && result;
  DescratchWorkingSets sets = LoadDescratchSets(frame, false, false);
  for (int k = 1; k <= sets.count && result; ++k) {
    const DescratchParams set = GetDescratchSet(&sets, k, inputs.expert, false);
    if (set.dustOn != 0 || set.scratchOn != 0) result = RunSoftwareSet(image, set, inputs);
  }
  return result;
}

}  // namespace vq
