#include "host/frame_passes.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "filters/band_sharpening.h"
#include "host/colour_engines.h"
#include "host/final_image.h"
#include "host/platform_data.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/temp_folder.h"
#include "pipeline/current_source.h"
#include "pipeline/run_status.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

// The passes of a multi-pass frame, each read through the frame's final-image run, which
// finishes its bands before they are merged. The exposures of an exposure merge are read as
// linear 16-bit light without colour management, each divided by its factor in the chain.
class FinalImagePasses final : public MultiscanPasses {
 public:
  FinalImagePasses(FinalImageRun& run, const FrameSettings& frame, int passCount,
                   bool exposureMerge)
      : run_(run), frame_(frame), passCount_(passCount), merge_(exposureMerge) {}
  BandSource* OpenPass(int pass) override {
    pass_ = pass;
    rowsRead_ = 0;
    PluginStateBlock& state = PluginState();
    const SourceImageState& source = CurrentSourceImage();
    const bool transparency = state.transparencyMode != 0;
    std::optional<FinalImageExposure> exposure;
    if (merge_) exposure = FinalImageExposure{pass, &parameters_};
    opened_ =
        run_.Open(source, frame_, state.settings.options, transparency,
                  merge_ ? FinalImageSteps{}
                         : FinalImageStepsFor(frame_, state.settings.options, source, transparency),
                  exposure);
    if (!opened_) return nullptr;
    format_ = run_.Format();
    if (merge_) {
      const MultiscanFormat lines{.width = format_.columns, .channels = format_.colourChannels};
      marks_.assign(static_cast<std::size_t>(BandRowBytes(format_) / 2) * lines.BandLines(), 0);
      parameters_.clipMask = marks_;
    }
    return &run_.Bands();
  }
  void ClosePass() override { run_.Close(); }
  std::span<const std::uint8_t> ClipMarks() const override {
    return merge_ ? std::span<const std::uint8_t>(marks_) : std::span<const std::uint8_t>();
  }
  // Asked after each band of a pass: the bar shows the pass's rows and "(pass / passes)".
  bool Cancelled() override {
    rowsRead_ += MultiscanFormat{.channels = format_.colourChannels}.BandLines();
    return UpdateProgress(std::min(rowsRead_, format_.rows), format_.rows, pass_ + 1, passCount_, 0,
                          false);
  }
  [[nodiscard]] Status Opened() const { return opened_; }
  [[nodiscard]] const BandFormat& Format() const { return format_; }

 private:
  FinalImageRun& run_;
  const FrameSettings& frame_;
  int passCount_;
  bool merge_;
  int pass_ = 0;
  std::int32_t rowsRead_ = 0;
  Status opened_ = Status::Ok();
  BandFormat format_;
  ChainParameters parameters_;
  std::vector<std::uint8_t> marks_;
};

// The merged exposures through the frame's tone settings to its own depth.
bool ToneMergedExposures(MultiscanBands& bands, const FrameSettings& frame, BandFormat* format) {
  const PluginStateBlock& state = PluginState();
  const OptionsRecord& options = state.settings.options;
  const SourceImageState& source = CurrentSourceImage();
  const bool transparency = state.transparencyMode != 0;
  const int depth = frame.bitsPerSample == 16 ? 16 : 8;
  if (!bands.SetMergedTone(frame, ContextForSource(source, options, transparency, false).tone,
                           options.Internal_Negative != 0,
                           WorkingGammaOf(options, transparency, source), depth))
    return false;
  format->depth = static_cast<std::int16_t>(depth);
  return true;
}

}  // namespace

int FramePassCount(const FrameSettings& frame) {
  const SourceDeviceInfo& device = CurrentSourceImage().DeviceInfo();
  return MultiscanPassCount(frame, {device.exposuresOffered, device.samplingPasses});
}

Status ReadFramePasses(FinalImageRun& run, const FrameSettings& frame, int passCount,
                       std::unique_ptr<MultiscanBands>* merged, BandFormat* format) {
  try {
    *merged = std::make_unique<MultiscanBands>(TempFolder());
  } catch (const std::bad_alloc&) {
    return run_status::kOutOfMemory;
  }
  const bool merge = frame.hdrMultiExposure != HdrMultiExposure::Off;
  FrameSettings passFrame = frame;
  if (merge) {
    passFrame.bitsPerSample = 16;
    passFrame.highDynamicRange = 1;
  }
  FinalImagePasses passes(run, passFrame, passCount, merge);
  const PluginStateBlock& state = PluginState();
  (void)OpenProgress(true, IDS_PROGRESS_MULTISCAN, 0,
                     state.mainWindow != nullptr ? state.mainWindow : HostWindowOf(state.host),
                     false);
  Status read = Status::Ok();
  // The first pass's run tells the rows of every pass before the pass files are sized.
  if (passes.OpenPass(0) == nullptr) {
    read = passes.Opened();
  } else {
    *format = passes.Format();
    passes.ClosePass();
    read = (*merged)->Read(format->rows, BandRowBytes(*format), format->planes, format->depth,
                           merge, passCount, passes);
    // A pass that could not be opened says why.
    if (!read && !passes.Opened()) read = passes.Opened();
  }
  CloseProgress();
  if (read && merge && !ToneMergedExposures(**merged, frame, format))
    read = run_status::kOutOfMemory;
  if (!read) {
    merged->reset();
    return read;
  }
  (*merged)->SetSharpening(FrameBandSharpening(frame, format->depth, format->columns));
  return read;
}

}  // namespace vq
