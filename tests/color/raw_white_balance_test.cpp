/*
 * Checks the steps that bring a target's samples towards its references: white balance, choice and
 * order of the grey patches, exposure, uneven light and grey curves. CastTarget and UnevenLight
 * turn references into RGB through a working space and store them distorted by known factors, so
 * the correction expected is a known number. The steps change the samples in place, which is why
 * the cases copy values before a call. Those that take a camera-raw flag leave the samples alone
 * when it is false. The first case also sets up the session's camera profiles and develop state,
 * and releases the profiles at its end.
 */
#include <doctest/doctest.h>

#include "color/raw_white_balance.h"
#include "raw/develop_session.h"

namespace vq {
namespace {

constexpr RowLayout kOneTriple{3, 3, 1};

// A camera target whose grey row 9 reads red at half and blue at 0.8 of the reference.
struct CastTarget {
  It8TargetData target;
  ColourMatrix3x3 workingSpace;
  // Parallel lists: entry i of both together names one grey patch.
  std::vector<int> rows, columns;

  CastTarget() {
    // The X values of the three primaries add up to 0.9643, the Y values to 1 and the Z values to
    // 0.8251, so equal RGB lies close to the white from which the references below are made.
    const float red[3] = {0.4361f, 0.2225f, 0.0139f};
    const float green[3] = {0.3851f, 0.7169f, 0.0971f};
    const float blue[3] = {0.1431f, 0.0606f, 0.7141f};
    REQUIRE(workingSpace.SetPrimaries(red, green, blue));
    workingSpace.SetScales(1.0f, 100.0f);
    ResetIt8TargetData(true, &target);
    target.referenceHasXyz = true;
    for (int column = 2; column <= 12; ++column) {
      // Patches are stored row by row, so row 9 starts at 9 x columns.
      const std::size_t i = static_cast<std::size_t>(9 * target.columns + column);
      const double y = 5.0 * column;
      // X and Z keep a fixed ratio to Y, which makes each patch neutral; Y runs from 10 at column
      // 2 to 60 at column 12.
      target.references[i] = {true, 0.96417 * y, y, 0.82487 * y, 0, 0, 0};
      const float xyz[3] = {static_cast<float>(target.references[i].X), static_cast<float>(y),
                            static_cast<float>(target.references[i].Z)};
      float rgb[3];
      REQUIRE(workingSpace.XyzToRgb(xyz, rgb, 1, 1, kOneTriple, kOneTriple));
      target.sampledDevice[i] = {rgb[0] * 0.5, rgb[1], rgb[2] * 0.8};
      rows.push_back(9);
      columns.push_back(column);
    }
    target.sampledDevice[0] = {0.2, 0.3, 0.4};  // a colour patch, balanced along with the greys
  }
  [[nodiscard]] GreyPatchList Patches() const { return {rows, columns}; }
};

TEST_CASE(
    "a camera-raw target is balanced by the development's matrix for the light the greys show") {
  // No profiles are expected under this name and loading must succeed all the same; the
  // calibration below supplies the camera's colour matrix.
  REQUIRE(LoadCameraProfiles("no camera profiles here"));
  RawColourInfo colour;
  colour.calibrations[0].illuminant = RawIlluminant::D65;
  colour.calibrations[0].colorMatrix = RawMatrix3{0.9, -0.3, -0.1, -0.4, 1.2, 0.2, -0.05, 0.1, 0.6};
  colour.calibrationCount = 1;
  SetRawDevelopState(RawDevelopState{}, colour);
  REQUIRE(SelectCameraProfile("", ""));
  // A snapshot to compare with after the balance, which works out a development of its own.
  RawDevelopSettings before{};
  GetRawDevelopSettings(&before);

  CastTarget cast;
  // The gains undo the cast: red read at 0.5 needs 1 / 0.5 = 2, blue read at 0.8 needs 1 / 0.8 =
  // 1.25.
  const std::optional<RawMatrix3> expected = BalancedRawColourMatrix(2.0, 1.25);
  REQUIRE(expected.has_value());
  // If the gains did not alter the matrix, the comparison below could not tell a balanced result
  // from an unbalanced one.
  CHECK(*expected != *BalancedRawColourMatrix(1.0, 1.0));
  const DeviceTriple colourPatch = cast.target.sampledDevice[0];
  REQUIRE(BalanceRawWhite(cast.Patches(), cast.target, cast.workingSpace, true));
  const RawMatrix3& m = *expected;
  // The matrix is stored row by row, so channel 1 should be m[3] x 0.2 + m[4] x 0.3 + m[5] x 0.4.
  for (int r = 0; r < 3; ++r) {
    CHECK(cast.target.sampledDevice[0][r] ==
          doctest::Approx(m[r * 3] * colourPatch[0] + m[r * 3 + 1] * colourPatch[1] +
                          m[r * 3 + 2] * colourPatch[2]));
  }
  // The session's own development is not touched by the measurement.
  RawDevelopSettings after{};
  GetRawDevelopSettings(&after);
  CHECK(after == before);

  SUBCASE("other sources keep their samples; without usable greys nothing is balanced") {
    CastTarget plain;
    const DeviceTriple kept = plain.target.sampledDevice[0];
    // Having nothing to do counts as success: the result is true and the samples stay as they
    // were.
    CHECK(BalanceRawWhite(plain.Patches(), plain.target, plain.workingSpace, false));
    CHECK(plain.target.sampledDevice[0] == kept);
    // The patches stay in the list but their references are out of use, so none is left to measure
    // the light by.
    for (std::size_t i = 0; i < plain.rows.size(); ++i)
      plain.target.references[static_cast<std::size_t>(9 * plain.target.columns + plain.columns[i])]
          .inUse = false;
    CHECK_FALSE(BalanceRawWhite(plain.Patches(), plain.target, plain.workingSpace, true));
    // Row 40 and column 40 are not on the target; such a patch must be refused and not read.
    const int outside[] = {40};
    CHECK_FALSE(BalanceRawWhite({outside, outside}, plain.target, plain.workingSpace, true));
  }
  (void)ReleaseCameraProfiles();
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

// A camera target whose references are neutral Lab greys lightening along `list`'s order,
// and whose samples rise alike unless `reversedSample` (a list position) breaks the order.
It8TargetData GreyTarget(bool cameraTarget, double tint, int reversedSample = -1) {
  It8TargetData t;
  ResetIt8TargetData(cameraTarget, &t);
  t.referenceHasLab = true;
  // Position p gets lightness 10 + 4p and green 0.05 + 0.04p, so both rise together: 10 and 0.05
  // at the start, 50 and 0.45 at position 10.
  const auto put = [&](int row, int column, int position) {
    It8PatchRef& ref = t.references[static_cast<std::size_t>(row * t.columns + column)];
    ref = {true, 0, 0, 0, 10.0 + 4 * position, tint, -tint};
    // 0.01 is below the 0.05 of position 0, so it breaks the rise at any position after the first.
    const double green = position == reversedSample ? 0.01 : 0.05 + 0.04 * position;
    t.sampledDevice[static_cast<std::size_t>(row * t.columns + column)] = {green, green, green};
  };
  if (cameraTarget) {
    // Row 9 from column 12 down to column 2: 11 patches.
    for (int i = 0; i < 11; ++i) put(9, 12 - i, i);
    // The second camera list alternates between two rows, row 5 going right from column 4 and row
    // 4 going left from column 9: (5,4), (4,9), (5,5), (4,8) and so on to (4,4).
    for (int i = 0; i < 12; ++i) put(i % 2 == 0 ? 5 : 4, i % 2 == 0 ? i / 2 + 4 : 9 - i / 2, i);
  } else {
    // Row 12 from column 18 down to column 0: 19 patches.
    for (int i = 0; i < 19; ++i) put(12, 18 - i, i);
  }
  return t;
}

TEST_CASE("grey patches: the first list near neutral that lightens along its order") {
  const auto last = ChooseGreyPatches(GreyTarget(true, 1.0));
  REQUIRE(last);
  // Both camera lists would serve here, and the earlier one wins.
  CHECK(last->list == 0);
  CHECK(last->columns.front() == 12);
  CHECK(last->rows.size() == 11);
  // Tinted beyond every camera list's tolerance, no list serves.
  const auto tinted = ChooseGreyPatches(GreyTarget(true, 6.0));
  CHECK_FALSE(tinted);
  // A tint of 8 passes here although 6 was too much for the camera lists, so the tolerance of this
  // list is wider.
  const auto it8 = ChooseGreyPatches(GreyTarget(false, 8.0));
  REQUIRE(it8);
  CHECK(it8->list == 2);
  CHECK(it8->rows.size() == 19);
}

TEST_CASE("the grey order asks for the sampled green rising along the list") {
  const It8TargetData rising = GreyTarget(true, 1.0);
  const auto chosen = ChooseGreyPatches(rising);
  REQUIRE(chosen);
  CHECK(CheckGreyOrder(rising, chosen->View()));
  // The references are unchanged, so the patches chosen above still apply. Only the sample at
  // position 4 differs: it reads 0.01 after the 0.17 of position 3, where 0.21 would continue the
  // rise.
  const It8TargetData broken = GreyTarget(true, 1.0, 4);
  CHECK_FALSE(CheckGreyOrder(broken, chosen->View()));
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

TEST_CASE("exposure: the interior patch with the lightest reference sets the scale") {
  CastTarget cast;
  It8TargetData& t = cast.target;
  const auto neutral = [&](int row, int column, double y, double sampledGreen) {
    const std::size_t i = static_cast<std::size_t>(row * t.columns + column);
    t.references[i] = {true, 0.96417 * y, y, 0.82487 * y, 0, 0, 0};
    t.sampledDevice[i] = {0.1, sampledGreen, 0.1};
  };
  // Y 80 beats the 60 at which the grey row ends, so this patch must set the scale; the one with Y
  // 40 must not.
  neutral(3, 4, 80, 0.4);
  neutral(5, 6, 40, 0.3);
  const float xyz[3] = {static_cast<float>(0.96417 * 80), 80, static_cast<float>(0.82487 * 80)};
  float rgb[3];
  REQUIRE(cast.workingSpace.XyzToRgb(xyz, rgb, 1, 1, kOneTriple, kOneTriple));
  const DeviceTriple before = t.sampledDevice[0];

  // A copy, so that t is still unscaled for the call that does scale.
  It8TargetData plain = t;
  REQUIRE(ScaleRawExposure(plain, cast.workingSpace, false));
  CHECK(plain.sampledDevice[0] == before);  // only a camera-raw source is scaled

  REQUIRE(ScaleRawExposure(t, cast.workingSpace, true));
  // One factor, the reference green over the sampled green, is applied to the whole target: the
  // blue of patch 0 moves by it too, and the chosen patch lands on its reference green.
  const double ratio = rgb[1] / 0.4;
  CHECK(t.sampledDevice[0][2] == doctest::Approx(before[2] * ratio));
  CHECK(t.sampledDevice[3 * t.columns + 4][1] == doctest::Approx(rgb[1]));

  It8TargetData none;
  ResetIt8TargetData(true, &none);
  // Nothing was sampled or referenced on this target, so there is no patch to take a scale from.
  CHECK_FALSE(ScaleRawExposure(none, cast.workingSpace, true));
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

// A camera target lit more strongly on its right: the patches of lightness 75 read their
// reference green times 1 + 0.3 x column / 13.
struct UnevenLight {
  CastTarget cast;
  explicit UnevenLight(bool centreOnly = false) {
    It8TargetData& t = cast.target;
    // CastTarget set up XYZ references; the loop below overwrites every patch with Lab values, so
    // the flags have to change as well.
    t.referenceHasXyz = false;
    t.referenceHasLab = true;
    for (int row = 0; row < t.rows; ++row) {
      for (int column = 0; column < t.columns; ++column) {
        const std::size_t i = static_cast<std::size_t>(row * t.columns + column);
        // Rows 2 to 7 and columns 2 to 11.
        const bool centre = row > 1 && row < 8 && column > 1 && column < 12;
        // Lightness 75 goes to every third patch along the diagonals and, unless centreOnly is
        // set, to the whole top and bottom rows, so that the light can be measured out to the
        // edges.
        const bool window = centreOnly ? centre && (row + column) % 3 == 0
                                       : (row + column) % 3 == 0 || row == 0 || row == t.rows - 1;
        t.references[i] = {true, 0, 0, 0, window ? 75.0 : 30.0, 0, 0};
        const float lab[3] = {static_cast<float>(t.references[i].L), 0, 0};
        float rgb[3];
        REQUIRE(cast.workingSpace.LabToRgb(lab, rgb, 1, 1, kOneTriple, kOneTriple));
        const double light = 1 + 0.3 * column / 13;
        t.sampledDevice[i] = {rgb[0] * light, rgb[1] * light, rgb[2] * light};
      }
    }
  }
};

TEST_CASE("uneven light over a camera-raw target is flattened; a No to the question stops") {
  UnevenLight uneven;
  It8TargetData& t = uneven.cast.target;
  int asked = 0;
  // Answers yes each time and counts how often it was asked.
  const auto yes = [&] { return ++asked > 0; };
  REQUIRE(CorrectIllumination(0, t, uneven.cast.workingSpace, true, yes));
  CHECK(asked == 1);  // 1 / 1.3 is below 0.85
  // Both samples are in row 0 with the same reference lightness but light of 1 and 1.3, so only
  // flattening can make them equal.
  const double left = t.sampledDevice[0][1], right = t.sampledDevice[13][1];
  CHECK(left == doctest::Approx(right).epsilon(0.01));

  UnevenLight notRaw;
  REQUIRE(CorrectIllumination(0, notRaw.cast.target, notRaw.cast.workingSpace, false, yes));
  // The samples were made 1.3 apart; a ratio still above 1.2 shows that they were not flattened.
  CHECK(notRaw.cast.target.sampledDevice[13][1] > 1.2 * notRaw.cast.target.sampledDevice[0][1]);

  // Samples confined to the centre do not tell the light at the edges: nothing is flattened.
  UnevenLight centre(true);
  REQUIRE(CorrectIllumination(0, centre.cast.target, centre.cast.workingSpace, true, yes));
  CHECK(centre.cast.target.sampledDevice[13][1] > 1.2 * centre.cast.target.sampledDevice[0][1]);

  UnevenLight refused;
  CHECK_FALSE(CorrectIllumination(0, refused.cast.target, refused.cast.workingSpace, true,
                                  [] { return false; }));
  // With 2 as the first argument the call succeeds without a question to put, so null will do
  // there.
  CHECK(CorrectIllumination(2, refused.cast.target, refused.cast.workingSpace, true, nullptr));
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

TEST_CASE("grey curves take the chosen patches' samples to their references") {
  CastTarget cast;  // red read at half, blue at 0.8 of the reference
  It8TargetData& t = cast.target;
  // Column 7 of the grey row, where the reference Y is 5 x 7 = 35.
  const std::size_t patch = static_cast<std::size_t>(9 * t.columns + 7);
  const float xyz[3] = {static_cast<float>(t.references[patch].X),
                        static_cast<float>(t.references[patch].Y),
                        static_cast<float>(t.references[patch].Z)};
  float rgb[3];
  REQUIRE(cast.workingSpace.XyzToRgb(xyz, rgb, 1, 1, kOneTriple, kOneTriple));
  REQUIRE(LinearizeByGreyCurves(cast.Patches(), t, cast.workingSpace));
  for (int c = 0; c < 3; ++c)
    CHECK(t.sampledDevice[patch][c] == doctest::Approx(rgb[c]).epsilon(0.01));
  // One entry for each of the 65536 values of a 16-bit sample, running from 0 at the first to 1 at
  // the last.
  CHECK(t.toneCurves[0].size() == 65536);
  CHECK(t.toneCurves[0].front() == 0);
  CHECK(t.toneCurves[0].back() == doctest::Approx(1));

  // CastTarget gave row 10, column 0 no reference, so this list offers nothing to fit a curve to.
  const int offRow[1] = {10}, offColumn[1] = {0};
  CHECK_FALSE(LinearizeByGreyCurves({offRow, offColumn}, t, cast.workingSpace));
}

}  // namespace
}  // namespace vq
