#include <doctest/doctest.h>

#include <vector>

#include "host/extreme_point_search.h"
#include "ui/grey_test_picture.h"  // tests/ui

using vq::DibPoint;

namespace {

constexpr double kQuarterPi = 0.78539816339744831;

using Picture = vq::test::GreyTestPicture<40, 30>;

vq::ShortRect Rect(int left, int top, int right, int bottom) {
  vq::ShortRect r{};
  vq::MakeShortRect(&r, top, left, bottom, right);
  return r;
}

// An upright frame whose own rectangle is its area.
vq::ExtremePointArea Upright(int left, int top, int right, int bottom, int inset = 0) {
  return {Rect(left, top, right, bottom), Rect(left, top, right, bottom), 0.0, inset};
}

}  // namespace

TEST_CASE(
    "the search keeps to the frame less its inset, clipped to the picture and the turned outline") {
  struct Case {
    const char* name;
    vq::ExtremePointArea where;
    DibPoint inside;   // a dark pixel the search must find
    DibPoint outside;  // a darker one it must not see
  };
  // A square of 14 pixels turned by 45 degrees about (20, 15): its area is about 20 pixels
  // wide, and the area's corners lie outside the turned square.
  const vq::ExtremePointArea turned{Rect(10, 5, 30, 25), Rect(13, 8, 27, 22), kQuarterPi, 0};
  const Case cases[] = {
      {"upright frame", Upright(5, 5, 20, 20), {12, 10}, {25, 10}},
      // 80 percent of 40 leaves columns 16..23; 90 percent would have left 18..21.
      {"an inset above 80 counts as 80", Upright(0, 0, 40, 30, 90), {16, 15}, {15, 15}},
      {"a negative inset counts as none", Upright(10, 10, 20, 20, -20), {10, 10}, {9, 10}},
      {"a frame partly outside the picture", Upright(-15, -10, 8, 6), {0, 0}, {8, 0}},
      {"a turned frame: its outline, not its area", turned, {20, 6}, {11, 6}},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    Picture pic;
    pic.Set(c.inside.x, c.inside.y, 20);
    pic.Set(c.outside.x, c.outside.y, 5);
    const auto found = vq::MarkExtremePoint(pic.View(), c.where, false);
    REQUIRE(found);
    CHECK(found->sum == 60);
    CHECK(found->point == c.inside);
    CHECK(pic.Grey(c.inside.x, c.inside.y) == 255);
    CHECK(pic.Grey(c.outside.x, c.outside.y) == 5);
  }
}

TEST_CASE(
    "ties: every pixel of the extreme sum is painted and the point is the last in row order") {
  Picture pic;
  pic.Set(30, 3, 240);
  pic.Set(12, 8, 240);
  pic.Set(25, 8, 240);
  pic.Set(39, 29, 250);  // brighter, outside the frame
  const auto found = vq::MarkExtremePoint(pic.View(), Upright(10, 2, 35, 20), true);
  REQUIRE(found);
  CHECK(found->sum == 720);
  CHECK(found->point == DibPoint{25, 8});
  CHECK(pic.Grey(30, 3) == 0);  // bright pixels are painted black
  CHECK(pic.Grey(12, 8) == 0);
  CHECK(pic.Grey(25, 8) == 0);
  CHECK(pic.Grey(39, 29) == 250);
  CHECK(pic.Grey(20, 10) == 100);
}

TEST_CASE("no pixel searched: no point and nothing painted") {
  Picture pic;
  const std::vector<std::uint8_t> before = pic.bytes;
  CHECK_FALSE(vq::MarkExtremePoint(pic.View(), Upright(50, 40, 60, 50), false));
  CHECK_FALSE(vq::MarkExtremePoint(pic.View(), Upright(10, 10, 10, 20), false));  // an empty frame
  CHECK(pic.bytes == before);
  const vq::DibView grey =
      vq::ViewRows(pic.bytes.data(), Picture::kWidth, Picture::kHeight, Picture::kWidth, 8);
  CHECK_FALSE(vq::MarkExtremePoint(grey, Upright(0, 0, 10, 10), false));
}

TEST_CASE(
    "the resolution field while a key is held: the device step or the effective scan resolution") {
  vq::FrameSettings frame{};
  frame.outputResolution = 300;
  frame.scaleX = 150.0f;
  CHECK(vq::HeldKeyResolution(frame, true, 1.0, 600.0) == 450);
  CHECK(vq::HeldKeyResolution(frame, false, 1.0, 600.0) == 600);
  CHECK(vq::HeldKeyResolution(frame, true, 2.54, 600.0) == 177);   // 177.2 per cm
  CHECK(vq::HeldKeyResolution(frame, false, 2.54, 800.0) == 315);  // 314.96 per cm
}
