/*
 * Checks ComputeAutoTone on small histograms whose levels can be worked out by hand. Uniform and
 * Options build the input. Tests then change a few options on the same object and compute again,
 * so settings made earlier in a test still hold further down. The last test plugs in a fake
 * mean-colour callback that records the queries it receives.
 */
#include "tone/auto_tone.h"

#include <doctest/doctest.h>

namespace vq {
namespace {

// The same counts in every channel (grey, red, green, blue, average).
FrameHistograms Uniform(std::initializer_list<std::pair<int, std::uint32_t>> levels) {
  FrameHistograms h;
  for (auto& channel : h.counts)
    for (auto [level, n] : levels) channel[level] = n;
  return h;
}

// Baseline the tests start from: both thresholds at 20, both middle factors at 10. Expected
// numbers below depend on these values.
AutoToneOptions Options() {
  AutoToneOptions o;
  o.whiteThreshold = 20;
  o.blackThreshold = 20;
  o.middleFactorLight = 10;
  o.middleFactorShadow = 10;
  return o;
}

TEST_CASE("levels follow the pixel thresholds") {
  // 1,000 pixels: threshold 20 means 1 % (10 pixels), threshold 0 one pixel.
  const FrameHistograms h = Uniform({{5, 9}, {6, 1}, {100, 980}, {200, 1}, {201, 9}});
  struct Case {
    std::int8_t black, white;
    int shadow, highlight;
  };
  // From the dark end, 9 pixels at level 5 and 1 at level 6 make the 10 that threshold 20 asks
  // for, hence 6. The bright end mirrors this with 201 and 200. Threshold 0 stops at the first
  // occupied level.
  const Case cases[] = {{20, 20, 6, 200}, {0, 0, 5, 201}};
  for (const Case& c : cases) {
    AutoToneOptions o = Options();
    o.blackThreshold = c.black;
    o.whiteThreshold = c.white;
    const AutoToneResult r = ComputeAutoTone(h, o);
    REQUIRE(r.done);
    CHECK(r.channels[0].shadow == c.shadow);
    CHECK(r.channels[0].highlight == c.highlight);
  }
}

TEST_CASE("one level, image types and output range") {
  const FrameHistograms h = Uniform({{120, 500}});
  AutoToneOptions o = Options();
  o.shadowOffsetPercent = 10;
  o.highlightOffsetPercent = 4;
  AutoToneResult r = ComputeAutoTone(h, o);
  CHECK(r.channels[0].shadow == 120);
  CHECK(r.channels[0].highlight == 141);  // at least shadow + 21
  // 10 % of 255 is 25.5, cut to 25. The highlight offset is 4 % of 255, cut to 10, which leaves
  // 245 for rangeMin.
  CHECK(r.channels[0].rangeMax == 25);    // shadow output in rangeMax
  CHECK(r.channels[0].rangeMin == 245);

  o.imageType = ImageType::Snow;
  CHECK(ComputeAutoTone(h, o).channels[0].shadow == 0);
  o.imageType = ImageType::Night;
  CHECK(ComputeAutoTone(h, o).channels[0].highlight == 255);
  o.imageType = ImageType::Landscape;
  r = ComputeAutoTone(h, o);
  CHECK(r.channels[0].contrast == 15);
  o.imageType = ImageType::UserDefined;
  // For this type the result leaves contrast unset. The next check shows that a histogram without
  // pixels yields no result at all.
  CHECK_FALSE(ComputeAutoTone(h, o).channels[0].contrastSet);
  CHECK_FALSE(ComputeAutoTone(FrameHistograms{}, o).done);
}

TEST_CASE("automatic contrast is at most 40 and survives a centre on the shadow") {
  AutoToneOptions o = Options();
  o.autoContrastOption = true;
  // Levels 27 and 227, midtones 0 so the centre is 127 where nearly all pixels lie: r = 0.
  o.blackThreshold = 0;
  o.whiteThreshold = 0;
  // The centre 127 is halfway between 27 and 227. With 998 of 1,000 pixels on it there is almost
  // no spread, so the contrast ends at its upper limit.
  AutoToneResult r = ComputeAutoTone(Uniform({{27, 1}, {127, 998}, {227, 1}}), o);
  CHECK(r.channels[0].midtones == 0);
  CHECK(r.channels[0].contrast == 40);
  // Middle factors 0 keep the centre at 127, which is also the shadow: the pixels below it
  // divide by a span of one level instead of zero (9 x 7^2 + 990 x 1^2 over 1,000 pixels).
  o.blackThreshold = 20;
  o.whiteThreshold = 20;
  o.middleFactorLight = 0;
  o.middleFactorShadow = 0;
  // The 9 pixels at 120 do not reach the 10 needed, so the shadow moves on to 127 and leaves them
  // below it.
  r = ComputeAutoTone(Uniform({{120, 9}, {127, 1}, {200, 990}}), o);
  CHECK(r.channels[0].shadow == 127);
  CHECK(r.channels[0].highlight == 200);
  CHECK(r.channels[0].contrast == 7);
}

TEST_CASE("colour cast: mixing, preservation and measuring") {
  FrameHistograms h;
  // One level per channel makes shadows easy to tell apart: grey 100, red 10, green 30, blue 50.
  h.counts[0][100] = 1000;
  h.counts[1][10] = 1000;
  h.counts[2][30] = 1000;
  h.counts[3][50] = 1000;
  AutoToneOptions o = Options();
  o.rgb = true;
  o.castRemovalPercent = 50;
  AutoToneResult r = ComputeAutoTone(h, o);
  CHECK(r.firstChannel == 1);
  CHECK(r.channels[2].shadow == 20);  // 10 + (30 - 10) * 50 / 100
  o.measureOnly = true;
  o.preservation =
      BuiltInCastPreservation(ImageType::HighlightCast, false);  // keeps the shadow cast
  r = ComputeAutoTone(h, o);
  CHECK(r.channels[2].shadow == 10);
  // Blue lies on level 50 alone, so its highlight is its own shadow plus the minimum span of 21.
  CHECK(r.channels[3].highlight == 71);  // measuring does not mix
  o.preservation =
      BuiltInCastPreservation(ImageType::GoldTones, false);  // full preservation is skipped
  CHECK(ComputeAutoTone(h, o).channels[3].shadow == 50);
  CHECK(BuiltInCastPreservation(ImageType::ShadowCast, false).highlightCast);
  CHECK(BuiltInCastPreservation(ImageType::Standard, true).cast);
}

TEST_CASE("sector saturation gives one smoothed level") {
  std::array<HistogramCounts, 6> sectors{};
  std::array<std::uint32_t, 6> counts{};
  for (int s = 0; s < 6; ++s) {
    // Sector 0 has its 100 pixels at saturation 40, the others at 100, so only sector 0 and its
    // neighbours can show smoothing.
    sectors[s][s == 0 ? 40 : 100] = 100;
    counts[s] = 100;
  }
  // Sector 0: (40 + 40 + 1) / 2 = 40, below both neighbours: (100 + 80 + 100) / 4 = 70.
  CHECK(SectorSaturationLevel(sectors, counts) == (70 + 5 * 100) / 6);
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

struct Queries {
  int calls = 0;
  // Each query overwrites these fields, so a test sees only the last one; -1 marks that none has
  // arrived.
  int lastLow = -1, lastHigh = -1;
  bool lastGrey = false;
};

void FakeMean(void* context, int low, int high, bool grey, std::uint8_t* rgb) {
  auto* q = static_cast<Queries*>(context);
  ++q->calls;
  q->lastLow = low;
  q->lastHigh = high;
  q->lastGrey = grey;
  // A dark query is recognised by starting at 0 or by ending below 128. The second condition is
  // needed for grey queries, which ask for a single level such as 20.
  const bool dark = low == 0 || high < 128;
  rgb[0] = dark ? 3 : 240;
  rgb[1] = dark ? 6 : 200;
  rgb[2] = dark ? 9 : 160;
}

TEST_CASE("Ctrl-held levels come from the mean colours of the darkest and brightest pixels") {
  const FrameHistograms h = Uniform({{20, 10}, {128, 980}, {230, 10}});
  Queries q;
  AutoToneOptions o = Options();
  o.meanColourLevels = true;
  o.meanColour = {&q, FakeMean};
  // At 100 % each channel keeps its own level: by the mixing formula above, first + (own - first)
  // * 100 / 100.
  o.castRemovalPercent = 100;
  o.rgb = true;
  AutoToneResult r = ComputeAutoTone(h, o);
  CHECK(q.calls == 2);
  CHECK(q.lastLow == 230);  // the bright query: the highlight level of the average array .. 255
  CHECK(q.lastHigh == 255);
  CHECK_FALSE(q.lastGrey);
  CHECK(r.channels[1].shadow == 3);
  CHECK(r.channels[3].shadow == 9);
  CHECK(r.channels[3].highlight == 160);

  o.rgb = false;
  r = ComputeAutoTone(h, o);
  CHECK(q.lastGrey);
  CHECK(q.lastLow == q.lastHigh);
  // 6 and 200 are both the middle byte and the mean of the fake's dark and bright colours.
  CHECK(r.channels[0].shadow == 6);
  CHECK(r.channels[0].highlight == 200);
}

}  // namespace
}  // namespace vq
