/*
 * Builds chains of preview stages over a 6 x 4 preview and checks when a stage recomputes, what it
 * renders and when its worker runs. Chain owns the samples and the settings that the stages read
 * through pointers, so a test changes a setting in place, calls Update() on the last stage and
 * compares Rendered() with the samples it expects. A plain source gets one stage, a raw one three,
 * of which the last is the filter.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "pipeline/preview_stages.h"
#include "tone_fixture.h"

namespace vq {

namespace {

constexpr std::int32_t kW = 6;
constexpr std::int32_t kH = 4;

// inputs points at display and frame of the same object, so a Chain must stay where it was built.
// The destructor frees the stages while the preview and settings they read still exist.
struct Chain {
  std::vector<std::uint16_t> preview = std::vector<std::uint16_t>(kW * kH * 3);
  DisplayTransformState display;
  FrameSettings frame = test::NeutralFrame(16, FrameColorMode::Color);
  PreviewChainInputs inputs{&display, &frame, FastPreviewMode::Exact};
  PreviewStages stages;
  // Gives 72 different values, 100 to 171, so a sample taken from the wrong place shows.
  Chain() { std::iota(preview.begin(), preview.end(), 100); }
  ~Chain() { FreePreviewStages(stages); }

  std::vector<std::uint16_t> Rendered() {
    ImageRegion region(0, 0, kW, kH, 3);
    REQUIRE(region.Allocate());
    REQUIRE(stages.Last()->FillRegion(region, region.Rect()));
    return {region.FirstPixel(), region.FirstPixel() + kW * kH * 3};
  }
};

}  // namespace

TEST_CASE("a plain source has one stage that shows the preview itself") {
  Chain chain;
  REQUIRE(CreatePreviewStages(chain.stages, chain.preview.data(), kH, kW, false, &chain.inputs));
  REQUIRE(chain.stages.Count() == 1);
  CHECK(chain.stages.Last()->Update(false));
  CHECK(chain.Rendered() == chain.preview);
}

TEST_CASE("the raw colour stage recomputes when its matrix changes") {
  Chain chain;
  REQUIRE(CreatePreviewStages(chain.stages, chain.preview.data(), kH, kW, true, &chain.inputs));
  REQUIRE(chain.stages.Count() == 3);
  REQUIRE(chain.stages.Last()->Update(true));
  CHECK(chain.Rendered() == chain.preview);  // identity matrix, no curves

  // Swap red and blue: the next pull takes the new matrix without the input changing.
  const double swap[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
  std::copy(std::begin(swap), std::end(swap), chain.display.raw.matrix);
  chain.display.raw.noDesaturation = true;
  REQUIRE(chain.stages.Last()->Update(true));
  const auto swapped = chain.Rendered();
  for (std::int32_t y = 0; y < kH; ++y) {
    for (std::int32_t x = 0; x < kW; ++x) {
      // A row holds its red, green and blue samples as three runs of kW, one after another.
      CHECK(swapped[(y * 3 + 0) * kW + x] == chain.preview[(y * 3 + 2) * kW + x]);
      CHECK(swapped[(y * 3 + 2) * kW + x] == chain.preview[(y * 3 + 0) * kW + x]);
    }
  }
}

TEST_CASE("the raw colour stage recomputes when the development's curves change") {
  // Exposure, brightness and contrast reach the preview through the curves alone.
  Chain chain;
  REQUIRE(CreatePreviewStages(chain.stages, chain.preview.data(), kH, kW, true, &chain.inputs));
  chain.display.raw.noDesaturation = true;
  REQUIRE(chain.stages.Last()->Update(true));
  REQUIRE(chain.Rendered() == chain.preview);
  for (auto& curve : chain.display.rawCurves) {
    curve.resize(kRawCurveEntries);
    // Doubles the index, 100 to 200, and stops at 65535; without the cap, 16 bits would wrap from
    // index 32768 on.
    for (std::size_t i = 0; i < curve.size(); ++i)
      curve[i] = static_cast<std::uint16_t>(std::min<std::size_t>(2 * i, 65535));
  }
  REQUIRE(chain.stages.Last()->Update(true));
  const auto brighter = chain.Rendered();
  CHECK(brighter != chain.preview);
  CHECK(brighter[0] > chain.preview[0]);
}

TEST_CASE("the filter stage starts no worker without strengths or while filters are off") {
  Chain chain;
  REQUIRE(CreatePreviewStages(chain.stages, chain.preview.data(), kH, kW, true, &chain.inputs));
  PreviewStage* filter = chain.stages.Last();
  REQUIRE(filter->Update(false));
  CHECK_FALSE(filter->WorkerRunning());
  chain.frame.rawFilterFirstStage = 20;
  // The first pull had filters on but no strength; the next has a strength but filters off, which
  // is what true asks for.
  chain.stages.stages.front()->MarkChanged();
  REQUIRE(filter->Update(true));
  CHECK_FALSE(filter->WorkerRunning());
  CHECK(chain.Rendered() == chain.preview);
}

TEST_CASE("a worker that does not finish leaves the unfiltered image") {
  Chain chain;
  REQUIRE(CreatePreviewStages(chain.stages, chain.preview.data(), kH, kW, true, &chain.inputs));
  PreviewStage* filter = chain.stages.Last();
  chain.frame.rawFilterSecondStage = 30;
  REQUIRE(filter->Update(false));
  // The filter engines are not in this build: the pass fails and the timer takes nothing.
  REQUIRE(filter->WaitWorker(15, false));
  // False here means that no worker's result was taken over.
  CHECK_FALSE(PollPreviewWorkers(chain.stages));
  CHECK_FALSE(filter->WorkerResultValid());
  CHECK(chain.Rendered() == chain.preview);
}

TEST_CASE("a stage that cannot be made leaves no chain") {
  Chain chain;
  CHECK_FALSE(CreatePreviewStages(chain.stages, nullptr, kH, kW, false, &chain.inputs));
  // The destructor still runs on this empty chain, so freeing it must cope with no stages.
  CHECK(chain.stages.Count() == 0);
}

}  // namespace vq
