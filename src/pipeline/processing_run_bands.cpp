#include "pipeline/processing_run_bands.h"

#include <algorithm>

namespace vq {

SourceRows ProcessingRunBands::ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                        std::int32_t rowCount, std::int64_t rowBytes) {
  const RunRows read = ReadRunRows(run_, rows, firstRow, rowCount, rowBytes);
  return {read.produced, read.endOfImage, read.failed};
}

bool ProcessingRunBands::PrepareColourSteps(const FrameSettings& frame, MaskEnvironment* masks,
                                            const ColourLut3D* calibration,
                                            const SectorRecordSet* negativeSet) {
  calibration_ = run_.OutputPlanes() == 3 && run_.OutputBits() == 8 ? calibration : nullptr;
  auto s = [](std::int32_t v) { return static_cast<std::int16_t>(std::min(v, 32767)); };
  // Masks are fitted to the frame's image as the run makes it.
  const ShortRect image{0, 0, s(run_.OutputLines()), s(run_.OutputWidth())};
  return colourSteps_.Build(frame, image, masks, negativeSet);
}

bool ProcessingRunBands::ApplyColourSteps(const BandView& band) {
  const std::int32_t lines = band.rect.Height();
  const std::int32_t width = band.rect.Width();
  if (calibration_ != nullptr) {
    const PixelLayout planar{1, static_cast<std::int32_t>(band.planeRowBytes)};
    for (std::int32_t r = 0; r < lines; ++r) {
      std::uint8_t* row = band.samples.data() + r * band.rowBytes;
      ApplyColourLutRow(row, row, calibration_, width, planar, planar, 0, 0, nullptr);
    }
  }
  if (run_.OutputPlanes() != 3 || colourSteps_.Empty()) return true;
  if (run_.OutputBits() == 16) {
    auto* rows = reinterpret_cast<std::uint16_t*>(band.samples.data());
    return colourSteps_.ApplyPlanar16(rows, lines, width, band.rowBytes / 2, band.planeRowBytes / 2, band.rect.top);
  }
  return colourSteps_.ApplyPlanar8(band.samples.data(), lines, width, band.rowBytes, band.planeRowBytes,
                                   band.rect.top);
}

// Into the working space, the frame's corrections there, then out to the output's colours.
bool ProcessingRunBands::FinishBand(const BandView& band) {
  if (steps_.beforeCorrections && !steps_.beforeCorrections(band)) return false;
  if (!ApplyColourSteps(band)) return false;
  return !steps_.afterCorrections || steps_.afterCorrections(band);
}

void ProcessingRunBands::Abandon() { ReleaseProcessingRun(run_); }

}  // namespace vq
