/*
 * Copies texts and fonts into and out of byte records at given offsets. PutFont and GetFont share
 * one table of field offsets, so a font written by one is read from the same places by the other.
 */
#include "print/record_bytes.h"

#include <algorithm>

namespace vq::record_bytes {
namespace {

namespace font_at {
// Offsets count from the start of the font, not of the record. The name ends at 266 and the colour
// starts at 268; PutFont leaves the two bytes between them as they were.
constexpr std::size_t kVersion = 0, kSize = 2, kStyle = 4, kUnderline = 8, kStrikeout = 9;
constexpr std::size_t kName = 10, kNameBytes = 256, kColour = 268, kForcedHeight = 272;
constexpr std::size_t kEnd = 276;
}  // namespace font_at
static_assert(font_at::kEnd == kTextFontBytes);

}  // namespace

void PutText(std::span<std::uint8_t> out, std::size_t at, std::size_t bytes,
             const std::string& text) {
  // `bytes` must be at least 1, or the subtraction wraps. Longer text is cut, and no NUL is
  // written, so the field should be zero beforehand for a shorter text to end properly.
  const std::size_t n = std::min(text.size(), bytes - 1);
  std::memcpy(out.data() + at, text.data(), n);
}

std::string GetText(std::span<const std::uint8_t> in, std::size_t at, std::size_t bytes) {
  const auto* begin = reinterpret_cast<const char*>(in.data() + at);
  // Stops at the first NUL or after `bytes` - 1 characters, so a font name without a terminator
  // yields 255. The span must hold the whole field.
  return std::string(begin, strnlen(begin, bytes - 1));
}

void PutFont(std::span<std::uint8_t> out, std::size_t at, const TextFont& font) {
  Put(out, at + font_at::kVersion, font.version);
  Put(out, at + font_at::kSize, font.size);
  Put(out, at + font_at::kStyle, font.style);
  Put(out, at + font_at::kUnderline, font.underline);
  Put(out, at + font_at::kStrikeout, font.strikeout);
  PutText(out, at + font_at::kName, font_at::kNameBytes, font.faceName);
  Put(out, at + font_at::kColour, font.colour);
  Put(out, at + font_at::kForcedHeight, font.forcedHeight);
}

TextFont GetFont(std::span<const std::uint8_t> in, std::size_t at) {
  TextFont font;
  // The explicit types set how many bytes each read takes, so they must agree with the offsets in
  // font_at.
  font.version = Get<std::uint16_t>(in, at + font_at::kVersion);
  font.size = Get<std::uint16_t>(in, at + font_at::kSize);
  font.style = Get<std::int32_t>(in, at + font_at::kStyle);
  font.underline = Get<std::uint8_t>(in, at + font_at::kUnderline);
  font.strikeout = Get<std::uint8_t>(in, at + font_at::kStrikeout);
  font.faceName = GetText(in, at + font_at::kName, font_at::kNameBytes);
  font.colour = Get<std::int32_t>(in, at + font_at::kColour);
  font.forcedHeight = Get<std::int16_t>(in, at + font_at::kForcedHeight);
  return font;
}

}  // namespace vq::record_bytes
