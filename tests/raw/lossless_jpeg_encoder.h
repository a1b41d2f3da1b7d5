#pragma once
// A small lossless JPEG encoder for tests: one interleaved scan, one Huffman table (every
// difference category with a five-bit code, or with codes of 2 to 16 bits so that long
// codes occur), optional restart intervals.
#include <cstdint>
#include <span>
#include <vector>

namespace vq::test {

struct LosslessJpegParams {
  std::uint32_t width = 0;  // samples per line of each component
  std::uint32_t height = 0;
  int components = 1;
  int precision = 16;
  int predictor = 1;
  std::uint32_t restartInterval = 0;  // in samples of each component; a multiple of the width
  bool longCodes = false;
};

// `samples` are height x width x components, interleaved.
[[nodiscard]] std::vector<std::uint8_t> EncodeLosslessJpeg(std::span<const std::uint16_t> samples,
                                                           const LosslessJpegParams& params);

}  // namespace vq::test
