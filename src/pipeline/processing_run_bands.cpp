#include "pipeline/processing_run_bands.h"

namespace vq {

SourceRows ProcessingRunBands::ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                        std::int32_t rowCount, std::int64_t rowBytes) {
  const RunRows read = ReadRunRows(run_, rows, firstRow, rowCount, rowBytes);
  return {read.produced, read.endOfImage, read.failed};
}

bool ProcessingRunBands::FinishBand(const BandView& band) {
  if (steps_.beforeCorrections && !steps_.beforeCorrections(band)) return false;
  return !steps_.afterCorrections || steps_.afterCorrections(band);
}

void ProcessingRunBands::Abandon() { ReleaseProcessingRun(run_); }

}  // namespace vq
