/*
 * Serves a stored temporary image band by band: ReadRows fetches rows from the file and spaces
 * them for the caller, and FinishBand then converts the colours in place of any further processing
 * here. Prepare has to run before Format and FinishBand, since it sets the plane count and the
 * conversion they use. The object owns the image and discards it on Abandon and on destruction.
 */
#include "pipeline/temp_image_bands.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vq {

// The channel count is read from image_, not from the parameter, which has been moved from by
// then; image_ must stay declared before channels_.
TempImageBands::TempImageBands(TempImageInfo image)
    : image_(std::move(image)), channels_(image_.colourMode == FrameColorMode::Color ? 3 : 1) {
  planes_ = channels_;
}

// Runs after Abandon too, so discarding the same image_ twice has to stay harmless.
TempImageBands::~TempImageBands() { DiscardTempImage(image_); }

OutputConversionError TempImageBands::Prepare(const OptionsRecord& options, int planes) {
  // A single-channel image stays at one plane even when four are asked for.
  planes_ = channels_ == 3 ? planes : 1;
  return conversion_.Prepare(OutputConversionFor(options, image_.bits, planes_, channels_, false));
}

BandFormat TempImageBands::Format() const {
  BandFormat format;
  format.rows = image_.height;
  format.columns = image_.width;
  format.depth = image_.bits;
  format.planes = static_cast<std::int16_t>(planes_);
  format.colourChannels = static_cast<std::int16_t>(channels_);
  return format;
}

SourceRows TempImageBands::ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                    std::int32_t rowCount, std::int64_t rowBytes) {
  SourceRows result;
  const std::int64_t stored = image_.rowBytes;
  // The band's rows leave room for the output planes after the run's channels.
  const bool direct = stored == rowBytes;
  std::span<std::uint8_t> target = rows;
  if (!direct) {
    try {
      // The buffer is a member, so later bands can reuse its memory; a negative row count becomes
      // zero.
      scratch_.resize(static_cast<std::size_t>(stored * std::max(rowCount, 0)));
    } catch (const std::bad_alloc&) {
      result.failed = true;
      return result;
    }
    target = scratch_;
  }
  std::int32_t read = 0;
  const TempBand band = ReadTempFileBand(image_, false, target, firstRow, rowCount, &read);
  // The copy below relies on these checks: a stored row must fit in rowBytes, and rows must hold
  // all the rows read.
  if (band == TempBand::Failed || rowBytes < stored ||
      static_cast<std::int64_t>(rows.size()) < read * rowBytes) {
    result.failed = true;
    return result;
  }
  if (!direct) {
    // With 300 stored bytes and rowBytes 400, row 2 moves from offset 600 to 800, and the last 100
    // bytes of its slot stay untouched.
    for (std::int32_t r = 0; r < read; ++r) {
      std::memcpy(rows.data() + r * rowBytes, scratch_.data() + r * stored,
                  static_cast<std::size_t>(stored));
    }
  }
  result.produced = read;
  result.endOfImage = band == TempBand::Finished;
  return result;
}

bool TempImageBands::FinishBand(const BandView& band) { return conversion_.Convert(band, nullptr); }

void TempImageBands::Abandon() { DiscardTempImage(image_); }

}  // namespace vq
