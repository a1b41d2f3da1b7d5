#pragma once
// One colour plane (or a grey mix) from line-interleaved RGB rows: each line is three
// planes of `width` samples (red, green, blue), lines follow each other directly.
// Optionally packed into a 1-bit mask, most significant bit first, (width + 7) / 8 bytes a
// row, where a dark sample (below half scale) becomes 1.
#include <cstdint>

namespace vq {

enum class LinePlane : int { Grey = 0, Red = 1, Green = 2, Blue = 3 };

// The grey mix of one pixel; the caller passes the current grey-conversion rule.
using GreyMix16 = std::uint16_t (*)(std::uint16_t red, std::uint16_t green, std::uint16_t blue);
using GreyMix8 = std::uint8_t (*)(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// False for missing rows, an unknown plane, a grey plane without a mix, or when the work
// block of a mask cannot be had.
bool ExtractLinePlane16(const std::uint16_t* source, void* destination, int lineCount, int width,
                        LinePlane plane, bool mask, GreyMix16 grey);
bool ExtractLinePlane8(const std::uint8_t* source, void* destination, int lineCount, int width,
                       LinePlane plane, bool mask, GreyMix8 grey);

}  // namespace vq
