// The zoom steps, menu and box, the frame orders of the sort menu, the frame formats offered
// for an area and the window titles.
#include <doctest/doctest.h>

#include <map>
#include <vector>

#include "host/frame_formats.h"
#include "host/frame_sorting.h"
#include "host/resource_ids.h"
#include "host/window_titles.h"
#include "host/zoom_steps.h"

TEST_CASE("zoom steps above and below the current percent") {
  CHECK(vq::NextZoomInStep(0, 1000) == doctest::Approx(0.01));
  CHECK(vq::NextZoomInStep(40, 1000) == doctest::Approx(0.5));
  CHECK(vq::NextZoomInStep(400, 400) == 0.0);  // 800 passes the device's largest
  CHECK(vq::NextZoomInStep(1000, 1000) == 0.0);
  CHECK(vq::NextZoomOutStep(100, 20) == doctest::Approx(0.66));
  CHECK(vq::NextZoomOutStep(33, 25) == 0.0);  // 25 is the unzoomed view itself
  CHECK(vq::NextZoomOutStep(1, 0) == 0.0);
}

TEST_CASE("the zoom menu lists the current percent in its place and checks it") {
  const vq::ZoomMenuModel menu = vq::BuildZoomMenuModel(40, 20, 1000);
  std::vector<std::int32_t> percents;
  for (const auto& e : menu.entries) {
    percents.push_back(e.percent);
  }
  CHECK(percents == std::vector<std::int32_t>{0, 25, 33, 40, 50, 66, 100, 200, 400, 800, 1000});
  CHECK(menu.entries[3].id == menu.chosenId);
  // Unzoomed: the current percent becomes the smallest and "Full" is chosen; the largest
  // zoom cuts the list.
  const vq::ZoomMenuModel full = vq::BuildZoomMenuModel(17, vq::kZoomPercentUnknown, 200);
  CHECK(full.smallestPercent == 17);
  CHECK(full.chosenId == vq::kZoomMenuFullId);
  CHECK(full.entries.back().percent == 200);
  CHECK(full.entries.size() == 7);
}

TEST_CASE("a zoom box takes the preview's shape around its centre, inside the source") {
  const vq::PointD source{8.0, 6.0};
  struct Case {
    vq::RectD box;
    double shape;
    vq::RectD fitted;
  };
  const Case cases[] = {
      {{2, 2, 2, 1}, 0.75, {2, 1.75, 2, 1.5}},       // too flat: grows in height about its centre
      {{2, 2, 1, 2}, 0.75, {1.1666, 2, 2.6667, 2}},  // too tall: grows in width
      {{7, 5, 1, 1}, 0.75, {6.6667, 5, 1.3333, 1}},  // moved back inside at the right edge
      {{0, 0, 8, 2}, 2.0, {0, 0, 8, 6}},             // larger than the source: cut to it
  };
  for (const Case& c : cases) {
    const vq::RectD r = vq::FitRectToShape(c.box, c.shape, source);
    CHECK(r.x == doctest::Approx(c.fitted.x).epsilon(0.001));
    CHECK(r.y == doctest::Approx(c.fitted.y).epsilon(0.001));
    CHECK(r.width == doctest::Approx(c.fitted.width).epsilon(0.001));
    CHECK(r.height == doctest::Approx(c.fitted.height).epsilon(0.001));
  }
}

namespace {
std::vector<int> Sorted(std::vector<vq::SortRect> frames, vq::FrameSortOrder order, int w = 1200,
                        int h = 800) {
  return vq::SortedFrameOrder(frames, w, h, order);
}
}  // namespace

TEST_CASE("frames sort into rows and columns") {
  // Three frames side by side, given right to left.
  const std::vector<vq::SortRect> row = {
      {800, 100, 1000, 300}, {400, 100, 600, 300}, {0, 120, 200, 280}};
  CHECK(Sorted(row, vq::FrameSortOrder::LeftRightTopBottom) == std::vector<int>{2, 1, 0});
  CHECK(Sorted(row, vq::FrameSortOrder::RightLeftTopBottom) == std::vector<int>{0, 1, 2});
  CHECK(Sorted(row, vq::FrameSortOrder::Inverse) == std::vector<int>{2, 1, 0});
  // Two rows: the upper row first, each left to right, also in a preview wider than 1,000
  // pixels, where a key of row * 1000 + x would mix the rows.
  const std::vector<vq::SortRect> grid = {
      {1500, 500, 1700, 700}, {100, 500, 300, 700}, {1500, 50, 1700, 250}, {100, 50, 300, 250}};
  CHECK(Sorted(grid, vq::FrameSortOrder::LeftRightTopBottom, 1800, 800) ==
        std::vector<int>{3, 2, 1, 0});
  CHECK(Sorted(grid, vq::FrameSortOrder::TopBottomLeftRight, 1800, 800) ==
        std::vector<int>{3, 1, 2, 0});
  // Equal keys: the later frame first; empty frames do not divide by zero.
  const std::vector<vq::SortRect> same = {{0, 0, 0, 0}, {0, 0, 0, 0}};
  CHECK(Sorted(same, vq::FrameSortOrder::BySize) == std::vector<int>{1, 0});
  CHECK(Sorted(same, vq::FrameSortOrder::LeftRightTopBottom) == std::vector<int>{1, 0});
}

TEST_CASE("frame formats depend on the area searched") {
  const auto labels = [](double w, double h) {
    std::vector<std::string> out;
    for (const auto& e : vq::BuildFrameFormatEntries(w, h)) {
      out.push_back(e.label);
    }
    return out;
  };
  CHECK(labels(1.5, 1.0) ==
        std::vector<std::string>{"Dia 35 mm", "", "Copy frame setting to all frames"});
  CHECK(labels(9.0, 3.0) == std::vector<std::string>{"All frames", "Dia 35 mm", "Filmstrip 35 mm",
                                                     "Slide 6 x 4,5 cm", "Slide 6 x 6 cm",
                                                     "Slide 6 x 7 cm", "",
                                                     "Copy frame setting to all frames"});
  const auto entries = vq::BuildFrameFormatEntries(9.0, 3.0);
  CHECK(entries.back().CopiesSettings());
  CHECK(vq::DetectorForEntry(entries[0]) == vq::FrameFinderKind::Simple);
  CHECK(vq::DetectorForEntry(vq::BuildFrameFormatEntries(1.5, 1.0)[0]) ==
        vq::FrameFinderKind::Templates);  // the single 35 x 23 mm slide
  vq::FrameFormatEntry medium;
  medium.frameWidthMm = 56;
  medium.templates.push_back({});
  CHECK(vq::DetectorForEntry(medium) == vq::FrameFinderKind::Templates);
  CHECK(vq::RequestedFrameSizes(medium).size() == 5);
  CHECK(vq::RequestedFrameSizes(entries[1]) == std::vector<std::array<std::int32_t, 2>>{{50, 50}});
}

TEST_CASE("the border search stops just inside the target") {
  // Dark target up to x = 9, bright from x = 10; red is the darkest channel.
  const vq::PixelProbe image = [](std::int32_t x,
                                  std::int32_t y) -> std::optional<std::array<std::int32_t, 3>> {
    if (x < 0 || y < 0 || x >= 30 || y >= 30) {
      return std::nullopt;
    }
    return x < 10 ? std::array<std::int32_t, 3>{20, 40, 40}
                  : std::array<std::int32_t, 3>{200, 210, 220};
  };
  auto right = vq::FindEdgeAlongLine(image, {2, 5}, {20, 5});
  REQUIRE(right);
  CHECK(right->x == 9);
  // Walking back from the bright side finds the first dark... no: the threshold is passed
  // only by brighter pixels, so a walk inside the bright area finds nothing.
  CHECK_FALSE(vq::FindEdgeAlongLine(image, {15, 5}, {25, 5}));
  CHECK_FALSE(vq::FindEdgeAlongLine(image, {2, 5}, {40, 5}));  // the end lies outside
}

TEST_CASE("window titles") {
  const std::map<int, std::string> strings = {
      {IDS_CHANNEL_RED, "Red"},   {IDS_CHANNEL_GREEN, "Green"}, {IDS_CHANNEL_BLUE, "Blue"},
      {IDS_CHANNEL_CMYK, "CMYK"}, {IDS_CHANNEL_CYAN, "Cyan"},   {IDS_CHANNEL_RGB, "RGB"}};
  vq::TitleInputs in;
  in.productName = "Vornaquill";
  in.text = [&strings](int id) { return strings.at(id); };
  CHECK(vq::BuildWindowTitles(in).scanWindow == "Vornaquill");
  CHECK(vq::BuildWindowTitles(in).main == "Vornaquill");
  in.versionText = "1.2.0";
  in.deviceMatched = true;
  in.vendorField = "Quibo   ";
  in.modelField = "Open image...   ";
  in.frameIsRgb = true;
  in.densitometerShowsRgb = true;
  in.rgbMask = 5;
  const vq::WindowTitles t = vq::BuildWindowTitles(in);
  CHECK(t.scanWindow == "Vornaquill v1.2.0");
  CHECK(t.main == "Vornaquill Quibo Open image... (Red,Blue)");
  in.rgbMask = vq::kAllChannels;
  in.jobEditing = true;
  in.jobEditorLabel = "Job Editor";
  in.jobImageName = "beach.tif";
  CHECK(vq::BuildWindowTitles(in).main == "Vornaquill Quibo beach.tif");
  CHECK(vq::BuildWindowTitles(in).scanWindow == "Vornaquill v1.2.0 Job Editor");
  in.jobEditing = false;
  in.cmykSeparationShown = true;
  in.outputMode = vq::OutputColourMode::ColourMatching;
  in.cmykMask = 0;
  CHECK(vq::BuildWindowTitles(in).main == "Vornaquill Quibo Open image... ()");
  in.cmykMask = vq::kAllChannels;
  CHECK(vq::BuildWindowTitles(in).main == "Vornaquill Quibo Open image... (CMYK)");
}
