// The densitometer's inks by the output's own ways, against the colour engine, and its
// gamut warning.
#include <doctest/doctest.h>

#include <lcms2.h>

#include <cmath>

#include "../color/colour_fixture.h"
#include "../color/proof_fixture.h"
#include "color/colour_space_math.h"
#include "color/colour_state.h"
#include "color/output_luts.h"
#include "color/profile_refs.h"
#include "host/densitometer_cmyk.h"

namespace vq {
namespace {

// Reads the inks of single RGB samples through ReadCmykInks, one test case per source that
// CmykInkSourceFor can choose: printer profile, output tables, host callbacks and proof
// transforms. Each case builds its settings, confirms the chosen source where a wrong one would
// void the result, then checks inks, gamut flag and printable colour. The colour state and the
// output tables are installed outside the settings and outlive a case, so the cases that install
// them release them at the end.
constexpr RgbSample kColours[] = {{0, 0, 0},      {255, 255, 255}, {128, 128, 128}, {200, 100, 50},
                                  {20, 180, 240}, {27, 24, 96},    {255, 0, 0},     {10, 10, 12}};

// Sets the two fields that steer the choice of source and leaves the rest at their defaults. Cases
// that need a gamma or proof transforms add them afterwards.
CmykReadoutSettings Output(OutputColourMode mode, bool rgbOutput = false) {
  CmykReadoutSettings s;
  s.outputMode = mode;
  s.rgbOutput = rgbOutput;
  return s;
}

TEST_CASE("inks through the printer profile equal the colour engine's") {
  LoadColorSystem();
  const std::string srgb = test::SharedProfile("colord/sRGB.icc");
  const std::string cmyk = test::SharedProfile("ghostscript/default_cmyk.icc");
  // Without both profiles there is nothing to compare, so the case ends here and counts as passed.
  if (srgb.empty() || cmyk.empty()) return;
  ColourStateSettings settings;
  settings.internal = srgb;
  settings.printer = cmyk;
  REQUIRE(SetupColourState(settings).IsOk());
  // Must hold before the loop, or the inks compared below would come from another source than the
  // printer profile.
  REQUIRE(CmykInkSourceFor(Output(OutputColourMode::ColourMatching)) ==
          CmykInkSource::PrinterProfile);
  // An RGB output profile, or plain RGB output, leaves the inks to the host.
  CHECK(CmykInkSourceFor(Output(OutputColourMode::ColourMatching, true)) == CmykInkSource::Host);
  CHECK(CmykInkSourceFor(Output(OutputColourMode::Rgb)) == CmykInkSource::Host);

  cmsHPROFILE in = cmsOpenProfileFromFile(srgb.c_str(), "r");
  cmsHPROFILE out = cmsOpenProfileFromFile(cmyk.c_str(), "r");
  // The reference transform works in doubles, where LittleCMS takes RGB from 0 to 1 and gives inks
  // as percentages from 0 to 100.
  cmsHTRANSFORM engine =
      cmsCreateTransform(in, TYPE_RGB_DBL, out, TYPE_CMYK_DBL, INTENT_PERCEPTUAL, 0);
  REQUIRE(engine != nullptr);
  for (const RgbSample& colour : kColours) {
    CAPTURE(int(colour.red));
    CAPTURE(int(colour.green));
    CAPTURE(int(colour.blue));
    const double rgb[3] = {colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0};
    double expected[4] = {};
    cmsDoTransform(engine, rgb, expected, 1);
    const CmykReading reading =
        ReadCmykInks(colour, true, Output(OutputColourMode::ColourMatching), {});
    CHECK_FALSE(reading.outOfGamut);  // the printer profile gives no gamut answer
    for (int c = 0; c < 4; ++c) {
      CAPTURE(c);
      // The factor 2.55 brings a percentage to the 0 to 255 scale of the reading. Half a step is
      // lost by rounding to whole numbers: 50 percent is 127.5, so both 127 and 128 pass within
      // 0.51.
      CHECK(std::abs(reading.inks[std::size_t(c)] - expected[c] * 2.55) <= 0.51);
    }
    const DensitometerValues shown = CmykInkReadout(reading.inks);
    // The total is the sum of the four numbers as shown, so the column always adds up for the
    // reader.
    CHECK(shown[4] == shown[0] + shown[1] + shown[2] + shown[3]);
  }
  cmsDeleteTransform(engine);
  cmsCloseProfile(in);
  cmsCloseProfile(out);
  (void)ReleaseColourState();
}

TEST_CASE("the output tables warn of colours they cannot print and give the printed one") {
  LoadColorSystem();
  const std::string working = test::SharedProfile("colord/sRGB.icc");
  const std::string cmyk = test::SharedProfile("ghostscript/default_cmyk.icc");
  if (working.empty() || cmyk.empty()) return;
  const auto space = test::UseWorkingSpace(working);
  REQUIRE(space);
  OutputLutSet tables;
  REQUIRE(BuildOutputLutsFromProfile(cmyk, tables));
  // The move hands the tables over, so the local set must not be used after this.
  InstallOutputLuts(std::move(tables));
  CmykReadoutSettings settings = Output(OutputColourMode::TableCmyk);
  settings.workingGamma = space->gamma;
  REQUIRE(CmykInkSourceFor(settings) == CmykInkSource::OutputTables);

  const CmykReading grey = ReadCmykInks({128, 128, 128}, true, settings, {});
  CHECK_FALSE(grey.outOfGamut);
  const CmykReading blue = ReadCmykInks({0, 0, 255}, true, settings, {});
  CHECK(blue.outOfGamut);
  // On the 0 to 255 scale, 64 is about a quarter of full ink.
  CHECK(blue.inks[2] < 64);  // little yellow in a blue
  CHECK(blue.printable.blue > blue.printable.red);
  CHECK(blue.printable.blue < 250);  // a press prints no screen blue
  // The before column asks no gamut question.
  CHECK_FALSE(ReadCmykInks({0, 0, 255}, false, settings, {}).outOfGamut);
  // The installed tables would otherwise still be there for the cases that follow.
  FreeOutputLuts();
}

TEST_CASE("the host's gamut answer warns, and its conversion back gives the printed colour") {
  (void)ReleaseColourState();
  HostCmykServices host;
  host.toCmyk = [](const std::uint8_t rgb[3], std::uint8_t cmyk[4], bool* outOfGamut) {
    for (int c = 0; c < 3; ++c) cmyk[c] = static_cast<std::uint8_t>(255 - rgb[c]);
    cmyk[3] = 10;
    *outOfGamut = rgb[2] == 255;
  };
  // The answer ignores the inks, so a printable blue of 3 can only have come through this
  // callback.
  host.toRgb = [](const std::uint8_t[4], std::uint8_t rgb[3]) {
    rgb[0] = 1, rgb[1] = 2, rgb[2] = 3;
  };
  const CmykReading inside =
      ReadCmykInks({200, 100, 50}, true, Output(OutputColourMode::Rgb), host);
  CHECK_FALSE(inside.outOfGamut);
  CHECK(inside.inks == std::array<std::uint8_t, 4>{55, 155, 205, 10});
  const CmykReading outside = ReadCmykInks({0, 0, 255}, true, Output(OutputColourMode::Rgb), host);
  CHECK(outside.outOfGamut);
  CHECK(outside.printable.blue == 3);
  // Without a host: the plain complements, and no warning.
  const CmykReading plain = ReadCmykInks({255, 0, 0}, true, Output(OutputColourMode::Rgb), {});
  CHECK(plain.inks == std::array<std::uint8_t, 4>{0, 255, 255, 0});
  // Two full inks of 255 read as 100 percent each, which makes the total 200.
  CHECK(CmykInkReadout(plain.inks) == DensitometerValues{0, 100, 100, 0, 200});
  CHECK_FALSE(plain.outOfGamut);
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

TEST_CASE("a proof reads the press's inks and warns of colours the press cannot print") {
  LoadColorSystem();
  const std::vector<std::uint8_t> srgb = test::SrgbProfileBytes();
  const std::vector<std::uint8_t> press = test::PressProfileBytes();
  const ProfileRecord source = MemoryProfileRecord(srgb.data(), std::uint32_t(srgb.size()));
  const ProfileRecord reference = MemoryProfileRecord(press.data(), std::uint32_t(press.size()));
  // The two transforms run in opposite directions: this one from sRGB to the press for the inks,
  // the next from the press back to sRGB for the printable colour.
  Result<UniqueTransform> toPress = CreateTransformFromRecords(source, &reference, 0);
  Result<UniqueTransform> fromPress = CreateTransformFromRecords(reference, &source, 1);
  REQUIRE(toPress);
  REQUIRE(fromPress);
  CmykReadoutSettings settings = Output(OutputColourMode::Rgb, true);
  // The settings only borrow these pointers. The results above own the transforms and must outlive
  // every reading made with the settings.
  settings.proofToPress = toPress.Value().get();
  settings.proofFromPress = fromPress.Value().get();
  REQUIRE(CmykInkSourceFor(settings) == CmykInkSource::Proof);

  // The press prints a mid grey and adds ink for it; saturated red lies beyond it.
  const CmykReading grey = ReadCmykInks({128, 128, 128}, true, settings, {});
  CHECK_FALSE(grey.outOfGamut);
  // The sum is in steps of 0 to 255 per ink, so 100 is roughly 39 percent of total ink.
  CHECK(grey.inks[0] + grey.inks[1] + grey.inks[2] + grey.inks[3] > 100);
  const CmykReading red = ReadCmykInks({230, 0, 0}, true, settings, {});
  CHECK(red.outOfGamut);
  // The sample has no green at all, so whatever green appears was added by the way to the press
  // and back.
  CHECK(red.printable.green > 20);  // duller, as the proof shows it
  // Without the question the inks come alone.
  CHECK_FALSE(ReadCmykInks({230, 0, 0}, false, settings, {}).outOfGamut);
  // A proof needs both directions: with the way back missing, another source is chosen although
  // the way to the press is still set.
  settings.proofFromPress = nullptr;
  CHECK(CmykInkSourceFor(settings) != CmykInkSource::Proof);
}

}  // namespace
}  // namespace vq
