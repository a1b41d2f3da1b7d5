#pragma once
// TIFF field types and the text forms of tag values, shared by the EXIF container,
// the readers and the writers.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vq {

enum class TiffFieldType : std::uint16_t {
  None = 0,
  Byte = 1,
  Ascii = 2,
  Short = 3,
  Long = 4,
  Rational = 5,
  SByte = 6,
  Undefined = 7,
  SShort = 8,
  SLong = 9,
  SRational = 10,
  Float = 11,
  Double = 12,
  Ifd = 13,  // a 32-bit offset of a sub-directory, as libtiff writes the EXIF and GPS pointers
};

// Bytes of one value of the type; 0 for an unknown type.
[[nodiscard]] std::size_t TiffFieldSize(TiffFieldType type);
[[nodiscard]] inline std::size_t TiffFieldSize(std::uint16_t type) {
  return TiffFieldSize(static_cast<TiffFieldType>(type));
}

struct TagTextStyle {
  bool asCharacters = false;  // bytes and undefined values shown as characters
  int decimals = -1;          // rationals with this many decimals; < 0: as few as needed
  bool asFraction = false;    // rationals as "numerator/denominator"
};

// The values (in machine byte order) as text: numbers in plain decimals joined by ",",
// characters up to the first NUL, rationals as fractions or decimals.
[[nodiscard]] std::string FormatTagValue(TiffFieldType type, std::span<const std::uint8_t> data,
                                         std::uint32_t count, TagTextStyle style = {});

// 2 to the power of (APEX value / 2) as "%.1f" for a rational; empty otherwise.
[[nodiscard]] std::string FormatApexAperture(TiffFieldType type, std::span<const std::uint8_t> data,
                                             std::uint32_t count);

// Digits 1 to 6 of a components configuration replaced by Y, Cb, Cr, R, G, B.
[[nodiscard]] std::string FormatComponents(std::string_view digits);

}  // namespace vq
