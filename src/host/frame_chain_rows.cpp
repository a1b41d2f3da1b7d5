#include "host/frame_chain_rows.h"

#include <optional>
#include <utility>

#include "host/colour_engines.h"
#include "host/final_image.h"
#include "host/plugin_state_block.h"
#include "pipeline/current_source.h"
#include "pipeline/final_image_run.h"
#include "pipeline/output_size.h"
#include "pipeline/sample_tile_rotator.h"
#include "pipeline/scaled_bands.h"
#include "tone/film_curves.h"

namespace vq {
namespace {

// The film curve editor's working copy stays out of what is rendered.
class FilmCurveCopyOff {
 public:
  FilmCurveCopyOff() : curves_(ApplicationFilmCurves()) {
    if (curves_ != nullptr) curves_->SetFilmCurveCopyEnabled(false);
  }
  ~FilmCurveCopyOff() {
    if (curves_ != nullptr) curves_->SetFilmCurveCopyEnabled(true);
  }
  FilmCurveCopyOff(const FilmCurveCopyOff&) = delete;
  FilmCurveCopyOff& operator=(const FilmCurveCopyOff&) = delete;

 private:
  FilmCurves* curves_;
};

}  // namespace

struct FrameChainRows::Parts {
  FilmCurveCopyOff filmCurveCopyOff;
  FinalImageRun run;
  std::unique_ptr<ScaledBands> scaledBands;
  SampleTileRotator rotator;
  BandFormat format;
  OutputColourModel model = OutputColourModel::Rgb;
  std::optional<FinalImageRows> rows;
};

FrameChainRows::FrameChainRows(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
FrameChainRows::~FrameChainRows() = default;

std::unique_ptr<FrameChainRows> FrameChainRows::Open(const FrameSettings& frame,
                                                     const OptionsRecord& givenOptions,
                                                     bool intermediate, WriterRowLayout layout,
                                                     FinalImageRows::Progress progress,
                                                     Status* failure) {
  const PluginStateBlock& state = PluginState();
  SourceImageState& source = CurrentSourceImage();
  auto parts = std::make_unique<Parts>();
  const bool transparency = state.transparencyMode != 0;
  // The intermediate files keep the working space's RGB: they are read back into the chain.
  OptionsRecord options = givenOptions;
  if (intermediate) {
    options.General_Colour_Model_RGBModel = 1;
    SetOutputMode(options, OutputColourMode::Rgb);
  }
  FinalImageSteps steps = FinalImageStepsFor(frame, options, source, transparency);
  parts->model = steps.model;
  // A descreening type without whole-image descreening is rendered at twice its size and
  // scaled back band by band.
  const bool scaled = !intermediate && ReadsScaledForDescreening(frame);
  FrameSettings rendered = scaled ? DoubledForDescreening(frame) : frame;
  if (scaled) (void)ComputeScanResolution(&rendered, source.ScanDeviceValues());
  FinalImageRun& run = parts->run;
  if (const Status opened = run.Open(source, rendered, options, transparency, std::move(steps));
      !opened.IsOk()) {
    // Lines that cannot be read are the source's fault, told as the writing tells it.
    const bool unread = opened.Code() == StatusCode::ReadFailed || opened.Message() == 0;
    *failure = run.OutputError() != OutputConversionError::None ? kLayoutUnwritable
               : unread                                         ? kRowSourceFailed
                                                                : opened;
    return nullptr;
  }
  if (scaled) parts->scaledBands = MakeScaledBands(run.Bands(), run.Format(), frame);
  BandSource& bands = scaled ? *parts->scaledBands : run.Bands();
  parts->format = scaled ? ScaledFormat(run.Format(), frame) : run.Format();
  // A free angle turns the image read over the frame's area upright into the frame's own
  // extent, as for the host.
  if (run.RotationAngle() != 0.0f) {
    const FreeRotation rotation{&parts->rotator,  run.RotationAngle(),    frame.areaWidth,
                                frame.areaHeight, frame.unrotatedRect[2], frame.unrotatedRect[3]};
    parts->rows.emplace(bands, parts->format, run.Orientation(), layout, rotation,
                        std::move(progress));
  } else {
    parts->rows.emplace(bands, parts->format, run.Orientation(), layout, std::move(progress));
  }
  return std::unique_ptr<FrameChainRows>(new FrameChainRows(std::move(parts)));
}

FinalImageRows& FrameChainRows::Rows() { return *parts_->rows; }
const BandFormat& FrameChainRows::Format() const { return parts_->format; }
OutputColourModel FrameChainRows::Model() const { return parts_->model; }

Status FrameChainRows::ReadBand(std::uint32_t firstRow, std::uint32_t rowCount,
                                std::span<std::uint8_t> rows, std::uint32_t& delivered) {
  return parts_->rows->ReadBand(firstRow, rowCount, rows, delivered);
}

bool FrameChainRows::Cancelled() const { return parts_->rows->Cancelled(); }

}  // namespace vq
