#pragma once
// Decoder of digital negative (DNG) files: finds the raw image among the directories,
// reads its strips or tiles (uncompressed, deflated, lossless or baseline JPEG; integer or
// floating-point samples), applies linearisation, black and white levels, the active area,
// the default crop and scale, demosaics mosaic data and gathers the colour description. A damaged,
// truncated or absurd file fails with a reason.
#include <cstdint>
#include <string>

#include "formats/byte_source.h"
#include "raw/dng_result.h"
#include "raw/raw_image.h"

namespace vq {

// What the directories tell without reading the image data.
struct DngDescription {
  std::uint32_t width = 0;  // after the default crop and scale, before turning
  std::uint32_t height = 0;
  std::uint32_t storedWidth = 0;
  std::uint32_t storedHeight = 0;
  bool isMosaic = false;
  RawOrientation orientation = RawOrientation::Normal;
  std::string make;
  std::string model;
  RawColourInfo colour;
  // The largest reduced-resolution image (a preview), when the file has one.
  struct Preview {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t compression = 0;
    std::uint16_t samplesPerPixel = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint64_t offset = 0;  // one strip: the offset and length of its data
    std::uint64_t length = 0;
  } preview;
};

[[nodiscard]] DngError ReadDngDescription(ByteSource& source, DngDescription& description);

[[nodiscard]] DngError DecodeDng(ByteSource& source, RawImage& image,
                                 const DngProgress& progress = {});

}  // namespace vq
