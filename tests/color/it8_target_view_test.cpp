/*
 * Runs the target code on a synthetic picture whose device colours and references are both known.
 * Corners map unit rectangles to pixels, pixel sums feed the calibration data, and the fit turns
 * these into a table that is written as a profile and read back through Little CMS for comparison.
 * The barcode and the camera target's measurement are tested apart from that chain. The fitting
 * and camera tests need a working space installed first.
 */
#include "color/it8_target_view.h"

#include <doctest/doctest.h>

#include <lcms2.h>

#include <fstream>
#include <memory>

#include "color/camera_target_measurement.h"
#include "color/colour_space_math.h"
#include "color/it8_reference.h"
#include "color/memory_profiles.h"
#include "color/profile_refs.h"
#include "colour_fixture.h"
#include "it8_target_fixture.h"

namespace vq {
namespace {

// The synthetic target as a bottom-up 24-bit picture, as the preview holds it.
struct Picture {
  std::vector<std::uint8_t> rows;
  DibView view;
  // Rows are copied in the target's own order and padded to a multiple of four bytes, so 5 pixels
  // would take 16 bytes. The view is made from the address of rows, so rows must not be resized
  // afterwards, and the view of a copied Picture would still refer to the source's pixels.
  explicit Picture(const test::SyntheticTarget& t) {
    const std::uint32_t stride = (t.width * 3 + 3) & ~3u;
    rows.assign(std::size_t(stride) * t.height, 0);
    for (int y = 0; y < t.height; ++y)
      std::copy_n(&t.bgr[std::size_t(y) * t.width * 3], t.width * 3,
                  &rows[std::size_t(y) * stride]);
    view = {rows.data(), t.width, t.height, stride, 24};
  }
};

CornerQuad TargetCorners(const test::SyntheticTarget& t) {
  return {{{t.left, t.top}, {t.right, t.top}, {t.right, t.bottom}, {t.left, t.bottom}}};
}

struct SrgbWorkingSpace {
  test::TempFolder folder{"it8_target_view"};
  // The profile is written by a temporary stream, which closes before UseWorkingSpace opens the
  // file. Keep the object alive for the whole test, as its folder also receives the exported
  // profile.
  SrgbWorkingSpace() {
    LoadColorSystem();
    const std::vector<std::uint8_t> bytes = test::SrgbProfileBytes();
    std::ofstream(folder.File("srgb.icc"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    REQUIRE(test::UseWorkingSpace(folder.File("srgb.icc")));
  }
};

TEST_CASE("the patches map through the corners and sum the pixels inside them") {
  const test::SyntheticTarget t = test::MakeSyntheticTarget(600, 420, "R050123");
  const Picture picture(t);
  const CornerQuad corners = TargetCorners(t);
  const PointD middle = MapUnitPoint(corners, 0.5, 0.5);
  CHECK(middle.x == doctest::Approx(300));
  CHECK(middle.y == doctest::Approx(210));
  PatchSums sums;
  // Cell (3, 5) counts the dark border as 0, so it is colour patch (2, 4) with levels 62, 63 and
  // 210. The mean equals the level only if no neighbouring pixel is included. sum[0] is red
  // although the picture stores blue first.
  REQUIRE(SumQuadPixels(picture.view, MapUnitRect(corners, PatchRectIt8(3, 5)), &sums));
  const auto level = test::ColourLevels(2, 4);
  CHECK(sums.sum[0] / double(sums.count) == doctest::Approx(std::lround(level[0])));
  CHECK(sums.sum[2] / double(sums.count) == doctest::Approx(std::lround(level[2])));
  // The overlay's patches: the colour grid and the grey strip; the camera grid alone.
  CHECK(TargetPatchRects(12, 22, false).size() == 12 * 22 + 24);
  CHECK(TargetPatchRects(10, 14, true).size() == 140);
  CHECK_FALSE(TargetMarkerRects(10, 12, true).hasDark);
  CHECK(TargetMarkerRects(10, 13, true).hasDark);
  // A quad wholly outside the picture has no pixels to sum and must be reported as a failure.
  CHECK_FALSE(SumQuadPixels(picture.view, {{{-9, -9}, {-5, -9}, {-5, -5}, {-9, -5}}}, &sums));
}

TEST_CASE("the barcode below a synthetic target names its reference file") {
  const test::SyntheticTarget t = test::MakeSyntheticTarget(1000, 700, "R050123");
  const Picture picture(t);
  std::string text;
  REQUIRE(ReadBarcodeOnPicture(picture.view, TargetCorners(t), false, &text) ==
          BarcodeResult::Read);
  CHECK(text == "R050123");
  CHECK(It8TargetName(text) == "R2010123");
  // The same target without its bars shows that the text above really came from the bars.
  const test::SyntheticTarget blank = test::MakeSyntheticTarget(1000, 700, "R050123", false);
  const Picture plain(blank);
  CHECK(ReadBarcodeOnPicture(plain.view, TargetCorners(blank), false, &text) ==
        BarcodeResult::NotFound);
}

TEST_CASE("a synthetic target measured and fitted takes its greys to neutral") {
  SrgbWorkingSpace space;
  const test::SyntheticTarget t = test::MakeSyntheticTarget(1000, 700, "R050123");
  const Picture picture(t);
  It8Reference reference;
  REQUIRE(ParseIt8Reference(t.cgats, false, &reference));
  It8CalibrationData data;
  ResetCalibration(&data);
  ImportIt8Reference(reference, &data.target);
  const CornerQuad corners = TargetCorners(t);
  AcquireLabTables(2.2);
  const bool sampled = SampleTargetOnPrescan(
      data,
      [&](const UnitRect& r, PatchSums* s) {
        return SumQuadPixels(picture.view, MapUnitRect(corners, r), s);
      },
      false);
  // Released before the REQUIRE, which leaves the test on failure and would skip a release placed
  // after it.
  ReleaseLabTables();
  REQUIRE(sampled);
  data.target.fitData = true;  // as a measurement leaves it
  // A mean difference can't be negative, so the check for at least 0 proves that the fit wrote its
  // result.
  double meanDeltaE = -1;
  const bool fitted = FitCalibration(data, &meanDeltaE);
  MESSAGE("mean delta E ", meanDeltaE);
  REQUIRE(fitted);
  CHECK(meanDeltaE >= 0);
  CHECK(meanDeltaE < 3);

  // Exported, the profile takes the patches' device colours to their references within
  // about the fit's delta E, as a colour engine of its own reads it.
  static const It8CalibrationData* exported = nullptr;
  // The piecewise lambda below captures nothing, so it reaches the calibration data through this
  // static pointer. It must be set before the profile is written.
  exported = &data;
  std::unique_ptr<ColourMatrix3x3> working(
      MatrixFromProfileFile(space.folder.File("srgb.icc").c_str(), 1.0f, 1.0f, nullptr));
  REQUIRE(working);
  CalibrationProfileContent content;
  content.cube = data.target.fittedTable;
  content.gridPoints = kFittedGrid;
  content.gamma = 2.2;
  content.description = "synthetic device";
  content.workingSpace = working.get();
  content.curves.breakpoints = true;
  content.piecewise = [](std::uint16_t* table, std::int32_t entries, int channel,
                         std::int32_t maximum) {
    // The channel arrives counted from 1, while the breakpoints are filled by an index from 0.
    FillCalibrationBreakpoints(*exported, {table, std::size_t(entries)}, channel - 1, maximum);
  };
  const std::string path = space.folder.File("device.icm");
  REQUIRE(WriteCalibrationProfile(content, path));
  cmsHPROFILE device = cmsOpenProfileFromFile(path.c_str(), "r");
  REQUIRE(device != nullptr);
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM toLab =
      cmsCreateTransform(device, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  REQUIRE(toLab != nullptr);
  double sum = 0;
  int count = 0;
  const auto compare = [&](const std::array<double, 3>& levels) {
    // Rounded just as the picture's pixels were, so the profile sees the same device colours; the
    // expected Lab comes from the unrounded levels, as in the reference file.
    const std::uint8_t rgb[3] = {std::uint8_t(std::lround(levels[0])),
                                 std::uint8_t(std::lround(levels[1])),
                                 std::uint8_t(std::lround(levels[2]))};
    cmsCIELab shown{};
    cmsDoTransform(toLab, rgb, &shown, 1);
    const auto expected = test::XyzToLab(test::DeviceToXyz(levels));
    sum += std::hypot(shown.L - expected[0], shown.a - expected[1], shown.b - expected[2]);
    ++count;
  };
  for (int row = 0; row < 12; ++row)
    for (int column = 0; column < 22; ++column) compare(test::ColourLevels(row, column));
  // GS0 and GS23, the ends of the scale, are left out, so the mean covers 264 + 22 = 286 patches.
  for (int n = 1; n <= 22; ++n) compare(test::GreyLevels(n));
  cmsDeleteTransform(toLab);
  cmsCloseProfile(lab);
  cmsCloseProfile(device);
  CHECK(sum / count <= meanDeltaE + 1.0);
  // A grey patch's device levels through the table come out neutral: X/Y and Z/Y of D50.
  const auto grey = test::GreyLevels(8);
  const auto at = [&](int r, int g, int b, int c) {
    return data.target.fittedTable[((std::size_t(r) * 33 + g) * 33 + b) * 3 + c];
  };
  const auto node = [](double level) { return std::clamp(int(std::lround(level / 8)), 0, 32); };
  // Red varies slowest in the 33-step table. Grey 8 has levels of about 96.4, 113.4 and 77.1,
  // which gives node (12, 14, 10). That node stands for 96, 112 and 80, not quite neutral, hence
  // the wide tolerance below.
  const int r = node(grey[0]), g = node(grey[1]), b = node(grey[2]);
  const double y = at(r, g, b, 1);
  REQUIRE(y > 0);
  CHECK(at(r, g, b, 0) / y == doctest::Approx(0.9642).epsilon(0.05));
  CHECK(at(r, g, b, 2) / y == doctest::Approx(0.8249).epsilon(0.05));
}

TEST_CASE("the camera target's measurement needs a grey scale in its reference") {
  SrgbWorkingSpace space;
  It8TargetData target;
  ResetIt8TargetData(true, &target);
  const PatchStatistics flat = [](const UnitRect&, PatchStats* s) {
    for (int c = 0; c < 3; ++c) s->mean[c] = 0.5;
    return true;
  };
  ColourMatrix3x3 working;
  const float red[3] = {0.4361f, 0.2225f, 0.0139f}, green[3] = {0.3851f, 0.7169f, 0.0971f},
              blue[3] = {0.1431f, 0.0606f, 0.7141f};
  REQUIRE(working.SetPrimaries(red, green, blue));
  working.SetScales(1.0f, 100.0f);
  int alerts = 0;
  CameraTargetQuestions questions;
  // Adds 1 for the missing grey scale alone; other notices leave the count as it is.
  questions.alert = [&](CameraTargetNotice n) { alerts += n == CameraTargetNotice::NoGreyScale; };
  CHECK_FALSE(MeasureCameraTarget(target, flat, working, false, questions));
  CHECK(alerts == 1);
  CHECK_FALSE(target.cameraMeasured);

  // Row 9 a rising neutral scale: the greys are found and the samples pass their curves.
  target.referenceHasXyz = true;
  // Eleven patches with Y falling from 60 to 10, their X and Z in D50 proportion so that they are
  // neutral. Only XYZ is filled in, which is why referenceHasXyz is set above.
  for (int column = 2; column <= 12; ++column) {
    const double Y = 5.0 * (14 - column);  // lighter towards column 2, as the list runs
    target.references[9 * 14 + column] = {true, 0.96417 * Y, Y, 0.82487 * Y, 0, 0, 0};
  }
  target.references[4 * 14 + 5] = {true, 30, 40, 20, 0, 0, 0};  // an interior patch
  // The measured level falls with x just as the reference Y falls with the column, so both scales
  // run the same way.
  const PatchStatistics rising = [](const UnitRect& r, PatchStats* s) {
    const double level = 0.95 - r.x * 0.9;
    for (int c = 0; c < 3; ++c) s->mean[c] = level;
    return true;
  };
  CHECK(MeasureCameraTarget(target, rising, working, false, questions));
  CHECK(target.cameraMeasured);
  CHECK(alerts == 1);
}

}  // namespace
}  // namespace vq
