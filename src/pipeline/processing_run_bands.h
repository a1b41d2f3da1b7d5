#pragma once
// The processing run as the band source of the output road. The host delivery and the file
// writers both gather their bands from it through the band engine.
#include <cstdint>
#include <span>

#include "pipeline/band_source.h"
#include "pipeline/processing_run.h"

namespace vq {

class ProcessingRunBands final : public BandSource {
 public:
  // The run must be prepared and outlive this source.
  explicit ProcessingRunBands(ProcessingRunState& run) : run_(run) {}

  [[nodiscard]] SourceRows ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                    std::int32_t rowCount, std::int64_t rowBytes) override;
  // Releases the run: nothing more is read from its source.
  void Abandon() override;

 private:
  ProcessingRunState& run_;
};

}  // namespace vq
