/*
 * Turns the raw bytes of a TIFF tag into text. FormatTagValue limits the value count to what the
 * bytes can hold, then either copies characters or formats the values one at a time, with
 * TiffFieldSize giving the stride. The helpers in the unnamed namespace do no bounds checks of
 * their own, so the exported functions must check sizes before calling them. Nothing is kept
 * between calls, and input that can't be formatted gives an empty string rather than an error.
 */
#include "formats/tiff_field.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace vq {
namespace {

template <typename T>
T ValueAt(std::span<const std::uint8_t> data, std::size_t index) {
  T value{};
  // Copied rather than read through a cast pointer, since the bytes need not be aligned for T. The
  // caller guarantees that (index + 1) * sizeof(T) bytes exist.
  std::memcpy(&value, data.data() + index * sizeof(T), sizeof(T));
  return value;
}

std::string Decimal(double value, int decimals) {
  char text[64];
  if (decimals >= 0) {
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
  } else {
    std::snprintf(text, sizeof text, "%.10g", value);
  }
  return text;
}

template <typename Part>
std::string Ratio(std::span<const std::uint8_t> data, std::size_t index, TagTextStyle style) {
  // A rational is two consecutive parts, so value 1 has its numerator at part 2 and its
  // denominator at part 3.
  const Part numerator = ValueAt<Part>(data, index * 2);
  const Part denominator = ValueAt<Part>(data, index * 2 + 1);
  // Tested before the zero check, so a fraction keeps its stored parts: 5 over 0 gives "5/0" here
  // but "0" as a decimal.
  if (style.asFraction) {
    return std::to_string(numerator) + "/" + std::to_string(denominator);
  }
  if (denominator == 0) return "0";
  return Decimal(static_cast<double>(numerator) / static_cast<double>(denominator), style.decimals);
}

std::string OneValue(TiffFieldType type, std::span<const std::uint8_t> data, std::size_t i,
                     TagTextStyle style) {
  switch (type) {
    case TiffFieldType::Byte:
    case TiffFieldType::Undefined:
    case TiffFieldType::Ascii:
      return std::to_string(data[i]);
    case TiffFieldType::SByte:
      return std::to_string(static_cast<std::int8_t>(data[i]));
    case TiffFieldType::Short:
      return std::to_string(ValueAt<std::uint16_t>(data, i));
    case TiffFieldType::SShort:
      return std::to_string(ValueAt<std::int16_t>(data, i));
    case TiffFieldType::Long:
    case TiffFieldType::Ifd:
      return std::to_string(ValueAt<std::uint32_t>(data, i));
    case TiffFieldType::SLong:
      return std::to_string(ValueAt<std::int32_t>(data, i));
    case TiffFieldType::Rational:
      return Ratio<std::uint32_t>(data, i, style);
    case TiffFieldType::SRational:
      return Ratio<std::int32_t>(data, i, style);
    case TiffFieldType::Float:
      return Decimal(ValueAt<float>(data, i), style.decimals);
    case TiffFieldType::Double:
      return Decimal(ValueAt<double>(data, i), style.decimals);
    case TiffFieldType::None:
      break;
  }
  return {};
}

}  // namespace

std::size_t TiffFieldSize(TiffFieldType type) {
  switch (type) {
    case TiffFieldType::Byte:
    case TiffFieldType::Ascii:
    case TiffFieldType::SByte:
    case TiffFieldType::Undefined:
      return 1;
    case TiffFieldType::Short:
    case TiffFieldType::SShort:
      return 2;
    case TiffFieldType::Long:
    case TiffFieldType::SLong:
    case TiffFieldType::Ifd:
    case TiffFieldType::Float:
      return 4;
    case TiffFieldType::Rational:
    case TiffFieldType::SRational:
    case TiffFieldType::Double:
      return 8;
    case TiffFieldType::None:
      break;
  }
  // Also reached by numbers outside the enumeration, which the 16-bit overload casts in unchecked;
  // callers must test for 0 before dividing by the size.
  return 0;
}

std::string FormatTagValue(TiffFieldType type, std::span<const std::uint8_t> data,
                           std::uint32_t count, TagTextStyle style) {
  const std::size_t size = TiffFieldSize(type);
  if (size == 0) return {};
  const std::size_t available = data.size() / size;
  // The declared count may exceed the data: 5 Shorts over 7 bytes give n = 3, and the odd byte is
  // ignored.
  const std::size_t n = count < available ? count : available;
  const bool characters =
      type == TiffFieldType::Ascii ||
      (style.asCharacters && (type == TiffFieldType::Byte || type == TiffFieldType::Undefined));
  if (characters) {
    std::string text;
    for (std::size_t i = 0; i < n && data[i] != 0; ++i) text += static_cast<char>(data[i]);
    return text;
  }
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    if (i != 0) text += ',';
    text += OneValue(type, data, i, style);
  }
  return text;
}

std::string FormatApexAperture(TiffFieldType type, std::span<const std::uint8_t> data,
                               std::uint32_t count) {
  // Only the first value is used, and its two 32-bit parts need all 8 bytes.
  if ((type != TiffFieldType::Rational && type != TiffFieldType::SRational) || count < 1 ||
      data.size() < 8) {
    return {};
  }
  double apex = 0.0;
  if (type == TiffFieldType::Rational) {
    const auto d = ValueAt<std::uint32_t>(data, 1);
    apex = d == 0 ? 0.0 : static_cast<double>(ValueAt<std::uint32_t>(data, 0)) / d;
  } else {
    const auto d = ValueAt<std::int32_t>(data, 1);
    apex = d == 0 ? 0.0 : static_cast<double>(ValueAt<std::int32_t>(data, 0)) / d;
  }
  char text[32];
  // An apex of 3/1 gives 2^1.5, printed as "2.8"; a zero denominator counts as apex 0 and prints
  // "1.0".
  std::snprintf(text, sizeof text, "%.1f", std::pow(2.0, apex / 2.0));
  return text;
}

std::string FormatComponents(std::string_view digits) {
  static constexpr const char* kNames[] = {"Y", "Cb", "Cr", "R", "G", "B"};
  std::string text;
  for (char c : digits) {
    // Matches digit characters, not byte values 1 to 6; anything else is kept, so "1230" becomes
    // "YCbCr0".
    if (c >= '1' && c <= '6') {
      text += kNames[c - '1'];
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace vq
