/*
 * Checks the 3D table that previews an output's colours on screen. The cases fill
 * OutputPreviewSettings, call BuildOutputPreviewLut and compare single grid points with values
 * worked out by hand or by separating the same colour with the Lab and table functions. Installed
 * output tables are shared state outside the settings, so the cases that install them free them
 * again at the end.
 */
#include "colorcorrect/output_preview_lut.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "color/colour_fixture.h"
#include "color/colour_space_math.h"
#include "color/output_luts.h"
#include "colorcorrect/twelve_sector_set.h"
#include "core/scratch_folder.h"

namespace vq {
namespace {

// Reference table in which each grid point holds its own colour. Points lie 8 levels apart, so
// index 16 stands for 128, while index 32 is 255 because 256 does not fit a byte.
ColourLut3D Identity() {
  ColourLut3D t;
  FillIdentityGrid8(&t);
  return t;
}

TEST_CASE("without an output the table is the identity grid") {
  for (auto mode : {OutputColourMode::Rgb, OutputColourMode::ColourMatching}) {
    OutputPreviewSettings s;
    s.mode = mode;  // a profile output without the colour service does nothing either
    const auto table = BuildOutputPreviewLut(s);
    REQUIRE(table);
    CHECK(table->values == Identity().values);
  }
  // The position is the number of the single set bit, so 0b0100 gives 2. The full and the empty
  // set both give 0, which means that a 0 alone does not identify one plate.
  CHECK(PlatePosition(kAllPlates) == 0);
  CHECK(PlatePosition(0b0100) == 2);
  CHECK(PlatePosition(0) == 0);
}

TEST_CASE("one plate of the output tables shows as a grey picture, ink dark") {
  // Tables whose ink grows with the grid index, the same in every channel but black.
  OutputLutSet set;
  set.forward.resize(kForwardTableBytes);
  // Byte 3 of each group of four is black at a constant 200; the other three share the grid number
  // modulo 251, so grid entry 251 starts again at 0.
  for (std::size_t i = 0; i < set.forward.size(); ++i)
    set.forward[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 200 : (i / 4) % 251);
  set.reverse.assign(kReverseTableBytes, 128);
  set.gamut.assign(kGamutTableBytes, 0);
  InstallOutputLuts(set);

  OutputPreviewSettings s;
  s.mode = OutputColourMode::TableCmyk;
  s.cmykPlates = 0b0010;  // magenta alone
  const auto table = BuildOutputPreviewLut(s);
  REQUIRE(table);

  // The expected plate of white, separated the same way.
  const std::uint8_t white[3] = {255, 255, 255};
  std::uint16_t lab[3];
  std::uint8_t cmyk[4];
  // The tables are acquired with the settings' gamma, so that the expected ink comes from the same
  // Lab values as the preview.
  AcquireLabTables(s.conversionGamma);
  ConvertRgbRowToLab(white, lab, 1, 3, 1, 3, 1);
  SeparateRowsThroughLut(lab, cmyk, 1, 3, 1, 4, 1);
  ReleaseLabTables();
  const std::size_t at = ColourLut3D::Index(32, 32, 32);
  // The ink amount is inverted and repeated in all three channels: 200 of magenta would show as
  // grey 55.
  for (int c = 0; c < 3; ++c) CHECK(table->values[at + c] == 255 - cmyk[1]);
  FreeOutputLuts();
}

TEST_CASE("an output table file without its reverse part shows the inks' complements") {
  // A file of the forward table alone: ink grows with the grid index, black is 200.
  test::ScratchFolder folder;
  const std::string path = folder.File("forward.ast");
  {
    std::vector<std::uint8_t> forward(kForwardTableBytes);
    for (std::size_t i = 0; i < forward.size(); ++i)
      forward[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 200 : (i / 4) % 251);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // ReadAstFile opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(forward.data()),
               static_cast<std::streamsize>(forward.size()));
  }
  OutputLutSet set;
  REQUIRE(ReadAstFile(path, set));
  // With no reverse table present, the preview has to derive its colours from the inks alone.
  REQUIRE(set.reverse.empty());
  InstallOutputLuts(set);

  OutputPreviewSettings s;
  s.mode = OutputColourMode::TableCmyk;
  const auto table = BuildOutputPreviewLut(s);
  REQUIRE(table);
  AcquireLabTables(s.conversionGamma);
  for (const auto [r, g, b] : {std::array{32, 32, 32}, {0, 16, 32}, {20, 5, 9}}) {
    const std::size_t at = ColourLut3D::Index(r, g, b);
    const std::uint8_t rgb[3] = {Identity().values[at], Identity().values[at + 1],
                                 Identity().values[at + 2]};
    std::uint16_t lab[3];
    std::uint8_t cmyk[4];
    ConvertRgbRowToLab(rgb, lab, 1, 3, 1, 3, 1);
    SeparateRowsThroughLut(lab, cmyk, 1, 3, 1, 4, 1);
    for (int c = 0; c < 3; ++c) {
      CAPTURE(at);
      // Each ink's complement is dimmed by the complement of black, and 127 rounds to nearest: ink
      // 100 with black 200 gives (155 x 55 + 127) / 255 = 33.
      CHECK(table->values[at + c] == ((255 - cmyk[c]) * (255 - cmyk[3]) + 127) / 255);
    }
  }
  ReleaseLabTables();
  CHECK(std::any_of(table->values.begin(), table->values.end(), [](auto v) { return v > 0; }));
  FreeOutputLuts();
}

TEST_CASE("two RGB channels go back through the profile, one shows as grey") {
  LoadColorSystem();
  const auto srgb = test::SrgbProfileBytes();
  // The transform is declared after both profiles and so is destroyed before them. The handle t is
  // only borrowed and is valid while transform lives.
  const UniqueProfile a = test::OpenBytes(srgb), b = test::OpenBytes(srgb);
  const UniqueTransform transform = test::Join(a.get(), b.get());
  TransformHandle t = transform.get();

  OutputPreviewSettings s;
  s.mode = OutputColourMode::ColourMatching;
  s.colourManagement = true;
  // One sRGB to sRGB transform serves both directions, so the round trip returns each colour to
  // within about one level.
  s.toOutput = t;
  s.fromOutput = t;
  s.rgbPlates = 0b011;  // red and green
  const auto two = BuildOutputPreviewLut(s);
  REQUIRE(two);
  const std::size_t at = ColourLut3D::Index(16, 8, 24);
  CHECK(std::abs(two->values[at] - 128) <= 1);
  CHECK(std::abs(two->values[at + 1] - 64) <= 1);
  CHECK(two->values[at + 2] <= 1);  // blue cleared, not a grey picture

  s.rgbPlates = 0b010;  // green alone: grey of the green channel
  const auto one = BuildOutputPreviewLut(s);
  REQUIRE(one);
  for (int c = 0; c < 3; ++c) CHECK(std::abs(one->values[at + c] - 64) <= 1);
}

TEST_CASE("plain RGB output hides the working space's own channels") {
  // One plate repeats its channel in all three; two plates keep their own channels and set the
  // third to 0.
  struct Case {
    std::int16_t plates;
    std::uint8_t expected[3];
  };
  // Grid point (16, 8, 24) is the colour (128, 64, 192).
  const Case cases[] = {{0b001, {128, 128, 128}},
                        {0b100, {192, 192, 192}},
                        {0b101, {128, 0, 192}},
                        {kAllPlates, {128, 64, 192}}};
  for (const Case& c : cases) {
    CAPTURE(c.plates);
    OutputPreviewSettings s;
    s.rgbPlates = c.plates;
    const auto table = BuildOutputPreviewLut(s);
    REQUIRE(table);
    const std::size_t at = ColourLut3D::Index(16, 8, 24);
    for (int k = 0; k < 3; ++k) CHECK(table->values[at + k] == c.expected[k]);
  }
}

}  // namespace
}  // namespace vq
