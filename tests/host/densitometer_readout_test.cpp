// The densitometer's numbers per colour model and the loupe's region of the preview.
#include <doctest/doctest.h>

#include "host/densitometer_readout.h"

namespace vq {
namespace {

// Checks the pure calculations behind the densitometer and loupe with fixed samples and expected
// numbers; no window or profile is set up. Readouts share one array of five values, in which a
// model with fewer rows leaves the rest at zero. The later cases cover the loupe's region and the
// choice of bitmaps for icons and channel labels.
TEST_CASE("readout of one sample in each model") {
  const RgbSample red{255, 0, 0};
  struct Row {
    DensitometerMode mode;
    RgbSample sample;
    DensitometerValues expected;
  };
  // CMY drops the fraction: 255 less 128 is 127, or 49.8 percent, shown as 49. Grey reads as
  // darkness, so white is 0 and a grey of 85, a third of full light, is 67.
  const Row rows[] = {
      {DensitometerMode::Rgb, {12, 34, 56}, {12, 34, 56, 0, 0}},
      {DensitometerMode::Cmy, {255, 128, 0}, {0, 49, 100, 0, 0}},
      {DensitometerMode::Grey, red, {67, 0, 0, 0, 0}},  // grey 85
      {DensitometerMode::Grey, {255, 255, 255}, {0, 0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    CAPTURE(static_cast<int>(row.mode));
    CHECK(DensitometerReadout(row.mode, row.sample, 1.8) == row.expected);
  }
  CHECK(GreySample(red, true).green == 85);
  // The mean of 1, 1 and 0 is two thirds: the flag decides whether it is rounded up to 1 or cut to
  // 0.
  CHECK(GreySample({1, 1, 0}, true).red == 1);
  CHECK(GreySample({1, 1, 0}, false).red == 0);
}

TEST_CASE("CMYK shows the total ink of its column; Lab and LCH agree") {
  const DensitometerValues cmyk = DensitometerReadout(DensitometerMode::Cmyk, {40, 120, 200}, 1.8);
  CHECK(cmyk[4] == cmyk[0] + cmyk[1] + cmyk[2] + cmyk[3]);
  CHECK(DensitometerReadout(DensitometerMode::Cmyk, {0, 0, 0}, 1.8)[4] > 100 - 1);

  const DensitometerValues lab = DensitometerReadout(DensitometerMode::Lab, {255, 0, 0}, 1.8);
  CHECK(lab[1] > 60);  // strongly red: a large positive a
  const DensitometerValues lch = DensitometerReadout(DensitometerMode::Lch, {255, 0, 0}, 1.8);
  CHECK(lch[0] == lab[0]);
  // Chroma is the length of the a and b pair, so it cannot be shorter than a alone.
  CHECK(lch[1] >= lab[1]);
  const DensitometerValues grey = DensitometerReadout(DensitometerMode::Lab, {128, 128, 128}, 1.8);
  CHECK(grey[1] >= -1);  // neutral grey: a and b near 0
  CHECK(grey[1] <= 1);
  CHECK(grey[2] >= -1);
  CHECK(grey[2] <= 1);
  // White reads L 100 (not the 8-bit 255 of the conversion).
  CHECK(DensitometerReadout(DensitometerMode::Lab, {255, 255, 255}, 1.8)[0] == 100);
  // Inks from an output separation read as percentages with their total.
  CHECK(CmykInkReadout({255, 128, 0, 51}) == DensitometerValues{100, 50, 0, 20, 170});
  // Four inks and their total make five rows.
  CHECK(DensitometerRows(DensitometerMode::Cmyk) == 5);
  CHECK(DensitometerRows(DensitometerMode::Grey) == 1);
  // A number that stands for no mode falls back to RGB.
  CHECK(DensitometerModeFrom(9) == DensitometerMode::Rgb);
}

TEST_CASE("the loupe region stays inside the preview") {
  // A 100 x 80 loupe at scale factor 2 covers 50 x 40 image pixels.
  LoupeRegion r = LoupeRegionAround(300, 200, 100, 80, 2, 1000, 800);
  // Half of 50 x 40 is taken off the centre: 300 - 25 is 275 and 200 - 20 is 180.
  CHECK(r.left == 275);
  CHECK(r.top == 180);
  CHECK(r.right - r.left == 50);
  CHECK(r.bottom - r.top == 40);
  // Centred here the region would start at -22 and end at 1015, past both edges. It is shifted
  // back inside rather than cut, so it keeps its 50 x 40 size.
  r = LoupeRegionAround(3, 995, 100, 80, 2, 1000, 800);
  CHECK(r.left == 0);
  CHECK(r.right == 50);
  CHECK(r.bottom == 800);
  CHECK(r.top == 760);
}

TEST_CASE("orientation icons and channel labels") {
  const OrientationIcons icons = OrientationIconBitmaps(3, true, false, true);
  // The quarter turns count up from the bitmap for none, 307, so three give 310.
  CHECK(icons.turns == 310);
  CHECK(icons.flipHorizontal == 312);
  CHECK(icons.flipVertical == 313);
  CHECK(icons.loupeHold == 316);
  CHECK(OrientationIconBitmaps(0, false, false, false).turns == 307);

  // Bits count channels from 0, so bit 1 is the second label. The last argument then picks between
  // two bitmaps for it, 7056 or 405.
  constexpr std::uint32_t kGreenHidden = 1u << 1;
  CHECK(DensitometerLabelBitmaps(DensitometerMode::Rgb, kGreenHidden, true) ==
        DensitometerLabels{410, 7056, 401, 0, 0});
  CHECK(DensitometerLabelBitmaps(DensitometerMode::Rgb, kGreenHidden, false)[1] == 405);
  CHECK(DensitometerLabelBitmaps(DensitometerMode::Cmyk, 1u << 3, true) ==
        DensitometerLabels{404, 409, 412, 1095, 1090});
}

}  // namespace
}  // namespace vq
