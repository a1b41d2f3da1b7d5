#include "pipeline/final_image_run.h"

#include <filesystem>
#include <new>
#include <optional>

namespace vq {

FinalImageRun::~FinalImageRun() { Close(); }

ProcessingRunError FinalImageRun::Open(const SourceImageState& source, const FrameSettings& frame,
                                       const OptionsRecord& options, bool transparency) {
  Close();
  const std::optional<SourceCrop> crop = FrameCropOnSource(source, frame);
  if (!crop) return ProcessingRunError::BadFrame;
  try {
    options_ = std::make_unique<OptionsRecord>(options);
    run_ = std::make_unique<ProcessingRunState>();
  } catch (const std::bad_alloc&) {
    Close();
    return ProcessingRunError::OutOfMemory;
  }
  const ProcessingRunContext context = ContextForSource(source, *options_, transparency, false);
  reader_ = source.OpenLineReader(context.grey);
  if (!reader_) {
    Close();
    std::error_code ignored;
    return std::filesystem::exists(source.SourcePath(), ignored) ? ProcessingRunError::SourceNotOpened
                                                                  : ProcessingRunError::SourceGone;
  }
  const int planes = source.Info().planes == 1 ? 1 : 3;
  const ProcessingRunError error =
      PrepareProcessingRun(*run_, frame, false, {reader_.get(), *crop, planes}, context);
  if (error != ProcessingRunError::None) {
    Close();
    return error;
  }
  try {
    bands_ = std::make_unique<ProcessingRunBands>(*run_);
    readAhead_ = std::make_unique<BandReadAhead>(*bands_);
  } catch (const std::bad_alloc&) {
    Close();
    return ProcessingRunError::OutOfMemory;
  }
  if (!bands_->PrepareColourSteps(frame)) {
    Close();
    return ProcessingRunError::OutOfMemory;
  }
  orientation_ = BandOrientationOf(frame.flipHorizontal != 0, frame.flipVertical != 0, frame.quarterTurns);
  rotationAngle_ = frame.rotationAngle;
  return ProcessingRunError::None;
}

void FinalImageRun::Close() {
  readAhead_.reset();  // stops its worker before the run goes
  bands_.reset();
  if (run_) ReleaseProcessingRun(*run_);
  run_.reset();
  reader_.reset();  // after the run, which reads through it
  options_.reset();
  orientation_ = {};
  rotationAngle_ = 0.0f;
}

BandFormat FinalImageRun::Format() const {
  BandFormat format;
  if (!run_) return format;
  format.rows = run_->OutputLines();
  format.columns = run_->OutputWidth();
  format.depth = static_cast<std::int16_t>(run_->OutputBits());
  format.planes = static_cast<std::int16_t>(run_->OutputPlanes());
  format.colourChannels = format.planes;
  return format;
}

}  // namespace vq
