/*
 * Runs the screen detector on synthetic halftones of known period, mean and amplitude, and checks
 * its result, the failure value 1.0 and the ratings of single windows. LoadDetector copies each
 * picture into the detector's own image; the tests then either set a resolution and run the full
 * detection, or survey the windows and rate one directly.
 */
#include <doctest/doctest.h>

#include <vector>

#include "filters/screen_detector.h"
#include "filters/screen_pictures.h"

namespace vq {

namespace {

template <typename T>
void LoadDetector(ScreenDetector<T>& detector, const test::PlanarPicture<T>& picture) {
  // Height comes first here, while ScreenPicture takes the width first.
  REQUIRE(detector.Image().Allocate(picture.height, picture.width, picture.planes));
  for (int y = 0; y < picture.height; ++y) {
    for (int p = 0; p < picture.planes; ++p) {
      for (int x = 0; x < picture.width; ++x)
        detector.Image().PlaneRow(y, p)[x] = picture.At(x, y, p);
    }
  }
  detector.SetDefaults();
}

}  // namespace

TEST_CASE_TEMPLATE("a 600 dpi scan of a 150 lpi screen at 45 degrees measures 0.2", T, std::uint8_t,
                   std::uint16_t) {
  struct Case {
    int planes;
    double mean;
    // Both expectations stand for the same k of 50: 50 / 250 = 0.2 and 50 / 350 = 0.143.
    double expected;  // k / 250 for three planes, k / 350 for one
  };
  std::vector<Case> cases = {{3, 0.42, 0.2}};
  if (sizeof(T) == 1) cases.insert(cases.end(), {{3, 0.33, 0.2}, {1, 0.42, 50.0 / 350.0}});
  for (const Case c : cases) {
    CAPTURE(c.planes);
    CAPTURE(c.mean);
    ScreenDetector<T> detector;
    LoadDetector(detector, test::ScreenPicture<T>(520, 430, c.planes, 4.0, c.mean, 0.25));
    detector.SetResolution(c.planes == 1 ? 0 : 600);  // one plane: outside the 600 range
    detector.AutomaticScreenDetect();
    CHECK(detector.Result() == doctest::Approx(c.expected).epsilon(0.03));
  }
}

TEST_CASE("implausible rulings and pictures without windows fail to 1.0") {
  ScreenDetector8 coarse;  // 600 dpi over 60 lpi: k / 350 = 0.04, below the 600 range
  LoadDetector(coarse, test::ScreenPicture<std::uint8_t>(420, 420, 1, 14.14, 0.4, 0.25));
  coarse.SetResolution(600);
  coarse.AutomaticScreenDetect();
  CHECK(coarse.Result() == 1.0);
  // The picture stays loaded, so the resolution alone makes the difference between the two runs.
  coarse.SetResolution(300);  // no range for 300 dpi: the value passes
  coarse.AutomaticScreenDetect();
  CHECK(coarse.Result() < 1.0);

  ScreenDetector8 small;
  LoadDetector(small, test::ScreenPicture<std::uint8_t>(200, 200, 1, 4.0, 0.4, 0.25));
  small.SetResolution(600);
  small.AutomaticScreenDetect();
  CHECK(small.ChosenPositions()[0].x == 0);
  CHECK(small.ChosenPositions()[0].y == 0);
}

TEST_CASE("windows are rated in the lower band at 35 % and in the upper band only at 45 %") {
  ScreenDetector8 detector;
  LoadDetector(detector, test::ScreenPicture<std::uint8_t>(300, 300, 3, 4.0, 0.35, 0.1));
  detector.SurveyWindows();  // builds the sums the rating reads
  BlockStat lower, upper;
  detector.RateWindow(0, 0, 0, &lower, &upper);
  CHECK(lower.uniformity == doctest::Approx(64.0 / 81.0));
  CHECK(lower.level > 0.0);
  CHECK(upper.uniformity == 0.0);

  ScreenDetector8 lighter;
  LoadDetector(lighter, test::ScreenPicture<std::uint8_t>(300, 300, 1, 4.0, 0.45, 0.1));
  lighter.SurveyWindows();
  // The two results still hold the first detector's ratings, so the 0 expected for the lower one
  // shows that rating a window overwrites old values.
  lighter.RateWindow(100, 0, 0, &lower, &upper);
  CHECK(lower.uniformity == 0.0);
  CHECK(upper.level == 0.0);  // one plane: no other plane to compare with
  // The window's position is recorded even though its level is 0.
  CHECK(upper.x == 100);
}

}  // namespace vq
