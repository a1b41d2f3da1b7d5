#pragma once
// Decoder of lossless JPEG (the predictive, Huffman-coded process), as camera raw files store
// their sensor data: 2 to 16 bits, up to four components of sampling 1 x 1, predictors 1 to 7,
// point transform and restart intervals. Every length and count is checked against the data.
#include <cstdint>
#include <span>
#include <vector>

namespace vq {

struct LosslessJpegImage {
  std::uint32_t width = 0;  // samples per line of each component
  std::uint32_t height = 0;
  int components = 0;
  int precision = 0;                   // bits per sample
  std::vector<std::uint16_t> samples;  // height x width x components, interleaved
};

enum class LosslessJpegError : std::uint8_t { None, NotLossless, Unsupported, Damaged, TooLarge };

// Decodes one JPEG stream. `maxSamples` bounds the image the frame header may announce.
[[nodiscard]] LosslessJpegError DecodeLosslessJpeg(std::span<const std::uint8_t> data,
                                                   std::uint64_t maxSamples,
                                                   LosslessJpegImage& image);

}  // namespace vq
