/*
 * Feeds the band engine from a prepared run and finishes its bands in place. ReadRows fetches rows
 * from the run, and FinishBand then takes them through the input step, the calibration table, the
 * frame's colour steps and the output step. PrepareColourSteps chooses the tables and builds the
 * colour steps beforehand, so it belongs after the run's preparation and before the first band.
 * While a band is being finished, that choice is only read, which lets several workers correct
 * different rows at once.
 */
#include "pipeline/processing_run_bands.h"

#include <algorithm>
#include <new>

#include "pipeline/sharpen_tables.h"

namespace vq {

// The frame comes in by value, so levels computed here never reach the caller's record. Without a
// device table the frame's own sharpening values are used as they stand.
std::unique_ptr<BandSharpening> FrameBandSharpening(FrameSettings frame, int depth,
                                                    std::int32_t width) {
  if (frame.filterType == FilterType::None || frame.filterType == FilterType::Descreen ||
      (depth != 8 && depth != 16)) {
    return nullptr;
  }
  const bool negative = frame.invert != 0;
  SharpenSource source;
  source.negative = negative;
  std::span<const SharpenRow> table;
  if (GetDeviceSharpenTable(static_cast<std::uint8_t>(frame.filterType), source, &table)) {
    ComputeAutoSharpen(frame, table);
  }
  return std::make_unique<BandSharpening>(SharpenParamsOf(frame, negative),
                                          IsBandFiltered(frame.filterType), FrameModeClass(frame),
                                          width, depth);
}

SourceRows ProcessingRunBands::ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                        std::int32_t rowCount, std::int64_t rowBytes) {
  const Result<RunBand> read = run_.ReadRows(rows, firstRow, rowCount, rowBytes);
  // The status is reduced to a flag here; the reason stays available from the run's Failure().
  if (!read) return {0, false, true};
  return {read->lines, read->finished, false};
}

bool ProcessingRunBands::PrepareColourSteps(const FrameSettings& frame, MaskEnvironment* masks,
                                            const ColourLut3D* calibration,
                                            const ColourLut3D16* calibration16,
                                            const SectorRecordSet* negativeSet) {
  const bool colour = run_.OutputPlanes() == 3;
  const bool unprocessed = frame.bitsPerSample == 16 && frame.highDynamicRange != 0;
  // The caller's tables are kept by pointer, not copied, so they must stay alive while bands are
  // finished. Grey output gets none.
  calibration_ = colour && run_.OutputBits() == 8 ? calibration : nullptr;
  calibration16_ = nullptr;
  widened_.reset();
  if (colour && run_.OutputBits() == 16 && !unprocessed) {
    calibration16_ = calibration16;
    if (calibration16_ == nullptr && calibration != nullptr) {
      widened_.reset(new (std::nothrow) ColourLut3D16);
      if (!widened_) return false;
      // 257 spreads a byte over the full 16-bit range: 0 stays 0, 128 becomes 32896 and 255
      // becomes 65535, with no overflow.
      constexpr std::uint16_t kByteToWord = 257;
      std::transform(calibration->values.begin(), calibration->values.end(),
                     widened_->values.begin(),
                     [](std::uint8_t v) { return static_cast<std::uint16_t>(v * kByteToWord); });
      calibration16_ = widened_.get();
    }
  }
  // The rectangle holds 16-bit values, so a size of 40000 is capped at 32767 rather than wrapping
  // to a negative number.
  auto s = [](std::int32_t v) { return static_cast<std::int16_t>(std::min(v, 32767)); };
  // Masks are fitted to the frame's image as the run makes it.
  const ShortRect image{0, 0, s(run_.OutputLines()), s(run_.OutputWidth())};
  const CorrectionLayerList layers = FrameLayers(frame);
  // One layer with a mask name is enough to stop FinishBand from splitting bands.
  stepsKeepRowState_ =
      std::any_of(std::begin(layers.layers), std::end(layers.layers),
                  [](const CorrectionLayer& layer) { return layer.maskName[0] != '\0'; });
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
  if (calibration16_ != nullptr) {
    // Row pointers here count 16-bit samples, so the distance between planes is halved from bytes.
    const PixelLayout planar{1, static_cast<std::int32_t>(band.planeRowBytes / 2)};
    for (std::int32_t r = 0; r < lines; ++r) {
      auto* row = reinterpret_cast<std::uint16_t*>(band.samples.data() + r * band.rowBytes);
      ApplyColourLutRow16(row, row, calibration16_, width, planar, planar);
    }
  }
  if (run_.OutputPlanes() != 3 || colourSteps_.Empty()) return true;
  if (run_.OutputBits() == 16) {
    auto* rows = reinterpret_cast<std::uint16_t*>(band.samples.data());
    return colourSteps_.ApplyPlanar16(rows, lines, width, band.rowBytes / 2, band.planeRowBytes / 2,
                                      band.rect.top);
  }
  return colourSteps_.ApplyPlanar8(band.samples.data(), lines, width, band.rowBytes,
                                   band.planeRowBytes, band.rect.top);
}

// Into the working space, the frame's corrections there, then out to the output's colours.
// The first two share the band's rows among the run's workers; the output colours keep row
// buffers of their own and take the band whole.
bool ProcessingRunBands::FinishBand(const BandView& band) {
  const std::int32_t lines = band.rect.Height();
  const bool correcting = steps_.beforeCorrections || calibration_ != nullptr ||
                          calibration16_ != nullptr ||
                          (run_.OutputPlanes() == 3 && !colourSteps_.Empty());
  // With nothing to correct, the band goes straight to the output step, and bandFinished_ stays
  // unset for the first band that does need work.
  if (lines < 1 || !correcting) return !steps_.afterCorrections || steps_.afterCorrections(band);
  const auto correct = [&](std::int32_t first, std::int32_t count) {
    const BandView rows = BandRows(band, first, count);
    return (!steps_.beforeCorrections || steps_.beforeCorrections(rows)) && ApplyColourSteps(rows);
  };
  // The first row of the image is finished alone: the input transform makes its tables there.
  const std::int32_t alone = bandFinished_ ? 0 : 1;
  bandFinished_ = true;
  const std::int32_t rest = lines - alone;
  constexpr std::int64_t kBytesPerRange = 32768;
  // A range should carry about 32 KB: rows of 6000 bytes give at least 5 lines, and rows of 40000
  // bytes give 0, raised to 1. Masked layers ask for all remaining rows at once, so these pass in
  // order. The upper bound is kept at 1 or more because a one-line first band leaves no rest, and
  // std::clamp needs its bounds in order.
  const auto minimumLines =
      stepsKeepRowState_
          ? std::max(rest, 1)
          : static_cast<std::int32_t>(std::clamp<std::int64_t>(
                kBytesPerRange / std::max<std::int64_t>(band.rowBytes, 1), 1, std::max(rest, 1)));
  // A failure in the first row skips the rest, and any failure skips the output step; rows already
  // corrected stay changed in the buffer.
  const bool corrected = (alone == 0 || correct(0, alone)) &&
                         ForEachRowRange(run_.Workers(), rest, minimumLines,
                                         [&](std::int32_t first, std::int32_t count) {
                                           return correct(alone + first, count);
                                         });
  return corrected && (!steps_.afterCorrections || steps_.afterCorrections(band));
}

void ProcessingRunBands::Abandon() { run_.Release(); }

}  // namespace vq
