#include "retouch/prescan_frame_fit.h"

#include <doctest/doctest.h>

#include <vector>

namespace vq {

namespace {

Polygon Square() {
  Polygon p;
  p.points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  return p;
}

// The attempts FitFoundFrame makes when the frame fits from the given attempt on (0: never).
std::vector<Polygon> Attempts(std::int32_t inset, std::size_t fitsFrom, bool* fitted) {
  std::vector<Polygon> attempts;
  *fitted = FitFoundFrame(Square(), inset, [&](const Polygon& p) {
    attempts.push_back(p);
    return fitsFrom != 0 && attempts.size() >= fitsFrom;
  });
  return attempts;
}

}  // namespace

TEST_CASE("the found frame is shrunk from the inset on, one percent a step, up to 25") {
  bool fitted = false;
  auto attempts = Attempts(0, 1, &fitted);
  REQUIRE(attempts.size() == 1);
  CHECK(fitted);
  CHECK(attempts[0].points == Square().points);  // inset 0: the outline as found

  attempts = Attempts(10, 1, &fitted);
  REQUIRE(attempts.size() == 1);
  CHECK(attempts[0].points[0] == IntPoint{10, 10});  // 20 % of the way to the centroid

  attempts = Attempts(10, 3, &fitted);
  REQUIRE(attempts.size() == 3);
  CHECK(attempts[2].points[0] == IntPoint{12, 12});

  attempts = Attempts(20, 0, &fitted);
  CHECK_FALSE(fitted);
  CHECK(attempts.size() == 6);  // 20 to 25
  CHECK(attempts.back().points[0] == IntPoint{25, 25});

  attempts = Attempts(30, 0, &fitted);
  CHECK_FALSE(fitted);
  CHECK(attempts.size() == 1);  // 25 or more: one attempt only
}

TEST_CASE("the prescan's resolution follows the previewed width and the resolution ratio") {
  CHECK(PrescanImageResolution(600, 6.0, 0, 0) == 100);
  CHECK(PrescanImageResolution(600, 6.0, 300, 300) == 100);
  // The previewed width is divided by the ratio of prescan to source resolution.
  CHECK(PrescanImageResolution(600, 6.0, 150, 300) == 50);
  CHECK(PrescanImageResolution(600, 6.0, 600, 300) == 200);
  CHECK(PrescanImageResolution(600, 0.0, 0, 0) == 0);
  CHECK(PrescanImageResolution(0, 6.0, 0, 0) == 0);
  const FrameSearchOptions options = PrescanFrameSearchOptions();
  REQUIRE(options.sizes.size() == 1);
  CHECK(options.sizes[0].width == 35);
  CHECK(options.sizes[0].height == 23);
  CHECK(options.toleranceMm == 1);
  CHECK(options.straightEdgesOnly);
  CHECK_FALSE(options.filmStrips35);
  CHECK_FALSE(options.checkBorders);
}

}  // namespace vq
