// Automatic sharpening from a device's table, and the descreening geometry.
#include <doctest/doctest.h>

#include <cstring>

#include "filters/auto_sharpen.h"

using namespace vq;

namespace {

// Fields not set here are zero. Intensity 99 serves as a marker: no table in these tests yields
// it, so a frame that still holds 99 was left alone.
FrameSettings Frame(std::int16_t resolution, float scale) {
  FrameSettings f;
  std::memset(&f, 0, sizeof f);
  f.outputResolution = resolution;
  f.scaleX = scale;
  f.scaleY = scale;
  f.usmIntensity = 99;
  f.usmMatrixSize = UsmMatrixSize::SevenBySeven;
  f.filterType = FilterType::AutoSharpen;
  return f;
}

}  // namespace

TEST_CASE("automatic sharpening interpolates the table at the frame's resolution") {
  // Rows hold key, matrix size and intensity, with the key rising. The frame's key is resolution x
  // scale / 100.
  const SharpenRow table[] = {{0, 3, 10}, {1000, 3, 40}, {2000, 5, 61}, {3000, 7, 80}};
  struct Case {
    std::int16_t resolution;
    float scale;
    int intensity;
    UsmMatrixSize matrix;
  };
  // 1000 dpi at 150 percent gives key 1500, halfway between two rows: intensity (40 + 61) / 2 =
  // 50.5 becomes 51, and size (3 + 5) / 2 = 4 goes up to the 5 x 5 matrix. Key 4500, from 900 dpi
  // at 500 percent, takes the last row as it is.
  const Case cases[] = {
      {1000, 100, 40, UsmMatrixSize::ThreeByThree},  // on a row
      {1000, 150, 51, UsmMatrixSize::FiveByFive},    // halfway: the mean, rounded half up
      {1250, 200, 71, UsmMatrixSize::SevenBySeven},  // key 2500: size 6
      {900, 500, 80, UsmMatrixSize::SevenBySeven},   // beyond the last row
      {500, 100, 25, UsmMatrixSize::ThreeByThree},
  };
  for (const Case& c : cases) {
    CAPTURE(c.resolution);
    CAPTURE(c.scale);
    FrameSettings f = Frame(c.resolution, c.scale);
    ComputeAutoSharpen(f, table);
    CHECK(f.usmIntensity == c.intensity);
    CHECK(f.usmMatrixSize == c.matrix);
  }
  // The reader's two resolution values scale the key.
  FrameSettings f = Frame(500, 100);
  // 500 x 4 / 1 = 2000 meets the third row.
  ComputeAutoSharpen(f, table, {4, 1});
  CHECK(f.usmIntensity == 61);
}

TEST_CASE("automatic sharpening leaves other types and missing tables alone") {
  // Two rows with equal values give intensity 30 and a 3 x 3 matrix for any key between them, here
  // 300.
  const SharpenRow table[] = {{0, 3, 30}, {999999, 3, 30}};
  FrameSettings f = Frame(300, 100);
  ComputeAutoSharpen(f, {});
  CHECK(f.usmIntensity == 99);
  f.filterType = FilterType::UnsharpMask;
  ComputeAutoSharpen(f, table);
  CHECK(f.usmIntensity == 99);
  CHECK(f.usmMatrixSize == UsmMatrixSize::SevenBySeven);
  f.filterType = FilterType::AutoSharpenMinus1;
  ComputeAutoSharpen(f, table);
  CHECK(f.usmIntensity == 30);
  CHECK(f.usmMatrixSize == UsmMatrixSize::ThreeByThree);
}

TEST_CASE("the descreening resolution is at least 600 dpi, stepped when asked") {
  struct Case {
    std::int16_t resolution;
    bool steps;
    bool normalMoire;
    std::int16_t chosen;
    std::int32_t window;
  };
  // Stepping goes up to the next stop: 700 to 800, 1100 to 1200, 1300 to 1600. The window follows
  // the resolution chosen, not the one asked for: 700 gets 21 when stepped to 800 and 17 when left
  // alone. With normalMoire false it is wider, 33 instead of 21 at 1200.
  const Case cases[] = {{400, false, true, 600, 17},    {700, true, true, 800, 21},
                        {700, false, true, 700, 17},    {2000, true, true, 2000, 21},
                        {1200, false, false, 1200, 33}, {900, false, false, 900, 25},
                        {1100, true, true, 1200, 21},   {1300, true, false, 1600, 33}};
  for (const Case& c : cases) {
    CAPTURE(c.resolution);
    CAPTURE(c.steps);
    FrameSettings f = Frame(c.resolution, 100);
    f.moirePreviewOff = c.normalMoire ? 1 : 0;
    // Neither this 3 nor the ruling of 10 is expected back, so the checks show that both are
    // overwritten.
    f.qFactor = 3;
    f.screenRuling = 10;
    DescreenState state;
    ChooseDescreenResolution(f, c.steps, {}, state);
    CHECK(f.outputResolution == c.chosen);
    CHECK(f.descreenWindow == c.window);
    CHECK(state.filterWindow == c.window);
    CHECK(f.screenRuling == c.chosen);
    CHECK(f.qFactor == 1.0);
    CHECK(f.scaleX == 100.0f);
  }
  // Retaining edges, a low request takes the source's first resolution from 450 dpi on.
  const std::int16_t resolutions[] = {300, 450, 900};
  // 300 is under 450 and passed over; 450 is then taken although it lies below the usual minimum
  // of 600.
  FrameSettings f = Frame(300, 100);
  f.retainEdges = 1;
  DescreenState state;
  ChooseDescreenResolution(f, false, resolutions, state);
  CHECK(f.outputResolution == 450);
}

TEST_CASE("the descreen geometry keeps what it changed and turns the band filter off") {
  FrameSettings f = Frame(300, 50);
  f.filterType = FilterType::Descreen;
  f.qFactor = 2.5;
  f.screenRuling = 150;
  f.quarterTurns = 1;
  DescreenState state;
  PrepareDescreenGeometry(f, 1234, 567, {}, state);
  CHECK(f.filterType == FilterType::None);
  CHECK(f.outputResolution == 600);
  CHECK(state.saved.outputResolution == 300);
  CHECK(state.saved.scaleX == 50.0f);
  CHECK(state.saved.qFactor == 2.5);
  CHECK(state.saved.screenRuling == 150);
  CHECK(state.saved.quarterTurns == 1);
  CHECK(state.saved.outputWidth == 1234);
  CHECK(state.saved.outputHeight == 567);
}

TEST_CASE("the screen ratio stays below 1") {
  FrameSettings f = Frame(600, 100);
  DescreenState state;
  SetScreenRatio(f, 150.7, state);
  // 150.7 / 600 / 1.25 is about 0.201; the remembered ruling drops its fraction.
  CHECK(f.filterParameter == doctest::Approx(150.7 / 600 / 1.25));
  CHECK(state.lastScreenRuling == 150);
  SetScreenRatio(f, 750, state);
  // 750 / 600 / 1.25 is exactly 1, which already gives way to 0.8. The expected value goes through
  // float, since 0.8f widened to double differs from 0.8.
  CHECK(f.filterParameter == static_cast<double>(0.8f));
  f.outputResolution = 0;
  SetScreenRatio(f, 0, state);
  // A resolution of 0 allows no ratio and ends at the same value.
  CHECK(f.filterParameter == static_cast<double>(0.8f));
}
