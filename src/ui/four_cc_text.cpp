/*
 * Converts between a 32-bit code and its characters by shifts, so host byte order does not matter.
 */
#include "ui/four_cc_text.h"

namespace vq {

void FourCCToText(std::uint32_t code, char* text) {
  for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((code >> (8 * (3 - i))) & 0xff);
  text[4] = '\0';
}

void TextToFourCC(const char* text, std::uint32_t* code) {
  for (int i = 0; i < 4 && text[i] != '\0'; ++i) {
    // Shifts run 24, 16, 8, 0.
    const int shift = 8 * (3 - i);
    *code = (*code & ~(std::uint32_t{0xff} << shift)) |
            (std::uint32_t{static_cast<unsigned char>(text[i])} << shift);
  }
}

}  // namespace vq
