#pragma once
// Reads the stored samples of a raw directory, strip by strip or tile by tile, either
// uncompressed (1 to 16 bits, packed from the most significant bit) or as one lossless JPEG
// stream per strip or tile.
#include <cstdint>
#include <vector>

#include "formats/byte_source.h"
#include "raw/dng_decoder.h"
#include "raw/dng_tags.h"
#include "raw/tiff_directory.h"

namespace vq {

struct DngSampleLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t samplesPerPixel = 1;
  std::uint32_t bitsPerSample = 16;
  DngCompression compression = DngCompression::None;
};

// Reads the layout fields; Unsupported for codings, sample formats or arrangements that
// are not read, Damaged for missing or contradictory fields.
[[nodiscard]] DngError ReadSampleLayout(const TiffDirectory& directory, DngSampleLayout& layout);

// The samples, width x height x samplesPerPixel in stored order, unscaled.
[[nodiscard]] DngError ReadStoredSamples(ByteSource& source, bool bigEndian, const TiffDirectory& directory,
                                         const DngSampleLayout& layout, const DngProgress& progress,
                                         std::vector<std::uint16_t>& samples);

}  // namespace vq
