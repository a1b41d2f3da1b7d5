#include <doctest/doctest.h>

#include "ui/window_state_records.h"

using namespace vq;

TEST_CASE("stored positions come back onto the work area") {
  const WorkArea screen{0, 0, 1920, 1050};
  CHECK(ClampPositionSlot({-500, 40}, screen) == PositionSlot{10, 40});
  CHECK(ClampPositionSlot({5000, 40}, screen) == PositionSlot{10, 40});
  CHECK(ClampPositionSlot({300, 2000}, screen) == PositionSlot{300, 10});
  // A second monitor to the left: points before its left edge move 10 inside it.
  const WorkArea left{-1280, 0, 0, 1024};
  CHECK(ClampPositionSlot({-1500, 5}, left) == PositionSlot{-1270, 5});

  const auto table = BuiltInDialogPositions(false);
  CHECK(table.slots[0] == PositionSlot{282, 10});
  CHECK(table.slots[32] == PositionSlot{10, 529});
  CHECK(table.slots[47] == PositionSlot{371, 10});
  CHECK(table.slots[5] == PositionSlot{10, 10});
  CHECK(BuiltInDialogPositions(true).slots[32] == PositionSlot{10, 561});
}

TEST_CASE("a placed window is kept whole on the work area") {
  const WorkArea small{0, 0, 1024, 738};
  struct Case {
    PositionSlot stored;
    std::int32_t width, height;
    PositionSlot placed;
  } cases[] = {
      {{10, 529}, 400, 460, {10, 278}},    // placed for a taller screen: moved up
      {{900, 10}, 480, 300, {544, 10}},    // past the right edge: moved left
      {{10, 10}, 480, 800, {10, 0}},       // taller than the area: the caption stays on it
      {{300, 200}, 1100, 300, {0, 200}},   // wider than the area: its left edge stays on it
      {{282, 200}, 290, 200, {282, 200}},  // room enough: kept where it was
  };
  for (const Case& c : cases) {
    CAPTURE(c.stored.x);
    CAPTURE(c.stored.y);
    CHECK(KeepWindowOnArea(c.stored, c.width, c.height, small) == c.placed);
  }
  // A second monitor to the left keeps its own edges.
  CHECK(KeepWindowOnArea({-200, 900}, 400, 300, {-1280, 0, 0, 1024}) == PositionSlot{-400, 724});
}

TEST_CASE("record ids tell the situations apart") {
  OriginalSituation portrait{};
  OriginalSituation landscape{};
  landscape.wideSource = true;
  CHECK(DialogSizeRecordId(portrait, false) == 50);
  CHECK(DialogSizeRecordId(landscape, false) == 1050);
  OriginalSituation turned{};
  turned.transparency = true;
  turned.quarterTurn = true;
  CHECK(DialogSizeRecordId(turned, true) == 4151);
  OriginalSituation holder{};
  holder.holdersInUse = true;
  holder.holderFrame = 3;
  CHECK(DialogSizeRecordId(holder, false) == 4);
  holder.holderFrame = 12;
  CHECK(DialogSizeRecordId(holder, false) == 1);
  CHECK(PreviewBoxRecordId(holder) == 142);
  holder.holderFrame = 0;
  holder.negative = true;
  CHECK(PreviewBoxRecordId(holder) == 180);
  CHECK(PreviewBoxRecordId(turned) == 129);
  CHECK(ZoomInfoRecordId(true) == 129);
}

TEST_CASE("a stored size must fit the source's proportions") {
  CHECK(StoredSizeFitsSource(600, 400, 3000, 2000, false));
  CHECK(StoredSizeFitsSource(598, 400, 3000, 2000, false));
  CHECK(StoredSizeFitsSource(602, 400, 3000, 2000, false));
  CHECK_FALSE(StoredSizeFitsSource(597, 400, 3000, 2000, false));
  CHECK_FALSE(StoredSizeFitsSource(603, 400, 3000, 2000, false));
  CHECK(StoredSizeFitsSource(267, 400, 3000, 2000, true));
  CHECK_FALSE(StoredSizeFitsSource(600, 400, 0, 2000, false));

  ZoomInfoRecord zoom{};
  zoom.previewWidth = 800;
  zoom.previewHeight = 600;
  CHECK(RelativeZoomSize(1200, 0, zoom) == doctest::Approx(1.5));
  zoom.previewWidth = 400;
  CHECK(RelativeZoomSize(0, 300, zoom) == doctest::Approx(0.5));
}
