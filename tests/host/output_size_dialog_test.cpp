// The output size as the Output Size dialog measures it: over the frame's area, the bounding
// box of the turned frame, with the Frame page's scale rules.
#include <doctest/doctest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "host/frame_page_edits.h"
#include "host/frame_page_fields.h"
#include "scan_fixture.h"

namespace vq {
namespace {

using test::MakeContext;
using test::MakeFrame;

// The 2 x 1.5 inch frame of the fixture turned by 30 degrees about its centre.
FrameSettings TurnedFrame() {
  FrameSettings frame = MakeFrame();
  const double angle = std::numbers::pi / 6.0;
  frame.rotationAngle = static_cast<float>(angle);
  const double w = frame.unrotatedRect[2];
  const double h = frame.unrotatedRect[3];
  const double cx = frame.unrotatedRect[0] + w / 2.0;
  const double cy = frame.unrotatedRect[1] + h / 2.0;
  frame.areaWidth = w * std::cos(angle) + h * std::sin(angle);
  frame.areaHeight = w * std::sin(angle) + h * std::cos(angle);
  frame.areaLeft = cx - frame.areaWidth / 2.0;
  frame.areaTop = cy - frame.areaHeight / 2.0;
  return frame;
}

TEST_CASE("a turned frame's area is wider than its own side at the same scale") {
  const FrameSettings frame = TurnedFrame();
  const FramePageContext context = MakeContext();
  CHECK(ShownAreaOutputSize(frame, context, FrameAxis::Horizontal) ==
        doctest::Approx(2.0 * std::cos(std::numbers::pi / 6.0) + 0.75));
  CHECK(ShownAreaOutputSize(frame, context, FrameAxis::Horizontal) >
        ShownOutputSize(frame, context, FrameAxis::Horizontal) + 0.4);
  // An unturned frame shows the same size in both places.
  const FrameSettings straight = MakeFrame();
  CHECK(ShownAreaOutputSize(straight, context, FrameAxis::Vertical) ==
        doctest::Approx(ShownOutputSize(straight, context, FrameAxis::Vertical)));
}

TEST_CASE("a typed area size sets the scale that gives it") {
  struct Row {
    int unit;
    const char* typed;
  };
  const Row rows[] = {{0, "4.0"}, {1, "8.5"}, {4, "900"}};
  for (const Row& row : rows) {
    CAPTURE(row.unit);
    FramePageContext context = MakeContext(row.unit);
    for (bool linked : {true, false}) {
      CAPTURE(linked);
      context.locks.scalesLinked = linked;
      FrameSettings frame = TurnedFrame();
      const EditResult result =
          ApplyAreaOutputField(&frame, context, FrameAxis::Horizontal, row.typed);
      CHECK_FALSE(result.needsCorrection);
      CHECK(FormatLength(ShownAreaOutputSize(frame, context, FrameAxis::Horizontal),
                         context.units) == row.typed);
      CHECK(frame.scaleY == doctest::Approx(linked ? frame.scaleX : 100.0f));
      CHECK(Contains(result.rewrite, PageField::OutputHeight));
    }
  }
}

TEST_CASE("area sizes beyond the device or not a number are limited and marked for correction") {
  const FramePageContext context = MakeContext();
  FrameSettings frame = TurnedFrame();
  EditResult result = ApplyAreaOutputField(&frame, context, FrameAxis::Vertical, "900");
  CHECK(result.needsCorrection);
  CHECK(result.rewrite == 0);  // nothing else is rewritten while the correction waits
  CHECK(ShownAreaOutputSize(frame, context, FrameAxis::Vertical) < 900.0);
  CHECK(frame.scaleX == doctest::Approx(frame.scaleY));  // linked: the ratio is kept

  FrameSettings untouched = TurnedFrame();
  result = ApplyAreaOutputField(&untouched, context, FrameAxis::Horizontal, "wide");
  CHECK(result.needsCorrection);
  CHECK(untouched.scaleX == doctest::Approx(100.0f));
}

TEST_CASE("with the native resolution the resolution follows a typed area size") {
  const FramePageContext context = MakeContext();
  FrameSettings frame = TurnedFrame();
  frame.lockPixelDimension = 1;
  const EditResult result = ApplyAreaOutputField(&frame, context, FrameAxis::Horizontal, "5.0");
  CHECK_FALSE(result.needsCorrection);
  CHECK(frame.scaleX == frame.scaleY);
  CHECK(frame.outputResolution == static_cast<int>(std::lround(300.0 * 100.0 / frame.scaleX)));
  CHECK(frame.screenRuling ==
        static_cast<int>(std::lround(frame.outputResolution / frame.qFactor)));
  CHECK(Contains(result.rewrite, PageField::Resolution));
}

}  // namespace
}  // namespace vq
