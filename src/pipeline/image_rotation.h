#pragma once
// Turning a block of 8- or 16-bit samples by a free angle into a destination buffer,
// bilinear at 1/16-pixel precision. The host delivery turns the final image tile by tile
// with it and the writers a turned frame.
#include <cstdint>

namespace vq {

enum class RotationLayout : std::int32_t {
  Interleaved8 = 1,  // pixels of all planes in turn
  Interleaved16 = 2,
  LineInterleaved8 = 11,  // each row: the whole row of plane 0, then of plane 1, ...
  LineInterleaved16 = 12,
};

struct ImageRotation {
  const std::uint8_t* source = nullptr;
  std::int32_t sourceWidth = 0;
  std::int32_t sourceHeight = 0;
  std::int32_t sourceRowBytes = 0;
  std::uint8_t* destination = nullptr;
  std::int32_t destinationWidth = 0;
  std::int32_t destinationHeight = 0;
  std::int32_t destinationRowBytes = 0;
  std::int32_t planes = 1;
  // The destination rectangle to fill, destination image coordinates, right and bottom
  // exclusive; the edges may be given in either order.
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t centreX = 0;  // rotation centre, destination image coordinates
  std::int32_t centreY = 0;
  std::int32_t sourceBufferX = 0;  // source image position of the source buffer's first pixel
  std::int32_t sourceBufferY = 0;
  std::int32_t destinationOriginX = 0;  // destination image position of the buffer's first pixel
  std::int32_t destinationOriginY = 0;
  std::int32_t shiftX = 0;  // from the centre in destination to the same point in the source
  std::int32_t shiftY = 0;
  float angle = 0.0f;  // radians; positive turns clockwise with rows counted downwards
  RotationLayout layout = RotationLayout::Interleaved8;
};

// Fills the rectangle (clamped to the destination buffer). Positions outside the source
// take the nearest border samples. A 16-bit sample is blended as one number. A layout not
// listed above writes nothing; the result is true in every case.
bool RotateImageData(const ImageRotation& rotation);

}  // namespace vq
