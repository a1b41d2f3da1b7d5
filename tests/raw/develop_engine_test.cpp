// A synthetic camera with its own colour matrices photographs the colour chart; developing
// its camera values through the chain's raw colour step must give the chart's colours back.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/small_matrix.h"
#include "pipeline/chain_tables.h"
#include "raw/camera_colour.h"
#include "raw/chromaticity.h"
#include "raw/colour_chart.h"
#include "raw/colour_temperature.h"
#include "raw/develop_raw_image.h"
#include "raw/dng_decoder.h"
#include "raw/dng_fixture.h"
#include "raw/dng_tags.h"
#include "raw/raw_develop_engine.h"
#include "raw/raw_develop_state.h"
#include "synthetic_dng.h"
#include "synthetic_camera.h"

namespace vq {
namespace {

using test::Apply;
using test::kCameraUnderA;
using test::kCameraUnderD65;
using test::kFullScale;
using test::kWhiteA;
using test::TwoIlluminantCamera;
using Shot = test::ChartShot;

// The result holds the camera values as planes, all patches of red, then green, then blue,
// together with the camera's neutral for the light. Value i of channel c is at c *
// kChartPatchCount + i.
Shot Photograph(const RawMatrix3& xyzToCamera, Chromaticity white, double exposure) {
  return test::PhotographChart(xyzToCamera, white, exposure);
}

// The chain's raw colour step, fed from the engine exactly as the preview and the output are.
std::vector<std::uint16_t> Develop(RawDevelopEngine& engine,
                                   const std::vector<std::uint16_t>& planes) {
  // The step below keeps plain pointers into these tables, so they have to live until the lines
  // have been processed.
  std::vector<std::uint16_t> curves[3];
  for (auto& c : curves) c.resize(kRawCurveEntries);
  REQUIRE(engine.BuildCurveTables(curves[0], curves[1], curves[2]));
  const RawColourData data = engine.ColourData();
  RawColourStep step;
  for (int c = 0; c < 3; ++c) {
    step.curves[c] = curves[c].data();
    // The engine's matrix is flat and row by row: row 1, column 2 of the step is element 1 * 3 + 2
    // = 5.
    for (int k = 0; k < 3; ++k)
      step.matrix[c][k] = data.matrix[static_cast<std::size_t>(c * 3 + k)];
  }
  step.clipLevel = data.clipLevel;
  step.noHighlightBlend = data.noHighlightBlend;
  std::vector<std::uint16_t> out(planes.size());
  // The three planes are passed as one line, with a third of the values as its length in pixels.
  REQUIRE(
      ApplyRawColourLines16(step, planes, out, 1, static_cast<std::int32_t>(planes.size() / 3)));
  return out;
}

// Largest difference, in 16-bit counts, from the chart in the working space at `scale`.
double WorstError(const std::vector<std::uint16_t>& developed, double scale) {
  // The working space is given as a matrix to XYZ, so its inverse takes the chart's XYZ references
  // into that space.
  RawMatrix3 toWorking{};
  REQUIRE(Invert3x3(DefaultWorkingSpaceToXyzD50(), toWorking));
  double worst = 0.0;
  for (std::size_t i = 0; i < kChartPatchCount; ++i) {
    const RawVector3 expected = Apply(toWorking, ChartReferenceXyz()[i]);
    for (std::size_t c = 0; c < 3; ++c) {
      // Developed values are 16-bit and cannot leave the range, so the expected ones are clamped
      // alike. A reference of 0.9 at scale 0.5 is expected at 45 percent of full scale.
      const double want = std::clamp(expected[c] * scale * kFullScale, 0.0, kFullScale);
      worst = std::max(worst, std::abs(developed[c * kChartPatchCount + i] - want));
    }
  }
  return worst;
}

// Sets the image's colour before asking for a profile, because the selection draws on its
// matrices. A new engine has no chart profiles, so the two camera names serve only as placeholders
// here.
RawDevelopEngine EngineFor(const RawColourInfo& colour) {
  RawDevelopEngine engine;
  engine.SetImageColour(colour);
  REQUIRE(engine.SelectCameraProfile("Maker", "Model", true));
  return engine;
}

TEST_CASE("a chart shot under either calibration illuminant develops to its own colours") {
  struct Case {
    const char* light;
    const RawMatrix3* camera;
    Chromaticity white;
  };
  // Both lights are calibration points themselves, so this checks the ends of the range; the blend
  // between them has its own test.
  const Case cases[] = {{"D65", &kCameraUnderD65, kD65White}, {"A", &kCameraUnderA, kWhiteA}};
  for (const Case& c : cases) {
    CAPTURE(c.light);
    const Shot shot = Photograph(*c.camera, c.white, 0.5);
    RawColourInfo colour = TwoIlluminantCamera();
    // The neutral is how the engine learns of the light; the settings stay at as-shot.
    colour.asShotNeutral = shot.neutral;
    RawDevelopEngine engine = EngineFor(colour);
    CHECK(WorstError(Develop(engine, shot.planes), 0.5) <= 4.0);
  }
}

TEST_CASE("a linear DNG shot in tungsten light develops to the chart's colours") {
  const Shot shot = Photograph(kCameraUnderA, kWhiteA, 0.5);
  // Each patch becomes a block of 2 by 2 pixels, which is why the patch coordinates are doubled
  // further down.
  const RawImage chart = test::ChartImage(shot, 2);
  test::TestDng dng;
  dng.width = chart.width;
  dng.height = chart.height;
  dng.mosaic = false;
  dng.samplesPerPixel = 3;
  dng.samples.assign(chart.rgb.begin(), chart.rgb.end());
  // Dividing by the largest channel brings the stored neutral to at most 1.
  const double largest = std::max({shot.neutral[0], shot.neutral[1], shot.neutral[2]});
  dng.mainTags = {
      test::Ascii(dng_tag::kUniqueCameraModel, "Maker Model"),
      test::SRationals(dng_tag::kColorMatrix1, {kCameraUnderA.begin(), kCameraUnderA.end()}),
      test::Shorts(dng_tag::kCalibrationIlluminant1,
                   {static_cast<std::int64_t>(RawIlluminant::StandardA)}),
      test::SRationals(dng_tag::kColorMatrix2, {kCameraUnderD65.begin(), kCameraUnderD65.end()}),
      test::Shorts(dng_tag::kCalibrationIlluminant2,
                   {static_cast<std::int64_t>(RawIlluminant::D65)}),
      test::Rationals(
          dng_tag::kAsShotNeutral,
          {shot.neutral[0] / largest, shot.neutral[1] / largest, shot.neutral[2] / largest}),
  };
  const std::vector<std::uint8_t> bytes = test::WriteTestDng(dng);
  auto source = ByteSource::FromMemory(bytes);
  RawImage image;
  // From here on only what was read back from the file is used, so the tags have to survive both
  // writing and reading.
  REQUIRE(DecodeDng(*source, image) == DngError::None);
  REQUIRE(image.width == chart.width);
  const RawDevelopState state = RawDevelopStateOf(image);
  CHECK(std::string(state.make) == image.make);
  CHECK(std::string(state.model) == "Maker Model");
  CHECK(state.kind == RawDevelopKind::CameraRaw);

  RawDevelopEngine engine;
  // State and image colour go in first; the profile is then selected with the names the file
  // itself supplied.
  engine.SetState(state);
  engine.SetImageColour(image.colour);
  REQUIRE(engine.SelectCameraProfile(state.make, state.model, true));
  // One pixel of each patch, as planes.
  std::vector<std::uint16_t> planes(3 * kChartPatchCount);
  // Patch 8, for example, is in column 2 of row 1 of the six-column chart, so it is read at pixel
  // (4, 2).
  for (std::size_t i = 0; i < kChartPatchCount; ++i) {
    const std::uint16_t* p = image.Pixel(static_cast<std::uint32_t>(i % kChartColumns) * 2,
                                         static_cast<std::uint32_t>(i / kChartColumns) * 2);
    for (std::size_t c = 0; c < 3; ++c) planes[c * kChartPatchCount + i] = p[c];
  }
  CHECK(WorstError(Develop(engine, planes), 0.5) <= 4.0);
}

TEST_CASE("a whole image develops to display rows of the chart's colours") {
  const Shot shot = Photograph(kCameraUnderD65, kD65White, 0.5);
  const RawImage chart = test::ChartImage(shot, 3);
  RawColourInfo colour = TwoIlluminantCamera();
  colour.asShotNeutral = shot.neutral;
  RawDevelopState summary{};
  summary.kind = RawDevelopKind::CameraRaw;
  // Three bytes per pixel without padding, so row y starts at y times the length of one delivered
  // row.
  std::vector<std::uint8_t> rows(std::size_t{chart.width} * chart.height * 3);
  double done = 0.0;
  REQUIRE(DevelopRawImage(
      summary, colour, chart.rgb, chart.width, chart.height, std::size_t{chart.width} * 3,
      [&](double f) {
        // Keeps the latest fraction only, to see afterwards that progress ended at exactly 1.
        done = f;
        return true;
      },
      [&](std::uint32_t y, std::span<const std::uint8_t> bgr) {
        std::copy(bgr.begin(), bgr.end(), rows.begin() + y * bgr.size());
        return true;
      }));
  CHECK(done == 1.0);
  RawMatrix3 toWorking{};
  REQUIRE(Invert3x3(DefaultWorkingSpaceToXyzD50(), toWorking));
  for (std::size_t i = 0; i < kChartPatchCount; ++i) {
    // Takes the top left pixel of each 3 by 3 block. In an image 18 pixels wide, patch 8 starts at
    // (1 * 3 * 18 + 2 * 3) * 3 = 180.
    const std::size_t at = ((i / kChartColumns) * 3 * chart.width + (i % kChartColumns) * 3) * 3;
    const RawVector3 rgb = Apply(toWorking, ChartReferenceXyz()[i]);
    for (std::size_t c = 0; c < 3; ++c) {
      // Display values are 8-bit with a gamma of 2.2: linear 0.45 becomes about 0.696, or 177.
      const double want = std::pow(std::clamp(rgb[c] * 0.5, 0.0, 1.0), 1 / 2.2) * 255.0;
      // The rows arrive as blue, green, red while c counts from red, hence 2 - c.
      CHECK(std::abs(rows[at + 2 - c] - want) <= 1.0);
    }
  }
  // A short buffer or a sink that stops ends the development.
  CHECK_FALSE(DevelopRawImage(summary, colour, std::span(chart.rgb).first(10), chart.width,
                              chart.height, std::size_t{chart.width} * 3, {},
                              [](std::uint32_t, auto) { return true; }));
  CHECK_FALSE(DevelopRawImage(summary, colour, chart.rgb, chart.width, chart.height,
                              std::size_t{chart.width} * 3, {},
                              [](std::uint32_t, auto) { return false; }));
}

TEST_CASE("the matrices are interpolated by reciprocal temperature between the illuminants") {
  const RawColourInfo colour = TwoIlluminantCamera();
  // The midpoint in reciprocal temperature: (350.1 + 153.8) / 2 is about 252, or some 3969 K. The
  // mean of the two kelvin values would be 4680 K and would not weigh the matrices equally.
  const double mired = (1e6 / 2856.0 + 1e6 / 6504.0) / 2.0;
  const Chromaticity white = ChromaticityOfTemperature(1e6 / mired, 0.0);
  const std::optional<CameraWhite> mapped = CameraWhiteFor(colour, white);
  REQUIRE(mapped);
  RawMatrix3 halfway{};
  // Halfway between the lights, each matrix counts one half, so a plain mean of the elements is
  // the expected result.
  for (std::size_t i = 0; i < 9; ++i) halfway[i] = (kCameraUnderA[i] + kCameraUnderD65[i]) / 2.0;
  RawVector3 neutral = Apply(halfway, XyzOfChromaticity(white));
  // The engine's neutral has 1 as its largest channel, so the expected one is scaled in the same
  // way before comparing.
  const double largest = std::max({neutral[0], neutral[1], neutral[2]});
  for (std::size_t c = 0; c < 3; ++c) {
    CHECK(mapped->neutral[c] == doctest::Approx(neutral[c] / largest).epsilon(1e-4));
  }
  // Whatever the white, its neutral develops to the D50 white.
  const RawVector3 xyz = Apply(mapped->cameraToXyz, mapped->neutral);
  const RawVector3 d50 = XyzOfChromaticity(kD50White);
  for (std::size_t c = 0; c < 3; ++c) CHECK(xyz[c] == doctest::Approx(d50[c]).epsilon(1e-9));
}

TEST_CASE("a chosen temperature equal to the shot's light develops like as-shot") {
  const Shot shot = Photograph(kCameraUnderD65, kD65White, 0.5);
  RawColourInfo colour = TwoIlluminantCamera();
  colour.asShotNeutral = shot.neutral;
  RawDevelopEngine engine = EngineFor(colour);
  // The setting is computed from the light's chromaticity instead of typed in, so that the tint is
  // right as well as the temperature.
  const TemperatureAndTint d65 = TemperatureOfChromaticity(kD65White);
  RawDevelopSettings s = DefaultRawDevelopSettings();
  s.whiteBalanceMode = WhiteBalanceMode::Temperature;
  s.temperature = static_cast<float>(d65.kelvin);
  s.tint = static_cast<float>(d65.tint);
  engine.ApplySettings(s);
  // New settings mark the profile as out of date, and developing renews it. The two checks must
  // therefore stand on either side of the Develop call.
  CHECK(engine.ProfileMustBeRenewed());
  // Wider than the limit of 4 used for as-shot, since the white has gone through temperature and
  // tint, stored as floats.
  CHECK(WorstError(Develop(engine, shot.planes), 0.5) <= 16.0);
  CHECK_FALSE(engine.ProfileMustBeRenewed());

  // A warmer setting than the light makes the grey patches blue-ish: red falls below blue.
  s.temperature = 4000.0f;
  engine.ApplySettings(s);
  const std::vector<std::uint16_t> warm = Develop(engine, shot.planes);
  // A patch in the chart's bottom row; its index alone addresses the red plane, and two plane
  // lengths more address the blue one.
  const std::size_t grey = 21;
  CHECK(warm[grey] < warm[2 * kChartPatchCount + grey]);
}

TEST_CASE("a forward matrix takes balanced camera white to the D50 white") {
  RawColourInfo colour = TwoIlluminantCamera();
  // The rows sum to 0.9642, 1 and 0.8249, the XYZ of the D50 white, so equal camera values of 1
  // land on that white.
  const RawMatrix3 forward{0.7, 0.2, 0.0642, 0.3, 0.65, 0.05, 0.0, 0.1, 0.7249};
  // With the same matrix at both lights, interpolation cannot alter it and the result depends on
  // the balancing alone.
  colour.calibrations[0].forwardMatrix = forward;
  colour.calibrations[1].forwardMatrix = forward;
  const std::optional<CameraWhite> mapped = CameraWhiteFor(colour, kWhiteA);
  REQUIRE(mapped);
  const RawVector3 xyz = Apply(mapped->cameraToXyz, mapped->neutral);
  const RawVector3 d50 = XyzOfChromaticity(kD50White);
  // The matrix is written to four decimals, so the match is looser than the 1e-9 asked for without
  // a forward matrix.
  for (std::size_t c = 0; c < 3; ++c) CHECK(xyz[c] == doctest::Approx(d50[c]).epsilon(1e-3));
}

TEST_CASE("exposure scales the developed light and lowers the clip level") {
  // Shot at a quarter so that one stop more, a factor of 2, brings it to the scale of 0.5 compared
  // below.
  const Shot shot = Photograph(kCameraUnderD65, kD65White, 0.25);
  RawColourInfo colour = TwoIlluminantCamera();
  colour.asShotNeutral = shot.neutral;
  RawDevelopEngine engine = EngineFor(colour);
  RawDevelopSettings s = DefaultRawDevelopSettings();
  s.exposure = 1.0f;
  engine.ApplySettings(s);
  CHECK(engine.ExposureFactor() == doctest::Approx(2.0));
  CHECK(WorstError(Develop(engine, shot.planes), 0.5) <= 6.0);
  s.exposure = -1.0f;
  engine.ApplySettings(s);
  // One stop less halves the light, so a full sensor reaches only 0.5 and the clip level has to
  // come down with it.
  CHECK(engine.ColourData().clipLevel == doctest::Approx(0.5).epsilon(1e-4));
}

TEST_CASE("a clipped sensor develops to white, not to the colour of the balance") {
  RawColourInfo colour = TwoIlluminantCamera();
  // Tungsten light gives a neutral with unequal channels, so balancing a full sensor without care
  // for clipping would tint it.
  colour.asShotNeutral = Apply(kCameraUnderA, XyzOfChromaticity(kWhiteA));
  RawDevelopEngine engine = EngineFor(colour);
  // Full scale in every channel, and the same with one channel just below it.
  const std::vector<std::uint16_t> out =
      Develop(engine, {65535, 65535, 65535, 65535, 64000, 65535});
  // With two pixels, red is at 0 and 1, green at 2 and 3, blue at 4 and 5. Pixel 0 thus has its
  // blue at 64000 and pixel 1 is full in all channels.
  for (int pixel = 0; pixel < 2; ++pixel) {
    CAPTURE(pixel);
    // Offsets 2 and 4 reach the same pixel in green and blue; equal values mean it came out
    // neutral.
    CHECK(std::abs(out[pixel] - out[2 + pixel]) <= 1);
    CHECK(std::abs(out[pixel] - out[4 + pixel]) <= 1);
    CHECK(out[pixel] > 60000);
  }
}

TEST_CASE("white-balance gains and presets choose the white") {
  const Shot shot = Photograph(kCameraUnderA, kWhiteA, 0.5);
  // The shot's neutral is not stored here, unlike in the tests above, so the gains alone tell the
  // engine about the light.
  RawColourInfo colour = TwoIlluminantCamera();
  RawDevelopEngine engine = EngineFor(colour);
  // Gains that undo the light's neutral balance like the shot's own neutral.
  engine.SetWhiteBalanceGains(shot.neutral[1] / shot.neutral[0], shot.neutral[1] / shot.neutral[2]);
  // Setting gains also switches the mode. They are green over red and green over blue: a neutral
  // of (0.5, 1, 0.25) would need 2 and 4.
  CHECK(engine.Settings().whiteBalanceMode == WhiteBalanceMode::Picked);
  CHECK(WorstError(Develop(engine, shot.planes), 0.5) <= 4.0);
  // The gains must also lead back to a scene white, here that of light A at 2856 K.
  const TemperatureAndTint seen = TemperatureOfChromaticity(engine.SceneWhite());
  CHECK(seen.kelvin == doctest::Approx(2856).epsilon(0.01));

  RawDevelopSettings s = DefaultRawDevelopSettings();
  s.whiteBalanceMode = WhiteBalanceMode::Preset;
  s.presetIndex = 3;  // tungsten
  engine.ApplySettings(s);
  // Ties the index to the name, so a reordered preset list fails here and not as a puzzling
  // temperature.
  REQUIRE(engine.Presets().At(3)->name == "Tungsten");
  CHECK(TemperatureOfChromaticity(engine.SceneWhite()).kelvin ==
        doctest::Approx(2850).epsilon(0.003));
}

TEST_CASE("a chart profile serves a camera whose file has no matrices") {
  const Shot shot = Photograph(kCameraUnderD65, kD65White, 0.5);
  // No calibration matrices are set, only the neutral, so a profile can come from the chart alone.
  RawColourInfo colour{};
  colour.asShotNeutral = shot.neutral;
  RawDevelopEngine engine;
  engine.SetImageColour(colour);
  RawDevelopState state{};
  state.kind = RawDevelopKind::CameraRaw;
  // The names in the state identify the camera; the profile made below is later found again under
  // them.
  std::snprintf(state.make, sizeof state.make, "Maker");
  std::snprintf(state.model, sizeof state.model, "Model");
  engine.SetState(state);
  // With neither matrices nor a chart profile there is nothing to select yet.
  CHECK_FALSE(engine.SelectCameraProfile("Maker", "Model", true));

  std::array<RawVector3, kChartPatchCount> patches{};
  for (std::size_t i = 0; i < kChartPatchCount; ++i) {
    // Turns the planes into one red, green and blue triple per patch, still in raw camera counts.
    for (std::size_t c = 0; c < 3; ++c) patches[i][c] = shot.planes[c * kChartPatchCount + i];
  }
  REQUIRE(engine.ProfileFromColourChart(patches));
  CHECK(engine.HasProfile());
  CHECK(engine.Settings().whiteBalanceMode ==
        WhiteBalanceMode::Picked);  // balanced to the chart's light
  CHECK(WorstError(Develop(engine, shot.planes), 0.5) <= 4.0);
  // Another engine with the profiles selects it by camera.
  RawDevelopEngine other;
  other.SetChartProfiles(engine.ChartProfiles());
  // Make and model are matched without regard to case, but both must agree, as the next check
  // shows.
  CHECK(other.SelectCameraProfile("MAKER", "model", false));
  CHECK_FALSE(other.SelectCameraProfile("Maker", "Other", false));

  // Patches that are clipped or black cannot give a profile.
  patches[21] = {65535, 65535, 65535};
  // Patch 21 was overwritten with full-scale values; one such patch is enough for the whole chart
  // to be refused.
  CHECK_FALSE(engine.ProfileFromColourChart(patches));
}

TEST_CASE("the chart is measured in the middle of its cells") {
  RawImage image;
  image.width = 64;
  image.height = 40;
  image.rgb.assign(std::size_t{64} * 40 * 3, 0);
  // A 60 x 36 chart at (2, 2): cells of 10 x 9, each filled with its index.
  for (std::uint32_t y = 2; y < 38; ++y) {
    for (std::uint32_t x = 2; x < 62; ++x) {
      // The patch index runs row by row: pixel (25, 12) is in row 10 / 9 = 1 and column 23 / 10 =
      // 2, which makes patch 1 * 6 + 2 = 8.
      const std::size_t patch = ((y - 2) / 9) * kChartColumns + (x - 2) / 10;
      std::uint16_t* p = image.rgb.data() + (std::size_t{y} * 64 + x) * 3;
      p[0] = static_cast<std::uint16_t>(100 * patch);
      p[1] = static_cast<std::uint16_t>(patch);
      p[2] = 7;
    }
  }
  const auto patches = MeasureChartPatches(PixelsOf(image), {2, 2, 60, 36});
  REQUIRE(patches);
  for (std::size_t i = 0; i < kChartPatchCount; ++i) {
    // Neighbouring cells differ by 100 in a row and by 600 between rows, so even a few pixels
    // taken from next door would shift the mean.
    CHECK((*patches)[i][0] == doctest::Approx(100.0 * i));
    CHECK((*patches)[i][2] == doctest::Approx(7.0));
  }
  // Starting at 10, a width of 60 would reach column 70 of an image 64 wide.
  CHECK_FALSE(MeasureChartPatches(PixelsOf(image), {10, 2, 60, 36}));  // beyond the image
  // Six columns in 11 pixels leave less than two pixels for each cell.
  CHECK_FALSE(MeasureChartPatches(PixelsOf(image), {0, 0, 11, 8}));    // cells too small
}

TEST_CASE("settings are clamped, compared whole and default without an engine") {
  const RawDevelopSettings d = DefaultRawDevelopSettings();
  CHECK(d.whiteBalanceMode == WhiteBalanceMode::AsShot);
  CHECK(d.exposure == 0.0f);
  // The defaults pass through the clamp unchanged, so clamping does not count as an edit.
  CHECK(ClampRawDevelopSettings(d) == d);
  RawDevelopSettings bad = d;
  // NaN compares false with both limits, so an ordinary range clamp could let it through; it has
  // to end up as the default 0.
  bad.exposure = NAN;
  bad.contrast = 400.0f;
  // An unknown mode falls back to as-shot instead of being moved to the nearest valid one.
  bad.whiteBalanceMode = static_cast<WhiteBalanceMode>(9);
  // A multiplier that is not positive is replaced by the neutral 1.
  bad.pickedMultipliers[1] = -1.0f;
  // Reserved bytes are cleared, so leftovers in them cannot make equal settings look different.
  bad.reserved[3] = 5;
  const RawDevelopSettings fixed = ClampRawDevelopSettings(bad);
  CHECK(fixed.exposure == 0.0f);
  CHECK(fixed.contrast == 50.0f);
  CHECK(fixed.whiteBalanceMode == WhiteBalanceMode::AsShot);
  CHECK(fixed.pickedMultipliers[1] == 1.0f);
  CHECK(fixed.reserved[3] == 0);
  RawDevelopSettings changed = d;
  changed.tint = 1.0f;
  CHECK_FALSE(changed == d);
}

TEST_CASE("a DNG file of the chart decodes and develops to the chart's colours") {
  // An even size, so that each patch holds whole 2 by 2 colour cells.
  constexpr std::uint32_t kCell = 10;
  const Shot shot = Photograph(kCameraUnderD65, kD65White, 0.5);
  test::TestDng dng;
  dng.width = static_cast<std::uint32_t>(kChartColumns) * kCell;
  dng.height = static_cast<std::uint32_t>(kChartRows) * kCell;
  dng.samples.resize(std::size_t{dng.width} * dng.height);
  for (std::uint32_t y = 0; y < dng.height; ++y) {
    for (std::uint32_t x = 0; x < dng.width; ++x) {
      const std::size_t patch = (y / kCell) * kChartColumns + x / kCell;
      // The colour filter over the pixel, looked up row by row in the 2 by 2 pattern: pixel (13,
      // 10) uses entry 0 * 2 + 1 = 1.
      const auto colour = static_cast<std::size_t>(dng.cfaPattern[(y % 2) * 2 + x % 2]);
      // A sensor pixel records one colour, so just the matching plane of the patch is used.
      dng.samples[std::size_t{y} * dng.width + x] = shot.planes[colour * kChartPatchCount + patch];
    }
  }
  dng.coding = test::TestCoding::LosslessJpeg;
  // Tiles of 32 do not line up with cells of 10 or with the 60 by 40 image, so patches cross tile
  // borders and the outer tiles overhang.
  dng.tileWidth = 32;
  dng.tileHeight = 32;
  dng.jpegComponents = 2;
  const auto matrix = [](const RawMatrix3& m) { return std::vector<double>(m.begin(), m.end()); };
  const double g = shot.neutral[1];
  // The neutral is stored relative to green here, not to the largest channel as in the linear file
  // above.
  dng.mainTags = {test::SRationals(50721, matrix(kCameraUnderA)), test::Shorts(50778, {17}),
                  test::SRationals(50722, matrix(kCameraUnderD65)), test::Shorts(50779, {21}),
                  test::Rationals(50728, {shot.neutral[0] / g, 1.0, shot.neutral[2] / g})};
  dng.rawTags = {test::Longs(50717, {65535})};
  RawImage image;
  REQUIRE(test::DecodeBytes(test::WriteTestDng(dng), image) == DngError::None);

  // The middle of each cell, where the demosaiced colour is the patch's own.
  std::vector<std::uint16_t> planes(3 * kChartPatchCount);
  for (std::size_t i = 0; i < kChartPatchCount; ++i) {
    // The middle is five pixels in from the cell's left and top edges, which keeps the
    // neighbouring patches out of the interpolation.
    const auto x = static_cast<std::uint32_t>(i % kChartColumns) * kCell + kCell / 2;
    const auto y = static_cast<std::uint32_t>(i / kChartColumns) * kCell + kCell / 2;
    for (std::size_t c = 0; c < 3; ++c) planes[c * kChartPatchCount + i] = image.Pixel(x, y)[c];
  }
  // Exact equality is possible because the patches are flat and the JPEG coding is lossless.
  CHECK(planes == shot.planes);
  RawDevelopEngine engine = EngineFor(image.colour);
  CHECK(WorstError(Develop(engine, planes), 0.5) <= 4.0);
}

}  // namespace
}  // namespace vq
