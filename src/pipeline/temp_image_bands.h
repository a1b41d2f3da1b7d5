#pragma once
// The final image read back from the whole-image scan's temporary image, which holds the
// chain's rows in the working space, oriented and turned: each band gets only the output
// colour conversion and the frame's band filter.
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "dust/temp_image.h"
#include "filters/band_sharpening.h"
#include "pipeline/band_layout.h"
#include "pipeline/band_source.h"
#include "pipeline/output_conversion.h"
#include "prefs/options_record.h"

namespace vq {

class TempImageBands final : public BandSource {
 public:
  // Takes the temporary image, open for reading; it is deleted when read to its end, on
  // abandon and when this goes.
  explicit TempImageBands(TempImageInfo image);
  ~TempImageBands() override;
  TempImageBands(const TempImageBands&) = delete;
  TempImageBands& operator=(const TempImageBands&) = delete;

  // The output colours of the options; `planes` 4 for CMYK. None on success.
  [[nodiscard]] OutputConversionError Prepare(const OptionsRecord& options, int planes);
  // The image the bands make, as a band engine takes it (no orientation left to apply).
  [[nodiscard]] BandFormat Format() const;

  [[nodiscard]] SourceRows ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                    std::int32_t rowCount, std::int64_t rowBytes) override;
  [[nodiscard]] bool FinishBand(const BandView& band) override;
  void Abandon() override;
  // The whole-image filters ran first; sharpening and grain filtering follow band by band, as
  // on the road without a temporary image.
  void SetSharpening(std::unique_ptr<BandSharpening> sharpening) {
    sharpening_ = std::move(sharpening);
  }
  [[nodiscard]] BandSharpening* Sharpening() override { return sharpening_.get(); }

 private:
  TempImageInfo image_;
  OutputConversion conversion_;
  int channels_ = 3;
  int planes_ = 3;
  std::vector<std::uint8_t> scratch_;
  std::unique_ptr<BandSharpening> sharpening_;
};

}  // namespace vq
