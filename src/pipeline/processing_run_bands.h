#pragma once
// The processing run as the band source of the output road. The host delivery and the file
// writers both gather their bands from it through the band engine.
#include <cstdint>
#include <functional>
#include <span>
#include <utility>

#include "pipeline/band_source.h"
#include "pipeline/processing_run.h"

namespace vq {

class ProcessingRunBands final : public BandSource {
 public:
  // The steps that follow the run on each band (colour conversions); none by default.
  using BandFinisher = std::function<bool(const BandView& band)>;

  // The run must be prepared and outlive this source.
  explicit ProcessingRunBands(ProcessingRunState& run, BandFinisher finish = {})
      : run_(run), finish_(std::move(finish)) {}

  [[nodiscard]] SourceRows ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                    std::int32_t rowCount, std::int64_t rowBytes) override;
  [[nodiscard]] bool FinishBand(const BandView& band) override { return !finish_ || finish_(band); }
  // Releases the run: nothing more is read from its source.
  void Abandon() override;

 private:
  ProcessingRunState& run_;
  BandFinisher finish_;
};

}  // namespace vq
