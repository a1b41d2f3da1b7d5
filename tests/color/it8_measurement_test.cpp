#include "color/it8_measurement.h"

#include <doctest/doctest.h>

#include <cmath>
#include <fstream>

#include "color/colour_space_math.h"
#include "colour_fixture.h"

namespace vq {
namespace {

// The Lab conversion in sRGB for the test's life.
struct SrgbConversion {
  test::TempFolder folder{"it8_measure"};
  SrgbConversion() {
    LoadColorSystem();
    const std::vector<std::uint8_t> bytes = test::SrgbProfileBytes();
    std::ofstream(folder.File("srgb.icc"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    REQUIRE(test::UseWorkingSpace(folder.File("srgb.icc")));
    AcquireLabTables(2.2);
  }
  ~SrgbConversion() { ReleaseLabTables(); }
  SrgbConversion(const SrgbConversion&) = delete;
  SrgbConversion& operator=(const SrgbConversion&) = delete;
};

// Grey patch n (GS1 lightest .. GS22 darkest) of the reference, neutral.
double ReferenceL(int n) { return 96 - (n - 1) * 4.3; }

// The level the scanner shows for a neutral of that lightness: its working RGB.
double LevelOf(double L) {
  const double lab[3] = {L, 0, 0};
  double rgb[3];
  ConvertLabToRgbPoint(lab, rgb);
  return rgb[0] * 255;
}

It8CalibrationData ReferencedTarget() {
  It8CalibrationData data;
  ResetCalibration(&data);
  data.target.referenceHasLab = true;
  for (int column = 0; column < 22; ++column) {
    It8PatchRef& ref = data.target.references[12 * 22 + column];
    ref.inUse = true;
    ref.L = ReferenceL(column + 1);
  }
  return data;
}

// The prescan of the target: grey patches at their levels (cell n of the grey strip is GS n),
// colour patches a mid grey; `swapped` grey patches trade levels, `uneven` ones vary.
struct Prescan {
  std::pair<int, int> swapped{0, 0};
  int uneven = -1;

  bool operator()(const UnitRect& r, PatchSums* s) const {
    const int cellX = static_cast<int>((r.x + r.width / 2) * 24);
    const int cellY = static_cast<int>((r.y + r.height / 2) * 16);
    int n = cellX;
    if (n == swapped.first)
      n = swapped.second;
    else if (n == swapped.second)
      n = swapped.first;
    double level = 128;
    if (cellY >= 14) level = n == 0 ? 255 : n == 23 ? 4 : LevelOf(ReferenceL(n));
    const double spread = cellY >= 14 && cellX == uneven ? 40 : 0;
    s->count = 100;
    for (int c = 0; c < 3; ++c) {
      s->sum[c] = level * 100;
      s->squares[c] = (level * level + spread * spread) * 100;
    }
    return true;
  }
};

TEST_CASE("the grey pass takes the grey row to the references' neutrals") {
  SrgbConversion conversion;
  It8CalibrationData data = ReferencedTarget();
  REQUIRE(SampleTargetOnPrescan(data, Prescan{}, false));
  CHECK(data.target.firstSampling[3][0] == doctest::Approx(128 / 255.0));
  CHECK(data.target.darkSample[1] == doctest::Approx(4 / 255.0));
  // The device shows the references' own levels, so every step maps to itself, the
  // lightest (above 127 x 256 in the pass's own precision) as well.
  for (int step : {0, 10, 21}) {
    const double level = LevelOf(ReferenceL(step + 1));
    CHECK(data.greyTable[step * 4 + 3] == doctest::Approx(level).epsilon(0.02));
    for (int c = 0; c < 3; ++c) CHECK(std::abs(data.greyTable[step * 4 + c] - level) <= 2);
  }
}

TEST_CASE(
    "the grey pass fails for a reversed grey row, uneven patches or no Lab; the tables "
    "stay") {
  SrgbConversion conversion;
  struct Case {
    Prescan prescan;
    bool hasLab, limited, passes;
  };
  const Case cases[] = {
      {{{21, 22}, -1}, true, false, true},   // the two darkest swapped
      {{{2, 3}, -1}, true, false, false},    // among the lightest
      {{{18, 19}, -1}, true, false, false},  // the fourth and fifth darkest
      {{{18, 19}, -1}, true, true, true},    // accepted with the limited gamma slope
      {{{17, 18}, -1}, true, true, false},   // the fifth and sixth darkest
      {{{0, 0}, 5}, true, false, false},    {{{0, 0}, -1}, false, false, false},
  };
  for (const Case& c : cases) {
    It8CalibrationData data = ReferencedTarget();
    data.target.referenceHasLab = c.hasLab;
    const auto grey = data.greyTable;
    CHECK(SampleTargetOnPrescan(data, c.prescan, c.limited) == c.passes);
    if (!c.passes) CHECK(data.greyTable == grey);
  }
}

TEST_CASE("the camera target's patches are sampled row by row; uneven ones ask") {
  It8TargetData t;
  ResetIt8TargetData(true, &t);
  double spread = 0;
  const PatchStatistics image = [&](const UnitRect& r, PatchStats* s) {
    const int row = static_cast<int>((r.y + r.height / 2) * 10);
    const int column = static_cast<int>((r.x + r.width / 2) * 14);
    for (int c = 0; c < 3; ++c) {
      s->mean[c] = (row * 14 + column) / 140.0 + c * 0.001;
      s->variance[c] = row == 4 && column == 5 ? spread : 0;
    }
    return true;
  };
  int asked = 0;
  const auto no = [&] { return ++asked < 0; };
  REQUIRE(SampleTargetPatches(t, image, no));
  CHECK(asked == 0);
  CHECK(t.sampledDevice[4 * 14 + 5][0] == doctest::Approx(61 / 140.0));
  CHECK(t.sampledDevice[139][2] == doctest::Approx(139 / 140.0 + 0.002));
  spread = 0.002;  // one patch beyond 0.001
  CHECK_FALSE(SampleTargetPatches(t, image, no));
  CHECK(asked == 1);
  CHECK(SampleTargetPatches(t, image, [] { return true; }));
  CHECK_FALSE(SampleTargetPatches(
      t, [](const UnitRect&, PatchStats*) { return false; }, no));
}

}  // namespace
}  // namespace vq
