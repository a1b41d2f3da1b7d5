// Channel selection by clicks, channel colours, the lightness offsets and the saturation
// histograms' argument checks.
#include <doctest/doctest.h>

#include <vector>

#include "ui/tone_buttons.h"

using namespace vq;
using namespace vq::ChannelBits;

TEST_CASE("clicks on the channel buttons") {
  struct Case {
    const char* what;
    std::uint8_t mask;
    // Holds the button, the shift state and the time of the click. Button 0 stands for all
    // channels, 1 to 3 for red, green and blue.
    ChannelClick click;
    // Time of the click before this one. A gap of 150 counts as a quick second click and selects
    // all; a gap of 250 selects the single channel.
    std::uint32_t lastClick;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {"all button", kRed, {0, false, 5000}, 1000, kRed | kGreen | kBlue},
      {"quick second click selects all", kRed, {1, false, 5150}, 5000, kRed | kGreen | kBlue},
      {"slow second click selects one", kRed | kGreen, {1, false, 5250}, 5000, kRed},
      {"master bit kept", kMaster | kBlue, {2, false, 9000}, 1000, kMaster | kGreen},
      {"shift adds", kRed, {3, true, 9000}, 1000, kRed | kBlue},
      {"shift removes and clears master", kMaster | kRed | kBlue, {1, true, 9000}, 1000, kBlue},
      {"shift keeps the last channel", kRed, {1, true, 9000}, 1000, kRed},
  };
  for (const Case& c : cases) {
    CAPTURE(c.what);
    // A copy, because SelectChannels takes the time through a pointer and the table is const.
    std::uint32_t last = c.lastClick;
    CHECK(SelectChannels(c.mask, c.click, &last) == c.expected);
  }
}

TEST_CASE("channel colours follow the style and the mask") {
  CHECK(ChannelColor(1, true, kRgbColourMode) == ChannelRgb{238, 0, 0});
  CHECK(ChannelColor(3, false, kRgbColourMode) == ChannelRgb{255, 204, 51});
  CHECK(ChannelColor(2, true, 0) == ChannelRgb{});
  const ChannelRgb keep{1, 2, 3};
  // With no channel selected, the colour passed in is handed back; with all selected, or in
  // another colour mode, the result is the default colour.
  CHECK(ChannelMaskColor(keep, 0, true, kRgbColourMode) == keep);
  CHECK(ChannelMaskColor(keep, kGreen, true, kRgbColourMode) == ChannelRgb{0, 187, 0});
  // Red and green: the blue channel's colour in the other style (yellow).
  CHECK(ChannelMaskColor(keep, kRed | kGreen, true, kRgbColourMode) == ChannelRgb{255, 204, 51});
  CHECK(ChannelMaskColor(keep, kColours, true, kRgbColourMode) == ChannelRgb{});
  CHECK(ChannelMaskColor(keep, kRed, true, 0) == ChannelRgb{});
}

TEST_CASE("the lightness offsets pass through their spline points") {
  const LightnessOffsets o = BuildLightnessOffsets();
  CHECK(o.brighten[0] == 0);
  CHECK(o.brighten[255] == 0);
  // An offset is the distance between a spline point and the unchanged value. Brightening takes 6
  // to 32 and 126 to 176, giving 26 and 50. Darkening mirrors the points, taking 32 to 6 and 176
  // to 126, and holds the same distances as positive amounts.
  CHECK(o.brighten[6] == 32 - 6);
  CHECK(o.brighten[126] == 176 - 126);
  CHECK(o.darken[32] == 32 - 6);
  CHECK(o.darken[176] == 176 - 126);
}

TEST_CASE("saturation histograms refuse bad requests and cap the inset") {
  std::vector<std::uint8_t> pixels(4 * 10 * 10, 0);
  // Pixels are four bytes in the order blue, green, red, so offset 2 is red.
  for (size_t i = 0; i < pixels.size(); i += 4) pixels[i + 2] = 200;  // red pixels
  // Prefilled with 7, so that the total of 4 at the end is reached only if the buckets are cleared
  // before counting.
  std::vector<std::uint32_t> buckets(16, 7);
  SaturationHistogram h;
  h.view = {pixels.data(), 10, 10, 40, 32};
  h.rect = {0, 0, 10, 10};
  h.mode = 1;
  h.buckets = 16;
  h.sectors[0] = buckets.data();

  // Each refused request is a copy of the valid one with a single thing changed, so the refusal
  // can have only that cause.
  SaturationHistogram wrongMode = h;
  wrongMode.mode = 3;
  CHECK_FALSE(CollectSaturationHistograms(wrongMode, 0));
  SaturationHistogram noPixels = h;
  noPixels.view.pixels = nullptr;
  CHECK_FALSE(CollectSaturationHistograms(noPixels, 0));
  SaturationHistogram sixWithoutSectors = h;
  // Only sectors[0] has a buffer, which is enough for mode 1 but not for mode 6.
  sixWithoutSectors.mode = 6;
  CHECK_FALSE(CollectSaturationHistograms(sixWithoutSectors, 0));

  // An inset of 80 percent is shared by two opposite sides: 40 percent of 10 pixels is 4 off each,
  // leaving a square of 2 by 2.
  CHECK(CollectSaturationHistograms(h, 120));  // as 80: 4 pixels off each side
  CHECK(h.sectorCounts[0] == 2 * 2);
  std::uint32_t total = 0;
  for (std::uint32_t b : buckets) total += b;
  CHECK(total == 4);  // cleared first
}
