/*
 * Checks the colour formulas behind the raw steps through round trips, known values and limits.
 * Temperature and tint become a chromaticity and come back, a Bradford matrix is applied to a
 * white, and saturation matrices are compared term by term. Tone and camera curves are sampled for
 * fixed end points, clipping and rising order. The cases share no state, so they can run in any
 * order.
 */
#include <doctest/doctest.h>

#include <cmath>

#include "core/small_matrix.h"
#include "raw/chromaticity.h"
#include "raw/colour_temperature.h"
#include "raw/saturation_matrix.h"
#include "raw/tone_response.h"

namespace vq {
namespace {

TEST_CASE("temperature and tint go to a white and back") {
  struct Case {
    double kelvin, tint;
  };
  const Case cases[] = {{2850, 0}, {4000, 15}, {5000, -10}, {6504, 0}, {9000, 30}, {12000, -40}};
  for (const Case& c : cases) {
    CAPTURE(c.kelvin);
    CAPTURE(c.tint);
    const TemperatureAndTint back =
        TemperatureOfChromaticity(ChromaticityOfTemperature(c.kelvin, c.tint));
    CHECK(back.kelvin == doctest::Approx(c.kelvin).epsilon(0.002));
    // The scale adds a fixed part to the tolerance: a tint of 0 may be off by about 0.01 and one
    // of -40 by about 0.41. A purely relative limit would leave 0 almost no room.
    CHECK(back.tint == doctest::Approx(c.tint).epsilon(0.01).scale(1.0));
  }
}

TEST_CASE("the standard whites have their known temperatures") {
  CHECK(TemperatureOfChromaticity(kD65White).kelvin == doctest::Approx(6504).epsilon(0.003));
  CHECK(TemperatureOfChromaticity(kD50White).kelvin == doctest::Approx(5003).epsilon(0.003));
  // Positive tint lies below the black-body locus, towards magenta: less green.
  const Chromaticity magenta = ChromaticityOfTemperature(5000, 50);
  const Chromaticity plain = ChromaticityOfTemperature(5000, 0);
  CHECK(magenta.y < plain.y);
}

TEST_CASE("the Bradford adaptation maps one white onto the other") {
  const RawMatrix3 m = BradfordAdaptation(kD65White, kD50White);
  RawVector3 out{};
  Multiply3x3Vector(m, XyzOfChromaticity(kD65White), out);
  const RawVector3 d50 = XyzOfChromaticity(kD50White);
  for (int i = 0; i < 3; ++i) {
    CHECK(out[i] == doctest::Approx(d50[i]).epsilon(1e-9));
  }
  // The default working space is sRGB seen under D50: its white is the D50 white.
  const RawMatrix3 w = DefaultWorkingSpaceToXyzD50();
  // A row sum is the matrix applied to (1, 1, 1), so these two sums are the X and Y of the working
  // space's own white.
  CHECK(w[0] + w[1] + w[2] == doctest::Approx(d50[0]).epsilon(1e-9));
  CHECK(w[3] + w[4] + w[5] == doctest::Approx(1.0).epsilon(1e-9));
  CHECK(w[3] == doctest::Approx(0.2225).epsilon(0.001));
}

TEST_CASE("the saturation matrix scales the distance from grey by (v + 50) / 50") {
  struct Case {
    std::int8_t value;
    double diagonal, off;
  };
  const Case cases[] = {
      {0, 1.0, 0.0},           {-50, 1.0 / 3, 1.0 / 3},  {50, 5.0 / 3, -1.0 / 3},
      {25, 4.0 / 3, -1.0 / 6}, {-128, 1.0 / 3, 1.0 / 3},  // out of range counts as -50, never an
                                                          // inverting factor
  };
  for (const Case& c : cases) {
    CAPTURE(int{c.value});
    double m[9];
    REQUIRE(MakeSaturationMatrix(m, c.value));
    for (int i = 0; i < 9; ++i) {
      // Indices 0, 4 and 8 are the diagonal. For 25 the factor is 75 / 50 = 1.5, which gives 1/3 +
      // 1.5 * 2/3 = 4/3 there and 1/3 - 1.5/3 = -1/6 elsewhere. Each row sums to 1, so grey stays
      // grey.
      CHECK(m[i] == doctest::Approx(i % 4 == 0 ? c.diagonal : c.off));
    }
  }
  CHECK_FALSE(MakeSaturationMatrix(nullptr, 10));
}

TEST_CASE("the tone response is the identity at zero and bends tables otherwise") {
  std::vector<std::uint16_t> table(4096);
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = static_cast<std::uint16_t>(i);
  }
  std::vector<std::uint16_t> same = table;
  ApplyToneResponse(same, 4095, 0.0, 0.0);
  CHECK(same == table);
  std::uint8_t bytes[256];
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  ApplyToneResponse(std::span<std::uint8_t>(bytes), 0.0, 0.0);
  for (int i = 0; i < 256; ++i) CHECK(bytes[i] == i);

  std::vector<std::uint16_t> brighter = table;
  ApplyToneResponse(brighter, 4095, 1.0, 0.0);
  // One stop more light: linear values double, so mid grey lifts by 2^(1/2.2).
  CHECK(brighter[1000] == doctest::Approx(1000 * std::pow(2.0, 1 / 2.2)).epsilon(0.002));
  CHECK(brighter[4095] == 4095);
  // The factor of about 1.37 would take 3500 to about 4796, past the table's top of 4095.
  CHECK(brighter[3500] == 4095);  // clipped

  std::vector<std::uint16_t> mids = table;
  ApplyToneResponse(mids, 4095, 0.0, -1.0);
  CHECK(mids[0] == 0);
  CHECK(mids[4095] == 4095);
  CHECK(mids[2048] < 2048);
  for (std::size_t i = 1; i < mids.size(); ++i) CHECK(mids[i] >= mids[i - 1]);
}

TEST_CASE("the camera curve is straight by default and monotonic at the extremes") {
  const RawCurveParameters none{};
  CHECK(CameraCurveValue(0.3, none, 0, 0) == 0.3);
  const RawCurveParameters hard{0.05f, 0.05f, 50.0f, -50.0f};
  for (double contrast : {-50.0, 50.0}) {
    double previous = 0.0;
    for (int i = 0; i <= 1000; ++i) {
      const double v = CameraCurveValue(i / 1000.0, hard, 50.0, contrast);
      // As the comparison starts from 0, it also rules out negative results.
      CHECK(v >= previous);
      previous = v;
    }
    // The last input was 1000 / 1000, so white must still reach 1 at both contrast extremes.
    CHECK(previous == doctest::Approx(1.0));
  }
}

}  // namespace
}  // namespace vq
