#include "dust/descratch_pass.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/resource_ids.h"
#include "core/row_ranges.h"
#include "dust/descratch_params.h"
#include "dust/descratch_progress_display.h"
#include "dust/infrared_offset.h"
#include "dust/resource_ids.h"
#include "dust/set_mask_source.h"
#include "dust/software_pass.h"
#include "ui/alerts.h"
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
  RowWorkers workers;  // one thread a processor, the calling one among them
  const SoftwarePassResult result = RunSoftwarePass(
      target, set, DustSetMask(maskName, image.width, image.height), std::nullopt,
      [&](DescratchStep step, int percent) {
        ReportDescratchProgress(report, shown, step, percent);
      },
      [&] { return report.KeptCancel() || PollProgressCancel(); }, &workers);
  report.EndWholeImagePass();
  return result == SoftwarePassResult::Done;
}

void Alert(const DescratchPassInputs& inputs, int textId) {
  ShowComposedAlert(inputs.module, IDS_ERROR_CAPTION, textId);
  if (inputs.alerted != nullptr) *inputs.alerted = true;
}

std::int32_t BytesPerSample(const TempImageInfo& image) { return image.bits == 16 ? 2 : 1; }
bool ThreePlanes(const TempImageInfo& image) { return image.colourMode == FrameColorMode::Color; }

// The two temporary images as the stage reads them: planar rows, the infrared one plane.
DescratchBandImage VisibleBand(const TempImageInfo& image) {
  const std::int32_t bytes = BytesPerSample(image);
  const std::ptrdiff_t plane = static_cast<std::ptrdiff_t>(image.width) * bytes;
  return {image.file.Get(),
          0,
          image.bits,
          image.height,
          image.width,
          plane * (ThreePlanes(image) ? 3 : 1),
          bytes,
          PlanarChannelOffsets(plane, ThreePlanes(image))};
}
DescratchBandImage InfraredBand(const TempImageInfo& image, FileHandle file) {
  const std::int32_t bytes = BytesPerSample(image);
  return {file,         0,           image.bits,
          image.height, image.width, static_cast<std::ptrdiff_t>(image.width) * bytes,
          bytes,        {}};
}

// The single automatic set of the infrared road: dust removal by software without an
// infrared plane, else by the infrared channel at its middle strength.
DescratchWorkingSets AutomaticSet(bool infraredPlane) {
  DescratchWorkingSets sets;
  sets.count = 1;
  sets.current = 1;
  sets.Set(1) = DefaultDescratchParams(1, infraredPlane);
  return sets;
}

// Measures the offset of the infrared image against the picture and stores what it found;
// a component that was not found keeps the stored value, and a failed estimate changes
// nothing.
void EstimateAndStoreOffset(const TempImageInfo& image, FileHandle infrared,
                            const InfraredPassInputs& in, bool guided, DescratchParams& set,
                            InfraredOffset* offset) {
  DescratchOffsetJob job;
  job.flags = guided ? 3 : 2;
  job.visible = VisibleBand(image);
  job.infrared = InfraredBand(image, infrared);
  job.visibleThreePlanes = ThreePlanes(image);
  job.width = image.width;
  job.rows = image.height;
  job.infraredThreshold = 12;
  job.infraredExtension = 5;
  job.window = in.searchWindow;
  job.negative = in.negative;
  job.resolution = in.registrationResolution;
  DescratchStage stage(in.stage);
  if (stage.EstimateInfraredOffset(job) != DescratchStageResult::kDone) return;
  if (guided) {
    set.infraredThreshold = job.infraredThreshold;
    set.infraredExtension = static_cast<std::uint16_t>(job.infraredExtension);
  }
  const std::int16_t* x = job.found.x != kInfraredOffsetNotFound ? &job.found.x : nullptr;
  const std::int16_t* y = job.found.y != kInfraredOffsetNotFound ? &job.found.y : nullptr;
  SetInfraredOffset(*in.options, true, in.orientation, x, y);
  GetInfraredOffset(*in.options, true, in.orientation, &offset->x, &offset->y);
}

// An offset the options cannot hold, or one that moves the channel off the picture.
bool OffsetFits(InfraredOffset offset, const TempImageInfo& image) {
  constexpr int kLargest = 50;
  const int x = std::abs(offset.x);
  const int y = std::abs(offset.y);
  return x <= kLargest && y <= kLargest && x < image.width && y < image.height;
}

// One infrared set over the whole image through the stage.
bool RunStageSet(const TempImageInfo& image, FileHandle infrared, const DescratchParams& set,
                 InfraredOffset offset, bool guided, const DescratchPassInputs& inputs) {
  const InfraredPassInputs& in = inputs.infrared;
  const std::int32_t bytes = BytesPerSample(image);
  DescratchJob job;
  job.visibleBand = VisibleBand(image);
  job.infraredBand = InfraredBand(image, infrared);
  job.visible = {nullptr,    job.visibleBand.rowBytes, bytes, job.visibleBand.channelOffsets[1],
                 image.bits, ThreePlanes(image)};
  job.infrared = {nullptr, job.infraredBand.rowBytes, bytes, 0, image.bits, false};
  job.channelOffsets = job.visibleBand.channelOffsets;
  job.mode = DescratchMode::kInpaint;
  job.width = image.width;
  job.rows = image.height;
  job.infraredColumnOffset = offset.x;
  job.infraredRowOffset = offset.y;
  job.infraredThreshold = set.infraredThreshold;
  job.infraredExtension = set.infraredExtension;
  job.windowLevel = 1;
  job.resolution = in.resolution;
  job.negative = in.negative;
  job.scannerType = in.scannerType;
  job.scannerModel = in.scannerModel;
  job.toneTables = in.curves->Pointers();
  job.automatic = guided;
  // A set's mask name refers to a retouching mask; without one the whole image is done.
  const PassProgress progress(image, inputs.progressOwner);
  DescratchProgressReport report;
  report.BeginWholeImagePass();
  DescratchProgressTarget shown;
  shown.inputs = {kCorrectedView, false, false, true, set.infraredThreshold};
  job.progress = [&](std::int32_t done, std::int32_t total) {
    return DescratchProgressCallback(report, shown, done, total);
  };
  DescratchWindowDisplay display(report, shown);
  DescratchStageSettings settings = in.stage;
  settings.display = &display;
  DescratchStage stage(settings);
  const DescratchStageResult result = stage.RunBands(job);
  report.EndWholeImagePass();
  switch (result) {
    case DescratchStageResult::kDone:
      return true;
    case DescratchStageResult::kCancelled:
      return false;  // the user's own stop: no alert
    case DescratchStageResult::kOutOfMemory:
      Alert(inputs, IDS_IWPX_NO_MEMORY);
      return false;
    default:
      Alert(inputs, IDS_IWPX_FAILED);
      return false;
  }
}

}  // namespace

bool RunInfraredStagePass(FrameSettings& frame, TempImageInfo& image, bool infraredGuided,
                          const DescratchPassInputs& inputs) {
  const InfraredPassInputs& in = inputs.infrared;
  if (in.options == nullptr || in.curves == nullptr) return false;
  // Only the infrared image this scan wrote: never an older picture's file, never a new
  // empty one.
  const UniqueFileHandle infrared(in.image.empty() ? FileHandle{}
                                                   : OpenExistingFile(in.image.string().c_str()));
  InfraredOffset offset;
  GetInfraredOffset(*in.options, true, in.orientation, &offset.x, &offset.y);
  DescratchWorkingSets sets = AutomaticSet(in.sourceHasPlane);
  if (infrared) {
    EstimateAndStoreOffset(image, infrared.Get(), in, infraredGuided, sets.Set(1), &offset);
  }
  // With the frame's own sets the user's sets and masks hold, whatever the estimate found.
  if (!infraredGuided) sets = LoadDescratchSets(frame, true, in.sourceHasPlane);
  bool result = true;
  for (int k = 1; k <= sets.count && result; ++k) {
    const DescratchParams set = GetDescratchSet(&sets, k, inputs.expert, in.sourceHasPlane);
    if (set.dustOn != 0 || set.scratchOn != 0) {
      result = RunSoftwareSet(image, set, inputs);
    } else if (set.infraredOn != 0 && set.used != 0) {
      if (!infrared) {
        Alert(inputs, IDS_IWPX_NO_INFRARED);
        return false;
      }
      if (!OffsetFits(offset, image)) {
        Alert(inputs, IDS_IWPX_BAD_OFFSET);
        return false;
      }
      result = RunStageSet(image, infrared.Get(), set, offset, infraredGuided, inputs);
    }
  }
  return result;
}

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
