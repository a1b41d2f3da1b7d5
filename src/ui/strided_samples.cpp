/*
 * Computes positions in strided 16-bit sample buffers and copies rectangles between two of them a
 * row at a time, provided both use the same kind of layout.
 */
#include "ui/strided_samples.h"

#include <cstring>

namespace vq {

std::int64_t StridedSampleOffset(const SampleLayout& layout, std::int32_t x, std::int32_t y,
                                 std::int32_t plane) {
  std::int64_t offset = 0;
  if (y > 0) offset += static_cast<std::int64_t>(y) * layout.lineStride;
  if (x > 0) offset += static_cast<std::int64_t>(x) * layout.pixelStride;
  if (plane > 0) offset += static_cast<std::int64_t>(plane) * layout.planeStride;
  return offset;
}

bool CopyStridedSamples(const std::uint16_t* source, const SampleLayout& from,
                        std::uint16_t* destination, const SampleLayout& to, std::int32_t width,
                        std::int32_t height, std::int32_t planes) {
  if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || planes <= 0) {
    return false;
  }
  // With a single plane and pixel strides of 1 both tests can hold; the planar branch then copies
  // each row once.
  const bool planarRows = from.pixelStride == 1 && to.pixelStride == 1;
  const bool interleaved = from.planeStride == 1 && to.planeStride == 1 &&
                           from.pixelStride == planes && to.pixelStride == planes;
  if (!planarRows && !interleaved) return false;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint16_t* in = source + static_cast<std::int64_t>(y) * from.lineStride;
    std::uint16_t* out = destination + static_cast<std::int64_t>(y) * to.lineStride;
    if (planarRows) {
      for (std::int32_t p = 0; p < planes; ++p) {
        // memmove allows a source row to overlap its own destination row.
        std::memmove(out + static_cast<std::int64_t>(p) * to.planeStride,
                     in + static_cast<std::int64_t>(p) * from.planeStride,
                     static_cast<std::size_t>(width) * sizeof(std::uint16_t));
      }
    } else {
      // One move covers all planes of a row: 100 pixels of 3 planes are 600 bytes. Samples between
      // the row's end and the next line stay untouched.
      std::memmove(out, in, static_cast<std::size_t>(width) * planes * sizeof(std::uint16_t));
    }
  }
  return true;
}

}  // namespace vq
