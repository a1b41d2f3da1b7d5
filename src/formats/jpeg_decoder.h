#pragma once
// Adapter to the JPEG library, one build per sample depth. The library's error exits jump
// back inside the adapter only; no jump crosses a frame of this interface.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "formats/byte_source.h"
#include "formats/reader_status.h"

namespace vq {

enum class JpegColour : std::uint8_t { Grey, Rgb, Cmyk, Unknown };

struct JpegHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int components = 0;  // delivered per pixel: 1, 3 or 4
  JpegColour colour = JpegColour::Unknown;
  int precision = 8;    // bits per sample of the data
  int densityUnit = 0;  // JFIF: 0 aspect only, 1 per inch, 2 per centimetre
  std::uint16_t xDensity = 0;
  std::uint16_t yDensity = 0;
  bool progressive = false;
  bool adobeMarker = false;
};

struct JpegMarker {
  int code = 0;  // 0xE0 + n for APPn
  std::vector<std::uint8_t> data;
};

class JpegDecoder {
 public:
  virtual ~JpegDecoder() = default;
  // Reads the header and keeps the APP1, APP2 and APP13 segments.
  [[nodiscard]] virtual Status ReadHeader(JpegHeader& header, std::vector<JpegMarker>& markers) = 0;
  // Starts decoding, scaled by eighths / 8 (1 to 8) in each direction.
  [[nodiscard]] virtual Status Start(int eighths = 8) = 0;
  [[nodiscard]] virtual std::uint32_t OutputWidth() const = 0;
  [[nodiscard]] virtual std::uint32_t OutputHeight() const = 0;
  // The next row, components interleaved, samples of the data's precision.
  [[nodiscard]] virtual Status ReadRow(std::span<std::uint16_t> samples) = 0;
  // The data ended before the image did.
  [[nodiscard]] virtual bool Truncated() const = 0;
};

// The size of a side decoded at eighths / 8, as the library rounds it.
[[nodiscard]] constexpr std::uint32_t JpegScaledSide(std::uint32_t side, int eighths) {
  return static_cast<std::uint32_t>(
      (std::uint64_t{side} * static_cast<std::uint64_t>(eighths) + 7) / 8);
}

// The 8-bit and the 12-bit builds of the adapter; each reads from `source`, which must
// outlive it. Null when memory is short.
[[nodiscard]] std::unique_ptr<JpegDecoder> MakeJpegDecoder8(ByteSource& source);
[[nodiscard]] std::unique_ptr<JpegDecoder> MakeJpegDecoder12(ByteSource& source);

}  // namespace vq
