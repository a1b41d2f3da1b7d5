#include "color/colour_chart_measurement.h"

#include <doctest/doctest.h>

#include <cmath>
#include <functional>

#include "color/colour_state.h"
#include "color/memory_profiles.h"
#include "colour_fixture.h"

namespace vq {
namespace {

constexpr int kRows = 12, kColumns = 8;

// The chart's own colours: the first row starts with four dark and four bright markers, the
// rest a grey ramp.
std::array<double, 3> ChartColour(int index) {
  if (index < 4) return {0.05, 0.05, 0.05};
  if (index < 8) return {0.9, 0.9, 0.9};
  const double v = (index - 8) / double(kRows * kColumns - 9);
  return {v, v, v};
}

// The chart on the image, upright or turned half round; patches listed in `uneven` are
// uneven everywhere but inside their innermost area, those in `noisy` everywhere.
struct Chart {
  bool turned = false;
  std::vector<int> uneven, noisy;

  bool operator()(const ChartRect& rect, ChartPatchStats* stats) const {
    int r = static_cast<int>((rect.y + rect.height / 2) * kRows);
    int c = static_cast<int>((rect.x + rect.width / 2) * kColumns);
    if (turned) {
      r = kRows - 1 - r;
      c = kColumns - 1 - c;
    }
    const int index = r * kColumns + c;
    const auto colour = ChartColour(index);
    const bool inner = rect.width * kColumns < 0.25;
    const bool bad = std::find(noisy.begin(), noisy.end(), index) != noisy.end() ||
                     (!inner && std::find(uneven.begin(), uneven.end(), index) != uneven.end());
    for (int k = 0; k < 3; ++k) {
      stats->mean[k] = colour[k];
      stats->variance[k] = bad ? 0.01 : 0.0001;
    }
    return true;
  }
};

// The transform of the image's profile to Lab, with the colour state's rows usable.
struct LabTransform {
  LabTransform() {
    LoadColorSystem();
    GlobalColourState().available = true;
  }
  ~LabTransform() { GlobalColourState().available = false; }
  LabTransform(const LabTransform&) = delete;
  LabTransform& operator=(const LabTransform&) = delete;
  std::vector<std::uint8_t> srgb = test::SrgbProfileBytes();
  UniqueProfile source = test::OpenBytes(srgb);
  UniqueProfile lab = BuildLabProfile();
  UniqueTransform transform = test::Join(source.get(), lab.get());
};

ColourChartRequest Request(const LabTransform& t) {
  ColourChartRequest q;
  q.chartWidth = 80;
  q.chartHeight = 120;
  q.rows = kRows;
  q.columns = kColumns;
  q.patchCount = kRows * kColumns;
  q.toLab = t.transform.get();
  return q;
}

TEST_CASE("a chart is read in its own order, upright or upside down") {
  LabTransform t;
  std::vector<float> upright(kRows * kColumns * 3), turned(upright.size());
  REQUIRE(MeasureColourChart(Request(t), Chart{}, upright));
  CHECK(upright[0] < 10);      // the first dark marker
  CHECK(upright[5 * 3] > 90);  // a bright one
  CHECK(std::abs(upright[5 * 3 + 1]) < 1);
  CHECK(std::abs(upright.back()) < 1);  // the ramp's white: neutral
  CHECK(upright[(kRows * kColumns - 1) * 3] > 99);
  REQUIRE(MeasureColourChart(Request(t), Chart{true, {}, {}}, turned));
  CHECK(turned == upright);
  // Counted the other way round, the longer side still takes the larger count.
  ColourChartRequest swapped = Request(t);
  std::swap(swapped.rows, swapped.columns);
  std::vector<float> again(upright.size());
  REQUIRE(MeasureColourChart(swapped, Chart{}, again));
  CHECK(again == upright);
}

TEST_CASE("uneven patches: measured smaller, or up to a tenth of them left out") {
  LabTransform t;
  std::vector<float> lab(kRows * kColumns * 3);
  CHECK(MeasureColourChart(Request(t), Chart{false, {20, 30}, {}}, lab));
  CHECK(lab[20 * 3] > 0);
  std::vector<int> tenth;  // 9 of 96 patches
  for (int i = 0; i < 9; ++i) tenth.push_back(40 + i);
  CHECK(MeasureColourChart(Request(t), Chart{false, {}, tenth}, lab));
  CHECK(lab[40 * 3] == 0);
  tenth.push_back(60);
  CHECK_FALSE(MeasureColourChart(Request(t), Chart{false, {}, tenth}, lab));
}

TEST_CASE("counts beyond the chart or the result are refused; a chart without markers too") {
  LabTransform t;
  std::vector<float> lab(kRows * kColumns * 3, -1.0f);
  ColourChartRequest q = Request(t);
  q.patchCount = kRows * kColumns + 1;
  CHECK_FALSE(MeasureColourChart(q, Chart{}, lab));
  q = Request(t);
  q.rows = 100000;
  CHECK_FALSE(MeasureColourChart(q, Chart{}, lab));
  CHECK_FALSE(MeasureColourChart(Request(t), Chart{}, std::span(lab).first(10)));
  const ChartStatistics flat = [](const ChartRect&, ChartPatchStats* s) {
    for (double& m : s->mean) m = 0.5;
    return true;
  };
  CHECK_FALSE(MeasureColourChart(Request(t), flat, lab));
  CHECK(lab[0] == -1.0f);
}

}  // namespace
}  // namespace vq
