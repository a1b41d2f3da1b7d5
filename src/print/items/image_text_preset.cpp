/*
 * Turns image text settings into a byte record and back. The record has a fixed part of 292 bytes,
 * then the text and a zero byte. Decoding rejects a record whose sizes do not fit, but brings
 * single odd values into range.
 */
#include "print/items/image_text_preset.h"

#include "print/record_bytes.h"

namespace vq {

namespace {

using namespace record_bytes;

// Byte offsets within the record; changing one makes stored records unreadable.
constexpr std::size_t kPlacement = 0, kAlignment = 4, kMirrorH = 8, kMirrorV = 9, kTurns = 10,
                      kFont = 12, kTextLength = 288, kText = 292;
// The font block must fill the gap exactly, 288 - 12 = 276 bytes.
static_assert(kFont + kTextFontBytes == kTextLength);

}  // namespace

std::vector<std::uint8_t> EncodeImageTextPreset(const ImageTextSettings& settings) {
  // The zero fill also supplies the text's terminator, which the stored length leaves out: "abc"
  // has length 3 in a record of 296 bytes.
  std::vector<std::uint8_t> out(kText + settings.text.size() + 1, 0);
  Put(out, kPlacement, static_cast<std::int32_t>(settings.placement));
  Put(out, kAlignment, static_cast<std::int32_t>(settings.alignment));
  Put(out, kMirrorH, settings.mirrorH);
  Put(out, kMirrorV, settings.mirrorV);
  Put(out, kTurns, settings.quarterTurns);
  PutFont(out, kFont, settings.font);
  Put(out, kTextLength, static_cast<std::int32_t>(settings.text.size()));
  std::copy(settings.text.begin(), settings.text.end(), out.begin() + kText);
  return out;
}

std::optional<ImageTextSettings> DecodeImageTextPreset(std::span<const std::uint8_t> record,
                                                       std::size_t capacity) {
  if (record.size() < kText) return std::nullopt;
  const auto length = Get<std::int32_t>(record, kTextLength);
  // The sign is tested before the casts, and one byte of the capacity is kept for a terminator: a
  // capacity of 256 admits 255 characters.
  if (length < 0 || static_cast<std::size_t>(length) + 1 > capacity ||
      static_cast<std::size_t>(length) > record.size() - kText)
    return std::nullopt;
  ImageTextSettings settings;
  const auto placement = Get<std::int32_t>(record, kPlacement);
  // A value outside the range leaves the default of ImageTextSettings.
  if (placement >= 1 && placement <= 4) settings.placement = static_cast<TextPlacement>(placement);
  const auto alignment = Get<std::int32_t>(record, kAlignment);
  if (alignment >= 1 && alignment <= 3) settings.alignment = static_cast<TextAlignment>(alignment);
  settings.mirrorH = record[kMirrorH] != 0 ? 1 : 0;
  settings.mirrorV = record[kMirrorV] != 0 ? 1 : 0;
  // Brings any count into 0 to 3, negative ones included: -1 gives 3 and 5 gives 1.
  settings.quarterTurns =
      static_cast<std::int16_t>(((Get<std::int16_t>(record, kTurns) % 4) + 4) % 4);
  settings.font = GetFont(record, kFont);
  const auto text = record.subspan(kText, static_cast<std::size_t>(length));
  settings.text.assign(text.begin(), text.end());
  // A text stops at its first terminator, as it was written.
  settings.text.resize(settings.text.find('\0') == std::string::npos ? settings.text.size()
                                                                     : settings.text.find('\0'));
  return settings;
}

}  // namespace vq
