#pragma once
// What a reader tells about an image before its rows are read.
#include <cstdint>

namespace vq {

enum class PixelModel : std::uint16_t { Grey = 0, Rgb = 1, Cmyk = 2 };

inline constexpr std::int32_t kDefaultResolution = 72;  // pixels per inch when a file gives none

struct ImageInfo {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t xResolution = kDefaultResolution;  // pixels per inch
  std::int32_t yResolution = kDefaultResolution;
  std::uint16_t planes = 0;         // colour planes delivered: 1 grey, 3 RGB, 4 CMYK
  std::uint16_t bitsPerSample = 0;  // 1, 8 or 16; deeper sources report 16
  PixelModel model = PixelModel::Grey;
  double originGamma = 0.0;       // 0 when the file carries none
  double originResolution = 0.0;  // 0 when none
};

// A resolution in pixels per inch from a file's value and its unit factor (1 for inches,
// 2.54 for centimetres); the default when the value is missing, not finite or absurd.
[[nodiscard]] std::int32_t ResolutionPerInch(double value, double perInchFactor);

}  // namespace vq
