// The frame detector on the preview's display image, the fit of the outline it finds, and the
// calls that ask for no frames.
#include "host/prescan_frame_finding.h"

#include "host/display_frame_detection.h"
#include "retouch/prescan_frame_fit.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "pipeline/frame_preview.h"
#include "pipeline/oriented_short_rects.h"
#include "ui/dib_layout.h"

namespace vq {

namespace {

constexpr int kWidth = 700;
constexpr int kHeight = 500;
constexpr double kDpi = 200;

// A dark bed with a bright 35 x 23 mm slide whose top-left corner is at (left, top).
PackedDib SlideOnDarkBed(int left, int top, bool topDown) {
  PackedDib dib = CreateDib(kHeight, kWidth, 32, topDown);
  const DibLock lock(dib);
  REQUIRE(lock);
  const int w = static_cast<int>(std::lround(35 * kDpi / 25.4));
  const int h = static_cast<int>(std::lround(23 * kDpi / 25.4));
  for (int y = 0; y < kHeight; ++y) {
    // Rows as shown from the top, whichever way they are stored.
    std::uint8_t* row = lock.View().Row(topDown ? y : kHeight - 1 - y);
    for (int x = 0; x < kWidth; ++x) {
      const bool slide = x >= left && x < left + w && y >= top && y < top + h;
      const std::uint8_t v = slide ? 190 : 25;
      row[x * 4] = v;
      row[x * 4 + 1] = v;
      row[x * 4 + 2] = static_cast<std::uint8_t>(slide ? 200 : 20);
      row[x * 4 + 3] = 0;
    }
  }
  return dib;
}

}  // namespace

TEST_CASE("the display image's slide is found in its pixels, its corners in order") {
  const PackedDib dib = SlideOnDarkBed(210, 140, true);
  const auto found = FindFrameOnDisplay(dib, kWidth / kDpi);
  REQUIRE(found);
  REQUIRE(found->points.size() == 4);
  const int right = 210 + static_cast<int>(std::lround(35 * kDpi / 25.4)) - 1;
  const int bottom = 140 + static_cast<int>(std::lround(23 * kDpi / 25.4)) - 1;
  int minX = kWidth, minY = kHeight, maxX = 0, maxY = 0;
  for (const IntPoint p : found->points) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  CHECK(std::abs(minX - 210) <= 2);
  CHECK(std::abs(minY - 140) <= 2);
  CHECK(std::abs(maxX - right) <= 2);
  CHECK(std::abs(maxY - bottom) <= 2);
  // A closed outline going round: each corner shares one coordinate with the next.
  for (std::size_t i = 0; i < 4; ++i) {
    const IntPoint a = found->points[i];
    const IntPoint b = found->points[(i + 1) % 4];
    CHECK((std::abs(a.x - b.x) <= 2 || std::abs(a.y - b.y) <= 2));
  }
}

TEST_CASE("the detector searches only the given areas of the display image") {
  const PackedDib dib = SlideOnDarkBed(210, 140, true);
  const FrameSearchOptions options = PrescanFrameSearchOptions();
  const std::vector<IntRect> elsewhere = {{0, 0, 200, 500}, {500, 0, 700, 500}};
  CHECK(DetectFramesOnDisplay(dib, kWidth / kDpi, options, elsewhere, nullptr).empty());
  const std::vector<IntRect> around = {{0, 0, 200, 500}, {180, 100, 520, 400}};
  CHECK(DetectFramesOnDisplay(dib, kWidth / kDpi, options, around, nullptr).size() == 1);
  CHECK(DetectFramesOnDisplay(dib, kWidth / kDpi, options, {}, nullptr).size() == 1);
  // A search stopped at once finds nothing.
  CHECK(
      DetectFramesOnDisplay(dib, kWidth / kDpi, options, {}, [](double) { return true; }).empty());
}

TEST_CASE("nothing is found on a bed without a slide of the size, or in an unreadable image") {
  CHECK_FALSE(FindFrameOnDisplay(SlideOnDarkBed(kWidth, kHeight, true), kWidth / kDpi));
  // At a tenth of the resolution the slide is far larger than 35 x 23 mm.
  CHECK_FALSE(FindFrameOnDisplay(SlideOnDarkBed(210, 140, true), kWidth / kDpi * 10));
  CHECK_FALSE(FindFrameOnDisplay(SlideOnDarkBed(210, 140, false), kWidth / kDpi));
  CHECK_FALSE(FindFrameOnDisplay(PackedDib{}, kWidth / kDpi));
}

TEST_CASE("the found outline becomes the frame, shrunk by the inset and until it fits") {
  // A 10 x 7.5 inch source on a 400 x 300 preview: 40 pixels an inch.
  PreviewView view;
  view.scanExtent = {10.0, 7.5};
  const PreviewSpace space{&view, 400, 300, SwitchesForRow(0)};
  const Polygon found = PolygonFromRect(IntRect{100, 80, 300, 220});
  const RectD whole{0.0, 0.0, 10.0, 7.5};
  auto fresh = [] {
    FrameSettings frame;
    std::memset(&frame, 0, sizeof frame);
    return frame;
  };

  FrameSettings frame = fresh();
  CHECK(FitFrameToPrescan(&frame, found, whole, space, 0));
  const RectD asFound = AreaOf(frame);
  CHECK(asFound.x == doctest::Approx(2.5).epsilon(0.02));
  CHECK(asFound.width == doctest::Approx(5.0).epsilon(0.02));
  CHECK(frame.rotationAngle == 0.0f);

  frame = fresh();
  CHECK(FitFrameToPrescan(&frame, found, whole, space, 10));
  CHECK(AreaOf(frame).width == doctest::Approx(5.0 * 0.8).epsilon(0.02));  // 20 % in

  // A prescanned area smaller than the outline: shrunk further until the frame lies inside.
  const RectD tight{3.0, 2.4, 4.0, 2.8};
  frame = fresh();
  CHECK(FitFrameToPrescan(&frame, found, tight, space, 0));
  CHECK(RectDInsideRectD(AreaOf(frame), tight));
  CHECK(AreaOf(frame).width < 4.0);

  // Nothing up to 25 % fits: the frame keeps what it had.
  frame = fresh();
  frame.areaWidth = 1.25;
  const FrameSettings before = frame;
  CHECK_FALSE(FitFrameToPrescan(&frame, found, RectD{0.0, 0.0, 1.0, 1.0}, space, 0));
  CHECK(std::memcmp(&frame, &before, sizeof frame) == 0);
}

TEST_CASE("without a request for frames, or without a main window, nothing changes") {
  CHECK(RunFrameFindingWithStatus(false, false));
  CHECK(RunFrameFindingWithStatus(true, false));
  CHECK(FindFramesOnPrescan(true, true, true));
}

}  // namespace vq
