/*
 * Computes which part of the source a prescan covers so that the preview's pixel size is filled,
 * and checks that area against the source's edges. ComputePrescanArea takes the wanted output size
 * from the frame and writes back area, resolution and scale; given a ZoomBox with takeOver set, it
 * also stores the area there.
 */
#include <doctest/doctest.h>

#include "pipeline/prescan_area.h"
#include "tone_fixture.h"

namespace vq {

TEST_CASE("the prescan area fills the preview's pixels and stays on the source") {
  ResolutionSteps steps = BuildResolutionSteps(300, 300, 3000, 2000);
  const PrescanAreaDevice device{{10, 20.0 / 3}, &steps, 10, 1000, 0};
  FrameSettings prescan = test::NeutralFrame(16, FrameColorMode::Color);
  prescan.outputWidth = 600;
  prescan.outputHeight = 400;
  ComputePrescanArea(&prescan, {0, 0, 10, 20.0 / 3}, ZoomMargins::None, device, nullptr);
  // The scale is a percentage in 16.16 fixed point, hence the division by both 65536 and 100.
  const double pixelsPerInch =
      prescan.opticalResolutionX * (prescan.hardwareScaleFixedX / 65536.0) / 100;
  CHECK(prescan.areaWidth * pixelsPerInch == doctest::Approx(600).epsilon(0.001));
  CHECK(prescan.areaHeight * pixelsPerInch == doctest::Approx(400).epsilon(0.001));
  CHECK(prescan.areaLeft >= 0);
  CHECK(prescan.areaLeft + prescan.areaWidth <= 10 + 1e-9);

  // A margin box near the edge is pushed back onto the source; the zoom box takes it over.
  ZoomBox zoom{{}, true};
  // The frame already ends at x = 8 + 2 = 10, the source's right edge, so any margin on that side
  // would lie off the source.
  ComputePrescanArea(&prescan, {8, 5, 2, 1.5}, ZoomMargins::Wide, device, &zoom);
  // The request is used up: the call clears the flag when it stores the box.
  CHECK_FALSE(zoom.takeOver);
  CHECK(zoom.box.x + zoom.box.width <= 10 + 1e-9);
  CHECK(zoom.box.y + zoom.box.height <= 20.0 / 3 + 1e-9);
  CHECK(prescan.areaLeft == zoom.box.x);
  CHECK(prescan.pixelOffsetLeft + 600 <=
        prescan.opticalResolutionX * (prescan.hardwareScaleFixedX / 65536.0) / 100 * 10 + 1);
}

TEST_CASE("a zoom box has its margin on every side of the frame") {
  ResolutionSteps steps = BuildResolutionSteps(72, 72, 1024, 658);
  const PrescanAreaDevice device{{1024 / 72.0, 658 / 72.0}, &steps, 10, 1000, 0};
  FrameSettings prescan = test::NeutralFrame(16, FrameColorMode::Color);
  prescan.outputWidth = 400;
  prescan.outputHeight = 257;
  const RectD frame{4, 3, 2.8, 1.8};
  ZoomBox zoom{{}, true};
  ComputePrescanArea(&prescan, frame, ZoomMargins::Wide, device, &zoom);
  CHECK(zoom.box.x < frame.x);
  CHECK(zoom.box.y < frame.y);
  CHECK(zoom.box.x + zoom.box.width > frame.x + frame.width);
  CHECK(zoom.box.y + zoom.box.height > frame.y + frame.height);
  CHECK((frame.x - zoom.box.x) ==
        doctest::Approx(zoom.box.x + zoom.box.width - frame.x - frame.width));
}

TEST_CASE("small areas use the high-resolution image") {
  CHECK_FALSE(UseZoomImageForArea(true, false, 100, 100));
  // One side below 100 is enough, and 100 itself does not count as small.
  CHECK(UseZoomImageForArea(true, false, 99, 100));
  CHECK_FALSE(UseZoomImageForArea(true, true, 10, 10));
  CHECK_FALSE(UseZoomImageForArea(false, false, 10, 10));
}

}  // namespace vq
