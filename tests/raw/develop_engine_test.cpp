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
#include "raw/raw_develop_engine.h"

namespace vq {
namespace {

constexpr RawMatrix3 kCameraUnderD65{0.6722, -0.0635, -0.0963, -0.4287, 1.2460,
                                     0.2028, -0.0908, 0.2162, 0.5668};
constexpr RawMatrix3 kCameraUnderA{0.7054, -0.1501, -0.0990, -0.3500, 1.0942,
                                   0.2800, -0.0500, 0.1700, 0.7200};
constexpr Chromaticity kWhiteA{0.44757, 0.40745};
constexpr double kFull = 65535.0;

RawColourInfo TwoIlluminantCamera() {
  RawColourInfo colour{};
  colour.calibrations[0].illuminant = RawIlluminant::StandardA;
  colour.calibrations[0].colorMatrix = kCameraUnderA;
  colour.calibrations[1].illuminant = RawIlluminant::D65;
  colour.calibrations[1].colorMatrix = kCameraUnderD65;
  colour.calibrationCount = 2;
  return colour;
}

RawVector3 Apply(const RawMatrix3& m, const RawVector3& v) {
  RawVector3 out{};
  Multiply3x3Vector(m, v, out);
  return out;
}

struct Shot {
  std::vector<std::uint16_t> planes;  // three planes of the 24 patches
  RawVector3 neutral;
};

// The chart lit by `white`, exposed so that a white of Y = `exposure` just reaches full scale
// in the camera's largest channel.
Shot Photograph(const RawMatrix3& xyzToCamera, Chromaticity white, double exposure) {
  const RawVector3 neutral = Apply(xyzToCamera, XyzOfChromaticity(white));
  const double largest = std::max({neutral[0], neutral[1], neutral[2]});
  const RawMatrix3 adapt = BradfordAdaptation(kD50White, white);
  Shot shot{std::vector<std::uint16_t>(3 * kChartPatchCount), neutral};
  for (std::size_t i = 0; i < kChartPatchCount; ++i) {
    const RawVector3 camera = Apply(xyzToCamera, Apply(adapt, ChartReferenceXyz()[i]));
    for (std::size_t c = 0; c < 3; ++c) {
      const double v = camera[c] * exposure / largest * kFull;
      REQUIRE(v >= 0.0);
      REQUIRE(v < kFull);
      shot.planes[c * kChartPatchCount + i] = static_cast<std::uint16_t>(std::lround(v));
    }
  }
  return shot;
}

// The chain's raw colour step, fed from the engine exactly as the preview and the output are.
std::vector<std::uint16_t> Develop(RawDevelopEngine& engine, const std::vector<std::uint16_t>& planes) {
  std::vector<std::uint16_t> curves[3];
  for (auto& c : curves) c.resize(kRawCurveEntries);
  REQUIRE(engine.BuildCurveTables(curves[0], curves[1], curves[2]));
  const RawColourData data = engine.ColourData();
  RawColourStep step;
  for (int c = 0; c < 3; ++c) {
    step.curves[c] = curves[c].data();
    for (int k = 0; k < 3; ++k) step.matrix[c][k] = data.matrix[static_cast<std::size_t>(c * 3 + k)];
  }
  step.clipLevel = data.clipLevel;
  step.noHighlightBlend = data.noHighlightBlend;
  std::vector<std::uint16_t> out(planes.size());
  REQUIRE(ApplyRawColourLines16(step, planes, out, 1, static_cast<std::int32_t>(kChartPatchCount)));
  return out;
}

// Largest difference, in 16-bit counts, from the chart in the working space at `scale`.
double WorstError(const std::vector<std::uint16_t>& developed, double scale) {
  RawMatrix3 toWorking{};
  REQUIRE(Invert3x3(DefaultWorkingSpaceToXyzD50(), toWorking));
  double worst = 0.0;
  for (std::size_t i = 0; i < kChartPatchCount; ++i) {
    const RawVector3 expected = Apply(toWorking, ChartReferenceXyz()[i]);
    for (std::size_t c = 0; c < 3; ++c) {
      const double want = std::clamp(expected[c] * scale * kFull, 0.0, kFull);
      worst = std::max(worst, std::abs(developed[c * kChartPatchCount + i] - want));
    }
  }
  return worst;
}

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
  const Case cases[] = {{"D65", &kCameraUnderD65, kD65White}, {"A", &kCameraUnderA, kWhiteA}};
  for (const Case& c : cases) {
    CAPTURE(c.light);
    const Shot shot = Photograph(*c.camera, c.white, 0.5);
    RawColourInfo colour = TwoIlluminantCamera();
    colour.asShotNeutral = shot.neutral;
    RawDevelopEngine engine = EngineFor(colour);
    CHECK(WorstError(Develop(engine, shot.planes), 0.5) <= 4.0);
  }
}

TEST_CASE("the matrices are interpolated by reciprocal temperature between the illuminants") {
  const RawColourInfo colour = TwoIlluminantCamera();
  const double mired = (1e6 / 2856.0 + 1e6 / 6504.0) / 2.0;
  const Chromaticity white = ChromaticityOfTemperature(1e6 / mired, 0.0);
  const std::optional<CameraWhite> mapped = CameraWhiteFor(colour, white);
  REQUIRE(mapped);
  RawMatrix3 halfway{};
  for (std::size_t i = 0; i < 9; ++i) halfway[i] = (kCameraUnderA[i] + kCameraUnderD65[i]) / 2.0;
  RawVector3 neutral = Apply(halfway, XyzOfChromaticity(white));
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
  const TemperatureAndTint d65 = TemperatureOfChromaticity(kD65White);
  RawDevelopSettings s = DefaultRawDevelopSettings();
  s.whiteBalanceMode = WhiteBalanceMode::Temperature;
  s.temperature = static_cast<float>(d65.kelvin);
  s.tint = static_cast<float>(d65.tint);
  engine.ApplySettings(s);
  CHECK(engine.ProfileMustBeRenewed());
  CHECK(WorstError(Develop(engine, shot.planes), 0.5) <= 16.0);
  CHECK_FALSE(engine.ProfileMustBeRenewed());

  // A warmer setting than the light makes the grey patches blue-ish: red falls below blue.
  s.temperature = 4000.0f;
  engine.ApplySettings(s);
  const std::vector<std::uint16_t> warm = Develop(engine, shot.planes);
  const std::size_t grey = 21;
  CHECK(warm[grey] < warm[2 * kChartPatchCount + grey]);
}

TEST_CASE("a forward matrix takes balanced camera white to the D50 white") {
  RawColourInfo colour = TwoIlluminantCamera();
  const RawMatrix3 forward{0.7, 0.2, 0.0642, 0.3, 0.65, 0.05, 0.0, 0.1, 0.7249};
  colour.calibrations[0].forwardMatrix = forward;
  colour.calibrations[1].forwardMatrix = forward;
  const std::optional<CameraWhite> mapped = CameraWhiteFor(colour, kWhiteA);
  REQUIRE(mapped);
  const RawVector3 xyz = Apply(mapped->cameraToXyz, mapped->neutral);
  const RawVector3 d50 = XyzOfChromaticity(kD50White);
  for (std::size_t c = 0; c < 3; ++c) CHECK(xyz[c] == doctest::Approx(d50[c]).epsilon(1e-3));
}

TEST_CASE("exposure scales the developed light and lowers the clip level") {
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
  CHECK(engine.ColourData().clipLevel == doctest::Approx(0.5).epsilon(1e-4));
}

TEST_CASE("white-balance gains and presets choose the white") {
  const Shot shot = Photograph(kCameraUnderA, kWhiteA, 0.5);
  RawColourInfo colour = TwoIlluminantCamera();
  RawDevelopEngine engine = EngineFor(colour);
  // Gains that undo the light's neutral balance like the shot's own neutral.
  engine.SetWhiteBalanceGains(shot.neutral[1] / shot.neutral[0], shot.neutral[1] / shot.neutral[2]);
  CHECK(engine.Settings().whiteBalanceMode == WhiteBalanceMode::Picked);
  CHECK(WorstError(Develop(engine, shot.planes), 0.5) <= 4.0);
  const TemperatureAndTint seen = TemperatureOfChromaticity(engine.SceneWhite());
  CHECK(seen.kelvin == doctest::Approx(2856).epsilon(0.01));

  RawDevelopSettings s = DefaultRawDevelopSettings();
  s.whiteBalanceMode = WhiteBalanceMode::Preset;
  s.presetIndex = 3;  // tungsten
  engine.ApplySettings(s);
  REQUIRE(engine.Presets().At(3)->name == "Tungsten");
  CHECK(TemperatureOfChromaticity(engine.SceneWhite()).kelvin == doctest::Approx(2850).epsilon(0.003));
}

TEST_CASE("a chart profile serves a camera whose file has no matrices") {
  const Shot shot = Photograph(kCameraUnderD65, kD65White, 0.5);
  RawColourInfo colour{};
  colour.asShotNeutral = shot.neutral;
  RawDevelopEngine engine;
  engine.SetImageColour(colour);
  RawDevelopState state{};
  state.kind = RawDevelopKind::CameraRaw;
  std::snprintf(state.make, sizeof state.make, "Maker");
  std::snprintf(state.model, sizeof state.model, "Model");
  engine.SetState(state);
  CHECK_FALSE(engine.SelectCameraProfile("Maker", "Model", true));

  std::array<RawVector3, kChartPatchCount> patches{};
  for (std::size_t i = 0; i < kChartPatchCount; ++i) {
    for (std::size_t c = 0; c < 3; ++c) patches[i][c] = shot.planes[c * kChartPatchCount + i];
  }
  REQUIRE(engine.ProfileFromColourChart(patches));
  CHECK(engine.HasProfile());
  CHECK(WorstError(Develop(engine, shot.planes), 0.5) <= 24.0);
  // Another engine with the profiles selects it by camera.
  RawDevelopEngine other;
  other.SetChartProfiles(engine.ChartProfiles());
  CHECK(other.SelectCameraProfile("MAKER", "model", false));
  CHECK_FALSE(other.SelectCameraProfile("Maker", "Other", false));

  // Patches that are clipped or black cannot give a profile.
  patches[21] = {65535, 65535, 65535};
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
    CHECK((*patches)[i][0] == doctest::Approx(100.0 * i));
    CHECK((*patches)[i][2] == doctest::Approx(7.0));
  }
  CHECK_FALSE(MeasureChartPatches(PixelsOf(image), {10, 2, 60, 36}));  // beyond the image
  CHECK_FALSE(MeasureChartPatches(PixelsOf(image), {0, 0, 11, 8}));    // cells too small
}

TEST_CASE("settings are clamped, compared whole and default without an engine") {
  const RawDevelopSettings d = DefaultRawDevelopSettings();
  CHECK(d.whiteBalanceMode == WhiteBalanceMode::AsShot);
  CHECK(d.exposure == 0.0f);
  CHECK(ClampRawDevelopSettings(d) == d);
  RawDevelopSettings bad = d;
  bad.exposure = NAN;
  bad.contrast = 400.0f;
  bad.whiteBalanceMode = static_cast<WhiteBalanceMode>(9);
  bad.pickedMultipliers[1] = -1.0f;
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

}  // namespace
}  // namespace vq
