#pragma once
// The channel and pipette buttons that the tone dialogs share: which channels a click
// selects, the colour a channel label is drawn in, the lightness offset tables, and the
// saturation histograms over a measured area. Plain data; tone_button_images.h sets the
// pictures into the buttons.
#include <array>
#include <cstdint>

#include "ui/dib_colour_passes.h"

namespace vq {

// The state that the tone dialogs share, kept for the whole run.
struct ToneButtonState {
  bool rgbStyle = true;  // channel buttons show red, green and blue (else cyan, magenta, yellow)
  std::uint8_t channelMask = 0;  // bit 0 master, bits 1-3 red, green, blue
  std::int16_t pipetteKind = 0;  // kind of the fixed measuring pipette: 0, 1 or 2
};

namespace ChannelBits {
inline constexpr std::uint8_t kMaster = 0x1;
inline constexpr std::uint8_t kRed = 0x2;
inline constexpr std::uint8_t kGreen = 0x4;
inline constexpr std::uint8_t kBlue = 0x8;
inline constexpr std::uint8_t kColours = kRed | kGreen | kBlue;
}  // namespace ChannelBits

// A colour mode of a frame: only RGB frames have channel colours.
inline constexpr std::int16_t kRgbColourMode = 2;
// A second click on one channel within this time selects all three.
inline constexpr std::uint32_t kChannelDoubleClickMs = 200;

struct ChannelClick {
  int channel = 0;  // 0 the "all" button, 1 red, 2 green, 3 blue
  bool shift = false;
  std::uint32_t timeMs = 0;
};
// The mask after a click; `lastClickMs` is the previous click's time and is updated.
[[nodiscard]] std::uint8_t SelectChannels(std::uint8_t mask, const ChannelClick& click,
                                          std::uint32_t* lastClickMs);

struct ChannelRgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const ChannelRgb&, const ChannelRgb&) = default;
};
// The label colour of a channel (0 master, 1-3) in a style; black for frames not in RGB.
[[nodiscard]] ChannelRgb ChannelColor(int channel, bool rgbStyle, std::int16_t colourMode);
// The colour for a mask: one channel its colour, two the third channel's in the other
// style, three black; no channel leaves `colour` as it was.
[[nodiscard]] ChannelRgb ChannelMaskColor(ChannelRgb colour, std::uint8_t mask, bool rgbStyle,
                                          std::int16_t colourMode);

// The brightening and darkening offsets of the lightness tools.
struct LightnessOffsets {
  std::array<std::uint8_t, 256> brighten{};
  std::array<std::uint8_t, 256> darken{};
};
[[nodiscard]] LightnessOffsets BuildLightnessOffsets();

// Saturation histograms over a measured area shrunk by `insetPercent` (at most 80) of its
// size. Refused (false) unless the mode is 1 or 6, there are at least two buckets, high is
// not below low, and the pixels and every histogram the mode needs are given.
[[nodiscard]] bool CollectSaturationHistograms(SaturationHistogram& request,
                                               std::int16_t insetPercent);

}  // namespace vq
