#pragma once
// Four-character codes type every record, resource and clipboard item. The four bytes of a
// code, in memory order, are its characters in text order ("DPOS" is stored as 'D', 'P',
// 'O', 'S'); texts shorter than four characters are padded with blanks.
#include <bit>
#include <cstdint>

namespace vq {

using FourCC = std::uint32_t;

static_assert(std::endian::native == std::endian::little,
              "codes are built for little-endian memory order");

// The code of the first (at most) four characters of `text`; null or empty gives four blanks.
[[nodiscard]] constexpr FourCC MakeFourCC(const char* text) noexcept {
  unsigned char chars[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; text != nullptr && i < 4 && text[i] != '\0'; ++i) {
    chars[i] = static_cast<unsigned char>(text[i]);
  }
  return static_cast<FourCC>(chars[0]) | static_cast<FourCC>(chars[1]) << 8 |
         static_cast<FourCC>(chars[2]) << 16 | static_cast<FourCC>(chars[3]) << 24;
}

}  // namespace vq
