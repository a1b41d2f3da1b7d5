#pragma once
// The processing run as the band source of the output road. The host delivery and the file
// writers both gather their bands from it through the band engine; each colour band then
// takes the input colour matching, the frame's colour steps (as the preview shows them) and
// the output colours.
#include <cstdint>
#include <functional>
#include <span>
#include <utility>

#include "colorcorrect/colour_lut_3d.h"
#include "pipeline/band_source.h"
#include "pipeline/frame_colour_steps.h"
#include "pipeline/processing_run.h"

namespace vq {

class ProcessingRunBands final : public BandSource {
 public:
  // Steps of the final image on each band: the input colours into the working space before
  // the frame's colour corrections, the output colours after them. None by default.
  using Step = std::function<bool(const BandView& band)>;
  struct BandSteps {
    Step beforeCorrections;
    Step afterCorrections;
  };

  // The run must be prepared and outlive this source.
  explicit ProcessingRunBands(ProcessingRunState& run, BandSteps steps = {}) : run_(run), steps_(std::move(steps)) {}
  // Builds the frame's colour steps for the run's image; false when memory is short. With
  // the calibration's table (input mode "calibration"), 8-bit colour bands are looked up in
  // it first. A film negative's bands start with `negativeSet` (it must outlive the run).
  [[nodiscard]] bool PrepareColourSteps(const FrameSettings& frame, MaskEnvironment* masks = nullptr,
                                        const ColourLut3D* calibration = nullptr,
                                        const SectorRecordSet* negativeSet = nullptr);

  [[nodiscard]] SourceRows ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                    std::int32_t rowCount, std::int64_t rowBytes) override;
  [[nodiscard]] bool FinishBand(const BandView& band) override;
  // Releases the run: nothing more is read from its source.
  void Abandon() override;

 private:
  [[nodiscard]] bool ApplyColourSteps(const BandView& band);

  ProcessingRunState& run_;
  BandSteps steps_;
  FrameColourSteps colourSteps_;
  const ColourLut3D* calibration_ = nullptr;
};

}  // namespace vq
