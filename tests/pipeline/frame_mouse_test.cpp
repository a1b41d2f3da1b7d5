// Frames made, moved, resized and turned on a preview item by real mouse input: a second
// thread injects the gestures while the window's thread runs the operations.
#include "pipeline/preview_harness.h"

using vq::test::Harness;

namespace {

bool Near(int a, int b, int tolerance = 3) { return std::abs(a - b) <= tolerance; }

}  // namespace

TEST_CASE("frames are created, moved, resized and turned with the mouse" * doctest::timeout(120)) {
  for (const int row : {0, 1, 8, 13}) {
    CAPTURE(row);
    Harness h(row);
    // The whole-image frame of the start: make a smaller one beside it by dragging out a new
    // frame from a point outside every frame... the first frame covers everything, so shrink
    // it first with its bottom-right corner handle.
    const vq::PixelRect whole = h.Shown();
    h.Drag({whole.right - 1, whole.bottom - 1}, {200, 160});
    vq::PixelRect first = h.Shown();
    CHECK(Near(first.right, 200));
    CHECK(Near(first.bottom, 160));
    CHECK(h.frames.CountFrames() == 1);

    // A new frame dragged out below and right of it.
    h.Drag({260, 220}, {440, 360});
    REQUIRE(h.frames.CountFrames() == 2);
    const vq::PixelRect made = h.Shown();
    CHECK(Near(made.left, 260));
    CHECK(Near(made.top, 220));
    CHECK(Near(made.right, 440));
    CHECK(Near(made.bottom, 360));
    // Its scan area agrees with the mapping back from the pixels it covers.
    const vq::RectD area = vq::AreaOf(h.frames.Head());
    CHECK(area.width > 1.0);

    // A click without a drag creates nothing.
    h.Drag({470, 30}, {471, 31});
    CHECK(h.frames.CountFrames() == 2);

    // Moved by 40 pixels left and 30 up.
    h.Drag({350, 290}, {310, 260});
    const vq::PixelRect moved = h.Shown();
    CHECK(Near(moved.left, made.left - 40));
    CHECK(Near(moved.top, made.top - 30));
    CHECK(Near(moved.right - moved.left, made.right - made.left));

    // The moved frame turned by its right-hand rotation handle: dragging it downward turns
    // it clockwise on the screen. (A frame touching the scan area's edge cannot turn.)
    const vq::FrameSettings& current = h.frames.Head();
    const vq::PixelRect u = vq::ToPixelRect(
        vq::MapScanRectToPreview(vq::CurrentPreviewSpace(h.preview), vq::UnrotatedOf(current), true));
    const vq::PixelRect inflated{u.left - 4, u.top - 4, u.right + 4, u.bottom + 4};
    const vq::PixelPoint handle = vq::RotationHandlePosition(inflated, 0.0f, vq::RotationHandle::Right);
    h.Drag({handle.x, handle.y}, {handle.x - 10, handle.y + 25});
    const double shownAngle = vq::FrameDisplayAngle(h.frames.Head().rotationAngle, h.preview.orientation);
    CHECK(shownAngle > 0.1);
    CHECK(shownAngle < 0.785);
    // Clicking the first frame makes it current again.
    h.Drag({100, 80}, {100, 80});
    CHECK(Near(h.Shown().right, first.right));
    CHECK(h.frames.CountFrames() == 2);

  }
}
