#pragma once
// The bands of a frame of a descreening type that is taken without whole-image descreening:
// the run renders it at twice its output size, and each band is read through the scaled
// band reader, which halves, smooths and resamples the rows to the output size.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "filters/band_sharpening.h"
#include "filters/scaled_band_reader.h"
#include "pipeline/band_layout.h"
#include "pipeline/band_source.h"
#include "ui/frame_settings.h"

namespace vq {

// Whether the frame is read at double size and scaled back band by band.
[[nodiscard]] bool ReadsScaledForDescreening(const FrameSettings& frame);
// The frame the run renders for it: twice the output size on both axes.
[[nodiscard]] FrameSettings DoubledForDescreening(const FrameSettings& frame);

class ScaledBands final : public BandSource {
 public:
  // `doubled` renders the image of `shape`'s source size; `sharpening` is the frame's band
  // filter at the output width (null for none).
  ScaledBands(BandSource& doubled, const ScaledBandShape& shape,
              std::unique_ptr<BandSharpening> sharpening);

  [[nodiscard]] SourceRows ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                    std::int32_t rowCount, std::int64_t rowBytes) override;
  [[nodiscard]] bool FinishBand(const BandView& band) override { return doubled_.FinishBand(band); }
  void Abandon() override { doubled_.Abandon(); }
  [[nodiscard]] BandSharpening* Sharpening() override { return sharpening_.get(); }
  [[nodiscard]] RowWorkers* Workers() override { return doubled_.Workers(); }

 private:
  BandSource& doubled_;
  ScaledBandShape shape_;
  ScaledBandReader reader_;
  std::unique_ptr<BandSharpening> sharpening_;
  std::vector<std::uint8_t> output_;
  bool lastBand_ = false;
  bool failed_ = false;
};

// The bands of `frame` (its output size computed) over the run of its doubled frame, which
// renders `doubledFormat`, with the frame's band filter at the output width.
[[nodiscard]] std::unique_ptr<ScaledBands> MakeScaledBands(BandSource& doubled,
                                                           const BandFormat& doubledFormat,
                                                           const FrameSettings& frame);
// The format the scaled bands deliver: the doubled run's at the frame's output size.
[[nodiscard]] BandFormat ScaledFormat(BandFormat doubledFormat, const FrameSettings& frame);

}  // namespace vq
