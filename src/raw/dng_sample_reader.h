#pragma once
// Reads the stored samples of a raw directory, strip by strip or tile by tile: uncompressed
// (1 to 16 bits packed from the most significant bit, or floating point of 16, 24 or 32
// bits), deflated (with or without a horizontal predictor), one lossless JPEG stream per
// unit, or one baseline JPEG image of 8-bit samples per unit (the lossy form).
#include <cstdint>
#include <vector>

#include "core/row_ranges.h"
#include "formats/byte_source.h"
#include "raw/dng_result.h"
#include "raw/dng_tags.h"
#include "raw/sample_buffer.h"
#include "raw/tiff_directory.h"

namespace vq {

struct DngSampleLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t samplesPerPixel = 1;
  std::uint32_t bitsPerSample = 16;
  DngCompression compression = DngCompression::None;
  DngSampleFormat sampleFormat = DngSampleFormat::Unsigned;
  DngPredictor predictor = DngPredictor::None;  // of deflated data only

  [[nodiscard]] bool IsFloat() const { return sampleFormat == DngSampleFormat::Float; }
};

// The samples, width x height x samplesPerPixel in stored order, unscaled: integers for
// unsigned data, reals for floating-point data.
struct DngStoredSamples {
  SampleBuffer<std::uint16_t> integers;
  SampleBuffer<float> reals;
};

// Reads the layout fields; Unsupported for codings, sample formats or arrangements that
// are not read, Damaged for missing or contradictory fields.
[[nodiscard]] DngError ReadSampleLayout(const TiffDirectory& directory, DngSampleLayout& layout);

// Strips and tiles are decoded on `workers`, and the rows of large ones shared among them;
// progress is reported on the caller's thread.
[[nodiscard]] DngError ReadStoredSamples(ByteSource& source, bool bigEndian,
                                         const TiffDirectory& directory,
                                         const DngSampleLayout& layout, const DngProgress& progress,
                                         RowWorkers& workers, DngStoredSamples& samples);

}  // namespace vq
