#pragma once
// The settings a text is given through the image-text dialog, and their named presets:
// 'TTDP' records of the preferences store, laid out as placement, alignment, the two mirror
// flags, quarter turns, the font, then the text with its length and terminator.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/four_cc.h"
#include "print/items/placed_image_state.h"

namespace vq {

inline constexpr FourCC kImageTextPresetType = MakeFourCC("TTDP");
// Presets take the ids from here on.
inline constexpr std::int32_t kFirstImageTextPresetId = 128;

struct ImageTextSettings {
  TextPlacement placement = TextPlacement::kBelow;
  TextAlignment alignment = TextAlignment::kCentre;
  std::uint8_t mirrorH = 0, mirrorV = 0;
  std::int16_t quarterTurns = 0;
  TextFont font;
  std::string text;  // plain text

  bool operator==(const ImageTextSettings&) const = default;
};

[[nodiscard]] std::vector<std::uint8_t> EncodeImageTextPreset(const ImageTextSettings& settings);
// Nothing for a record too short for its fixed part or for the text its length names, or
// whose text would not fit `capacity` bytes with its terminator. Modes out of range take
// their defaults.
[[nodiscard]] std::optional<ImageTextSettings> DecodeImageTextPreset(
    std::span<const std::uint8_t> record, std::size_t capacity);

}  // namespace vq
