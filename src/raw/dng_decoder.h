#pragma once
// Decoder of digital negative (DNG) files: finds the raw image among the directories,
// reads its strips or tiles (uncompressed, deflated, lossless or baseline JPEG; integer or
// floating-point samples), applies linearisation, black and white levels, the active area,
// the default crop and scale, demosaics mosaic data and gathers the colour description. A damaged, truncated or absurd file fails with a reason.
#include <cstdint>
#include <functional>
#include <string>

#include "formats/byte_source.h"
#include "raw/raw_image.h"

namespace vq {

enum class DngError : std::uint8_t {
  None,
  NotDng,       // not a TIFF file with a DNG version
  NoRawImage,   // no full-resolution raw directory
  Unsupported,  // a valid layout or coding this decoder does not read
  UnsupportedDepth,  // integer samples of more than 16 bits, or floating point of another width
  Damaged,      // truncated or inconsistent data
  TooLarge,     // an image no buffer could sensibly hold
  Cancelled,
};

// What the directories tell without reading the image data.
struct DngDescription {
  std::uint32_t width = 0;   // after the default crop and scale, before turning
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

// Called now and then with the fraction done; false cancels the decoding.
using DngProgress = std::function<bool(double fraction)>;

[[nodiscard]] DngError DecodeDng(ByteSource& source, RawImage& image, const DngProgress& progress = {});

}  // namespace vq
