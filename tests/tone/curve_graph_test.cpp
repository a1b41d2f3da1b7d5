/*
 * Checks the curve graph as plain geometry, without drawing anything: where curves, marks and
 * markers lie, which point a cursor position hits, and what dragging or toggling a point does to
 * the frame. Edit holds a frame together with its edit state, and both are passed to the functions
 * under test. A drag begins from a press position, after which DragCurvePoint receives absolute
 * cursor positions and writes the result into the tone blocks of the selected channels. Most tests
 * use a 256-pixel plot, where one pixel is about one level.
 */
#include "tone/curve_graph.h"

#include <doctest/doctest.h>

#include "gradation_fixture.h"
#include "tone/curve_point_drag.h"

namespace vq {
namespace {

struct Edit {
  FrameSettings frame = test::CurveFrame(FrameColorMode::Color);
  ToneEditState edit;
  // Bit n of the mask selects channel n: 0xE is channels 1, 2 and 3. The mask is set before the
  // block is loaded. With all locks at 1 every point counts as active, so tests clear the ones
  // they want to follow.
  explicit Edit(std::uint8_t channels = 0xE) {
    edit.channelMask = channels;
    LoadEditedToneBlock(&edit, frame);
    for (int i = 0; i < kToneBasePoints; ++i) edit.pointLocks[i] = 1;
  }
  // The state points into this object, so the Edit has to outlive it.
  [[nodiscard]] CurveGraphState State(bool rgb) const { return {&frame, &edit, rgb, {}}; }
};

TEST_CASE("curve graph: the identity runs from bottom left to top right in both displays") {
  const CurveGraphGeometry g = CurveGraphFor(262, 262);  // a 256-pixel plot
  CHECK(g.width == 256);
  CHECK(g.sx == 1000);
  Edit e;
  for (bool rgb : {true, false}) {
    CAPTURE(rgb);
    const CurveGraphPicture p = ComposeCurveGraph(g, e.State(rgb));
    REQUIRE(p.curves.size() == 4);  // three channels and the combined curve
    for (const GraphCurve& c : p.curves) {
      // One point per 3 pixels, from 3 to 255 pixels left of the right edge: 255 / 3 = 85.
      REQUIRE(c.points.size() == 85);
      // First point near the right edge, last near the left one; rising to the right.
      CHECK(c.points.front().x == g.right - 3);
      CHECK(c.points.back().x == g.right - 255);
      CHECK(c.points.front().y < g.top + 6);
      CHECK(c.points.back().y > g.bottom - 6);
    }
    // Marks sit on the same diagonal; inner ones 2 pixels further left in CMY.
    const int shift = rgb ? 0 : 2;
    CHECK(p.marks[3].centre.x == g.left + 128 - shift);
    // The end marks swap corners between the displays: point 0 is at the bottom left in RGB and at
    // the top right in CMY.
    CHECK(p.marks[0].centre == GraphPoint{rgb ? g.left : g.right, rgb ? g.bottom : g.top});
    CHECK(p.marks[6].centre ==
          GraphPoint{rgb ? g.right - 1 : g.left + 1, rgb ? g.top + 1 : g.bottom - 1});
  }
}

TEST_CASE("curve graph: drawing order puts the selected channels on top") {
  const CurveGraphGeometry g = CurveGraphFor(200, 150);
  // Lists the channels in drawing order, with -1 for the combined curve; whatever comes last lies
  // on top.
  const auto order = [&](std::uint8_t mask, FrameColorMode mode) {
    Edit e(mask);
    e.frame.colorMode = mode;
    std::vector<int> channels;
    // The loop keeps the temporary picture alive because curves is a member of it.
    for (const GraphCurve& c : ComposeCurveGraph(g, e.State(true)).curves) {
      channels.push_back(c.combined ? -1 : c.channel);
    }
    return channels;
  };
  CHECK(order(0xE, FrameColorMode::Color) == std::vector<int>{3, 2, 1, -1});
  CHECK(order(0x2, FrameColorMode::Color) == std::vector<int>{3, 2, 1});
  // 0xA selects channels 1 and 3, so the unselected channel 2 goes first. The combined curve
  // appears only when all three are selected.
  CHECK(order(0xA, FrameColorMode::Color) == std::vector<int>{2, 3, 1});
  CHECK(order(0x4, FrameColorMode::Grey) == std::vector<int>{0});
}

TEST_CASE("curve graph: any width gets its whole curve, markers follow the curve") {
  const CurveGraphGeometry wide = CurveGraphFor(1206, 300);
  Edit e;
  CurveGraphState state = e.State(true);
  state.markerSample = std::array<std::uint8_t, 3>{0, 128, 255};
  const CurveGraphPicture p = ComposeCurveGraph(wide, state);
  REQUIRE_FALSE(p.curves.empty());
  // The plot is 1200 pixels wide after the 6-pixel margin; at one point per 3 pixels that is 400,
  // ending exactly on the left edge.
  CHECK(p.curves.front().points.size() == 400);
  CHECK(p.curves.front().points.back().x == wide.left);
  REQUIRE(p.markers.size() == 3);
  CHECK(p.markers[0].centre.x == wide.left);
  // 128 / 256 of 1200 pixels is 600.
  CHECK(p.markers[1].centre.x == wide.left + 600);
  CHECK(p.markers[1].centre.y == doctest::Approx(wide.top + wide.height / 2).epsilon(0.02));
}

TEST_CASE("curve graph: the lowest point under the cursor is hit") {
  const CurveGraphGeometry g = CurveGraphFor(262, 262);
  Edit e;
  const ToneBlock& b = e.edit.edited;
  const GraphPoint p3 = CurvePointPosition(g, b, 3, true);
  CHECK(HitCurvePoint(g, b, p3, true) == 3);
  CHECK(HitCurvePoint(g, b, {p3.x - 3, p3.y + 2}, true) == 3);
  // The reach is not symmetric: 3 pixels to the left still hits, 3 to the right does not.
  CHECK_FALSE(HitCurvePoint(g, b, {p3.x + 3, p3.y}, true));
  ToneBlock crowded = b;
  // Point 1 moves to level 2 on both axes, so the cursor near the corner is within reach of two
  // points and the lower index has to win.
  crowded.inputPoints[1] = crowded.outputPoints[1] = 2;  // beside point 0
  CHECK(HitCurvePoint(g, crowded, {g.left + 1, g.bottom - 1}, true) == 0);
}

TEST_CASE("curve point drag: end points vertically only, kept inside the plot") {
  const CurveGraphGeometry g = CurveGraphFor(262, 262);
  Edit e;
  const GraphPoint start = CurvePointPosition(g, e.edit.edited, 6, true);
  CurvePointDrag d = BeginCurvePointDrag(g, e.edit.edited, 6, start, true);
  CHECK(DragCurvePoint(&d, &e.edit, &e.frame, {start.x - 50, start.y + 56}, {}));
  // 56 pixels down from level 255 gives 199. The 50 pixels to the left are ignored, as an end
  // point keeps its input.
  CHECK(e.frame.tone[1].outputPoints[6] == 199);
  CHECK(e.frame.tone[1].inputPoints[6] == 255);
  // Repeating the same cursor position changes nothing, and the result says so.
  CHECK_FALSE(DragCurvePoint(&d, &e.edit, &e.frame, {start.x - 50, start.y + 56}, {}));
  CHECK(DragCurvePoint(&d, &e.edit, &e.frame, {start.x, start.y + 5000}, {}));
  // Channel 3 is checked this time: the drag writes to all channels in the mask, not just the
  // first.
  CHECK(e.frame.tone[3].outputPoints[6] == 0);
}

TEST_CASE("curve point drag: inner points keep their spacing and spread the inactive ones") {
  const CurveGraphGeometry g = CurveGraphFor(262, 262);
  Edit e;
  // Points 2 and 4 are inactive, so the nearest active neighbours of point 3 are 1 and 5, at
  // inputs 32 and 224.
  e.edit.pointLocks[2] = 0;
  e.edit.pointLocks[4] = 0;
  const GraphPoint start = CurvePointPosition(g, e.edit.edited, 3, true);
  CurvePointDrag d = BeginCurvePointDrag(g, e.edit.edited, 3, start, true);

  SUBCASE("to the left: point 2 follows in proportion, points 1 and 5 stay") {
    REQUIRE(DragCurvePoint(&d, &e.edit, &e.frame, {start.x - 32, start.y}, {}));
    const ToneBlock& b = e.frame.tone[1];
    CHECK(b.inputPoints[3] == 96);
    CHECK(b.inputPoints[2] == 53);  // 32 + (64 - 32) x (96 - 32) / (128 - 32)
    CHECK(b.inputPoints[1] == 32);
    CHECK(b.inputPoints[5] == 224);
    CHECK(b.inputPoints[4] == 181);  // 224 - (224 - 192) x (224 - 96) / (224 - 128)
  }
  SUBCASE("far left: stopped 6 pixels right of the nearest point, which is then squeezed") {
    REQUIRE(DragCurvePoint(&d, &e.edit, &e.frame, {g.left - 100, start.y}, {}));
    const ToneBlock& b = e.frame.tone[1];
    CHECK(b.inputPoints[3] == 70);  // 6 pixels right of point 2 as it stood
    CHECK(b.inputPoints[2] >= b.inputPoints[1] + 6);
    CHECK(b.inputPoints[3] >= b.inputPoints[2]);
  }
  SUBCASE("Shift changes only the output, Alt keeps the input") {
    REQUIRE(DragCurvePoint(&d, &e.edit, &e.frame, {start.x - 30, start.y - 40}, {true, false}));
    CHECK(e.frame.tone[1].inputPoints[3] == 128);
    CHECK(e.frame.tone[1].outputPoints[3] == 168);
    // Offsets count from the press, not from the previous move: 128 + 20 = 148, although the point
    // stood at 168.
    REQUIRE(DragCurvePoint(&d, &e.edit, &e.frame, {start.x - 30, start.y - 20}, {false, true}));
    CHECK(e.frame.tone[1].inputPoints[3] == 128);
    CHECK(e.frame.tone[1].outputPoints[3] == 148);
  }
}

TEST_CASE("curve point drag: points that started on one input do not divide by zero") {
  const CurveGraphGeometry g = CurveGraphFor(262, 262);
  Edit e;
  for (ToneBlock& b : e.frame.tone) b.inputPoints[1] = b.inputPoints[2] = 0;
  // The constructor loaded the block before the inputs were changed, so it has to be loaded again.
  LoadEditedToneBlock(&e.edit, e.frame);
  // With point 1 inactive, the spreading is measured between points 0 and 2. Both start at input
  // 0, which makes the starting distance the formula divides by zero.
  e.edit.pointLocks[1] = 0;
  const GraphPoint start = CurvePointPosition(g, e.edit.edited, 2, true);
  CurvePointDrag d = BeginCurvePointDrag(g, e.edit.edited, 2, start, true);
  REQUIRE(DragCurvePoint(&d, &e.edit, &e.frame, {start.x + 40, start.y - 10}, {}));
  const ToneBlock& b = e.frame.tone[2];
  for (int i = 0; i < kToneBasePoints; ++i) {
    CHECK(b.inputPoints[i] >= 0);
    CHECK(b.inputPoints[i] <= 255);
  }
  CHECK(b.inputPoints[1] >= 6);  // pushed off point 0 by the spacing
}

TEST_CASE("curve points: switching a point off lets it follow the curve") {
  Edit e;
  for (ToneBlock& b : e.frame.tone) b.outputPoints[3] = 200;
  LoadEditedToneBlock(&e.edit, e.frame);
  ToggleCurvePointActive(&e.edit, &e.frame, 3);
  CHECK(e.edit.pointLocks[3] == 0);
  // With point 3 off, the curve runs through the others, which lie on the diagonal, so the raised
  // 200 falls back to within 3 levels of 128.
  CHECK(e.frame.tone[1].outputPoints[3] == doctest::Approx(128).epsilon(0.03));
  ToggleCurvePointActive(&e.edit, &e.frame, 3);
  CHECK(e.edit.pointLocks[3] == 1);
}

}  // namespace
}  // namespace vq
