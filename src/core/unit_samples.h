#pragma once
// 16-bit samples (0..65535) to unit floats (0..1) and back.
#include <cstdint>
#include <span>

namespace vq {

// floats[i] = words[i] / 65535, over the shorter of the two spans.
void WordsToUnitFloats(std::span<const std::uint16_t> words, std::span<float> floats);
// words[i] = floats[i] * 65535 + 0.5 truncated, limited to 0..65535 (NaN gives 0), over
// the shorter of the two spans.
void UnitFloatsToWords(std::span<const float> floats, std::span<std::uint16_t> words);

}  // namespace vq
