#pragma once
// Baseline JPEG data of 8-bit samples for tests, made with the JPEG library in memory, with
// Huffman codes fitted to the data.
#include <cstdint>
#include <span>
#include <vector>

namespace vq::test {

// `samples` are height x width x components (1 grey, 3 RGB); empty when the library fails.
[[nodiscard]] std::vector<std::uint8_t> EncodeBaselineJpeg(std::span<const std::uint8_t> samples,
                                                           std::uint32_t width,
                                                           std::uint32_t height, int components,
                                                           int quality);

}  // namespace vq::test
