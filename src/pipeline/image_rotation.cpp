/*
 * Rotates by walking the destination pixels and computing for each the source position it comes
 * from, so no destination pixel in the rectangle is left unfilled. RotateImageData picks the
 * sample type from the layout, and StridesOf reduces both memory layouts to three strides, so one
 * loop serves them all. Positions are whole numbers in 1/16 pixel, split into a pixel index and a
 * fraction that weights the four neighbours.
 */
#include "pipeline/image_rotation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vq {
namespace {

constexpr std::int32_t kFractionBits = 4;
constexpr std::int32_t kFractionOne = 1 << kFractionBits;  // 16 steps per pixel
constexpr std::int32_t kFractionMask = kFractionOne - 1;
// The four weights of a pixel add up to this, 256.
constexpr std::int32_t kWeightTotal = kFractionOne * kFractionOne;

// Strides in samples.
struct Strides {
  std::int64_t row;
  std::int64_t plane;
  std::int64_t pixel;
};

Strides StridesOf(RotationLayout layout, std::int32_t rowBytes, std::int32_t planes,
                  std::int32_t sampleBytes) {
  // For 600 row bytes of 16-bit samples and 3 planes there are 300 samples a row: line-interleaved
  // strides are row 300, plane 100, pixel 1, interleaved ones 300, 1, 3. The divisions drop
  // remainders, so a line-interleaved row must hold a multiple of the plane count.
  const std::int64_t rowSamples = rowBytes / sampleBytes;
  if (layout == RotationLayout::LineInterleaved8 || layout == RotationLayout::LineInterleaved16) {
    const std::int64_t planeRow = rowSamples / planes;
    return {planes * planeRow, planeRow, 1};
  }
  return {rowSamples, 1, planes};
}

template <class Sample>
Sample LoadSample(const std::uint8_t* base, std::int64_t index) {
  Sample value;
  // The buffers are byte pointers that need not be aligned for 16-bit access, so samples are
  // copied and not read through a cast pointer. The index counts samples, not bytes.
  std::memcpy(&value, base + index * static_cast<std::int64_t>(sizeof(Sample)), sizeof value);
  return value;
}

template <class Sample>
void StoreSample(std::uint8_t* base, std::int64_t index, Sample value) {
  std::memcpy(base + index * static_cast<std::int64_t>(sizeof(Sample)), &value, sizeof value);
}

template <class Sample>
void Rotate(const ImageRotation& r) {
  const std::int32_t left = std::max(std::min(r.left, r.right), r.destinationOriginX);
  const std::int32_t right =
      std::min(std::max(r.left, r.right), r.destinationOriginX + r.destinationWidth);
  const std::int32_t top = std::max(std::min(r.top, r.bottom), r.destinationOriginY);
  const std::int32_t bottom =
      std::min(std::max(r.top, r.bottom), r.destinationOriginY + r.destinationHeight);
  // Besides skipping empty work, this keeps the plane division in StridesOf from dividing by zero
  // and lastX and lastY from going negative.
  if (left >= right || top >= bottom || r.sourceWidth < 1 || r.sourceHeight < 1 || r.planes < 1)
    return;

  const Strides from = StridesOf(r.layout, r.sourceRowBytes, r.planes, sizeof(Sample));
  const Strides to = StridesOf(r.layout, r.destinationRowBytes, r.planes, sizeof(Sample));
  // The angle is negated because the loop goes from destination back to source, and scaled by 16
  // so that the products are already in 1/16 pixel. At a quarter turn, the pixel 10 below the
  // centre gets u = 160 and v = 0, the source pixel 10 to the right.
  const float s = kFractionOne * std::sin(-r.angle);
  const float c = kFractionOne * std::cos(-r.angle);
  const std::int32_t baseX = r.centreX + r.shiftX - r.sourceBufferX;
  const std::int32_t baseY = r.centreY + r.shiftY - r.sourceBufferY;
  // The left (top) neighbour stays inside the source; the right (lower) one repeats it
  // when the source is a single pixel wide (high).
  const std::int32_t lastX = r.sourceWidth - 1;
  const std::int32_t lastY = r.sourceHeight - 1;

  for (std::int32_t y = top; y < bottom; ++y) {
    const float dy = static_cast<float>(y - r.centreY);
    for (std::int32_t x = left; x < right; ++x) {
      const float dx = static_cast<float>(x - r.centreX);
      const auto u = static_cast<std::int32_t>(dx * c - dy * s + 0.5f);
      const auto v = static_cast<std::int32_t>(dy * c + dx * s + 0.5f);
      // Mask and shift must stay a pair for negative positions: u = -5 gives fraction 11 and pixel
      // -1, and -1 + 11/16 is again -5/16.
      const std::int32_t fx = u & kFractionMask;
      const std::int32_t fy = v & kFractionMask;
      const std::int32_t sx = std::clamp(baseX + (u >> kFractionBits), 0, std::max(lastX - 1, 0));
      const std::int32_t sy = std::clamp(baseY + (v >> kFractionBits), 0, std::max(lastY - 1, 0));
      const std::int32_t sx1 = std::min(sx + 1, lastX);
      const std::int32_t sy1 = std::min(sy + 1, lastY);
      // Fractions 4 and 8 give the weights 96, 32, 96 and 32, together 256.
      const std::int32_t wTL = (kFractionOne - fx) * (kFractionOne - fy);
      const std::int32_t wTR = fx * (kFractionOne - fy);
      const std::int32_t wBL = (kFractionOne - fx) * fy;
      const std::int32_t wBR = fx * fy;
      const std::int64_t row0 = sy * from.row;
      const std::int64_t row1 = sy1 * from.row;
      const std::int64_t target =
          (y - r.destinationOriginY) * to.row + (x - r.destinationOriginX) * to.pixel;
      for (std::int32_t plane = 0; plane < r.planes; ++plane) {
        const std::int64_t p = plane * from.plane;
        // The largest sum, 65535 x 256 = 16,776,960, fits 32 bits. Adding half the total before
        // the division rounds to nearest, and the result cannot exceed the sample type's range.
        const std::int32_t sum = LoadSample<Sample>(r.source, row0 + sx * from.pixel + p) * wTL +
                                 LoadSample<Sample>(r.source, row0 + sx1 * from.pixel + p) * wTR +
                                 LoadSample<Sample>(r.source, row1 + sx * from.pixel + p) * wBL +
                                 LoadSample<Sample>(r.source, row1 + sx1 * from.pixel + p) * wBR;
        StoreSample<Sample>(r.destination, target + plane * to.plane,
                            static_cast<Sample>((sum + kWeightTotal / 2) / kWeightTotal));
      }
    }
  }
}

}  // namespace

bool RotateImageData(const ImageRotation& rotation) {
  switch (rotation.layout) {
    case RotationLayout::Interleaved8:
    case RotationLayout::LineInterleaved8:
      Rotate<std::uint8_t>(rotation);
      break;
    case RotationLayout::Interleaved16:
    case RotationLayout::LineInterleaved16:
      Rotate<std::uint16_t>(rotation);
      break;
  }
  return true;
}

}  // namespace vq
