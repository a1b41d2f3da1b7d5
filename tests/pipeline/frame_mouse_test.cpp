// Frames made, moved, resized and turned on a preview item by real mouse input: a second
// thread injects the gestures while the window's thread runs the operations.
#include <ole2.h>

#include "core/key_state.h"
#include "frame_fixture.h"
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
    const vq::IntRect whole = h.Shown();
    h.Drag({whole.right - 1, whole.bottom - 1}, {200, 160});
    vq::IntRect first = h.Shown();
    CHECK(Near(first.right, 200));
    CHECK(Near(first.bottom, 160));
    CHECK(h.frames.CountFrames() == 1);

    // A new frame dragged out below and right of it.
    h.Drag({260, 220}, {440, 360});
    REQUIRE(h.frames.CountFrames() == 2);
    const vq::IntRect made = h.Shown();
    CHECK(Near(made.left, 260));
    CHECK(Near(made.top, 220));
    CHECK(Near(made.right, 440));
    CHECK(Near(made.bottom, 360));
    // Its scan area agrees with the mapping back from the pixels it covers.
    const vq::RectD area = vq::AreaOf(h.frames.Head());
    CHECK(area.width > 1.0);
    // Without a named default set, the new frame takes the device's defaults.
    CHECK(h.frames.Head().lockPixelDimension == 1);
    CHECK(h.frames.Head().filterType == vq::FilterType::UnsharpMask);

    // A click without a drag creates nothing.
    h.Drag({470, 30}, {471, 31});
    CHECK(h.frames.CountFrames() == 2);

    // Moved by 40 pixels left and 30 up.
    h.Drag({350, 290}, {310, 260});
    const vq::IntRect moved = h.Shown();
    CHECK(Near(moved.left, made.left - 40));
    CHECK(Near(moved.top, made.top - 30));
    CHECK(Near(moved.right - moved.left, made.right - made.left));

    // The moved frame turned by its right-hand rotation handle: dragging it downward turns
    // it clockwise on the screen. (A frame touching the scan area's edge cannot turn.)
    const vq::FrameSettings& current = h.frames.Head();
    const vq::IntRect u = vq::ToIntRect(vq::MapScanRectToPreview(vq::CurrentPreviewSpace(h.preview),
                                                                 vq::UnrotatedOf(current), true));
    const vq::IntRect inflated{u.left - 4, u.top - 4, u.right + 4, u.bottom + 4};
    const vq::PixelPoint handle =
        vq::RotationHandlePosition(inflated, 0.0f, vq::RotationHandle::Right);
    h.Drag({handle.x, handle.y}, {handle.x - 10, handle.y + 25});
    const double shownAngle =
        vq::FrameDisplayAngle(h.frames.Head().rotationAngle, h.preview.orientation);
    CHECK(shownAngle > 0.1);
    CHECK(shownAngle < 0.785);
    // Clicking the first frame makes it current again.
    h.Drag({100, 80}, {100, 80});
    CHECK(Near(h.Shown().right, first.right));
    CHECK(h.frames.CountFrames() == 2);
  }
}

TEST_CASE("a duplicate goes to the cursor; deleting a frame keeps records its copy still uses") {
  Harness h(0);
  vq::test::FrameStore device;
  h.preview.deviceStore = device.store;
  vq::FrameSettings& first = h.frames.Head();
  vq::SetArea(&first, {1.0, 1.0, 1.0, 1.0});
  vq::SetUnrotated(&first, {1.0, 1.0, 1.0, 1.0});
  first.iptcRecordId = 200;
  first.pixelCloningRecordId = 300;
  const std::uint8_t record[4] = {1, 2, 3, 4};
  REQUIRE(vq::AddRecord(device.store, vq::MakeFourCC("IPTF"), 200, record, sizeof record, ""));
  REQUIRE(vq::AddRecord(device.store, vq::MakeFourCC("PCLF"), 300, record, sizeof record, ""));

  const POINT at = h.Screen({300, 250});
  SetCursorPos(at.x, at.y);
  vq::DuplicateFrameAtCursor(h.preview);
  REQUIRE(h.frames.CountFrames() == 2);
  CHECK(h.frames.Head().areaLeft == 1.0);  // the current frame stays current
  const vq::IntRect copy = h.Shown(2);
  CHECK(Near(copy.left, 300));
  CHECK(Near(copy.top, 250));
  CHECK(Near(copy.right - copy.left, 100));

  std::uint32_t size = 0;
  CHECK(vq::RemoveCurrentFrame(h.preview));
  CHECK(h.frames.CountFrames() == 1);
  CHECK(vq::GetRecordSize(device.store, vq::MakeFourCC("IPTF"), 200,
                          &size));  // the copy refers to it
  CHECK(vq::GetRecordSize(device.store, vq::MakeFourCC("PCLF"), 300, &size));
  CHECK_FALSE(vq::RemoveCurrentFrame(h.preview));  // the last frame stays

  // With a second frame of its own, the last holder's records go with it.
  h.frames.AppendFrameCopy(h.scan);
  CHECK(vq::RemoveCurrentFrame(h.preview));
  CHECK_FALSE(vq::GetRecordSize(device.store, vq::MakeFourCC("IPTF"), 200, &size));
  CHECK_FALSE(vq::GetRecordSize(device.store, vq::MakeFourCC("PCLF"), 300, &size));
}

TEST_CASE("a frame dropped by drag and drop takes the rectangle the preview's target wrote") {
  Harness h(0);
  vq::SetArea(&h.frames.Head(), {1.0, 1.0, 1.0, 1.0});
  vq::SetUnrotated(&h.frames.Head(), {1.0, 1.0, 1.0, 1.0});
  bool copyOffered = false;
  h.preview.calls.dragFrame = [&](const vq::FrameSettings&,
                                  bool copyAllowed) -> std::optional<DWORD> {
    copyOffered = copyAllowed;
    vq::SetAreaCopy(&h.frames.Head(), {2.5, 1.5, 1.0, 1.0});  // as the drop target does
    return DROPEFFECT_MOVE;
  };
  vq::DragCurrentFrame(h.preview, h.frames.Head());
  CHECK(copyOffered);
  CHECK(h.frames.Head().areaLeft == 2.5);
  CHECK(h.frames.Head().unrotatedRect[0] == 2.5);
  // A cancelled drag leaves the frame where it was.
  h.preview.calls.dragFrame = [](const vq::FrameSettings&, bool) -> std::optional<DWORD> {
    return std::nullopt;
  };
  vq::DragCurrentFrame(h.preview, h.frames.Head());
  CHECK(h.frames.Head().areaLeft == 2.5);
}

TEST_CASE("a focus line follows one axis, or gives a one-pixel rectangle without one" *
          doctest::timeout(60)) {
  Harness h(0);
  const RECT bounds{0, 0, vq::test::kItemWidth, vq::test::kItemHeight};
  RECT line{};
  // Pressed at (100, 120) and dragged to (250, 200) along the horizontal axis only.
  h.OnPress([&](POINT) { vq::TrackConstrainedLine(h.preview, &line, bounds, true, false); });
  h.Drag({100, 120}, {250, 200});
  CHECK(Near(line.left, 100));
  CHECK(Near(line.right, 250));
  CHECK(line.top == line.bottom - 1);
  h.preview.focusLineHorizontal = h.preview.focusLineVertical = false;
  h.OnPress([&](POINT) { vq::TrackFocusLine(h.preview, &line, bounds); });
  h.Drag({100, 120}, {250, 200});
  CHECK(line.right - line.left == 1);
  CHECK(line.bottom - line.top == 1);
  CHECK(Near(line.left, 250));  // the point follows the cursor to the release
}

TEST_CASE(
    "with the output width locked, widening a frame lowers its scales within the device's range" *
    doctest::timeout(60)) {
  Harness h(0);
  vq::FrameSettings& f = h.frames.Head();
  vq::SetArea(&f, {1.0, 1.0, 1.0, 1.0});  // pixels 100..200
  vq::SetUnrotated(&f, {1.0, 1.0, 1.0, 1.0});
  vq::SetAreaCopy(&f, {1.0, 1.0, 1.0, 1.0});
  h.preview.locks = {true, false, true};
  // Double the width by the right-edge handle: both scales halve.
  h.Drag({200, 115}, {300, 115});  // away from the rotation handle in the middle of the edge
  CHECK(h.frames.Head().areaWidth == doctest::Approx(2.0).epsilon(0.02));
  CHECK(h.frames.Head().scaleX == doctest::Approx(50.0f).epsilon(0.02));
  CHECK(h.frames.Head().scaleY == doctest::Approx(50.0f).epsilon(0.02));

  // The device goes down to 80 %: the width follows the limited scale, the left edge stays.
  vq::SetArea(&h.frames.Head(), {1.0, 1.0, 1.0, 1.0});
  vq::SetUnrotated(&h.frames.Head(), {1.0, 1.0, 1.0, 1.0});
  h.frames.Head().scaleX = h.frames.Head().scaleY = 100.0f;
  h.preview.calls.clampScaleToDevice = [](const vq::FrameSettings&, float s) {
    return std::max(s, 80.0f);
  };
  h.Drag({200, 115}, {300, 115});  // away from the rotation handle in the middle of the edge
  CHECK(h.frames.Head().scaleX == 80.0f);
  CHECK(h.frames.Head().areaWidth == doctest::Approx(1.25).epsilon(0.01));
  CHECK(h.frames.Head().areaLeft == doctest::Approx(1.0));
}

TEST_CASE("clicking a frame of another film maker starts a new preview once" *
          doctest::timeout(60)) {
  Harness h(0);
  int prescans = 0;
  h.preview.calls.postStartPrescan = [&prescans] { ++prescans; };
  vq::FrameSettings& first = h.frames.Head();
  vq::SetArea(&first, {0.5, 0.5, 1.0, 1.0});
  vq::SetUnrotated(&first, {0.5, 0.5, 1.0, 1.0});
  std::memcpy(first.filmMakerCode, "AFGA", 4);
  vq::FrameSettings same = first, other = first;
  std::memcpy(same.filmMakerCode, "afga", 4);
  std::memcpy(other.filmMakerCode, "KDAK", 4);
  vq::SetArea(&same, {2.0, 0.5, 1.0, 1.0});
  vq::SetUnrotated(&same, {2.0, 0.5, 1.0, 1.0});
  vq::SetArea(&other, {3.5, 0.5, 1.0, 1.0});
  vq::SetUnrotated(&other, {3.5, 0.5, 1.0, 1.0});
  h.frames.AppendFrameCopy(same);
  h.frames.AppendFrameCopy(other);
  h.Drag({250, 100}, {250, 100});  // the frame of the same maker
  CHECK(h.frames.Head().areaLeft == 2.0);
  CHECK(prescans == 0);
  h.Drag({400, 100}, {400, 100});  // the other maker's
  CHECK(h.frames.Head().areaLeft == 3.5);
  CHECK(prescans == 1);
}

TEST_CASE("with a locked output size a corner drag keeps the frame's shape" *
          doctest::timeout(60)) {
  Harness h(0);
  vq::FrameSettings& f = h.frames.Head();
  vq::SetArea(&f, {1.0, 1.0, 1.0, 1.0});  // pixels 100..200, square
  vq::SetUnrotated(&f, {1.0, 1.0, 1.0, 1.0});
  h.preview.locks = {true, false, false};
  h.Drag({200, 200}, {300, 230});  // the bottom-right corner
  CHECK(h.frames.Head().areaWidth == doctest::Approx(2.0).epsilon(0.02));
  CHECK(h.frames.Head().areaHeight == doctest::Approx(h.frames.Head().areaWidth).epsilon(0.02));
}

TEST_CASE("turning with Shift held snaps to an eighth of a turn" * doctest::timeout(60)) {
  Harness h(0);
  vq::FrameSettings& f = h.frames.Head();
  vq::SetArea(&f, {2.2, 1.9, 1.8, 1.4});  // pixels 220..400 x 190..330, centre (310, 260)
  vq::SetUnrotated(&f, {2.2, 1.9, 1.8, 1.4});
  const vq::IntRect u{216, 186, 404, 334};  // the unrotated rectangle inflated by 4
  const vq::PixelPoint handle = vq::RotationHandlePosition(u, 0.0f, vq::RotationHandle::Right);
  // Around the centre by a little less than 45 degrees, clockwise on the screen, with Shift
  // held. The display server's own keyboard state overrides injected modifier keys on every
  // pointer event, so Shift comes through the key-state seam; the mouse stays real.
  static const vq::KeyStateSource withShift{[](int key) -> std::int16_t {
                                              return key == VK_SHIFT ? std::int16_t(-32768)
                                                                     : GetAsyncKeyState(key);
                                            },
                                            nullptr};
  vq::SetKeyStateSource(&withShift);
  const double r = handle.x - 310, a = 0.7;
  h.Drag({handle.x, handle.y}, {310 + int(r * std::cos(a)), 260 + int(r * std::sin(a))});
  vq::SetKeyStateSource(nullptr);
  const double shown = vq::FrameDisplayAngle(h.frames.Head().rotationAngle, h.preview.orientation);
  // An eighth of a turn either way: -45 degrees may come back as +45 with the sides exchanged.
  CHECK(std::abs(shown) == doctest::Approx(0.7853982).epsilon(1e-5));
}
