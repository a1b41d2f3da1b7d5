// The output colour conversion of the final image, on bands as the host and the writers
// receive them, measured against the colour engine's own calculator.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../color/colour_fixture.h"
#include "color/colour_service.h"
#include "color/colour_space_math.h"
#include "color/colour_state.h"
#include "color/output_luts.h"
#include "color/profile_refs.h"
#include "color/separation_tables.h"
#include "core/row_ranges.h"
#include "pipeline/output_conversion.h"
#include "prefs/options_record.h"

using namespace vq;

namespace {

// Colours of the band, one pixel each: greys, primaries, mixtures and the ends.
constexpr std::uint8_t kColours[][3] = {
    {0, 0, 0},   {255, 255, 255}, {128, 128, 128}, {200, 100, 50}, {20, 180, 240}, {255, 0, 0},
    {0, 255, 0}, {0, 0, 255},     {250, 240, 10},  {60, 30, 90},   {10, 10, 12}};
constexpr int kCount = static_cast<int>(std::size(kColours));

// One row of planar samples (R, G, B, then room for a fourth plane), 8 or 16 bits a sample.
struct Band {
  Band(int depth, int planes) : depth(depth), planes(planes) {
    const int bytes = depth == 16 ? 2 : 1;
    // Room is made for the requested planes, but three are filled in any case, so a band needs at
    // least three. A fourth plane starts at 0.
    samples.assign(std::size_t(kCount) * planes * bytes, 0);
    for (int x = 0; x < kCount; ++x)
      for (int c = 0; c < 3; ++c) Set(c, x, depth == 16 ? kColours[x][c] * 257 : kColours[x][c]);
  }
  // Stores a sample at its place in the planar row. Plane 1, pixel 2 is sample 11 + 2 = 13, at
  // byte 26 when samples have 16 bits; memcpy avoids reading or writing words through a byte
  // buffer.
  void Set(int plane, int x, int value) {
    if (depth == 16) {
      const auto word = static_cast<std::uint16_t>(value);
      std::memcpy(samples.data() + 2 * (std::size_t(plane) * kCount + x), &word, 2);
    } else {
      samples[std::size_t(plane) * kCount + x] = static_cast<std::uint8_t>(value);
    }
  }
  [[nodiscard]] int At(int plane, int x) const {
    if (depth != 16) return samples[std::size_t(plane) * kCount + x];
    std::uint16_t word;
    std::memcpy(&word, samples.data() + 2 * (std::size_t(plane) * kCount + x), 2);
    return word;
  }
  [[nodiscard]] BandView View() {
    // A 16-bit plane row is 11 * 2 = 22 bytes, so a row of four planes is 88. The rectangle is
    // given as top, left, bottom, right. The view refers to the samples of this band, which
    // Convert changes in place.
    const std::int64_t planeRow = std::int64_t(kCount) * (depth == 16 ? 2 : 1);
    return {samples, {0, 0, 1, kCount}, planeRow * planes, planeRow};
  }
  int depth;
  int planes;
  std::vector<std::uint8_t> samples;
};

OptionsRecord OutputOptions(OutputColourMode mode, float gamma = 2.2f) {
  OptionsRecord options;
  // The record is cleared first, so that apart from the output mode and the gamma no option
  // influences the conversion.
  std::memset(&options, 0, sizeof options);
  SetOutputMode(options, mode);
  options.WorkingSpaceGamma = gamma;
  return options;
}

// The calculator's values for every colour of the band.
std::vector<std::vector<double>> Expected(const std::string& input, const std::string& output) {
  std::vector<std::vector<double>> expected;
  for (const auto& colour : kColours) {
    // Inputs are given on the 0 to 255 scale whatever the depth of the band. The results come in
    // the units of the output: percent for inks, 0 to 255 for RGB, and L, a, b for Lab.
    const auto values = test::RunCalculator(
        input, output, 0, {double(colour[0]), double(colour[1]), double(colour[2])});
    REQUIRE(values);
    expected.push_back(*values);
  }
  return expected;
}

}  // namespace

TEST_CASE("CMYK through the printer profile matches the calculator at 8 and 16 bits") {
  LoadColorSystem();
  const std::string srgb = test::SharedProfile("colord/sRGB.icc");
  const std::string cmyk = test::SharedProfile("ghostscript/default_cmyk.icc");
  // Without the profiles or a working calculator there is nothing to measure against, so the case
  // ends here, before it sets up any colour state.
  if (srgb.empty() || cmyk.empty() || !test::RunCalculator(srgb, cmyk, 0, {0, 0, 0})) return;
  ColourStateSettings settings;
  settings.internal = srgb;
  settings.printer = cmyk;
  // Prepare relies on this shared colour state for its printer transform, so it has to be set up
  // first and is released at the end of the case.
  REQUIRE(SetupColourState(settings).IsOk());
  const auto expected = Expected(srgb, cmyk);
  for (const int depth : {8, 16}) {
    CAPTURE(depth);
    Band band(depth, 4);
    OutputConversion conversion;
    // The band has four planes for the result, but only three of them carry colour on the way in.
    REQUIRE(conversion.Prepare(OutputConversionFor(OutputOptions(OutputColourMode::ColourMatching),
                                                   depth, 4, 3, false)) ==
            OutputConversionError::None);
    REQUIRE(conversion.Convert(band.View()));
    // Turns percent of ink into sample units: 50 percent is 127.5 at 8 bits and 32767.5 at 16
    // bits. The 8-bit tolerance is half a step for rounding plus a small margin.
    const double full = depth == 16 ? 655.35 : 2.55;
    const double tolerance = depth == 16 ? 1.0 : 0.51;  // within the rounding of the samples
    for (int x = 0; x < kCount; ++x)
      for (int c = 0; c < 4; ++c) {
        CAPTURE(x);
        CAPTURE(c);
        CHECK(std::abs(band.At(c, x) - expected[std::size_t(x)][std::size_t(c)] * full) <=
              tolerance);
      }
  }
  (void)ReleaseColourState();
}

TEST_CASE("RGB through an RGB printer profile matches the calculator at 8 and 16 bits") {
  LoadColorSystem();
  const std::string srgb = test::SharedProfile("colord/sRGB.icc");
  const std::string adobe = test::SharedProfile("colord/AdobeRGB1998.icc");
  if (srgb.empty() || adobe.empty() || !test::RunCalculator(srgb, adobe, 0, {0, 0, 0})) return;
  ColourStateSettings settings;
  settings.internal = srgb;
  settings.printer = adobe;
  REQUIRE(SetupColourState(settings).IsOk());
  const auto expected = Expected(srgb, adobe);
  for (const int depth : {8, 16}) {
    CAPTURE(depth);
    Band band(depth, 3);
    OutputConversion conversion;
    REQUIRE(conversion.Prepare(OutputConversionFor(OutputOptions(OutputColourMode::ColourMatching),
                                                   depth, 3, 3, false)) ==
            OutputConversionError::None);
    REQUIRE(conversion.Convert(band.View()));
    // The calculator answers in 8-bit units; 257 stretches them to 16 bits, as 255 * 257 = 65535.
    const double full = depth == 16 ? 257.0 : 1.0;
    // RGB keeps the engine's fast tables: near an end of a channel, where the other
    // profile's curve is steepest, they part from the calculator by up to two 8-bit steps,
    // and in deep shadows by some tens of 16-bit units.
    const double tolerance = depth == 16 ? 24.0 : 2.0;
    for (int x = 0; x < kCount; ++x)
      for (int c = 0; c < 3; ++c) {
        CAPTURE(x);
        CAPTURE(c);
        CHECK(std::abs(band.At(c, x) - expected[std::size_t(x)][std::size_t(c)] * full) <=
              tolerance);
      }
  }
  (void)ReleaseColourState();
}

TEST_CASE("Lab from the working space matches the calculator at 8 and 16 bits") {
  LoadColorSystem();
  // A working space with a plain gamma and a D50 white, which the fixed-point path describes
  // exactly.
  const std::string working = test::SharedProfile("colord/ProPhotoRGB.icc");
  // The second profile name is the calculator's own Lab space, so just the working space has to
  // exist as a file.
  if (working.empty() || !test::RunCalculator(working, "*Lab", 0, {0, 0, 0})) return;
  const auto described = test::UseWorkingSpace(working);
  REQUIRE(described);
  // The gamma of this description goes into the options below, so that the conversion decodes the
  // samples with the curve of the profile the calculator uses.
  const WorkingSpaceDescription space = *described;
  const auto expected = Expected(working, "*Lab");
  for (const int depth : {8, 16}) {
    CAPTURE(depth);
    Band band(depth, 3);
    OutputConversion conversion;
    REQUIRE(conversion.Prepare(OutputConversionFor(
                OutputOptions(OutputColourMode::Lab, space.gamma), depth, 3, 3, false)) ==
            OutputConversionError::None);
    REQUIRE(conversion.Convert(band.View()));
    for (int x = 0; x < kCount; ++x) {
      CAPTURE(x);
      // The wide working space reaches beyond the a and b that the samples hold.
      const std::vector<double>& found = expected[std::size_t(x)];
      // The limits are applied to the expected values, as a sample cannot hold more; L needs none.
      const double lab[3] = {found[0], std::clamp(found[1], -127.0, 127.0),
                             std::clamp(found[2], -127.0, 127.0)};
      if (depth == 8) {
        // At 8 bits L is spread over 0 to 255 and a and b are offset by 128: L = 50 is 127.5 and a
        // = -20 is 108.
        CHECK(std::abs(band.At(0, x) - lab[0] * 2.55) <= 1.5);
        CHECK(std::abs(band.At(1, x) - 128 - lab[1]) <= 1.5);
        CHECK(std::abs(band.At(2, x) - 128 - lab[2]) <= 1.5);
      } else {
        // L over 0..65535, a and b offset by 127 units of 32767 / 127.
        CHECK(std::abs(band.At(0, x) / 655.35 - lab[0]) <= 0.1);
        // An a or b of 0 is stored as 127 * 32767 / 127 = 32767 and 127 as 65534. The checks undo
        // this, so the tolerances are in Lab units.
        CHECK(std::abs(band.At(1, x) / (32767.0 / 127.0) - 127 - lab[1]) <= 0.2);
        CHECK(std::abs(band.At(2, x) / (32767.0 / 127.0) - 127 - lab[2]) <= 0.2);
      }
    }
    // The conversion is released before the next depth prepares a new one.
    conversion.Release();
  }
}

TEST_CASE("CMYK through the output tables follows the printer profile") {
  LoadColorSystem();
  const std::string working = test::SharedProfile("colord/ProPhotoRGB.icc");
  const std::string cmyk = test::SharedProfile("ghostscript/default_cmyk.icc");
  if (working.empty() || cmyk.empty() || !test::RunCalculator(working, cmyk, 0, {0, 0, 0})) return;
  const auto described = test::UseWorkingSpace(working);
  REQUIRE(described);
  const WorkingSpaceDescription space = *described;
  OutputLutSet tables;
  // The tables are built from the same printer profile that the calculator uses, then handed over
  // to the shared place where the conversion finds them. They must be installed before Prepare and
  // are freed at the end of the case.
  REQUIRE(BuildOutputLutsFromProfile(cmyk, tables));
  InstallOutputLuts(std::move(tables));
  const auto expected = Expected(working, cmyk);
  for (const int depth : {8, 16}) {
    CAPTURE(depth);
    Band band(depth, 4);
    OutputConversion conversion;
    REQUIRE(conversion.Prepare(OutputConversionFor(
                OutputOptions(OutputColourMode::TableCmyk, space.gamma), depth, 4, 3, false)) ==
            OutputConversionError::None);
    REQUIRE(conversion.Convert(band.View()));
    const double full = depth == 16 ? 655.35 : 2.55;
    // A 33-point Lab grid between the profile and the output: a few percent of ink.
    for (int x = 0; x < kCount; ++x)
      for (int c = 0; c < 4; ++c) {
        CAPTURE(x);
        CAPTURE(c);
        // Compared in percent of ink, so one tolerance of 4 points serves both depths.
        CHECK(std::abs(band.At(c, x) / full - expected[std::size_t(x)][std::size_t(c)]) <= 4.0);
      }
  }
  FreeOutputLuts();
}

TEST_CASE("a CMYK band that nothing converts is refused, grey and unprocessed bands pass") {
  // The printer transform and the output tables are shared between cases; both are dropped first
  // so that the expected errors do not depend on what ran before.
  LoadColorSystem();
  (void)ReleaseColourState();
  FreeOutputLuts();
  struct Case {
    const char* name;
    OutputColourMode mode;
    OutputConversionError error;
  };
  // Each band has four planes. The RGB and Lab modes do not produce a fourth plane, so they report
  // that no conversion exists, while the other modes name the resource they lack.
  const Case cases[] = {
      {"plain RGB", OutputColourMode::Rgb, OutputConversionError::NoConversion},
      {"no printer profile", OutputColourMode::ColourMatching,
       OutputConversionError::NoPrinterTransform},
      {"no output tables", OutputColourMode::TableCmyk, OutputConversionError::NoOutputTables},
      {"no separation", OutputColourMode::Separation, OutputConversionError::NoSeparation},
      {"Lab", OutputColourMode::Lab, OutputConversionError::NoConversion},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    OutputConversion conversion;
    CHECK(conversion.Prepare(OutputConversionFor(OutputOptions(c.mode), 8, 4, 3, false)) ==
          c.error);
  }
  for (const bool unprocessed : {false, true}) {
    OutputConversion conversion;
    const int planes = unprocessed ? 3 : 1;
    // The Lab mode would convert an ordinary colour band; a single plane or the unprocessed flag
    // makes Prepare succeed with nothing to do.
    REQUIRE(conversion.Prepare(OutputConversionFor(OutputOptions(OutputColourMode::Lab), 16, planes,
                                                   planes, unprocessed)) ==
            OutputConversionError::None);
    Band band(16, 3);
    const std::vector<std::uint8_t> before = band.samples;
    REQUIRE(conversion.Convert(band.View()));
    // Success alone is not enough: the samples must come back byte for byte as they were.
    CHECK(band.samples == before);
  }
}

TEST_CASE("CMYK through a separation profile, for 8-bit bands only") {
  // A profile whose grid holds one ink everywhere (stored as 255 - ink after its header).
  constexpr std::uint8_t kInk = 90;
  test::TempFolder folder("output_separation");
  const std::string path = folder.File("ink.sep");
  {
    // The header is filled with the same byte as the grid. An ink of 90 is stored as 255 - 90 =
    // 165.
    std::vector<char> bytes(kSeparationHeaderBytes + kSeparationGridBytes,
                            static_cast<char>(255 - kInk));
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the tables are read from it.
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The tables must be initialised before a profile is read into them; both calls report success
  // with 0.
  REQUIRE(InitSeparationTables() == 0);
  REQUIRE(ReadSeparationTables(path.c_str(), nullptr) == 0);
  OptionsRecord options = OutputOptions(OutputColourMode::Separation);
  // The separation has its own switch besides the output mode.
  options.CMS_Separation_On = 1;
  OutputConversion conversion;
  REQUIRE(conversion.Prepare(OutputConversionFor(options, 8, 4, 3, false)) ==
          OutputConversionError::None);
  Band band(8, 4);
  REQUIRE(conversion.Convert(band.View()));
  for (int x = 0; x < kCount; ++x)
    for (int c = 0; c < 4; ++c) {
      CAPTURE(x);
      CAPTURE(c);
      // With the same ink at every grid point, interpolation gives 90 for whatever colour is
      // looked up, so the colours of the band do not matter.
      CHECK(std::abs(band.At(c, x) - kInk) <= 1);  // the weights' truncation may lose one
    }
  OutputConversion deep;
  // The tables are still loaded here, so the refusal comes from the 16-bit depth alone.
  CHECK(deep.Prepare(OutputConversionFor(options, 16, 4, 3, false)) ==
        OutputConversionError::NoConversion);
  FreeSeparationTables();
}

TEST_CASE("bands shared among workers convert as they do in one thread") {
  LoadColorSystem();
  const std::string srgb = test::SharedProfile("colord/sRGB.icc");
  const std::string cmyk = test::SharedProfile("ghostscript/default_cmyk.icc");
  const std::string adobe = test::SharedProfile("colord/AdobeRGB1998.icc");
  if (srgb.empty() || cmyk.empty() || adobe.empty()) return;
  RowWorkers workers(3);
  // Rows long enough that every thread gets several, of colours that differ from pixel to pixel.
  constexpr int kRows = 24, kColumns = 1500;
  for (const std::string& printer : {cmyk, adobe}) {
    ColourStateSettings settings;
    settings.internal = srgb;
    settings.printer = printer;
    REQUIRE(SetupColourState(settings).IsOk());
    // The two printers cover both kinds of transform: CMYK needs a fourth plane, RGB does not.
    const int planes = printer == cmyk ? 4 : 3;
    for (const int depth : {8, 16}) {
      CAPTURE(printer);
      CAPTURE(depth);
      const int bytes = depth / 8;
      const std::int64_t planeRow = std::int64_t{kColumns} * bytes;
      // At 16 bits with four planes a plane row is 3000 bytes and a full row 12000, so the 24 rows
      // take 288000 bytes.
      std::vector<std::uint8_t> samples(std::size_t(planeRow) * planes * kRows);
      std::uint32_t state = 12345;
      for (std::size_t i = 0; i < samples.size(); ++i) {
        // A fixed seed with unsigned wrap-around gives the same bytes on every run. The top byte
        // is taken because the low bits of such a generator repeat after short periods.
        state = state * 1664525u + 1013904223u;
        samples[i] = static_cast<std::uint8_t>(state >> 24);
      }
      // The copy has to be made before converting, since Convert overwrites its band.
      std::vector<std::uint8_t> alone = samples;
      const auto view = [&](std::vector<std::uint8_t>& s) {
        return BandView{s, {0, 0, kRows, kColumns}, planeRow * planes, planeRow};
      };
      OutputConversion conversion;
      REQUIRE(conversion.Prepare(OutputConversionFor(
                  OutputOptions(OutputColourMode::ColourMatching), depth, planes, 3, false)) ==
              OutputConversionError::None);
      REQUIRE(conversion.Convert(view(samples), &workers));
      REQUIRE(conversion.Convert(view(alone)));
      // No tolerance is allowed: sharing the rows among workers must not change a single byte.
      CHECK(samples == alone);
    }
  }
  (void)ReleaseColourState();
}

TEST_CASE("a band fails when the printer transform has gone since the conversion was prepared") {
  LoadColorSystem();
  const std::string srgb = test::SharedProfile("colord/sRGB.icc");
  const std::string cmyk = test::SharedProfile("ghostscript/default_cmyk.icc");
  const std::string adobe = test::SharedProfile("colord/AdobeRGB1998.icc");
  if (srgb.empty() || cmyk.empty() || adobe.empty()) return;
  for (const std::string& printer : {cmyk, adobe}) {
    const int planes = printer == cmyk ? 4 : 3;
    for (const int depth : {8, 16}) {
      CAPTURE(printer);
      CAPTURE(depth);
      ColourStateSettings settings;
      settings.internal = srgb;
      settings.printer = printer;
      REQUIRE(SetupColourState(settings).IsOk());
      OutputConversion conversion;
      // Prepare has to succeed while the transform still exists; the colour state is released only
      // afterwards, so the failure belongs to Convert.
      REQUIRE(conversion.Prepare(OutputConversionFor(
                  OutputOptions(OutputColourMode::ColourMatching), depth, planes, 3, false)) ==
              OutputConversionError::None);
      (void)ReleaseColourState();
      Band band(depth, planes);
      // A prepared conversion does not keep the printer transform alive. Convert must report the
      // loss instead of returning success for an unconverted band, for both kinds of printer and
      // at both depths.
      CHECK_FALSE(conversion.Convert(band.View()));
    }
  }
}
