#pragma once
// Copies of 16-bit sample rectangles between two strided layouts. Strides count samples.
#include <cstdint>

namespace vq {

struct SampleLayout {
  std::int32_t lineStride = 0;
  std::int32_t pixelStride = 0;
  std::int32_t planeStride = 0;
};

// Offset of sample (x, y, plane); an index below 1 adds nothing, so unused strides may be 0.
[[nodiscard]] std::int64_t StridedSampleOffset(const SampleLayout& layout, std::int32_t x,
                                               std::int32_t y, std::int32_t plane);

// width x height pixels of `planes` planes. Only planar rows on both sides (both pixel strides
// 1) or interleaved on both sides (both plane strides 1, pixel strides equal to `planes`) are
// copied; any other pair, an empty rectangle, no planes or a null pointer fails.
[[nodiscard]] bool CopyStridedSamples(const std::uint16_t* source, const SampleLayout& from,
                                      std::uint16_t* destination, const SampleLayout& to,
                                      std::int32_t width, std::int32_t height, std::int32_t planes);

}  // namespace vq
