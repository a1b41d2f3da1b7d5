// The system's own colour conversions, used when the host converts none.
#include <doctest/doctest.h>

#include <cstdlib>
#include <initializer_list>

#include "color/colour_space_math.h"
#include "host/own_colour_conversions.h"

// Checks the colour conversions against values worked out by hand: Lab to polar form, RGB to CMYK
// and HSL, and RGB to Lab. The first three take everything from their arguments, while the last
// also depends on a working space set beforehand.
TEST_CASE("Lab in polar form") {
  struct Row {
    int l, a, b, chroma, hue;
  };
  // Hue runs from +a towards +b and stays within 0 to 359, so b = -20 gives 270, not -90. Chroma
  // sqrt(800) = 28.28 is expected as 28, and a grey has hue 0.
  for (const Row row : {Row{50, 0, 0, 0, 0}, Row{50, 0, -20, 20, 270}, Row{50, -20, 20, 28, 135},
                        Row{50, 20, 0, 20, 0}, Row{50, 0, 20, 20, 90}, Row{50, -20, -20, 28, 225},
                        Row{50, 20, -20, 28, 315}}) {
    CAPTURE(row.a);
    CAPTURE(row.b);
    const vq::Lch lch = vq::LabToLch(row.l, row.a, row.b);
    CHECK(lch.lightness == row.l);
    CHECK(lch.chroma == row.chroma);
    CHECK(lch.hue == row.hue);
  }
}

TEST_CASE("own conversions of RGB") {
  const std::uint8_t red[3] = {255, 0, 0};
  std::uint8_t cmyk[4];
  vq::RgbToPlainCmyk(red, cmyk);
  CHECK(cmyk[0] == 0);
  CHECK(cmyk[1] == 255);
  CHECK(cmyk[2] == 255);
  CHECK(cmyk[3] == 0);

  const vq::HslDegrees cyan = vq::RgbToHslDegrees(0, 255, 255);
  CHECK(cyan.hue == 180);
  CHECK(cyan.saturation == 100);
  CHECK(cyan.lightness == 50);
}

TEST_CASE("Lab of the working space follows its gamma and primaries") {
  // sRGB's primaries and white; the conversions' space is put back afterwards.
  const vq::WorkingSpaceDescription sRgb{
      2.2f, {0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f, 0.3127f, 0.329f}};
  vq::WorkingSpaceDescription started{};
  (void)vq::SetupColourSpaces(started, nullptr, {});
  // WorkingSpaceLab takes no space argument, so this call must come before the readings below.
  vq::SetConversionWorkingSpace(sRgb);

  const vq::LabValues white = vq::WorkingSpaceLab(255, 255, 255, 2.2);
  CHECK(white.lightness == 100);
  CHECK(white.a == 0);
  CHECK(white.b == 0);
  // Middle grey: Y = (128 / 255)^gamma, L = 116 Y^(1/3) - 16.
  const vq::LabValues grey22 = vq::WorkingSpaceLab(128, 128, 128, 2.2);
  const vq::LabValues grey18 = vq::WorkingSpaceLab(128, 128, 128, 1.8);
  // 0.502^2.2 = 0.22 gives L 53.97, and 0.502^1.8 = 0.289 gives 60.7.
  CHECK(grey22.lightness == doctest::Approx(54).epsilon(0.02));
  CHECK(grey18.lightness == doctest::Approx(61).epsilon(0.02));
  CHECK(std::abs(grey18.a) <= 1);
  CHECK(std::abs(grey18.b) <= 1);
  // Red of sRGB is L 53, a 80, b 67 under its own white.
  const vq::LabValues red = vq::WorkingSpaceLab(255, 0, 0, 2.2);
  CHECK(red.lightness == doctest::Approx(53).epsilon(0.03));
  CHECK(red.a == doctest::Approx(80).epsilon(0.04));

  vq::SetConversionWorkingSpace(started);
  // Same pixel and gamma as before, so only the changed space can move the lightness.
  const vq::LabValues wideRed = vq::WorkingSpaceLab(255, 0, 0, 2.2);
  CHECK(std::abs(wideRed.lightness - red.lightness) > 1);
}
