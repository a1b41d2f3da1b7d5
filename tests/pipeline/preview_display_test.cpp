/*
 * Converts images of one or two pixels and compares the result with the prepared tables or with a
 * second, plain computation written out in the test. The table cases fill a state with
 * PrepareDisplayTransform first, and the conversion calls then read that state; the raw colour
 * case needs just its parameters and, if wanted, curves. In the layout triples the second number
 * is the step between pixels and the third the step between colour planes, so planar samples can
 * be written out interleaved.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "pipeline/display_conversion.h"
#include "pipeline/display_transform.h"
#include "tone_fixture.h"

namespace vq {

namespace {

// The two gammas must stay equal: the identity check on the 16-bit tables further down rests on
// it.
DisplayTransformInputs PlainInputs() {
  DisplayTransformInputs inputs;
  inputs.tone.workingGamma = 2.2;
  inputs.sourceGamma = 2.2;
  return inputs;
}

}  // namespace

TEST_CASE("display tables map the top 14 bits of each plane") {
  DisplayTransformState state;
  const FrameSettings frame = test::NeutralFrame(16, FrameColorMode::Color);
  REQUIRE(PrepareDisplayTransform(state, frame, PlainInputs()));
  REQUIRE(state.tables16.size() == 3u * kDisplayTableEntries);
  REQUIRE(state.tables8.size() == 3u * kDisplayTableEntries);

  // Two pixels, planar rows; B, G, R, 0 targets written from byte 2 backwards.
  const std::vector<std::uint16_t> samples{0, 65535, 4, 40000, 1000, 20000};
  const SampleLayout planar{6, 1, 2};
  // The filler 0xAA makes a write to the fourth byte of a quad visible, since the conversion must
  // skip it.
  std::vector<std::uint8_t> quads(8, 0xAA);
  REQUIRE(
      ConvertForDisplay(state, samples.data(), planar, quads.data() + 2, {8, 4, -1}, 1, 2, false));
  for (int x = 0; x < 2; ++x) {
    for (int p = 0; p < 3; ++p) {
      // Dropping the two low bits turns a 16-bit sample into a table index: 40000 >> 2 is entry
      // 10000 of plane 1, and for pixel 1 its result belongs in byte 1 * 4 + 2 - 1 = 5.
      const std::uint8_t want = state.tables8[p * kDisplayTableEntries + (samples[p * 2 + x] >> 2)];
      CHECK(quads[x * 4 + 2 - p] == want);
    }
    CHECK(quads[x * 4 + 3] == 0xAA);
  }
  std::vector<std::uint16_t> out(6);
  REQUIRE(ApplyDisplayTables16(state, samples.data(), planar, out.data(), planar, 1, 2, false));
  for (int i = 0; i < 6; ++i) {
    CHECK(out[i] == state.tables16[(i / 2) * kDisplayTableEntries + (samples[i] >> 2)]);
  }
  // Equal working and source gamma: the 16-bit tables are the identity at 14 bits.
  CHECK(state.tables16[kDisplayTableEntries - 1] == 65535);
  CHECK(state.tables16[kDisplayTableEntries / 2] == doctest::Approx(32770).epsilon(0.001));
}

TEST_CASE("the negative mode makes no 16-bit tables and no colour path") {
  DisplayTransformState state;
  DisplayTransformInputs inputs = PlainInputs();
  inputs.tone.internalNegative = true;
  // Preparation still succeeds in this mode, so its result alone doesn't tell a caller that
  // tables16 can be read.
  REQUIRE(PrepareDisplayTransform(state, test::NeutralFrame(16, FrameColorMode::Color), inputs));
  CHECK(state.tables16.empty());
  CHECK(state.transform == nullptr);
}

TEST_CASE("balance factors come from the output means") {
  DisplayTransformState state;
  REQUIRE(
      PrepareDisplayTransform(state, test::NeutralFrame(16, FrameColorMode::Color), PlainInputs()));
  struct Case {
    std::uint16_t r, g, b;
    bool equal;
  };
  for (const Case c : {Case{30000, 30000, 30000, true}, Case{0, 30000, 30000, true},
                       Case{20000, 40000, 60000, false}}) {
    const std::vector<std::uint16_t> samples{c.r, c.g, c.b};
    std::uint8_t out[3];
    ChannelBalance balance;
    REQUIRE(
        ConvertForDisplay(state, samples.data(), {3, 1, 1}, out, {3, 1, 1}, 1, 1, false, &balance));
    if (c.equal) {
      // Equal means or a dark channel give no balance rather than a black picture.
      for (float f : balance.factors) CHECK(f == 1.0f);
    } else {
      // Plain computation from the bytes written: u / mean, over the smallest factor above 1.
      const double u = std::max({out[0], out[1], out[2]});
      // With output bytes of 50, 100 and 200 the quotients would be 4, 2 and 1, the smallest above
      // 1 is 2, and the expected factors are 2, 1 and 0.5.
      double f[3];
      double smallest = 1e9;
      for (int i = 0; i < 3; ++i) {
        f[i] = u / out[i];
        // The comparison is strict because the brightest channel gives exactly 1; counting it
        // would make the divisor 1 every time.
        if (f[i] > 1.0) smallest = std::min(smallest, f[i]);
      }
      for (int i = 0; i < 3; ++i) CHECK(balance.factors[i] == doctest::Approx(f[i] / smallest));
    }
  }
}

TEST_CASE("the grid path fails without a grid and leaves the target alone") {
  DisplayTransformState state;
  REQUIRE(
      PrepareDisplayTransform(state, test::NeutralFrame(16, FrameColorMode::Color), PlainInputs()));
  // A stand-in transform pointer: the grid path must refuse before it is ever used.
  state.transform = reinterpret_cast<TransformHandle>(&state);
  const std::vector<std::uint16_t> samples{1, 2, 3};
  // Plane step -1 from out + 2 would write bytes 2, 1 and 0, so a changed 7 at either end betrays
  // a write.
  std::uint8_t out[4] = {7, 7, 7, 7};
  CHECK_FALSE(ApplyDisplayTransform(state, {FastPreviewMode::UseGrid, nullptr}, samples.data(),
                                    {3, 1, 1}, out + 2, {4, 4, -1}, 1, 1, false));
  CHECK(out[0] == 7);
  CHECK(out[2] == 7);
  // Takes the false handle out before the state is destroyed, so nothing at the end of its life
  // can treat it as a transform.
  state.transform = nullptr;
}

TEST_CASE("raw colours: matrix, curves and highlight desaturation") {
  RawColourParams params;
  const double matrix[9] = {1.2, -0.1, -0.1, -0.05, 1.1, -0.05, 0.0, -0.2, 1.2};
  std::copy(std::begin(matrix), std::end(matrix), params.matrix);
  params.clipLevel = 1.5;  // counts as 1: C 65,535, D 49,151
  struct Case {
    std::uint16_t r, g, b;
  };
  // Largest inputs of 30000, 49151, 65535 and 49152: below the highlight ramp, exactly at its
  // start where it has no effect yet, at its end, and one step inside.
  for (const Case c : {Case{1000, 20000, 30000}, Case{40000, 49151, 100}, Case{65535, 30000, 10000},
                       Case{49152, 1000, 1000}}) {
    CAPTURE(c.r);
    const std::uint16_t in[3] = {c.r, c.g, c.b};
    std::uint16_t exact[3];
    std::uint16_t fast[3];
    REQUIRE(ConvertRawColours(params, nullptr, in, {3, 1, 1}, exact, {3, 1, 1}, 1, 1, false));
    REQUIRE(ConvertRawColours(params, nullptr, in, {3, 1, 1}, fast, {3, 1, 1}, 1, 1, true));
    // The plain computation, exact and with coefficients in 1/1024.
    auto plain = [&](bool fixed) {
      std::array<double, 3> out;
      for (int r = 0; r < 3; ++r) {
        if (fixed) {
          std::int64_t k[3];
          // Adding 0.5 and truncating moves toward zero for negative coefficients: 1.2 becomes
          // 1229, but -0.1 gives -101.9 and so -101, not -102.
          for (int i = 0; i < 3; ++i)
            k[i] = static_cast<std::int64_t>(std::trunc(matrix[3 * r + i] * 1024 + 0.5));
          out[r] = static_cast<double>((k[0] * c.r + k[1] * c.g + k[2] * c.b) >> 10);
        } else {
          out[r] = std::trunc(matrix[3 * r] * c.r + matrix[3 * r + 1] * c.g +
                              matrix[3 * r + 2] * c.b + 0.5);
        }
      }
      const int largest = std::max({c.r, c.g, c.b});
      if (largest > 49151) {
        const double k = std::min(1.0, (largest - 49151) / double(65535 - 49151));
        const double mean = std::trunc((out[0] + out[1] + out[2]) / 3);
        // The mix uses values that may lie outside 16 bits, so the clamp has to come after it. For
        // 65535, 30000, 10000 the exact matrix gives 74642, 29223 and 6000; k is 1 and all three
        // become their mean, 36621. Clamping first would lower that mean.
        for (double& v : out) v = std::trunc(k * mean + (1 - k) * v);
      }
      for (double& v : out) v = std::clamp(v, 0.0, 65535.0);
      return out;
    };
    const auto wantExact = plain(false);
    const auto wantFast = plain(true);
    for (int p = 0; p < 3; ++p) {
      CHECK(exact[p] == wantExact[p]);
      CHECK(fast[p] == wantFast[p]);
    }
    const int largest = std::max({c.r, c.g, c.b});
    if (largest == 65535) CHECK((exact[0] == exact[1] && exact[1] == exact[2]));
  }
  // A clip level of 0 would leave no room for the highlight ramp: it counts as full scale.
  {
    RawColourParams zero = params;
    zero.clipLevel = 0;
    RawColourParams full = params;
    full.clipLevel = 1;
    const std::uint16_t in[3] = {60000, 20000, 5000};
    std::uint16_t a[3];
    std::uint16_t b[3];
    REQUIRE(ConvertRawColours(zero, nullptr, in, {3, 1, 1}, a, {3, 1, 1}, 1, 1, false));
    REQUIRE(ConvertRawColours(full, nullptr, in, {3, 1, 1}, b, {3, 1, 1}, 1, 1, false));
    CHECK(std::equal(a, a + 3, b));
  }
  // Curves are applied before the matrix; the source stays as it was.
  RawCurves curves;
  // Each curve halves its index, so 1000 enters the matrix as 500 and 3000 as 1500.
  for (auto& curve : curves) {
    curve.resize(kRawCurveEntries);
    for (std::size_t i = 0; i < kRawCurveEntries; ++i) curve[i] = static_cast<std::uint16_t>(i / 2);
  }
  RawColourParams identity;
  const std::uint16_t in[3] = {1000, 2000, 3000};
  std::uint16_t out[3];
  REQUIRE(ConvertRawColours(identity, &curves, in, {3, 1, 1}, out, {3, 1, 1}, 1, 1, false));
  CHECK(out[0] == 500);
  CHECK(out[2] == 1500);
  CHECK(in[0] == 1000);
}

}  // namespace vq
