// The info pane's text of an image's sizes, and the part of the image it shows: fitted to
// the pane, or magnified around the pointer without leaving the image.
#include "lighttable/info_view.h"

#include <doctest/doctest.h>

namespace vq {
namespace {

TEST_CASE("the byte size changes unit just above 1,024 and 1,048,576 bytes") {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } rows[] = {
      {0, "0 Byte"},           {1024, "1024 Byte"},  {1025, "1.00 KB"},
      {1048576, "1024.00 KB"}, {1048577, "1.00 MB"}, {5u * 1048576u + 524288u, "5.50 MB"},
  };
  for (const auto& row : rows) {
    CAPTURE(row.bytes);
    CHECK(ImageSizeText(3000, 2000, row.bytes) ==
          std::string("3000 x 2000 Pixel (") + row.text + ")");
  }
}

TEST_CASE("fitted, the whole image is centred in the pane, turned when a turn is pending") {
  const InfoViewPlan plan = PlanInfoView(512, 384, false, kInfoFitToPane, 200, 200, {0, 0}, 1.0);
  CHECK(plan.scaledWidth == 200);
  CHECK(plan.scaledHeight == 150);
  CHECK(plan.source == IntRect{0, 0, 200, 150});
  CHECK(plan.target == IntRect{0, 25, 200, 175});
  const InfoViewPlan turned = PlanInfoView(512, 384, true, kInfoFitToPane, 200, 200, {0, 0}, 1.0);
  CHECK(turned.scaledWidth == 150);
  CHECK(turned.target == IntRect{25, 0, 175, 200});
}

TEST_CASE("magnified, the view centres on the point and stays inside the image") {
  // At 512 pixels the 128-pixel point (64, 32) lies at (256, 128) of the scaled image.
  const InfoViewPlan middle = PlanInfoView(512, 384, false, 6, 200, 100, {64, 32}, 1.0);
  CHECK(middle.scaledWidth == 512);
  CHECK(middle.source == IntRect{156, 78, 356, 178});
  CHECK(middle.target == IntRect{0, 0, 200, 100});
  const InfoViewPlan corner = PlanInfoView(512, 384, false, 6, 200, 100, {127, 95}, 1.0);
  CHECK(corner.source == IntRect{312, 284, 512, 384});
  // At 256 the image is halved and the item's own scale moves the point.
  const InfoViewPlan half = PlanInfoView(512, 384, false, 5, 200, 100, {32, 16}, 2.0);
  CHECK(half.scaledWidth == 256);
  CHECK(half.source == IntRect{28, 14, 228, 114});
  CHECK(PlanInfoView(0, 384, false, 6, 200, 100, {0, 0}, 1.0).scaledWidth == 0);
}

}  // namespace
}  // namespace vq
