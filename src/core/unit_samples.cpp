/*
 * Converts sample spans between 16-bit words and unit floats, rounding to the nearest word on the
 * way back.
 */
#include "core/unit_samples.h"

#include <algorithm>

namespace vq {

void WordsToUnitFloats(std::span<const std::uint16_t> words, std::span<float> floats) {
  const std::size_t count = std::min(words.size(), floats.size());
  for (std::size_t i = 0; i < count; ++i) {
    floats[i] = static_cast<float>(words[i]) / 65535.0f;
  }
}

void UnitFloatsToWords(std::span<const float> floats, std::span<std::uint16_t> words) {
  const std::size_t count = std::min(words.size(), floats.size());
  for (std::size_t i = 0; i < count; ++i) {
    const double v = static_cast<double>(floats[i]) * 65535.0 + 0.5;
    // The negated comparison also catches NaN, which would otherwise reach the integer cast below,
    // where its result is undefined.
    if (!(v > 0.0)) {
      words[i] = 0;
    } else if (v >= 65535.0) {
      words[i] = 65535;
    } else {
      words[i] = static_cast<std::uint16_t>(v);
    }
  }
}

}  // namespace vq
