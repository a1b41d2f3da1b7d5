#include <doctest/doctest.h>

#include "color/colour_space_math.h"
#include "color/raw_working_space.h"
#include "raw/develop_session.h"

namespace vq {
namespace {

// sRGB's primaries and white at gamma 2.2.
WorkingSpaceDescription StandardRgb() {
  return {2.2f, {0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f, 0.3127f, 0.329f}};
}

TEST_CASE("the working space reaches the raw development as RGB to XYZ relative to D50") {
  SetConversionWorkingSpace(StandardRgb());
  // Another user's conversions at their gamma are not disturbed by the question.
  AcquireLabTables(1.8);
  const double grey[3] = {0.5, 0.5, 0.5};
  double before[3], after[3];
  ConvertRgbToLabPoint(grey, before);
  const RawMatrix3 m = WorkingSpaceToXyzD50();
  ConvertRgbToLabPoint(grey, after);
  ReleaseLabTables();
  CHECK(after[0] == before[0]);
  // White goes to the D50 white; the luminance row keeps the primaries' shares.
  CHECK(m[0] + m[1] + m[2] == doctest::Approx(0.96417).epsilon(1e-4));
  CHECK(m[3] + m[4] + m[5] == doctest::Approx(1.0).epsilon(1e-4));
  CHECK(m[6] + m[7] + m[8] == doctest::Approx(0.82487).epsilon(1e-4));
  CHECK(m[3] == doctest::Approx(0.2126).epsilon(1e-3));
  CHECK(m[4] == doctest::Approx(0.7152).epsilon(1e-3));

  // The session's engine develops into the space it is given.
  REQUIRE(LoadCameraProfiles("no camera profiles here"));
  RawColourInfo colour;
  colour.calibrations[0].illuminant = RawIlluminant::D65;
  colour.calibrations[0].colorMatrix = RawMatrix3{0.9, -0.3, -0.1, -0.4, 1.2, 0.2, -0.05, 0.1, 0.6};
  colour.calibrationCount = 1;
  RawDevelopState state{};
  SetRawDevelopState(state, colour);
  REQUIRE(SelectCameraProfile("", ""));
  SetConversionWorkingSpace(StandardRgb());
  RefreshRawWorkingSpace();
  RawColourData narrow{};
  REQUIRE(GetRawColourData(&narrow));
  SetConversionWorkingSpace(
      {2.2f, {0.7347f, 0.2653f, 0.1596f, 0.8404f, 0.0366f, 0.0001f, 0.3457f, 0.3585f}});
  RefreshRawWorkingSpace();
  RawColourData wide{};
  REQUIRE(GetRawColourData(&wide));
  CHECK(wide.matrix[0] < narrow.matrix[0]);  // camera red needs less of a wider red primary
  (void)ReleaseCameraProfiles();
}

}  // namespace
}  // namespace vq
