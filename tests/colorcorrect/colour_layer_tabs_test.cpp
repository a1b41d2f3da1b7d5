/*
 * Tests ColourPage, which edits the correction layers of a frame through the frame's own fields.
 * ActivateLayer copies a layer into those fields, DeactivateLayer takes the shown values back into
 * the layer, and Commit writes the list to the frame's stored layers. A layer therefore has to be
 * left before another is activated. The cases write to the frame directly where a user would
 * change a value.
 */
#include "colorcorrect/colour_layer_tabs.h"

#include <doctest/doctest.h>

#include <cstring>
#include <memory>

namespace vq {
namespace {

// A frame whose stored list holds `count` layers (current `current`); layer i's twelve-colour
// red value of sector 0 is 10 x (i + 1), so that moves can be followed.
std::unique_ptr<FrameSettings> FrameWithLayers(int count, int current) {
  auto frame = std::make_unique<FrameSettings>();
  CorrectionLayerList list{};
  list.count = static_cast<std::int16_t>(count);
  list.current = static_cast<std::int16_t>(current);
  // All slots are filled, not only the first `count`, so a wrong slot shows up by its number.
  for (int i = 0; i < kMaxCorrectionLayers; ++i) {
    list.layers[i] = MakeNewLayer();
    list.layers[i].kind = static_cast<std::int32_t>(LayerKind::TwelveSector);
    list.layers[i].twelveSectorMatrix[0] = static_cast<std::int16_t>(10 * (i + 1));
  }
  StoreLayerList(list, frame.get());
  return frame;
}

int RedOf(const CorrectionLayer& layer) { return layer.twelveSectorMatrix[0]; }

TEST_CASE("opening: counts and current layer are limited, an empty frame gets one new layer") {
  FrameSettings empty{};
  ColourPage fresh(&empty);
  CHECK(fresh.LayerCount() == 1);
  CHECK(fresh.CurrentLayer() == 1);
  CHECK(fresh.Layer(1).IsSixSector());
  CHECK(fresh.Layer(1).IsActive());
  CHECK(fresh.IsLayerEmpty(1));

  // A count of 7 and a current layer of 9 are both more than the page can hold, and both come down
  // to 4.
  auto frame = FrameWithLayers(7, 9);
  const ColourPage page(frame.get());
  CHECK(page.LayerCount() == 4);
  CHECK(page.CurrentLayer() == 4);
}

TEST_CASE("switching tabs stores the shown values into the layer left before loading the next") {
  auto frame = FrameWithLayers(2, 1);
  ColourPage page(frame.get());
  page.ActivateLayer(1);
  CHECK(frame->twelveSectorTable[0][0] == 10);
  CHECK(frame->selectiveCorrectionKind == SelectiveCorrection::TwelveSectorTable);
  frame->twelveSectorTable[0][0] = 33;
  std::strcpy(frame->maskName, "Sky");
  page.DeactivateLayer(1);
  page.ActivateLayer(2);
  CHECK(frame->twelveSectorTable[0][0] == 20);
  // Layer 2 has no mask, so loading it must also clear the name that layer 1 left in the frame.
  CHECK(frame->maskName[0] == '\0');
  CHECK(RedOf(page.Layer(1)) == 33);
  CHECK(std::string(page.Layer(1).maskName) == "Sky");
  // Out of order or out of range requests are ignored.
  page.ActivateLayer(1);
  // Layer 2 has not been left yet, so the request for layer 1 is ignored.
  CHECK(page.CurrentLayer() == 2);
  page.DeactivateLayer(5);
  CHECK(page.Switching());

  page.Commit();
  const CorrectionLayerList stored = StoredLayers(*frame);
  CHECK(stored.count == 2);
  CHECK(stored.current == 2);
  // The page counts layers from 1 but the stored array from 0, so layers[0] is the layer edited
  // above.
  CHECK(RedOf(stored.layers[0]) == 33);
}

TEST_CASE("adding, deleting and moving layers") {
  auto frame = FrameWithLayers(3, 2);
  ColourPage page(frame.get());
  // doctest runs the case from the top for each subcase, so each one begins with the red values
  // 10, 20, 30 and layer 2 on show.
  page.ActivateLayer(2);

  SUBCASE("deleting layer 2 of 3 moves layer 3 into its place; deleting the last steps back") {
    REQUIRE(page.DeleteLayer());
    CHECK(page.LayerCount() == 2);
    CHECK(page.CurrentLayer() == 2);
    // 10, 20, 30 has become 10, 30. The current number stays 2, so the frame must be loaded again
    // with the 30.
    CHECK(RedOf(page.Layer(2)) == 30);
    CHECK(frame->twelveSectorTable[0][0] == 30);
    REQUIRE(page.DeleteLayer());
    CHECK(page.CurrentLayer() == 1);
    // The only layer left cannot be deleted.
    CHECK_FALSE(page.DeleteLayer());
    CHECK_FALSE(page.Buttons().remove);
  }
  SUBCASE("at most four layers; a new one is current and empty") {
    REQUIRE(page.AddLayer());
    CHECK(page.CurrentLayer() == 4);
    // The stored layers are twelve-colour ones; a new layer starts with six, and the frame has to
    // follow.
    CHECK(frame->selectiveCorrectionKind == SelectiveCorrection::SixColourMatrix);
    CHECK_FALSE(page.AddLayer());
    CHECK_FALSE(page.Buttons().add);
    CHECK_FALSE(page.Buttons().forward);
  }
  SUBCASE("moving takes the shown values along; the preview follows only when layers overlap") {
    // The 25 exists only in the frame; the move must store it in layer 2 before the swap, or the
    // old 20 would travel.
    frame->twelveSectorTable[0][0] = 25;
    // Neither layer has a mask, and without areas to compare the two count as overlapping.
    CHECK(page.MoveLayerBack() == LayerMove::MovedOverlapping);
    CHECK(page.CurrentLayer() == 1);
    CHECK(RedOf(page.Layer(1)) == 25);
    CHECK(RedOf(page.Layer(2)) == 10);
    CHECK(page.MoveLayerBack() == LayerMove::Refused);

    // The frame shows layer 1 now, so this names its mask "A"; layer 2 gets "B".
    std::strcpy(frame->maskName, "A");
    std::strcpy(const_cast<char*>(page.Layer(2).maskName), "B");
    const auto apart = [](const char* name) -> std::optional<ShortRect> {
      if (name[0] == 'A') return ShortRect{0, 0, 10, 10};
      return ShortRect{0, 20, 10, 30};
    };
    // The areas span 0 to 10 and 20 to 30 and do not meet. The layers still change places, but the
    // result tells the caller that the picture stays the same.
    CHECK(page.MoveLayerForward(apart) == LayerMove::Moved);
    CHECK(page.CurrentLayer() == 2);
    const auto overlapping = [](const char*) -> std::optional<ShortRect> {
      return ShortRect{0, 0, 10, 10};
    };
    CHECK(page.MoveLayerBack(overlapping) == LayerMove::MovedOverlapping);
  }
  SUBCASE("the snapshot puts back the layers of the opening") {
    REQUIRE(page.AddLayer());
    REQUIRE(page.DeleteOtherLayers());
    CHECK(page.LayerCount() == 1);
    // After the addition and the deletion one layer is left; the restore must bring back all three
    // and the current number 2.
    page.RestoreSnapshot();
    CHECK(page.LayerCount() == 3);
    CHECK(page.CurrentLayer() == 2);
    CHECK(RedOf(page.Layer(3)) == 30);
  }
}

TEST_CASE("a long mask name of a stored layer reaches the frame cut and terminated") {
  auto frame = FrameWithLayers(1, 1);
  CorrectionLayerList list = StoredLayers(*frame);
  // Fills the name to its last byte, leaving no terminator, so copying it must stop at the size of
  // the field.
  std::memset(list.layers[0].maskName, 'x', sizeof list.layers[0].maskName);
  StoreLayerList(list, frame.get());
  ColourPage page(frame.get());
  page.GetLayer(1);
  CHECK(std::strlen(frame->maskName) == sizeof frame->maskName - 1);
}

}  // namespace
}  // namespace vq
