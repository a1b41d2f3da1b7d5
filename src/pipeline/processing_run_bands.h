#pragma once
// The processing run as the band source of the output road. The host delivery and the file
// writers both gather their bands from it through the band engine; each colour band then
// takes the input colour matching, the frame's colour steps (as the preview shows them) and
// the output colours.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>

#include "colorcorrect/colour_lut_3d.h"
#include "pipeline/band_source.h"
#include "pipeline/frame_colour_steps.h"
#include "pipeline/processing_run.h"

namespace vq {

// The band filter of the frame's type, for the types that have one (none for no filter,
// descreening alone or 1-bit samples); the automatic levels take their intensity and matrix
// from the source's table first.
[[nodiscard]] std::unique_ptr<BandSharpening> FrameBandSharpening(FrameSettings frame, int depth,
                                                                  std::int32_t width);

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
  explicit ProcessingRunBands(ProcessingRun& run, BandSteps steps = {})
      : run_(run), steps_(std::move(steps)) {}
  // Builds the frame's colour steps for the run's image; false when memory is short. With
  // the calibration's tables (input mode "calibration"), colour bands are looked up in them
  // first: 8-bit bands in `calibration`, 16-bit bands in `calibration16`, or, without it, in
  // the 8-bit table carried to 16 bits, so that they agree with the preview. Unprocessed
  // 16-bit data keeps the source's colours. A film negative's bands start with `negativeSet`
  // (it must outlive the run).
  [[nodiscard]] bool PrepareColourSteps(const FrameSettings& frame,
                                        MaskEnvironment* masks = nullptr,
                                        const ColourLut3D* calibration = nullptr,
                                        const ColourLut3D16* calibration16 = nullptr,
                                        const SectorRecordSet* negativeSet = nullptr);

  [[nodiscard]] SourceRows ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                    std::int32_t rowCount, std::int64_t rowBytes) override;
  [[nodiscard]] bool FinishBand(const BandView& band) override;
  // The frame's band filter, run by the delivery after each band is finished; null for none.
  void SetSharpening(std::unique_ptr<BandSharpening> sharpening) {
    sharpening_ = std::move(sharpening);
  }
  [[nodiscard]] BandSharpening* Sharpening() override { return sharpening_.get(); }
  // Releases the run: nothing more is read from its source.
  void Abandon() override;
  [[nodiscard]] RowWorkers* Workers() override { return run_.Workers(); }

 private:
  [[nodiscard]] bool ApplyColourSteps(const BandView& band);

  ProcessingRun& run_;
  BandSteps steps_;
  FrameColourSteps colourSteps_;
  const ColourLut3D* calibration_ = nullptr;
  // Masked layers keep the coverage of the rows they have passed: their bands stay whole.
  bool stepsKeepRowState_ = false;
  bool bandFinished_ = false;  // the first band, finished in one thread, is behind
  const ColourLut3D16* calibration16_ = nullptr;
  std::unique_ptr<ColourLut3D16> widened_;  // the 8-bit table at 16 bits
  std::unique_ptr<BandSharpening> sharpening_;
};

}  // namespace vq
