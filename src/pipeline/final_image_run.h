#pragma once
// The processing run of the final image on the current source: its reader, its run state
// and its band source, opened once for the host delivery or for a file writer and released
// when the image is delivered, written or abandoned.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "color/colour_service.h"
#include "pipeline/band_layout.h"
#include "pipeline/band_read_ahead.h"
#include "pipeline/band_source.h"
#include "pipeline/chain_parameters.h"
#include "pipeline/output_conversion.h"
#include "pipeline/output_size.h"
#include "pipeline/processing_run.h"
#include "pipeline/processing_run_bands.h"
#include "pipeline/source_image.h"
#include "pipeline/tone_transfer.h"
#include "prefs/options_record.h"

namespace vq {

// The band steps of the final image that follow the processing run, the same for the host
// and for the file writers.
struct FinalImageSteps {
  OutputColourModel model = OutputColourModel::Rgb;
  // Colour frames: the input profile to the working space. The run applies it to the lines of
  // a deep source; for 8-bit sources, which it reads as they are, the bands take it.
  TransformHandle inputTransform = nullptr;
  // The input transform is the default profile of a negative's film (the run's own rule),
  // which the run then keeps.
  bool defaultNegativeProfile = false;
  UniqueTransform ownedInputTransform;
  // 16-bit output without processing: the gamma the options ask for.
  std::optional<GammaLut> unprocessedGamma;
};

// One exposure of an exposure merge: the chain divides it by its factor and marks what it
// clipped in the parameters' mask, for the rows it read last. Such a run reads no rows
// ahead, so that the marks belong to the rows being handed on.
struct FinalImageExposure {
  int index = 0;
  const ChainParameters* parameters = nullptr;
};

class FinalImageRun {
 public:
  FinalImageRun() = default;
  ~FinalImageRun();
  FinalImageRun(const FinalImageRun&) = delete;
  FinalImageRun& operator=(const FinalImageRun&) = delete;

  // Opens the run for the frame, whose output size must be computed. Any earlier run of
  // this object is closed first. The failures are those of run_status.h; when the output
  // colours cannot be made it is kOutputColoursUnavailable and OutputError says what is
  // missing.
  [[nodiscard]] Status Open(const SourceImageState& source, const FrameSettings& frame,
                            const OptionsRecord& options, bool transparency,
                            FinalImageSteps steps = {},
                            std::optional<FinalImageExposure> exposure = std::nullopt);
  void Close();
  [[nodiscard]] bool IsOpen() const { return run_ != nullptr && run_->Prepared(); }

  // Valid while open.
  [[nodiscard]] BandSource& Bands() {
    return readAhead_ ? static_cast<BandSource&>(*readAhead_) : *bands_;
  }
  // The unoriented image the run produces.
  [[nodiscard]] BandFormat Format() const;
  [[nodiscard]] const BandOrientation& Orientation() const { return orientation_; }
  [[nodiscard]] float RotationAngle() const { return rotationAngle_; }
  [[nodiscard]] OutputConversionError OutputError() const { return outputError_; }

 private:
  // The input transform and the gamma of unprocessed output, on rows of a band in the host's
  // plane order; rows of one band may pass in several threads at once.
  [[nodiscard]] bool IntoWorkingSpace(const BandView& band);

  std::unique_ptr<OptionsRecord> options_;
  std::unique_ptr<ImageReaderLines> reader_;
  std::unique_ptr<ProcessingRun> run_;
  std::unique_ptr<ProcessingRunBands> bands_;
  // Over bands_: the run works while the caller delivers. None for an exposure.
  std::unique_ptr<BandReadAhead> readAhead_;
  FinalImageSteps steps_;
  OutputConversion conversion_;
  OutputConversionError outputError_ = OutputConversionError::None;
  int channels_ = 3;  // the run's
  int planes_ = 3;    // the host's: 4 for CMYK
  int depth_ = 8;
  BandOrientation orientation_;
  float rotationAngle_ = 0.0f;
};

}  // namespace vq
