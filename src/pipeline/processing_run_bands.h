#pragma once
// The processing run as the band source of the output road. The host delivery and the file
// writers both gather their bands from it through the band engine; each colour band then
// takes the frame's colour steps, as the preview shows them.
#include <cstdint>
#include <span>

#include "pipeline/band_source.h"
#include "pipeline/frame_colour_steps.h"
#include "pipeline/processing_run.h"

namespace vq {

class ProcessingRunBands final : public BandSource {
 public:
  // The run must be prepared and outlive this source.
  explicit ProcessingRunBands(ProcessingRunState& run) : run_(run) {}
  // Builds the frame's colour steps for the run's image; false when memory is short.
  [[nodiscard]] bool PrepareColourSteps(const FrameSettings& frame, MaskEnvironment* masks = nullptr);

  [[nodiscard]] SourceRows ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                    std::int32_t rowCount, std::int64_t rowBytes) override;
  [[nodiscard]] bool FinishBand(const BandView& band) override;
  // Releases the run: nothing more is read from its source.
  void Abandon() override;

 private:
  ProcessingRunState& run_;
  FrameColourSteps colourSteps_;
};

}  // namespace vq
