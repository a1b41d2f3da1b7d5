/*
 * Works out the channel mask, label colours, lightness tables and saturation histograms for the
 * tone dialogs without touching a window. Channel number n is bit n of the mask, so a bit position
 * leads straight back to a channel. Nothing is kept between calls: the click time and the
 * histogram buffers belong to the caller.
 */
#include "ui/tone_buttons.h"

#include <algorithm>
#include <bit>

#include "core/curve_spline.h"

namespace vq {

using namespace ChannelBits;

namespace {

constexpr std::uint8_t BitOf(int channel) { return static_cast<std::uint8_t>(1u << channel); }

constexpr ChannelRgb kRgbStyle[] = {{0, 0, 0}, {238, 0, 0}, {0, 187, 0}, {0, 0, 187}};
constexpr ChannelRgb kCmyStyle[] = {{0, 0, 0}, {0, 153, 204}, {204, 0, 102}, {255, 204, 51}};

}  // namespace

std::uint8_t SelectChannels(std::uint8_t mask, const ChannelClick& click,
                            std::uint32_t* lastClickMs) {
  if (click.channel == 0) return static_cast<std::uint8_t>(mask | kColours);
  if (click.channel < 1 || click.channel > 3) return mask;
  const std::uint8_t bit = BitOf(click.channel);
  if (click.shift) {
    const bool selected = (mask & bit) != 0;
    if (!selected) return static_cast<std::uint8_t>(mask | bit);
    if ((mask & kColours) == bit) return mask;  // the last colour channel stays
    // Dropping a colour also drops the master bit: Shift on green turns 0x0F into 0x0A, red and
    // blue.
    return static_cast<std::uint8_t>(mask & ~bit & ~kMaster);
  }
  // The unsigned difference stays right when the tick count wraps: 0x10 - 0xFFFFFFF0 is 32 ms. A
  // null lastClickMs turns the double click off.
  const bool quick = lastClickMs != nullptr && click.timeMs - *lastClickMs <= kChannelDoubleClickMs;
  if (lastClickMs != nullptr) *lastClickMs = click.timeMs;
  if (quick) return static_cast<std::uint8_t>((mask & kMaster) | kColours);
  return static_cast<std::uint8_t>((mask & kMaster) | bit);
}

ChannelRgb ChannelColor(int channel, bool rgbStyle, std::int16_t colourMode) {
  if (colourMode != kRgbColourMode || channel < 0 || channel > 3) return {};
  return rgbStyle ? kRgbStyle[channel] : kCmyStyle[channel];
}

ChannelRgb ChannelMaskColor(ChannelRgb colour, std::uint8_t mask, bool rgbStyle,
                            std::int16_t colourMode) {
  if (colourMode != kRgbColourMode) return {};
  const std::uint8_t colours = mask & kColours;
  switch (std::popcount(colours)) {
    case 0:
      return colour;
    case 1:
      return ChannelColor(std::countr_zero(colours), rgbStyle, colourMode);
    case 2:
      // The missing channel is the one colour bit not set: red and green (0x6) leave 0x8, position
      // 3, so the RGB style gives entry 3 of kCmyStyle, {255, 204, 51}.
      return ChannelColor(std::countr_zero(static_cast<std::uint8_t>(kColours & ~colours)),
                          !rgbStyle, colourMode);
    default:
      return {};
  }
}

LightnessOffsets BuildLightnessOffsets() {
  static constexpr std::uint16_t kLow[] = {0, 6, 27, 126, 255};
  static constexpr std::uint16_t kHigh[] = {0, 32, 83, 176, 255};
  std::array<std::uint8_t, 256> f{};
  std::array<std::uint8_t, 256> g{};
  SplineTable8(kLow, kHigh, f);
  SplineTable8(kHigh, kLow, g);
  LightnessOffsets offsets;
  for (int i = 0; i < 256; ++i) {
    // The offsets are unsigned, so this relies on f[i] >= i and g[i] <= i; a difference of -1
    // would be stored as 255.
    offsets.brighten[i] = static_cast<std::uint8_t>(f[i] - i);
    offsets.darken[i] = static_cast<std::uint8_t>(i - g[i]);
  }
  return offsets;
}

bool CollectSaturationHistograms(SaturationHistogram& request, std::int16_t insetPercent) {
  if ((request.mode != 1 && request.mode != 6) || request.buckets < 2 ||
      request.high < request.low || request.view.pixels == nullptr)
    return false;
  // The mode is also the number of histograms, one or six; each needs room for `buckets` counters.
  const int sectors = request.mode;
  for (int s = 0; s < sectors; ++s)
    if (request.sectors[s] == nullptr) return false;
  // The request's own rectangle is overwritten, so a caller that reuses the request must set it
  // again. A refused request is left unchanged.
  request.rect = InsetMeasureRect(request.view, request.rect, insetPercent);
  request.sectorCounts.fill(0);
  for (int s = 0; s < sectors; ++s) std::fill_n(request.sectors[s], request.buckets, 0u);
  SaturationHistogramOfDibRect(request);
  return true;
}

}  // namespace vq
