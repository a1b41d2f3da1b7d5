/*
 * Edits the borders of several placed images at once, one border index at a time. The editor works
 * through pointers to the items, so a change shows in them immediately, and Restore writes back
 * the state each had when it was added.
 */
#include "print/items/image_frame_edit.h"

#include <doctest/doctest.h>

using namespace vq;

namespace {

// Starting from the default frame keeps the colours equal, so two borders differ just by width and
// distance.
ImageFrame Border(std::uint32_t width, std::int32_t distance) {
  ImageFrame frame = DefaultImageFrame();
  frame.on = 1;
  frame.size = width;
  frame.distance = distance;
  return frame;
}

bool Same(const ImageFrame& a, const ImageFrame& b) {
  return a.on == b.on && a.size == b.size && a.distance == b.distance && a.red == b.red &&
         a.green == b.green && a.blue == b.blue;
}

}  // namespace

TEST_CASE("borders the items share stay, differing ones become the default, Restore undoes all") {
  PlacedImageState a, b;
  a.frames[0] = b.frames[0] = Border(10, 5);
  a.frames[1] = Border(20, 0);
  b.frames[1] = Border(30, 0);
  // The copy must be taken before AddItem, which already resets differing borders in the items.
  const PlacedImageState before = a;
  ImageFrameEdit edit;
  edit.AddItem(&a);
  edit.AddItem(&b);
  edit.AddItem(&a);  // once only
  CHECK(edit.Items().size() == 2);
  CHECK(Same(edit.Current(), Border(10, 5)));
  CHECK(Same(a.frames[1], DefaultImageFrame()));  // reset at once, before any change
  CHECK(Same(b.frames[1], DefaultImageFrame()));

  edit.Step(1);
  edit.SetEnabled(true);
  edit.SetColour(255, 0, 128);
  CHECK(a.frames[1].on == 1);
  // Colour parts are stored in 16 bits: 255 becomes 65280.
  CHECK(b.frames[1].red == 255 * 256);
  CHECK(b.frames[1].blue == 128 * 256);

  edit.Restore();
  for (int i = 0; i < kImageFramesPerItem; ++i) CHECK(Same(a.frames[i], before.frames[i]));
  CHECK(b.frames[1].size == 30);
}

TEST_CASE("typed widths from 100 up and negative ones give 100; distances are taken as typed") {
  PlacedImageState item;
  ImageFrameEdit edit;
  edit.AddItem(&item);
  const std::pair<long long, std::uint32_t> widths[] = {
      {0, 0}, {99, 99}, {100, 100}, {150, 100}, {-3, 100}};
  for (const auto& [typed, kept] : widths) {
    edit.SetTypedWidth(typed);
    CHECK(item.frames[0].size == kept);
  }
  // A negative distance is kept, unlike a negative width.
  edit.SetDistance(-kFrameDistanceBias);
  CHECK(item.frames[0].distance == -50);
  edit.Step(-1);  // nothing before the first
  CHECK(edit.Index() == 0);
  // Six steps from 0 end at 4, the last border.
  for (int i = 0; i < 6; ++i) edit.Step(1);
  CHECK(edit.Index() == 4);
}
