#pragma once
// The processing run of the final image on the current source: its reader, its run state
// and its band source, opened once for the host delivery or for a file writer and released
// when the image is delivered, written or abandoned.
#include <cstdint>
#include <memory>

#include "pipeline/band_layout.h"
#include "pipeline/band_read_ahead.h"
#include "pipeline/band_source.h"
#include "pipeline/processing_run.h"
#include "pipeline/processing_run_bands.h"
#include "pipeline/source_image.h"
#include "prefs/options_record.h"

namespace vq {

class FinalImageRun {
 public:
  FinalImageRun() = default;
  ~FinalImageRun();
  FinalImageRun(const FinalImageRun&) = delete;
  FinalImageRun& operator=(const FinalImageRun&) = delete;

  // Opens the run for the frame, whose output size must be computed. Any earlier run of
  // this object is closed first.
  [[nodiscard]] ProcessingRunError Open(const SourceImageState& source, const FrameSettings& frame,
                                        const OptionsRecord& options, bool transparency);
  void Close();
  [[nodiscard]] bool IsOpen() const { return run_ != nullptr && run_->Prepared(); }

  // Valid while open.
  [[nodiscard]] BandSource& Bands() { return *readAhead_; }
  // The unoriented image the run produces.
  [[nodiscard]] BandFormat Format() const;
  [[nodiscard]] const BandOrientation& Orientation() const { return orientation_; }
  [[nodiscard]] float RotationAngle() const { return rotationAngle_; }

 private:
  std::unique_ptr<OptionsRecord> options_;
  std::unique_ptr<ImageReaderLines> reader_;
  std::unique_ptr<ProcessingRunState> run_;
  std::unique_ptr<ProcessingRunBands> bands_;
  std::unique_ptr<BandReadAhead> readAhead_;  // over bands_: the run works while the caller delivers
  BandOrientation orientation_;
  float rotationAngle_ = 0.0f;
};

}  // namespace vq
