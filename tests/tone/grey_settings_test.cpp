/*
 * Checks the functions that work on a single grey settings record: access to its two matrices, the
 * active state, comparing and applying presets, and the correction of stored weights. The mode
 * held in `version` selects which values count, so the same record can be active or match in one
 * mode and not in another.
 */
#include "tone/grey_settings.h"

#include <doctest/doctest.h>

namespace vq {
namespace {

GreyLightnessDefaults WithMode(GreyConversionMode mode) {
  GreyLightnessDefaults s = DefaultGreyLightness();
  s.version = static_cast<std::int32_t>(mode);
  return s;
}

TEST_CASE("matrices sit at their record offsets and leave the handle fields alone") {
  GreyLightnessDefaults s{};
  SixColourMatrix six{};
  TwelveSectorMatrix twelve{};
  // The entries all differ within a matrix, so a shifted or exchanged entry shows up in the
  // comparison at the end.
  for (int i = 0; i < kSixSectorEntries; ++i) six[i] = static_cast<std::int16_t>(i - 18);
  for (int i = 0; i < kTwelveSectorEntries; ++i) twelve[i] = static_cast<std::int16_t>(999 - i);
  WriteSixColourMatrix(s, six);
  WriteTwelveSectorMatrix(s, twelve);
  // The raw bytes are checked as well, because a write and a read that share a wrong offset would
  // still agree with each other. The low byte of -18 is 0xEE and that of 999 is 0xE7.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&s);
  CHECK(bytes[32] == static_cast<unsigned char>(-18));  // first entry, little-endian
  CHECK(bytes[376] == static_cast<unsigned char>(999 & 0xFF));
  CHECK(s.runHandleA == 0);
  CHECK(s.runHandleB == 0);
  CHECK(s.redWeight == 0.0);
  CHECK(ReadSixColourMatrix(s) == six);
  CHECK(ReadTwelveSectorMatrix(s) == twelve);
}

TEST_CASE("the conversion is active by mode") {
  SixColourMatrix six{};
  TwelveSectorMatrix twelve{};
  struct Case {
    GreyConversionMode mode;
    bool sixSet, twelveSet, active;
  };
  const Case cases[] = {
      {GreyConversionMode::Factors, false, false, true},
      {GreyConversionMode::SixColour, false, true, false},  // all-zero matrix: plain mean
      {GreyConversionMode::SixColour, true, false, true},
      {GreyConversionMode::TwelveSector, true, false, false},
      {GreyConversionMode::TwelveSector, false, true, true},
      {static_cast<GreyConversionMode>(7), true, true, false},
  };
  for (const Case& c : cases) {
    GreyLightnessDefaults s = WithMode(c.mode);
    six.fill(0);
    twelve.fill(0);
    // A single -1 in the last entry is enough to make the matrix count, so neither the sign nor
    // the position may matter.
    if (c.sixSet) six[35] = -1;
    if (c.twelveSet) twelve[71] = 1;
    WriteSixColourMatrix(s, six);
    WriteTwelveSectorMatrix(s, twelve);
    // The flag starts as the opposite of the expected state, 0 for active and 1 for inactive, so
    // an update that leaves it alone fails in every case.
    s.flag = 1 - static_cast<int>(c.active);
    UpdateGreyConversionActive(s);
    CHECK(IsGreyConversionActive(s) == c.active);
  }
}

TEST_CASE("presets compare by the current mode and apply values but not the mode") {
  GreyLightnessDefaults preset = WithMode(GreyConversionMode::Factors);
  preset.redWeight = 0.2;
  preset.greenWeight = 0.7;
  preset.blueWeight = 0.1;
  SixColourMatrix six{};
  six[3] = 40;
  WriteSixColourMatrix(preset, six);

  GreyLightnessDefaults s = WithMode(GreyConversionMode::TwelveSector);
  CHECK(GreyPresetMatches(s, preset));  // both twelve-sector matrices are zero
  s.version = static_cast<std::int32_t>(GreyConversionMode::SixColour);
  // The preset has 40 in its six-colour matrix where these settings have zeros.
  CHECK_FALSE(GreyPresetMatches(s, preset));
  s.version = static_cast<std::int32_t>(GreyConversionMode::Factors);
  CHECK_FALSE(GreyPresetMatches(s, preset));
  s.version = 0;
  // Without a valid mode not even a record compared with itself matches.
  CHECK_FALSE(GreyPresetMatches(s, s));

  s.version = static_cast<std::int32_t>(GreyConversionMode::SixColour);
  // Weights and matrices are taken over while the mode stays, and the active state is right
  // without a call to UpdateGreyConversionActive here.
  ApplyGreyPresetValues(s, preset);
  CHECK(s.version == static_cast<std::int32_t>(GreyConversionMode::SixColour));
  CHECK(IsGreyConversionActive(s));
  CHECK(s.redWeight == 0.2);
  CHECK(GreyPresetMatches(s, preset));
  // The weights came over together with the matrix, so the match also holds after switching the
  // mode.
  s.version = static_cast<std::int32_t>(GreyConversionMode::Factors);
  CHECK(GreyPresetMatches(s, preset));
}

TEST_CASE("stored weights are kept within the tolerance and reset otherwise") {
  struct Case {
    double r, g, b;
    bool kept;
  };
  // The second set adds up to 1.1. The third adds up to 1.0 but has a negative weight, so the sum
  // alone does not decide.
  const Case cases[] = {
      {0.08, 0.86, 0.06, true},  // does not add up to 1.0 bit for bit
      {0.5, 0.3, 0.3, false},
      {-0.1, 1.0, 0.1, false},
  };
  for (const Case& c : cases) {
    GreyLightnessDefaults s = WithMode(GreyConversionMode::TwelveSector);
    s.redWeight = c.r;
    s.greenWeight = c.g;
    s.blueWeight = c.b;
    s.runHandleA = 0x1234;
    CorrectGreyLightness(s);
    CHECK(s.redWeight == (c.kept ? c.r : 0.3));
    CHECK(s.blueWeight == (c.kept ? c.b : 0.11));
    CHECK(s.version == static_cast<std::int32_t>(GreyConversionMode::TwelveSector));
    // The handle is cleared whether or not the weights were kept.
    CHECK(s.runHandleA == 0);
  }
}

}  // namespace
}  // namespace vq
