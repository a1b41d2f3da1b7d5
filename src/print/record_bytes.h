#pragma once
// Fields of the layout's stored records by byte offset, little-endian, so that both builds
// read what either wrote.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>

#include "prefs/print_layout_document.h"

namespace vq::record_bytes {

// The unsigned integer that carries a field's bytes.
template <typename T>
using BitsOf = std::make_unsigned_t<
    std::conditional_t<std::is_floating_point_v<T>,
                       std::conditional_t<sizeof(T) == 8, std::int64_t, std::int32_t>, T>>;

template <typename T>
void Put(std::span<std::uint8_t> out, std::size_t at, T value) {
  using U = BitsOf<T>;
  U bits;
  static_assert(sizeof(U) == sizeof(T));
  std::memcpy(&bits, &value, sizeof bits);
  for (std::size_t i = 0; i < sizeof bits; ++i) {
    out[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
}

template <typename T>
T Get(std::span<const std::uint8_t> in, std::size_t at) {
  using U = BitsOf<T>;
  U bits = 0;
  for (std::size_t i = 0; i < sizeof bits; ++i) {
    bits |= static_cast<U>(static_cast<U>(in[at + i]) << (8 * i));
  }
  T value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A NUL-terminated text in a field of `bytes`, cut so that the NUL fits.
void PutText(std::span<std::uint8_t> out, std::size_t at, std::size_t bytes,
             const std::string& text);
// The text of a field, ending at its first NUL or one byte before the field's end.
[[nodiscard]] std::string GetText(std::span<const std::uint8_t> in, std::size_t at,
                                  std::size_t bytes);

inline constexpr std::size_t kTextFontBytes = 276;
void PutFont(std::span<std::uint8_t> out, std::size_t at, const TextFont& font);
[[nodiscard]] TextFont GetFont(std::span<const std::uint8_t> in, std::size_t at);

}  // namespace vq::record_bytes
