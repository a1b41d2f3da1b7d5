/*
 * Checks automatic tone adjustment from options to frame. AutoToneOptionsForFrame turns the stored
 * options into settings and writes the cast removal into the frame, ComputeAutoTone works out
 * levels from histograms, and WriteAutoToneIntoFrame copies them into the colour channels.
 * AutoAdjustFromHistogram is tested as the single call that starts from preview pixels, and
 * ResetAutoTone as the way back.
 */
#include "pipeline/auto_tone_frames.h"

#include <doctest/doctest.h>

#include <cstring>
#include <vector>

#include "prefs/options_record.h"

namespace vq {
namespace {

// The grey balance entries are deliberately not zero, so a test can tell a block that was cleared
// from one that was left alone.
FrameSettings RgbFrame() {
  FrameSettings f{};
  f.colorMode = FrameColorMode::Color;
  for (ToneBlock& b : f.tone) {
    b.highlight = 255;
    b.outputMaximum = 255;
    b.greyBalance[1][0] = 40;
    b.greyBalance[1][1] = 60;
  }
  return f;
}

// Every channel with levels spread from 30 to 220.
FrameHistograms Spread() {
  // Each channel gets 191 levels of 10 pixels, 1910 in all, so a threshold has pixels to cut at
  // both ends.
  FrameHistograms h;
  for (auto& channel : h.counts)
    for (int k = 30; k <= 220; ++k) channel[k] = 10;
  return h;
}

TEST_CASE("the adjustment reaches the frame's colour channels only") {
  OptionsRecord o{};
  o.Auto_Threshold_White = 20;
  o.Auto_Threshold_Black = 20;
  o.Auto_Light = 2;
  o.Auto_Shadow = 4;
  o.Auto_ColourCase_Remove = 100;
  FrameSettings frame = RgbFrame();
  frame.imageType = ImageType::Landscape;  // contrast 15
  const AutoToneOptions options = AutoToneOptionsForFrame(o, &frame, {});
  CHECK(frame.colourCastRemoval == 100);
  const AutoToneResult result = ComputeAutoTone(Spread(), options);
  REQUIRE(result.done);
  WriteAutoToneIntoFrame(result, &frame);
  for (int c = 1; c <= 3; ++c) {
    const ToneBlock& b = frame.tone[c];
    CHECK(b.shadow == result.channels[c].shadow);
    CHECK(b.shadow > 30);
    CHECK(b.highlight < 220);
    // 2.55 x 4 is 10.2 and is stored as 10; 255 - 5.1 is 249.9 and is stored as 250.
    CHECK(b.outputMinimum == 10);   // 2.55 x 4
    CHECK(b.outputMaximum == 250);  // 255 - 2.55 x 2
    CHECK(b.contrast == 15);
    CHECK(b.greyBalance[1][0] == 0);
  }
  CHECK(frame.tone[0].shadow == 0);  // the master block is not the RGB frame's
  CHECK(frame.tone[0].greyBalance[1][1] == 60);
}

TEST_CASE("kept casts set no cast removal; the reset undoes the levels") {
  OptionsRecord o{};
  o.Auto_ColourCase_Remove = 100;
  o.Auto_No_ColourCase_Remove = 1;
  FrameSettings frame = RgbFrame();
  (void)AutoToneOptionsForFrame(o, &frame, {});
  // The keep option wins over the removal strength of 100 set above.
  CHECK(frame.colourCastRemoval == 0);
  AutoToneContext shift;
  shift.shiftHeld = true;  // Shift inverts the option
  (void)AutoToneOptionsForFrame(o, &frame, shift);
  CHECK(frame.colourCastRemoval == 100);

  frame.tone[2].shadow = 40;
  frame.tone[2].contrast = 12;
  frame.tone[2].logarithmicMidtone = 1;
  // A separate copy of one channel's block, which the reset must clear along with the frame. The
  // second reset passes null, so the copy is optional.
  ToneBlock edited = frame.tone[2];
  ResetAutoTone(&frame, &edited, false);
  CHECK(frame.tone[2].shadow == 0);
  CHECK(frame.tone[2].contrast == 12);  // the contrast option is off
  CHECK(frame.tone[2].logarithmicMidtone == 0);
  CHECK(edited.shadow == 0);
  ResetAutoTone(&frame, nullptr, true);
  CHECK(frame.tone[2].contrast == 0);

  AutoToneResult nothing;
  // The whole record is compared byte by byte, so a write to any field would be noticed.
  const FrameSettings before = frame;
  WriteAutoToneIntoFrame(nothing, &frame);
  CHECK(std::memcmp(&before, &frame, sizeof frame) == 0);
}

TEST_CASE("the adjustment from the preview's pixels of a frame") {
  // A 40 x 10 image: grey levels 40 to 199 across, the frame covers its left half.
  constexpr int kWidth = 40, kHeight = 10;
  std::vector<std::uint8_t> pixels(kWidth * kHeight * 4);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c)
        pixels[(y * kWidth + x) * 4 + c] = static_cast<std::uint8_t>(40 + 4 * x);
  AutoToneMeasurement m;
  m.image = {pixels.data(), kWidth, kHeight, 32, kWidth * 4};
  // The right edge is exclusive: column 19 is the last one measured, and its level is 40 + 4 x 19
  // = 116.
  m.region.rect = {0, 0, kWidth / 2, kHeight};
  m.region.outline = RotatedOutline(m.region.rect, 0);
  // With all options zero nothing is cut off, so shadow and highlight land exactly on the darkest
  // and brightest measured levels.
  OptionsRecord o{};
  FrameSettings frame = RgbFrame();
  REQUIRE(AutoAdjustFromHistogram(m, o, &frame, {}));
  CHECK(frame.tone[1].shadow == 40);
  CHECK(frame.tone[1].highlight == 116);  // the brightest pixel of the left half
  // An empty rectangle leaves nothing to measure: the call must report failure and keep the
  // highlight from the run before.
  m.region.rect = {0, 0, 0, 0};
  const FrameSettings before = frame;
  CHECK_FALSE(AutoAdjustFromHistogram(m, o, &frame, {}));
  CHECK(frame.tone[1].highlight == before.tone[1].highlight);
}

}  // namespace
}  // namespace vq
