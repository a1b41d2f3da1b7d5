// What the cursor over the preview offers: borders within reach, turned frames, other
// frames, and a new frame elsewhere.
#include <doctest/doctest.h>

#include <numbers>
#include <vector>

#include "host/overview_hit_test.h"

namespace {

vq::OverviewHitInput Input(const vq::HitFrame& current, const std::vector<vq::HitFrame>& others) {
  vq::OverviewHitInput in;
  in.current = current;
  in.others = others;
  in.control = {0, 0, 400, 300};
  return in;
}

}  // namespace

TEST_CASE("the border within 4 pixels resizes; one pixel more draws a new frame") {
  const vq::HitFrame frame{{100, 100, 200, 180}};
  const std::vector<vq::HitFrame> none;
  const auto in = Input(frame, none);
  CHECK(vq::HitTestOverview(in, {96, 96}).border == vq::FrameHandle::TopLeft);
  CHECK(vq::HitTestOverview(in, {96, 96}).action == vq::OverviewAction::ResizeFrame);
  CHECK(vq::HitTestOverview(in, {95, 95}).action == vq::OverviewAction::DrawFrame);
  CHECK(vq::HitTestOverview(in, {150, 182}).border == vq::FrameHandle::Bottom);
  CHECK(vq::HitTestOverview(in, {150, 140}).action == vq::OverviewAction::MoveFrame);
  vq::OverviewHitInput editing = in;
  editing.jobEditing = true;
  CHECK(vq::HitTestOverview(editing, {20, 20}).action == vq::OverviewAction::None);
}

TEST_CASE("other frames are selected at their border or inside, the first one in list order") {
  const std::vector<vq::HitFrame> others = {{{250, 100, 350, 180}}, {{240, 90, 360, 190}}};
  const auto in = Input({{100, 100, 200, 180}}, others);
  const vq::OverviewHit inside = vq::HitTestOverview(in, {300, 140});
  CHECK(inside.action == vq::OverviewAction::SelectFrame);
  CHECK(inside.otherFrame == 0);
  CHECK(vq::HitTestOverview(in, {245, 95}).otherFrame == 1);
}

TEST_CASE("a turned frame's corner is found where it is drawn, handles turn it") {
  // A square turned by 45 degrees: its top-left corner then lies straight above the centre.
  const float eighth = static_cast<float>(std::numbers::pi / 4);
  const std::vector<vq::HitFrame> none;
  auto in = Input({{100, 100, 200, 200}, eighth}, none);
  // About 70 pixels above the centre.
  CHECK(vq::HitTestOverview(in, {150, 80}).action == vq::OverviewAction::ResizeFrame);
  // The unturned corner's place is now outside the frame.
  CHECK(vq::HitTestOverview(in, {101, 101}).action == vq::OverviewAction::DrawFrame);
  const std::vector<vq::PixelPoint> handles = {{150, 60}};
  in.rotateHandles = handles;
  CHECK(vq::HitTestOverview(in, {157, 53}).action == vq::OverviewAction::RotateFrame);
}

TEST_CASE("a frame that fills the zoomed view cannot be moved") {
  const std::vector<vq::HitFrame> none;
  auto in = Input({{-10, -10, 410, 310}}, none);
  in.zoomed = true;
  CHECK(vq::HitTestOverview(in, {200, 150}).action == vq::OverviewAction::None);
  in.zoomed = false;
  CHECK(vq::HitTestOverview(in, {200, 150}).action == vq::OverviewAction::MoveFrame);
}
