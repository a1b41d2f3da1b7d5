// The system's own colour conversions, used when the host converts none.
#include <doctest/doctest.h>

#include <initializer_list>

#include "host/own_colour_conversions.h"

TEST_CASE("Lab in polar form") {
  struct Row {
    int l, a, b, chroma, hue;
  };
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

  const vq::LabBytes white = vq::RgbToLabBytes(255, 255, 255);
  CHECK(white.lightness == 255);
  CHECK(white.a == 128);
  CHECK(white.b == 128);
  const vq::LabBytes sRgbRed = vq::RgbToLabBytes(255, 0, 0);  // L 53.2, a 80.1, b 67.2
  CHECK(sRgbRed.lightness == 136);
  CHECK(sRgbRed.a == 208);
  CHECK(sRgbRed.b == 195);

  const vq::HslDegrees cyan = vq::RgbToHslDegrees(0, 255, 255);
  CHECK(cyan.hue == 180);
  CHECK(cyan.saturation == 100);
  CHECK(cyan.lightness == 50);
}
