/*
 * Checks the colour arithmetic on plain arrays, with no profile files: the fixed-point Lab tables,
 * the matrix routines, the chart offsets and the float converter. The Lab functions work from a
 * process-wide working space and a shared set of tables, so the tests that use them hold a
 * LabTables object for their whole length. The other tests hand in all they need and compare with
 * values worked out by hand or with a second routine.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <vector>

#include "color/colour_matrix.h"
#include "color/colour_space_math.h"
#include "core/locked_flag.h"

namespace vq {
namespace {

// The steps are from row to row, from pixel to pixel and from channel to channel. A row step of 3
// fits rows of one pixel; the calls with two or three pixels pass a single row.
constexpr RowLayout kTriples{3, 3, 1};

// Brackets one run of the shared Lab tables with the default working space at gamma 1.8.
struct LabTables {
  // The working space is set before the tables are acquired. SetupColourSpaces returns false here
  // because no profile is given, but it has still filled in the defaults, so the result is
  // dropped.
  explicit LabTables(double gamma = 1.8) {
    WorkingSpaceDescription space{};
    ProfileWorkingSpace none;
    (void)SetupColourSpaces(space, nullptr, none);
    SetConversionWorkingSpace(space);
    AcquireLabTables(gamma);
  }
  // Gives back exactly one acquisition; a test that acquires more must release those itself.
  ~LabTables() { ReleaseLabTables(); }
};

TEST_CASE(
    "the working space falls back to gamma 1.8, primaries 3 and white 4, and takes the monitor") {
  WorkingSpaceDescription space{};
  ProfileWorkingSpace none;
  // False says that no profile supplied the space, not that the description is unusable: the
  // defaults are in it.
  CHECK_FALSE(SetupColourSpaces(space, nullptr, none));
  CHECK(space.gamma == doctest::Approx(1.8));
  CHECK(space.chromaticities[0] == doctest::Approx(0.625));
  CHECK(space.chromaticities[6] == doctest::Approx(0.3127));
  MonitorDescription monitor{};
  // The monitor's numbers are 16.16 fixed point: 2.2 is stored as 144179. The chromaticities run
  // from 0.1 in steps of 0.05, so the last one, white y, is 0.1 + 7 * 0.05 = 0.45.
  monitor.gamma = static_cast<std::int32_t>(2.2 * 65536);
  for (int i = 0; i < 8; ++i)
    monitor.chromaticities[i] = static_cast<std::int32_t>((0.1 + 0.05 * i) * 65536);
  CHECK_FALSE(SetupColourSpaces(space, &monitor, none));
  CHECK(space.gamma == doctest::Approx(2.2));
  CHECK(space.chromaticities[7] == doctest::Approx(0.45));
  // A profile without 'bXYZ' leaves the description as it was.
  ProfileWorkingSpace partial;
  partial.available = true;
  partial.whiteRead = true;
  partial.whiteXyz[0] = 0.9642, partial.whiteXyz[1] = 1.0, partial.whiteXyz[2] = 0.8249;
  CHECK_FALSE(SetupColourSpaces(space, &monitor, partial));
  CHECK(space.gamma == doctest::Approx(2.2));
}

TEST_CASE("white and black convert to the ends of the fixed-point Lab scales") {
  LabTables tables;
  struct Row {
    std::uint8_t rgb;
    int l8, abSigned, abOffset;
    int l16Low, l16High;
  };
  // White's L may lie anywhere from 65000 to 65535 because this scale puts L 100 at 65280, not at
  // 65535. Neutral a and b sit at 0 in the signed 8-bit form, at 128 in the offset form and at
  // 32768 in 16 bits.
  for (const Row& r : {Row{255, 255, 0, 128, 65000, 65535}, Row{0, 0, 0, 128, 0, 0}}) {
    CAPTURE(int(r.rgb));
    std::vector<std::uint8_t> planes(3, r.rgb);
    ConvertRgbToLabPlanar8(planes.data(), 1, 1, true);
    CHECK(planes[0] == r.l8);
    CHECK(std::abs(static_cast<std::int8_t>(planes[1]) - r.abSigned) <= 1);
    CHECK(std::abs(static_cast<std::int8_t>(planes[2]) - r.abSigned) <= 1);
    std::vector<std::uint8_t> offset(3, r.rgb);
    ConvertRgbToLabPlanar8(offset.data(), 1, 1, false);
    CHECK(std::abs(offset[1] - r.abOffset) <= 1);
    const std::uint8_t rgb[3] = {r.rgb, r.rgb, r.rgb};
    std::uint16_t lab[3];
    // After the pixel count come the pixel step and channel step of the source, then those of the
    // destination.
    ConvertRgbRowToLab(rgb, lab, 1, 3, 1, 3, 1);
    CHECK(lab[0] >= r.l16Low);
    CHECK(lab[0] <= r.l16High);
    CHECK(std::abs(int(lab[1]) - 32768) <= 128);
    CHECK(std::abs(int(lab[2]) - 32768) <= 128);
  }
}

TEST_CASE("8-bit RGB survives the trip through Lab and back") {
  LabTables tables;
  const std::vector<std::uint8_t> colours = {10, 200, 90, 255, 0, 0, 128, 128, 128, 30, 60, 240};
  std::vector<std::uint16_t> lab(colours.size());
  ConvertRgbRowToLab(colours.data(), lab.data(), 4, 3, 1, 3, 1);
  std::vector<std::uint8_t> back(colours.size());
  ConvertLab16RowToRgb8(lab.data(), back.data(), 4, 3, 1, 3, 1);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    CAPTURE(i);
    CHECK(std::abs(int(back[i]) - int(colours[i])) <= 3);
  }
  // The floating-point forms agree with the fixed-point ones.
  const double rgb[3] = {10 / 255.0, 200 / 255.0, 90 / 255.0};
  double labPoint[3], rgbBack[3];
  ConvertRgbToLabPoint(rgb, labPoint);
  // Brings both forms to one scale: the floating L of 0 to 100 times 655.35, and the fixed L
  // stretched from a top of 65280 to 65535.
  CHECK(labPoint[0] * 655.35 == doctest::Approx(lab[0] * 65535.0 / 65280.0).epsilon(0.01));
  ConvertLabToRgbPoint(labPoint, rgbBack);
  for (int c = 0; c < 3; ++c) CHECK(rgbBack[c] == doctest::Approx(rgb[c]).epsilon(0.002));
}

TEST_CASE("a second acquisition shares the first gamma's tables until all are released") {
  LabTables first(1.0);
  const std::uint8_t mid[3] = {128, 128, 128};
  std::uint16_t linear[3], shared[3], fresh[3];
  ConvertRgbRowToLab(mid, linear, 1, 3, 1, 3, 1);
  {
    AcquireLabTables(2.2);
    ConvertRgbRowToLab(mid, shared, 1, 3, 1, 3, 1);
    ReleaseLabTables();
  }
  // The tables for gamma 1.0 were still held, so the request for 2.2 only added a holder and
  // changed no values.
  CHECK(shared[0] == linear[0]);
  // Drops the last holder, so that the next acquisition builds tables for its own gamma. Mid grey
  // is 0.502: at gamma 1.0 that is L 76, at gamma 2.2 it is a luminance of 0.22 and L 54, hence
  // the lower value below.
  ReleaseLabTables();
  AcquireLabTables(2.2);
  ConvertRgbRowToLab(mid, fresh, 1, 3, 1, 3, 1);
  CHECK(fresh[0] < linear[0]);
  // LabTables' destructor releases the one left.
}

TEST_CASE("the 16-bit working row keeps neutrals at the middle of a and b") {
  LabTables tables;
  const std::uint16_t grey[3] = {30000, 30000, 30000};
  std::uint16_t offset[3], sign[3];
  ConvertWorkingRow16(grey, offset, 1, 3, 1, 3, 1, false);
  ConvertWorkingRow16(grey, sign, 1, 3, 1, 3, 1, true);
  // The last argument picks the form of a and b: false centres them on 32767, true on 0 as signed
  // words.
  CHECK(std::abs(int(offset[1]) - 32767) <= 2);
  CHECK(std::abs(static_cast<std::int16_t>(sign[2])) <= 2);
}

TEST_CASE("patch offsets follow the chart's rotation") {
  // A 2 x 3 chart: patch 4 is row 1, column 1.
  CHECK(OrientedPatchOffset(4, 2, 0, 3) == 3 * 4);
  // Position 2 in the turned chart, so offset 6; the four rotations give 12, 6, 3 and 9. A
  // rotation of 4, or patch 6 in a chart whose patches run from 0 to 5, gives 0.
  CHECK(OrientedPatchOffset(4, 2, 1, 3) == 3 * (2 * 1 + 2 - 1 - 1));
  CHECK(OrientedPatchOffset(4, 2, 2, 3) == 3 * (3 * 1 - 1 - 1));
  CHECK(OrientedPatchOffset(4, 2, 3, 3) == 3 * (2 * 1 + 1));
  CHECK(OrientedPatchOffset(4, 2, 4, 3) == 0);
  CHECK(OrientedPatchOffset(6, 2, 0, 3) == 0);
  std::uint8_t quads[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // With mask 0x5 the second byte of the first quad and the fourth of the second become 0, while
  // the third byte of the first keeps its 3.
  CHECK(ClearQuadChannels(quads, 2, 0x5) == 2);
  CHECK(quads[1] == 0);
  CHECK(quads[2] == 3);
  CHECK(quads[7] == 0);
}

TEST_CASE("matrices on byte and word rows round, truncate and clamp") {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const std::uint8_t in[6] = {0, 128, 255, 17, 34, 51};
  std::uint8_t out[6];
  REQUIRE(ApplyColourMatrixBytes(identity, in, out, 1, 2, kTriples, kTriples));
  for (int i = 0; i < 6; ++i) CHECK(out[i] == in[i]);
  // Row sums make -0.4 and 255.6 from a pixel (1, 0, 0) scaled; clamping gives 0 and 255.
  const double scaled[9] = {-0.9, 0, 0, 255.1, 0, 0, 0.0, 0, 0};
  const std::uint8_t one[3] = {1, 0, 0};
  // Half is added for rounding before the clamp: -0.9 + 0.5 is -0.4, and 255.1 + 0.5 is 255.6.
  REQUIRE(ApplyColourMatrixBytes(scaled, one, out, 1, 1, kTriples, kTriples));
  CHECK(out[0] == 0);
  CHECK(out[1] == 255);
  // Planar lines (channel offset = width) in place.
  std::uint16_t planar[6] = {100, 200, 300, 400, 500, 600};
  double sat[9];
  // Saturation 0 replaces each channel by the mean of the three: pixel 0 is (100, 300, 500) and
  // becomes 300, pixel 1 is (200, 400, 600) and becomes 400. Source and destination are one
  // buffer, so a pixel's three inputs must be read before its outputs are stored.
  REQUIRE(FillSaturationMatrix(sat, 0.0));
  REQUIRE(
      ApplyColourMatrixWords(sat, planar, planar, 1, 2, RowLayout{6, 1, 2}, RowLayout{6, 1, 2}));
  CHECK(planar[0] == 300);
  CHECK(planar[4] == 300);
  CHECK(planar[1] == 400);
  CHECK_FALSE(ApplyColourMatrixBytes(identity, nullptr, out, 1, 1, kTriples, kTriples));
  REQUIRE(FillSaturationMatrix(sat, 1.5));
  // The diagonal is 1.5 + (1 - 1.5) / 3 and the other entries are (1 - 1.5) / 3, so each row still
  // sums to 1 and greys do not move.
  CHECK(sat[0] == doctest::Approx(1.3333).epsilon(0.001));
  CHECK(sat[1] == doctest::Approx(-0.1667).epsilon(0.001));
  CHECK_FALSE(FillSaturationMatrix(nullptr, 1.0));
}

TEST_CASE("camera highlights blend towards grey only above three quarters of the white") {
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  struct Row {
    std::uint16_t green;
    bool blended;
  };
  // 49152 is three quarters of 65536. The matrix is the identity, so a change in red can come only
  // from the blend.
  for (const Row& r : {Row{49151, false}, Row{49152, true}}) {
    const std::uint16_t in[3] = {65535, r.green, 0};
    std::uint16_t out[3];
    REQUIRE(ApplyColourMatrix16(identity, in, out, 1, 1, kTriples, kTriples, nullptr, 1.0));
    CHECK((out[0] != 65535) == r.blended);
  }
  const std::uint16_t bright[3] = {65535, 65535, 0};
  std::uint16_t out[3];
  // With the last argument at 0.0 even a pixel well above the limit is not blended.
  REQUIRE(ApplyColourMatrix16(identity, bright, out, 1, 1, kTriples, kTriples, nullptr, 0.0));
  CHECK(out[2] == 0);
}

TEST_CASE("the mean grey point counts pixels below the threshold") {
  const std::vector<std::uint16_t> pixels = {1000, 2000, 3000, 3000, 4000, 5000, 65535, 100, 100};
  std::uint16_t mean[3] = {7, 7, 7};
  // The third pixel is left out for its red of 65535; the other two give (1000 + 3000) / 2 = 2000
  // in red and 4000 in blue.
  CHECK(MeasureMeanGreyPoint(mean, pixels.data(), 1, 3, kTriples, nullptr, 0, nullptr) == 2);
  CHECK(mean[0] == 2000);
  CHECK(mean[2] == 4000);
  std::uint16_t untouched[3] = {7, 7, 7};
  CHECK(MeasureMeanGreyPoint(untouched, pixels.data(), 1, 3, kTriples, nullptr, 1000, nullptr) ==
        0);
  // When the count is 0 the caller's array is not written.
  CHECK(untouched[0] == 7);
}

TEST_CASE("the converter maps its white to L 100 and stops on its cancel flag") {
  const float red[3] = {0.4361f, 0.2225f, 0.0139f};
  const float green[3] = {0.3851f, 0.7169f, 0.0971f};
  const float blue[3] = {0.1431f, 0.0606f, 0.7141f};
  ColourMatrix3x3 m;
  // The three colorants add up to about (0.964, 1.0, 0.825), the D50 white, so full RGB must land
  // on L 100 with a and b near 0.
  REQUIRE(m.SetPrimaries(red, green, blue));
  m.SetScales(255.0f, 100.0f);
  const float rgb[3] = {255, 255, 255};
  float lab[3];
  REQUIRE(m.RgbToLab(rgb, lab, 1, 1, kTriples, kTriples));
  CHECK(lab[0] == doctest::Approx(100.0f).epsilon(0.001));
  CHECK(std::abs(lab[1]) < 0.05f);
  float back[3];
  REQUIRE(m.LabToRgb(lab, back, 1, 1, kTriples, kTriples));
  CHECK(back[1] == doctest::Approx(255.0f).epsilon(0.001));
  // Planar rows of five pixels take the four-wide road; it agrees with the plain twin both ways.
  const float planes[15] = {10, 50, 90, 130, 170, 20, 60, 100, 140, 180, 30, 70, 110, 150, 190};
  // Five pixels make one group of four and one left over, so both the wide loop and its remainder
  // are covered.
  const RowLayout planar{15, 1, 5};
  float xyz[15], fastLab[15], plainLab[15], fastXyz[15], plainXyz[15];
  REQUIRE(m.RgbToXyz(planes, xyz, 1, 5, planar, planar));
  REQUIRE(m.XyzToLab(xyz, fastLab, 1, 5, planar, planar));
  REQUIRE(m.XyzToLabPlain(xyz, plainLab, 1, 5, planar, planar));
  // Both inverse routines start from the same Lab values, so a difference can come only from this
  // step.
  REQUIRE(m.LabToXyz(plainLab, fastXyz, 1, 5, planar, planar));
  REQUIRE(m.LabToXyzPlain(plainLab, plainXyz, 1, 5, planar, planar));
  for (int i = 0; i < 15; ++i) {
    CHECK(fastLab[i] == doctest::Approx(plainLab[i]).epsilon(0.0005));
    CHECK(fastXyz[i] == doctest::Approx(plainXyz[i]).epsilon(0.0005));
  }
  const float dependent[3] = {0.2f, 0.4f, 0.6f};
  ColourMatrix3x3 singular;
  // Equal red and green colorants make two equal columns, which have no inverse.
  CHECK_FALSE(singular.SetPrimaries(dependent, dependent, blue));

  LockedFlag cancel;
  InitLockedFlag(cancel);
  SetLockedFlag(cancel);
  ColourMatrix3x3 cancelled(&cancel);
  std::vector<float> rows(6, 1.0f), out(6, -1.0f);
  // The flag stops the work after the first row: that row is written, the second keeps its -1, and
  // the call returns false.
  CHECK_FALSE(cancelled.RgbToXyz(rows.data(), out.data(), 2, 1, kTriples, kTriples));
  CHECK(out[0] != -1.0f);
  CHECK(out[3] == -1.0f);
}

TEST_CASE("four-wide powers agree with the library's to single precision") {
  const float base[4] = {0.001f, 0.5f, 2.0f, 0.0f};
  const float exponent[4] = {0.33333334f, 2.2f, 0.45f, 1.0f};
  float result[4];
  PowFourWide(base, exponent, result);
  for (int i = 0; i < 3; ++i)
    CHECK(result[i] == doctest::Approx(std::pow(base[i], exponent[i])).epsilon(1e-5));
  CHECK(result[3] == 0.0f);
  const float singular[9] = {1, 2, 3, 2, 4, 6, 0, 0, 1};
  float inverse[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
  // The second row is twice the first; on failure the output keeps its 9s.
  CHECK_FALSE(InvertMatrix3x3(singular, inverse));
  CHECK(inverse[0] == 9.0f);
}

}  // namespace
}  // namespace vq
