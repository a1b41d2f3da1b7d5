#include <doctest/doctest.h>

#include <cmath>
#include <cstring>

#include "pipeline/frame_geometry.h"
#include "pipeline/frame_polygon.h"
#include "pipeline/oriented_short_rects.h"

namespace vq {
namespace {

// A 10 x 7.5 inch source on a 400 x 300 preview: 40 pixels an inch.
struct Preview {
  PreviewView view;
  PreviewSpace space;
  Preview() {
    view.scanExtent = {10.0, 7.5};
    space = {&view, 400, 300, SwitchesForRow(0)};
  }
};

bool Near(IntPoint a, IntPoint b, int tolerance) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

}  // namespace

TEST_CASE("a stored outline maps back to the same preview corners") {
  const Preview p;
  const ShortRect previewRect{0, 0, 300, 400};
  FrameSettings frame;
  std::memset(&frame, 0, sizeof frame);
  const Polygon quad = RotatePolygon(PolygonFromRect({50, 60, 250, 180}), 0.4f);
  StoreQuadAsFrameOutline(&frame, quad, p.space, previewRect, false);
  CHECK(frame.it8Outline[0][0] == doctest::Approx(quad.points[0].x / 40.0));
  CHECK(QuadFromFrameOutline(frame.it8Outline, p.space, previewRect, false) == quad);
  StoreQuadAsFrameOutline(nullptr, quad, p.space, previewRect, false);  // nothing happens
}

TEST_CASE("a tilted frame is stored as its upright rectangle, angle and bounds") {
  const Preview p;
  const ShortRect previewRect{0, 0, 300, 400};
  for (const float tilt : {0.0f, 0.2f, -0.35f, 0.7f, 1.1f, -1.3f}) {
    CAPTURE(tilt);
    const Polygon quad = RotatePolygon(PolygonFromRect({120, 90, 280, 190}), tilt);
    FrameSettings frame;
    std::memset(&frame, 0, sizeof frame);
    StoreFramePolygon(&frame, quad, p.space, previewRect, false);
    CHECK(std::abs(frame.rotationAngle) <= 0.7853982f);
    // The upright rectangle turned by minus the stored angle gives back the tilted frame.
    const ShortRect u = MapScanRectToPreview(p.space,
                                             {frame.unrotatedRect[0], frame.unrotatedRect[1],
                                              frame.unrotatedRect[2], frame.unrotatedRect[3]},
                                             false);
    const Polygon back =
        RotatePolygon(PolygonFromRect({u.left, u.top, u.right, u.bottom}), -frame.rotationAngle);
    for (const IntPoint corner : quad.points) {
      bool found = false;
      for (const IntPoint q : back.points) found = found || Near(corner, q, 2);
      CHECK(found);
    }
    const FrameArea bounds = RotatedRectBounds({frame.unrotatedRect[0], frame.unrotatedRect[1],
                                                frame.unrotatedRect[2], frame.unrotatedRect[3]},
                                               frame.rotationAngle);
    CHECK(frame.areaLeft == bounds.x);
    CHECK(frame.areaWidth == bounds.width);
    CHECK(frame.areaCopy[3] == frame.areaHeight);
  }
}

}  // namespace vq
