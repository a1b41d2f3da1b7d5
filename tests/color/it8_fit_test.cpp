#include "color/it8_fit.h"

#include <doctest/doctest.h>

#include <cmath>

namespace vq {
namespace {

// A made-up linear device: XYZ (white Y = 1) = M x device RGB.
constexpr double kDevice[9] = {0.4361, 0.3851, 0.1431, 0.2225, 0.7169,
                               0.0606, 0.0139, 0.0971, 0.7141};

std::array<double, 3> DeviceXyz(const DeviceTriple& d) {
  return {kDevice[0] * d[0] + kDevice[1] * d[1] + kDevice[2] * d[2],
          kDevice[3] * d[0] + kDevice[4] * d[1] + kDevice[5] * d[2],
          kDevice[6] * d[0] + kDevice[7] * d[1] + kDevice[8] * d[2]};
}

// A target measured on that device: colour patches spread over the cube, the grey row
// from light to dark, references exact (plus `noise` on X in turn up and down).
It8CalibrationData MeasuredTarget(double noise = 0) {
  It8CalibrationData data;
  ResetCalibration(&data);
  It8TargetData& t = data.target;
  t.fitData = true;
  t.referenceHasXyz = true;
  for (int p = 0; p < kIt8Patches; ++p) {
    const int row = p / kIt8Columns, column = p % kIt8Columns;
    DeviceTriple d;
    if (row == 12) {
      const double grey = 0.95 - column * 0.042;
      d = {grey, grey, grey};
    } else {
      d = {std::fmod(p * 0.137, 1.0), std::fmod(p * 0.291 + 0.1, 1.0), std::fmod(p * 0.533, 1.0)};
    }
    t.firstSampling[p] = d;
    const auto xyz = DeviceXyz(d);
    It8PatchRef& ref = t.references[p];
    ref.inUse = true;
    ref.X = 100 * xyz[0] + (p % 2 == 0 ? noise : -noise);
    ref.Y = 100 * xyz[1];
    ref.Z = 100 * xyz[2];
  }
  return data;
}

TEST_CASE("patch rectangles leave a quarter cell on every side") {
  const UnitRect a1 = PatchRectIt8(1, 1);
  CHECK(a1.x == doctest::Approx(1.25 / 24));
  CHECK(a1.y == doctest::Approx(1.25 / 16));
  CHECK(a1.width == doctest::Approx(0.5 / 24));
  const UnitRect gs23 = PatchRectGreyRow(23);
  CHECK(gs23.x == doctest::Approx(23.25 / 24));
  CHECK(gs23.y == doctest::Approx(14.25 / 16));
  CHECK(gs23.height == doctest::Approx(1.5 / 16));
  const UnitRect camera = PatchRectIt8(10, 14, true);
  CHECK(camera.x == doctest::Approx(13.25 / 14));
  CHECK(camera.y + camera.height == doctest::Approx(9.75 / 10));
}

TEST_CASE("the fit of a target reproduces the device it was measured on") {
  It8CalibrationData data = MeasuredTarget();
  double deltaE = -1;
  REQUIRE(FitCalibration(data, &deltaE));
  CHECK(deltaE >= 0);
  CHECK(deltaE < 0.05);
  REQUIRE(data.target.fittedTable.size() == kFittedValues);
  // Grid steps are (s x 8) / 255, the last one 1.
  for (const std::array<int, 3> s : {std::array{0, 0, 0}, {32, 32, 32}, {10, 20, 5}, {32, 0, 16}}) {
    const DeviceTriple d = {s[0] < 32 ? s[0] * 8 / 255.0 : 1.0, s[1] < 32 ? s[1] * 8 / 255.0 : 1.0,
                            s[2] < 32 ? s[2] * 8 / 255.0 : 1.0};
    const auto xyz = DeviceXyz(d);
    const std::size_t at = ((std::size_t(s[0]) * 33 + s[1]) * 33 + s[2]) * 3;
    for (int c = 0; c < 3; ++c)
      CHECK(data.target.fittedTable[at + c] == doctest::Approx(xyz[c]).epsilon(0.01));
  }
  // The grey row's correction is the identity for an exact fit.
  CHECK(data.target.secondSampling[12 * 22 + 5][0] ==
        doctest::Approx(data.target.firstSampling[12 * 22 + 5][0]).epsilon(0.01));
}

TEST_CASE("a fit fails without XYZ references or with a mean delta E of 6 or more") {
  It8CalibrationData noXyz = MeasuredTarget();
  noXyz.target.referenceHasXyz = false;
  CHECK_FALSE(FitCalibration(noXyz, nullptr));

  It8CalibrationData noisy = MeasuredTarget(12.0);
  double deltaE = 0;
  const std::vector<double> before = noisy.target.fittedTable;
  CHECK_FALSE(FitCalibration(noisy, &deltaE));
  CHECK(deltaE >= kMaximumFitDeltaE);
  CHECK(noisy.target.fittedTable == before);
}

TEST_CASE("the quadratic model takes over where the two part at high chroma only") {
  It8CalibrationData data = MeasuredTarget();
  It8ModelSet cubic, other;
  REQUIRE(FitSampleModels(data.target, 1, 3, false, &cubic));
  REQUIRE(FitSampleModels(data.target, 1, 2, false, &other));
  // The second set reads X twice as strong: far off for saturated colours.
  for (double& k : other[0]->coefficients) k *= 2;
  std::vector<double> plain, blended;
  REQUIRE(ComputeFittedTable(data.target, cubic, nullptr, false, false, &plain));
  REQUIRE(ComputeFittedTable(data.target, cubic, &other, false, false, &blended));
  const auto entry = [](int r, int g, int b) { return ((std::size_t(r) * 33 + g) * 33 + b) * 3; };
  // Mid grey: low chroma keeps the cubic set's value.
  CHECK(blended[entry(16, 16, 16)] == doctest::Approx(plain[entry(16, 16, 16)]));
  // Full red: far apart at high chroma, the second set's X entirely.
  CHECK(blended[entry(32, 0, 0)] == doctest::Approx(2 * plain[entry(32, 0, 0)]).epsilon(0.02));
}

TEST_CASE("the export curves undo the working gamma and take the output exponent") {
  It8TargetData t;
  ResetIt8TargetData(true, &t);  // identity tone curves, output exponent 3
  std::array<std::vector<std::uint16_t>, 3> curves;
  REQUIRE(BuildExportToneCurves(t, 65536, 256, 2.2, &curves));
  REQUIRE(curves[1].size() == 256);
  CHECK(curves[1].front() == 0);
  CHECK(curves[1].back() == 65535);
  // (128 / 255)^2.2, then the cube root: (128 / 255)^(2.2 / 3).
  CHECK(curves[1][128] == std::lround(65535 * std::pow(128 / 255.0, 2.2 / 3)));
  t.toneCurves[0].clear();
  CHECK_FALSE(BuildExportToneCurves(t, 65536, 256, 2.2, &curves));
}

}  // namespace
}  // namespace vq
