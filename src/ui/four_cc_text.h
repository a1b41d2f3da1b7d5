#pragma once
// Four-character codes written as big-endian numbers (the host's notation, 'MXAp' with 'M'
// as the most significant byte) turned into their characters and back.
#include <cstdint>

namespace vq {

// Writes the four characters and a NUL into `text` (room for 5).
void FourCCToText(std::uint32_t code, char* text);
// Takes at most four characters of `text`; bytes beyond a shorter text keep their value.
void TextToFourCC(const char* text, std::uint32_t* code);

}  // namespace vq
