/*
 * Presents a run rendered at double size as a band source of the frame's real output size. The
 * scaled reader asks for source rows through a callback, which pulls them from the doubled run;
 * the resampled rows land in a packed buffer and are then copied out at the caller's stride. The
 * last-band and failure flags persist between calls, so one object serves one pass over the image,
 * and after a failed source read later calls report failure too.
 */
#include "pipeline/scaled_bands.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "pipeline/processing_run_bands.h"

namespace vq {

bool ReadsScaledForDescreening(const FrameSettings& frame) {
  const bool descreening = frame.filterType == FilterType::Descreen ||
                           frame.filterType == FilterType::DescreenAndSharpen;
  // Unprocessed 16-bit output passes no filter; a freely turned frame keeps its own size.
  const bool unprocessed = frame.bitsPerSample == 16 && frame.highDynamicRange != 0;
  return descreening && frame.descreenSetting == 0 && !unprocessed && frame.rotationAngle == 0.0f;
}

FrameSettings DoubledForDescreening(const FrameSettings& frame) {
  FrameSettings doubled = frame;
  // Only the scales change, so a scale of 1.5 becomes 3.0. The output size fields are copied as
  // they were and must be recomputed before they describe the doubled image.
  doubled.scaleX *= 2.0f;
  doubled.scaleY *= 2.0f;
  return doubled;
}

// The doubled source is held by reference and must outlive this object.
ScaledBands::ScaledBands(BandSource& doubled, const ScaledBandShape& shape,
                         std::unique_ptr<BandSharpening> sharpening)
    : doubled_(doubled), shape_(shape), reader_(shape), sharpening_(std::move(sharpening)) {}

SourceRows ScaledBands::ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                 std::int32_t rowCount, std::int64_t rowBytes) {
  const std::int64_t outputBytes = reader_.OutputRowBytes();
  const std::int64_t sourceBytes = reader_.SourceRowBytes();
  // The last row needs only its own samples, not a full stride: 3 rows of 300 bytes at a stride of
  // 400 need 2 * 400 + 300 = 1100 bytes.
  if (rowCount <= 0 || rowBytes < outputBytes ||
      static_cast<std::int64_t>(rows.size()) < (rowCount - 1) * rowBytes + outputBytes) {
    return {0, false, true};
  }
  output_.resize(static_cast<std::size_t>(rowCount * outputBytes));
  const SourceRowRead read = [this, sourceBytes](bool, std::uint8_t* destination,
                                                 std::int32_t first, std::int32_t count,
                                                 std::int32_t* delivered) {
    const SourceRows got =
        doubled_.ReadRows(std::span(destination, static_cast<std::size_t>(count * sourceBytes)),
                          first, count, sourceBytes);
    // The failure is remembered here because the reader only learns that no rows came and that the
    // source ended. ReadRows tests the flag afterwards to tell a failure from a normal end.
    failed_ = failed_ || got.failed;
    *delivered = got.failed ? 0 : got.produced;
    return got.endOfImage || got.failed;
  };
  const std::int32_t produced =
      reader_.ReadScaledBand(false, &lastBand_, output_, firstRow, rowCount, read);
  if (produced < 0 || failed_) return {0, false, true};
  // The packed rows are spread to the caller's stride; padding bytes between rows are left
  // untouched.
  for (std::int32_t r = 0; r < produced; ++r) {
    std::memcpy(rows.data() + r * rowBytes, output_.data() + r * outputBytes,
                static_cast<std::size_t>(outputBytes));
  }
  // The end is judged by output rows, not by the source running out, since the reader may still
  // owe rows after its last source band.
  const bool end = firstRow + produced >= shape_.outputHeight;
  // The source ended before the output rows did: the image cannot be completed.
  if (!end && produced == 0 && lastBand_) return {0, false, true};
  return {produced, end, false};
}

std::unique_ptr<ScaledBands> MakeScaledBands(BandSource& doubled, const BandFormat& doubledFormat,
                                             const FrameSettings& frame) {
  ScaledBandShape shape;
  shape.sourceWidth = doubledFormat.columns;
  shape.sourceRows = doubledFormat.rows;
  shape.outputWidth = frame.outputWidth;
  shape.outputHeight = frame.outputHeight;
  shape.planes = doubledFormat.colourChannels;
  shape.depth = doubledFormat.depth;
  return std::make_unique<ScaledBands>(
      doubled, shape, FrameBandSharpening(frame, doubledFormat.depth, frame.outputWidth));
}

BandFormat ScaledFormat(BandFormat doubledFormat, const FrameSettings& frame) {
  doubledFormat.columns = frame.outputWidth;
  doubledFormat.rows = frame.outputHeight;
  return doubledFormat;
}

}  // namespace vq
