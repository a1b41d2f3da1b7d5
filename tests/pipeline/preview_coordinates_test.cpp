/*
 * Converts rectangles and markers between scan inches and preview pixels in both directions, and
 * turns 16-bit points and rectangles into an orientation and back. WholeArea makes an unzoomed
 * view of a source, and Space joins it to a client size and the switches of one orientation row.
 * PlainDisplayedRect works out the displayed rectangle independently, as a yardstick for
 * MapScanRectToPreview.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>

#include "pipeline/oriented_short_rects.h"
#include "pipeline/preview_coordinates.h"

using vq::PreviewSpace;
using vq::PreviewView;
using vq::RectD;
using vq::ShortRect;

namespace {

PreviewView WholeArea(double width, double height) {
  PreviewView view;
  view.scanExtent = {width, height};
  return view;
}

// The result keeps a pointer to view, so the view must outlive it, and later changes to the view
// are seen through it.
PreviewSpace Space(const PreviewView& view, int clientWidth, int clientHeight, int row = 0) {
  return {&view, clientWidth, clientHeight, vq::SwitchesForRow(row)};
}

// The displayed pixel rectangle of a scan rectangle, worked out point by point: scale into
// the unoriented frame, reverse x, reverse y, then turn clockwise, and take the bounding box.
ShortRect PlainDisplayedRect(const PreviewSpace& space, const RectD& scan) {
  const vq::OrientationSwitches sw = space.switches;
  // With exchanged axes the unoriented image is as wide as the client is high.
  const double wp = sw.exchange ? space.clientHeight : space.clientWidth;
  const double hp = sw.exchange ? space.clientWidth : space.clientHeight;
  const double fx = wp / space.view->scanExtent.x;
  const double fy = hp / space.view->scanExtent.y;
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (const double cx : {scan.x, scan.x + scan.width}) {
    for (const double cy : {scan.y, scan.y + scan.height}) {
      double u = cx * fx, v = cy * fy;
      if (sw.reverseX) u = wp - u;
      if (sw.reverseY) v = hp - v;
      if (sw.exchange) {
        // A clockwise quarter turn sends (u, v) to (hp - v, u); the new u is kept aside because v
        // is overwritten first.
        const double turnedU = hp - v;
        v = u;
        u = turnedU;
      }
      minX = std::min(minX, u), maxX = std::max(maxX, u);
      minY = std::min(minY, v), maxY = std::max(maxY, v);
    }
  }
  return {std::int16_t(std::lround(minY)), std::int16_t(std::lround(minX)),
          std::int16_t(std::lround(maxY)), std::int16_t(std::lround(maxX))};
}

// Allows one pixel of slack, because PlainDisplayedRect rounds every edge by itself while the
// mapping under test gives frames of one size a fixed pixel size.
void CheckNear(const ShortRect& a, const ShortRect& b) {
  CHECK(std::abs(a.top - b.top) <= 1);
  CHECK(std::abs(a.left - b.left) <= 1);
  CHECK(std::abs(a.bottom - b.bottom) <= 1);
  CHECK(std::abs(a.right - b.right) <= 1);
}

}  // namespace

TEST_CASE("a frame maps to preview pixels and back exactly") {
  const PreviewView view = WholeArea(8.0, 6.0);
  const PreviewSpace space = Space(view, 400, 300);
  // 400 / 8 and 300 / 6 both give 50 pixels per inch: left is 2.0 x 50 = 100, right is (2.0 + 4.0)
  // x 50 = 300.
  const ShortRect r = vq::MapScanRectToPreview(space, {2.0, 1.5, 4.0, 3.0}, true);
  CHECK(r.left == 100);
  CHECK(r.right == 300);
  CHECK(r.top == 75);
  CHECK(r.bottom == 225);
  const RectD back = vq::MapPreviewRectToScan(space, r, true);
  CHECK(back.x == 2.0);
  CHECK(back.width == 4.0);
  CHECK(back.y == 1.5);
  CHECK(back.height == 3.0);
}

TEST_CASE(
    "every orientation draws a frame where the plain mapping puts it, and mouse rectangles map "
    "back") {
  const PreviewView view = WholeArea(5.0, 4.0);
  const RectD frame{0.5, 1.25, 3.0, 2.0};
  for (int row = 0; row < vq::kOrientationCount; ++row) {
    CAPTURE(row);
    // 100 pixels per inch across and 80 down in the unturned case, so mixed-up axes would show.
    const PreviewSpace space = Space(view, 500, 320, row);
    const ShortRect shown = vq::MapScanRectToPreview(space, frame, true);
    CheckNear(shown, PlainDisplayedRect(space, frame));
    const RectD back = vq::MapPreviewRectToScan(space, shown, true);
    CHECK(back.x == doctest::Approx(frame.x).epsilon(0.01));
    CHECK(back.y == doctest::Approx(frame.y).epsilon(0.01));
    CHECK(back.width == doctest::Approx(frame.width).epsilon(0.01));
    CHECK(back.height == doctest::Approx(frame.height).epsilon(0.01));
    // Without orienting, the rectangle stays in the image's own axes.
    const ShortRect own = vq::MapScanRectToPreview(space, frame, false);
    const bool exchange = space.switches.exchange;
    // With exchanged axes the image's x axis runs along the 320-pixel side: 3.0 x 320 / 5 = 192
    // pixels instead of 300.
    CHECK(own.right - own.left == std::lround(frame.width * (exchange ? 320 : 500) / 5.0));
  }
}

TEST_CASE("frames of one size get one pixel size wherever they lie") {
  const PreviewView view = WholeArea(7.3, 5.1);
  const PreviewSpace space = Space(view, 613, 427);
  // 1.37 inches come to about 115.04 pixels, so rounding both edges separately could give 115 at
  // one place and 116 at another.
  const ShortRect first = vq::MapScanRectToPreview(space, {0.1, 0.2, 1.37, 0.93}, false);
  for (double x = 0.0; x < 5.5; x += 0.173) {
    const ShortRect other = vq::MapScanRectToPreview(space, {x, x * 0.6, 1.37, 0.93}, false);
    CHECK(other.right - other.left == first.right - first.left);
    CHECK(other.bottom - other.top == first.bottom - first.top);
  }
}

TEST_CASE("a zoomed preview rounds edges left of the zoom box half up") {
  PreviewView view = WholeArea(8.0, 8.0);
  view.previewZoomed = true;
  view.zoomBox = {2.0, 2.0, 4.0, 4.0};  // 100 pixels per inch on a 400 x 400 item
  const PreviewSpace space = Space(view, 400, 400);
  CHECK(vq::MapScanRectToPreview(space, {1.7, 2.0, 1.0, 1.0}, false).left == -30);
  // (1.694 - 2.0) x 100 = -30.6, which goes to -31; adding a half and cutting towards zero would
  // give -30.
  CHECK(vq::MapScanRectToPreview(space, {1.694, 2.0, 1.0, 1.0}, false).left == -31);
  // The override shows the whole area again.
  const bool notZoomed = false;
  const RectD whole = vq::MapPreviewRectToScan(space, {0, 0, 400, 400}, false, nullptr, &notZoomed);
  CHECK(whole.width == 8.0);
  CHECK(whole.x == 0.0);
  const RectD zoomed = vq::MapPreviewRectToScan(space, {0, 0, 400, 400}, false);
  CHECK(zoomed.x == 2.0);
  CHECK(zoomed.width == 4.0);
}

TEST_CASE("a given pixel frame is used as it stands, also with exchanged axes") {
  const PreviewView view = WholeArea(4.0, 2.0);
  const PreviewSpace space = Space(view, 100, 300, 1);  // one quarter turn
  REQUIRE(space.switches.exchange);
  const ShortRect target{0, 0, 200, 400};
  // The 400 x 200 pixel target over 4 x 2 inches gives 100 pixels per inch; the 100 x 300 client
  // size and the exchange have no say.
  const ShortRect r = vq::MapScanRectToPreview(space, {1.0, 0.5, 2.0, 1.0}, false, &target);
  CHECK(r.left == 100);
  CHECK(r.right == 300);
  CHECK(r.top == 50);
  CHECK(r.bottom == 150);
}

TEST_CASE("the stored preview area maps without orientation") {
  PreviewView view = WholeArea(4.0, 3.0);
  view.storedPreviewArea = {50, 20, 450, 320};
  // The stored area is 400 x 300 pixels, 100 per inch. Its corner at 50, 20 is not added, so
  // results count from that corner.
  const ShortRect r = vq::MapScanRectToPreviewArea(view, {1.0, 1.5, 2.0, 1.5});
  CHECK(r.left == 100);
  CHECK(r.right == 300);
  CHECK(r.top == 150);
  CHECK(r.bottom == 300);
}

TEST_CASE("degenerate previews give empty rectangles, not a division by zero") {
  const PreviewView empty = WholeArea(0.0, 0.0);
  const ShortRect r = vq::MapScanRectToPreview(Space(empty, 400, 300), {1, 1, 1, 1}, true);
  CHECK((r.left == 0 && r.right == 0 && r.top == 0 && r.bottom == 0));
  const PreviewView view = WholeArea(4.0, 3.0);
  const RectD s = vq::MapPreviewRectToScan(Space(view, 0, 0), {0, 0, 10, 10}, true);
  CHECK(s.width == 0.0);
  // Far outside a strongly zoomed box the edges stay at the 16-bit limits.
  PreviewView zoomed = WholeArea(8.0, 8.0);
  zoomed.previewZoomed = true;
  // 400 pixels for 0.001 inch is 400,000 per inch, which puts the edges at -1,600,000 and
  // 1,600,000 before they are held to 16 bits.
  zoomed.zoomBox = {4.0, 4.0, 0.001, 0.001};
  const ShortRect far = vq::MapScanRectToPreview(Space(zoomed, 400, 400), {0, 0, 8, 8}, false);
  CHECK(far.left == INT16_MIN);
  CHECK(far.right == INT16_MAX);
}

TEST_CASE("markers convert one at a time or all four") {
  PreviewView view = WholeArea(4.0, 2.0);
  const PreviewSpace space = Space(view, 400, 200);
  vq::PreviewMarkers& m = view.markers;
  for (int i = 0; i < 4; ++i) m.scan[std::size_t(i)] = {0.5 * (i + 1), 0.25 * (i + 1)};
  vq::MapMarkersToPreview(space, &m, 2);
  // (1.5, 0.75) inches at 100 pixels per inch; marker 1 below stays at zero because index 2 was
  // asked for.
  CHECK(m.pixel[2] == vq::PixelPoint{150, 75});
  CHECK(m.pixel[1] == vq::PixelPoint{0, 0});
  vq::MapMarkersToPreview(space, &m, vq::kAllMarkers);
  CHECK(m.pixel[0] == vq::PixelPoint{50, 25});
  CHECK(m.pixel[3] == vq::PixelPoint{200, 100});
  m.pixel[1] = {300, 150};
  vq::MapMarkersToScan(space, &m, 1);
  CHECK(m.scan[1].x == 3.0);
  CHECK(m.scan[1].y == 1.5);
  CHECK(m.scan[0].x == 0.5);
}

TEST_CASE("16-bit points and rectangles follow the orientation") {
  const ShortRect bounds{0, 0, 100, 200};
  vq::ShortPoint p{10, 20};
  vq::OrientShortPoint(&p, bounds, vq::SwitchesForRow(0));
  CHECK((p.v == 10 && p.h == 20));
  for (int row = 0; row < vq::kOrientationCount; ++row) {
    CAPTURE(row);
    const auto sw = vq::SwitchesForRow(row);
    ShortRect r{10, 20, 30, 70};
    // Unorienting takes the same bounds and switches as orienting, and the round trip must give
    // back the exact values.
    vq::OrientShortRects(&r, bounds, sw);
    vq::UnorientShortRects(&r, bounds, sw);
    CHECK((r.top == 10 && r.left == 20 && r.bottom == 30 && r.right == 70));
    vq::ShortPoint q{33, 44};
    vq::OrientShortPoint(&q, bounds, sw);
    vq::UnorientShortPoint(&q, bounds, sw);
    CHECK((q.v == 33 && q.h == 44));
  }
  ShortRect s{5, 10, 25, 70};
  // Width 60 and height 20 change places while the top left corner stays: right = 10 + 20, bottom
  // = 5 + 60.
  vq::SwapShortRectExtent(&s);
  CHECK((s.right == 30 && s.bottom == 65));
}
