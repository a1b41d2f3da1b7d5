/*
 * Checks CorrectFrameArea on a small 32-bit display image. Each case fills a frame's settings and
 * a FrameAreaCorrection, lets the call change the pixels in place, and compares them with a copy
 * taken before, with curves built separately or with a second run under other settings. Display
 * supplies the same starting pixels each time, which is what makes two runs comparable. Several
 * cases reuse one correction object for successive calls, so what an earlier step set there still
 * holds in the later ones. One case checks the colour cube by itself.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "pipeline/frame_display_correction.h"
#include "tone/tone_curves.h"
#include "tone_fixture.h"

namespace vq {

namespace {

struct Display {
  std::int32_t w = 8;
  std::int32_t h = 6;
  std::vector<std::uint8_t> pixels;
  Display() {
    pixels.resize(static_cast<std::size_t>(w) * h * 4);
    // 37 is odd, so the pattern repeats only after 256 bytes. The image has 8 * 6 * 4 = 192, which
    // means no two bytes are equal and a mixed-up pixel or channel shows.
    for (std::size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<std::uint8_t>((i * 37) % 256);
  }
  [[nodiscard]] DibView View() {
    // The view points into the vector, so it is good only while this object lives and its pixels
    // are not resized.
    return ViewRows(pixels.data(), w, h, static_cast<std::uint32_t>(w) * 4, 32);
  }
};

int MeanGrey(int r, int g, int b) { return (r + g + b) / 3; }

}  // namespace

TEST_CASE("a high-dynamic-range colour frame and an area off the image stay as they are") {
  Display display;
  const auto before = display.pixels;
  FrameSettings hdr = test::NeutralFrame(16, FrameColorMode::Color);
  hdr.highDynamicRange = 1;
  // Inversion would change the pixels visibly if it were applied. The call still reports success:
  // leaving such a frame alone is a valid outcome, unlike the area off the image below, which
  // returns false.
  hdr.invert = 1;
  FrameAreaCorrection correction;
  correction.area = {0, 0, 8, 6};
  correction.grey = MeanGrey;
  CHECK(CorrectFrameArea(display.View(), hdr, correction));
  CHECK(display.pixels == before);

  FrameSettings plain = test::NeutralFrame(8, FrameColorMode::Color);
  correction.area = {20, 20, 30, 30};
  CHECK_FALSE(CorrectFrameArea(display.View(), plain, correction));
  CHECK(display.pixels == before);
}

TEST_CASE("a colour frame goes through its own gradation tables, inside its area only") {
  Display display;
  const auto before = display.pixels;
  FrameSettings frame = test::NeutralFrame(8, FrameColorMode::Color);
  frame.tone[1].brightness = 30;  // a visible change of the red curve
  FrameAreaCorrection correction;
  // Left, top, right, bottom, with the right and bottom edges excluded: columns 2 to 5 and rows 1
  // to 4, 16 of the 48 pixels.
  correction.area = {2, 1, 6, 5};
  correction.grey = MeanGrey;
  REQUIRE(CorrectFrameArea(display.View(), frame, correction));
  std::array<ByteTable, 3> tables{};
  for (int c = 0; c < 3; ++c)
    BuildGradationCurve(tables[c], frame.tone[c + 1], c + 1, frame, correction.tone);
  int wrong = 0;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      for (int byte = 0; byte < 3; ++byte) {
        const std::size_t at = (static_cast<std::size_t>(y) * 8 + x) * 4 + byte;
        const bool inside = x >= 2 && x < 6 && y >= 1 && y < 5;
        // The tables are in the order red, green, blue and the bytes in the order blue, green,
        // red, hence 2 - byte. Pixels outside the area must keep their old value.
        const std::uint8_t want = inside ? tables[2 - byte][before[at]] : before[at];
        wrong += display.pixels[at] != want ? 1 : 0;
      }
  CHECK(wrong == 0);
}

TEST_CASE("line art splits at the transfer curve's value for the threshold") {
  Display display;
  FrameSettings frame = test::NeutralFrame(1, FrameColorMode::Grey);
  FrameAreaCorrection correction;
  correction.area = {0, 0, 8, 6};
  correction.grey = MeanGrey;
  correction.tone.workingGamma = 2.2;
  // Grey pixels of every level: the frame shows black or white only.
  for (std::size_t i = 0; i < display.pixels.size(); i += 4) {
    // Pixel n becomes grey 5 * n, from 0 up to 47 * 5 = 235 for the 48 pixels, so there are levels
    // on both sides of the split.
    display.pixels[i] = display.pixels[i + 1] = display.pixels[i + 2] =
        static_cast<std::uint8_t>(i / 4 * 5);
  }
  const auto before = display.pixels;
  REQUIRE(CorrectFrameArea(display.View(), frame, correction));
  std::array<std::uint16_t, 256> transfer{};
  BuildTransferCurve(transfer, 2.2, 0, 0, frame, correction.tone);
  // The split is not at 128 itself but at what the curve makes of 128. A pixel exactly at this
  // level turns white, as only lower ones become black.
  const int level = transfer[128];
  for (std::size_t i = 0; i < before.size(); i += 4) {
    const std::uint8_t want = before[i] < level ? 0 : 255;
    CHECK(display.pixels[i] == want);
    CHECK(display.pixels[i + 2] == want);
  }
  // A stored brightness far out of range still gives a threshold within the table.
  frame.tone[0].brightness = 3000;
  CHECK(CorrectFrameArea(display.View(), frame, correction));
}

}  // namespace vq

namespace vq {

TEST_CASE("with dithered tables the curves are applied through them") {
  FrameSettings frame = test::NeutralFrame(16, FrameColorMode::Color);
  frame.tone[1].brightness = 40;
  frame.tone[2].brightness = -20;
  FrameAreaCorrection correction;
  correction.area = {0, 0, 8, 6};
  correction.grey = MeanGrey;
  Display plain;
  REQUIRE(CorrectFrameArea(plain.View(), frame, correction));

  std::array<DitheredLut, 3> luts;
  for (auto& lut : luts) REQUIRE(lut.Init(256, 4, 12345));
  correction.dithered = {&luts[0], &luts[1], &luts[2]};
  Display dithered;
  REQUIRE(CorrectFrameArea(dithered.View(), frame, correction));
  int differ = 0;
  int largest = 0;
  for (std::size_t i = 0; i < plain.pixels.size(); ++i) {
    // The fourth byte of a pixel carries no colour and is left out of the comparison.
    if (i % 4 == 3) continue;
    const int d = std::abs(int(plain.pixels[i]) - int(dithered.pixels[i]));
    differ += d != 0;
    largest = std::max(largest, d);
  }
  CHECK(differ > 0);    // the fractions of the finer levels show
  CHECK(largest <= 3);  // but the curve is the same

  // A tool preview keeps the plain tables.
  correction.toolPreview = true;
  Display tool;
  REQUIRE(CorrectFrameArea(tool.View(), frame, correction));
  CHECK(tool.pixels == plain.pixels);
}

}  // namespace vq

namespace vq {

TEST_CASE("the colour cube holds every 8th level of each channel") {
  const auto cube = MakeColourCube();
  // 32 levels of three channels make 32768 colours, laid out as 1024 rows of 32 pixels with four
  // bytes each.
  REQUIRE(cube.size() == 32u * 1024u * 4u);
  // Row 32 i + j, column k.
  const std::uint8_t* p = &cube[((5 * 32 + 7) * 32 + 9) * 4];
  CHECK(p[2] == 5 * 8 + 3);
  CHECK(p[1] == 7 * 8 + 3);
  CHECK(p[0] == 9 * 8 + 3);
}

}  // namespace vq

namespace vq {

TEST_CASE("the camera-raw saturation of -50 leaves the frame grey") {
  Display display;
  FrameSettings frame = test::NeutralFrame(16, FrameColorMode::Color);
  frame.rawSaturation = -50;
  FrameAreaCorrection correction;
  correction.area = {0, 0, 8, 6};
  correction.grey = MeanGrey;
  REQUIRE(CorrectFrameArea(display.View(), frame, correction));
  for (std::size_t i = 0; i < display.pixels.size(); i += 4) {
    // Grey means equal channels; one level of difference is allowed for rounding.
    CHECK(std::abs(display.pixels[i] - display.pixels[i + 2]) <= 1);
    CHECK(std::abs(display.pixels[i + 1] - display.pixels[i + 2]) <= 1);
  }
}

}  // namespace vq

namespace vq {

// A table that turns every colour into one.
std::unique_ptr<ColourLut3D> FlatTable(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // The result no longer depends on the input, so a test can look at a single pixel and know
  // whether this table was the last one applied.
  auto table = std::make_unique<ColourLut3D>();
  for (std::size_t i = 0; i < kLutValueCount; i += 3) {
    table->values[i] = red;
    table->values[i + 1] = green;
    table->values[i + 2] = blue;
  }
  return table;
}

TEST_CASE(
    "a colour frame takes the calibration's table, its region correction and the separation's "
    "colours") {
  FrameSettings frame = test::NeutralFrame(8, FrameColorMode::Color);
  FrameAreaCorrection correction;
  correction.area = {0, 0, 8, 6};
  correction.grey = MeanGrey;
  const auto calibration = FlatTable(200, 100, 50);
  correction.calibrationTable = calibration.get();
  int regionCalls = 0;
  // Counts its calls in a local variable, which shows whether the frame's settings led to the
  // region correction at all.
  correction.regionCorrection = [&regionCalls](const DibView&, const DibRect&,
                                               const FrameSettings&) {
    ++regionCalls;
    return true;
  };
  std::vector<std::uint8_t> cube;
  correction.colourCube = &cube;

  Display display;
  REQUIRE(CorrectFrameArea(display.View(), frame, correction));
  CHECK(regionCalls == 0);  // the frame names no region
  CHECK(display.pixels[2] == 200);
  CHECK(display.pixels[1] == 100);
  CHECK(display.pixels[0] == 50);
  REQUIRE(cube.size() == 32u * 1024u * 4u);
  // Entry 100 is row 3, column 4, which starts out as red 3, green 27, blue 35. A red of 200 can
  // therefore only come from the table.
  CHECK(cube[(100 * 4) + 2] == 200);  // the tool's cube went through the same table

  // A negative takes no colour management: the calibration's table changes nothing.
  correction.tone.internalNegative = true;
  Display withTable;
  REQUIRE(CorrectFrameArea(withTable.View(), frame, correction));
  // The second run differs from the first in the missing table alone, so equal pixels prove that
  // the table had no effect.
  correction.calibrationTable = nullptr;
  Display withoutTable;
  REQUIRE(CorrectFrameArea(withoutTable.View(), frame, correction));
  CHECK(withTable.pixels == withoutTable.pixels);

  // A frame with a stored region gets its correction; the separation's colours come last.
  std::strcpy(frame.regionName, "Eyes");
  const auto separation = FlatTable(10, 20, 30);
  // The negative flag is still set and the calibration table is gone. A flat table hides what came
  // before it, so the colours (10, 20, 30) show that it was applied, and the call count shows that
  // the region correction ran too.
  correction.separationPreview = separation.get();
  Display separated;
  REQUIRE(CorrectFrameArea(separated.View(), frame, correction));
  CHECK(regionCalls == 1);
  CHECK(separated.pixels[2] == 10);
  CHECK(separated.pixels[0] == 30);

  // A region correction that fails is the frame's failure.
  correction.regionCorrection = [](const DibView&, const DibRect&, const FrameSettings&) {
    return false;
  };
  // The image has already been corrected once, which does not matter here because only the
  // returned value is checked.
  CHECK_FALSE(CorrectFrameArea(separated.View(), frame, correction));
}

}  // namespace vq
