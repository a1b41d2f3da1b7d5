#include "pipeline/final_image_run.h"

#include <cstddef>
#include <filesystem>
#include <new>
#include <optional>
#include <vector>

#include "color/colour_state.h"
#include "pipeline/input_colour_transform.h"

#include "pipeline/chain_services.h"
#include "pipeline/run_status.h"

namespace vq {

FinalImageRun::~FinalImageRun() { Close(); }

namespace {

// An 8-bit RGB band through the input transform, its planes read and written where they lie.
// Ranges of one band's rows run in several threads.
bool TransformBandToInternal(const BandView& band, TransformHandle transform) {
  const auto columns = static_cast<std::int32_t>(band.planeRowBytes);
  const SampleLayout planes{static_cast<std::int32_t>(band.rowBytes), 1, columns};
  return TranslateSamples(transform, band.samples.data(), planes, band.samples.data(), planes,
                          static_cast<std::uint32_t>(columns),
                          static_cast<std::uint32_t>(band.rect.Height()), false);
}

bool ApplyGamma(const BandView& band, const GammaLut& lut, int planes) {
  const auto columns = static_cast<std::int32_t>(band.planeRowBytes / 2);
  const std::span<std::uint16_t> samples(reinterpret_cast<std::uint16_t*>(band.samples.data()),
                                         band.samples.size() / 2);
  const SampleStrides strides{static_cast<std::ptrdiff_t>(band.rowBytes / 2), 1, columns};
  return ApplyLutToLines16(lut, samples, samples, band.rect.Height(), columns, planes, strides,
                           strides, false);
}

}  // namespace

bool FinalImageRun::IntoWorkingSpace(const BandView& band) {
  if (steps_.inputTransform != nullptr && !TransformBandToInternal(band, steps_.inputTransform))
    return false;
  return !steps_.unprocessedGamma || ApplyGamma(band, *steps_.unprocessedGamma, channels_);
}

Status FinalImageRun::Open(const SourceImageState& source, const FrameSettings& frame,
                           const OptionsRecord& options, bool transparency, FinalImageSteps steps,
                           std::optional<FinalImageExposure> exposure) {
  Close();
  outputError_ = OutputConversionError::None;
  const std::optional<SourceCrop> crop = FrameCropOnSource(source, frame);
  if (!crop) return run_status::kBadFrame;
  try {
    options_ = std::make_unique<OptionsRecord>(options);
    run_ = std::make_unique<ProcessingRun>();
  } catch (const std::bad_alloc&) {
    Close();
    return run_status::kOutOfMemory;
  }
  ProcessingRunContext context = ContextForSource(source, *options_, transparency, false);
  // A deep source is matched into the working space by the run itself, on its 16-bit lines.
  context.inputTransform = FixedInputTransform(steps.inputTransform);
  context.defaultNegativeProfile = steps.defaultNegativeProfile;
  if (exposure) {
    context.multiExposureIndex = exposure->index;
    context.chainParameters = exposure->parameters;
  }
  reader_ = source.OpenLineReader(context.grey);
  if (!reader_) {
    Close();
    std::error_code ignored;
    return std::filesystem::exists(source.SourcePath(), ignored) ? run_status::kSourceNotOpened
                                                                 : run_status::kSourceGone;
  }
  const int planes = source.Info().planes == 1 ? 1 : 3;
  if (const Status prepared = run_->Prepare(frame, false, {reader_.get(), *crop, planes}, context);
      !prepared) {
    Close();
    return prepared;
  }
  depth_ = run_->OutputBits();
  const int channels = run_->OutputPlanes();
  planes_ = channels == 3 && steps.model == OutputColourModel::Cmyk ? 4 : channels;
  const bool unprocessed = depth_ == 16 && frame.highDynamicRange != 0;
  outputError_ =
      conversion_.Prepare(OutputConversionFor(*options_, depth_, planes_, channels, unprocessed));
  if (outputError_ != OutputConversionError::None) {
    Close();
    return run_status::kOutputColoursUnavailable;
  }
  steps_ = std::move(steps);
  channels_ = channels;
  // Bands are finished while the run reads ahead (and frees its tables at the end), so what
  // the steps depend on is settled here. A run whose chain is active has matched the input
  // colours itself; the input transform is for 8-bit colour bands only.
  if (depth_ != 8 || channels != 3 || run_->ChainActive()) steps_.inputTransform = nullptr;
  if (!unprocessed) steps_.unprocessedGamma.reset();
  // The band steps run on the caller's thread and the run's workers (the read-ahead only
  // reads rows on its own thread).
  ProcessingRunBands::BandSteps bandSteps;
  // Without a step into the working space the bands skip that pass and its sharing out.
  if (steps_.inputTransform != nullptr || steps_.unprocessedGamma) {
    bandSteps.beforeCorrections = [this](const BandView& band) { return IntoWorkingSpace(band); };
  }
  bandSteps.afterCorrections = [this](const BandView& band) {
    return conversion_.Convert(band, run_->Workers());
  };
  try {
    bands_ = std::make_unique<ProcessingRunBands>(*run_, std::move(bandSteps));
    bands_->SetSharpening(FrameBandSharpening(frame, depth_, run_->OutputWidth()));
    if (!exposure) {
      readAhead_ =
          std::make_unique<BandReadAhead>(*bands_, run_->SharesRows() ? kBandsPerSharedRead : 1);
    }
  } catch (const std::bad_alloc&) {
    Close();
    return run_status::kOutOfMemory;
  }
  const ChainServices& services = CurrentChainServices();
  const bool calibrated = InputModeOf(*options_) == InputColourMode::Calibration &&
                          options_->Internal_Negative == 0 && services.calibration != nullptr;
  const ColourLut3D* calibration8 = calibrated ? services.calibration->lut8.get() : nullptr;
  // A fitted table is finer at 16 bits than its 8-bit form; the matrix has only that form.
  const ColourLut3D16* calibration16 =
      calibrated && services.calibration->data.target.HasFittedTable()
          ? services.calibration->lut16.get()
          : nullptr;
  if (!bands_->PrepareColourSteps(frame, services.masks, calibration8, calibration16,
                                  NegativeSectorSet(options_->Internal_Negative != 0))) {
    Close();
    return run_status::kOutOfMemory;
  }
  orientation_ =
      BandOrientationOf(frame.flipHorizontal != 0, frame.flipVertical != 0, frame.quarterTurns);
  rotationAngle_ = frame.rotationAngle;
  return Status::Ok();
}

void FinalImageRun::Close() {
  readAhead_.reset();  // stops its worker before the run goes
  bands_.reset();
  conversion_.Release();
  steps_ = {};
  channels_ = 3;
  planes_ = 3;
  depth_ = 8;
  if (run_) run_->Release();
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
  format.planes = static_cast<std::int16_t>(planes_);
  format.colourChannels = static_cast<std::int16_t>(channels_);
  return format;
}

}  // namespace vq
