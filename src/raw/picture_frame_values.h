#pragma once
// The picture settings that a frame keeps itself, beside the development engine's.
#include <cstdint>

namespace vq {

struct PictureFrameValues {
  std::int8_t exposure;             // stops x 50, the tone response of other images
  std::int16_t secondExposure;      // stops x 50
  std::int8_t saturation;           // -50..50
  std::int8_t colourNoise;          // 0..100
  std::uint8_t luminanceSmoothing;  // 0..100

  friend bool operator==(const PictureFrameValues&, const PictureFrameValues&) = default;
};

}  // namespace vq
