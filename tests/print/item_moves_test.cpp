#include "print/page/item_moves.h"

#include <doctest/doctest.h>

#include <algorithm>

using namespace vq;

namespace {

PlacedImageState Item(std::uint32_t id, RectD mm, bool slot = false, std::int16_t page = 1) {
  PlacedImageState item;
  item.uniqueId = id;
  item.page = page;
  item.positionMm = mm;
  item.templateSlot = slot ? 1 : 0;
  item.base.isPicture = slot ? 0 : 1;
  return item;
}

void Link(PageItems& items, std::size_t slot, std::size_t picture) {
  items[slot].partnerId = items[picture].uniqueId;
  items[picture].partnerId = items[slot].uniqueId;
}

// An A4 layout with two pages, guides and grid hidden unless a test shows them.
LayoutPages Layout(PageItems items) {
  LayoutPages pages;
  pages.items = std::move(items);
  pages.pageCount = 2;
  pages.grid.guidesActive = 0;
  return pages;
}

SlotFilling Filling() {
  SlotFilling filling;
  filling.scale = ViewScale{210, 297, 2100, 2970};
  filling.paperHeightMm = 297;
  return filling;
}

const PlacedImageState& ById(const PageItems& items, std::uint32_t id) {
  return items[*FindItemById(items, id)];
}

}  // namespace

TEST_CASE("a moved item takes its partner along, and nothing moves twice") {
  PageItems items{Item(1, {10, 10, 50, 40}, true), Item(2, {12, 12, 46, 36}),
                  Item(3, {0, 0, 5, 5})};
  Link(items, 0, 1);
  const std::size_t picture[] = {1};
  MoveItemsWithPartners(items, picture, 5, -2);
  CHECK(items[0].positionMm.x == 15);
  CHECK(items[1].positionMm.y == 10);
  CHECK(items[2].positionMm.x == 0);
  const std::size_t both[] = {0, 1};
  MoveItemsWithPartners(items, both, 1, 0);
  CHECK(items[0].positionMm.x == 16);
  CHECK(items[1].positionMm.x == 18);
}

TEST_CASE("onto another page a filled slot takes its picture; a picture alone leaves it") {
  PageItems items{Item(1, {10, 10, 50, 40}, true), Item(2, {12, 12, 46, 36})};
  Link(items, 0, 1);
  CHECK_FALSE(MoveItemToPage(items, 0, 1, 2));  // its own page
  CHECK_FALSE(MoveItemToPage(items, 0, 3, 2));  // beyond the count
  CHECK(MoveItemToPage(items, 0, 2, 2));
  CHECK(items[0].page == 2);
  CHECK(items[1].page == 2);
  CHECK(items[1].partnerId == 1);
  CHECK(MoveItemToPage(items, 1, 1, 2));
  CHECK(items[0].page == 2);
  CHECK(items[0].partnerId == 0);
  CHECK(items[1].partnerId == 0);

  CHECK(DuplicateItemToPage(items, 1, 2, 2));
  REQUIRE(items.size() == 3);
  CHECK(items[2].page == 2);
  CHECK(items[2].uniqueId != 1);
  CHECK(items[2].uniqueId != 2);
  CHECK(items[1].page == 1);
}

TEST_CASE("a moved rectangle snaps to a slot, else the guides, else the grid, else the edges") {
  const PaperGeometry paper = FallbackPaper();  // printable 5..205 x 5..292
  const double ppm = 2;                         // 4 pixels reach 2 mm
  LayoutPages pages = Layout({Item(1, {100, 100, 60, 40}, true), Item(2, {20, 20, 30, 20})});
  const PlacedImageState* dragged = &pages.items[1];

  // Over the slot its top-left corner is taken.
  MoveSnap snap = SnapMovedRect(pages, paper, {90, 95, 30, 20}, {110, 110}, dragged, ppm);
  REQUIRE(snap.slot == std::size_t{0});
  CHECK(snap.shift.dx == 10);
  CHECK(snap.shift.dy == 5);
  // Not while templates are hidden, a slot of the page is selected, or for a text box.
  pages.grid.templatesActive = 0;
  CHECK_FALSE(SnapMovedRect(pages, paper, {90, 95, 30, 20}, {110, 110}, dragged, ppm).slot);
  pages.grid.templatesActive = 1;
  pages.items[0].base.selected = 1;
  CHECK_FALSE(SnapMovedRect(pages, paper, {90, 95, 30, 20}, {110, 110}, dragged, ppm).slot);
  pages.items[0].base.selected = 0;
  pages.items[1].freeText = 1;
  CHECK_FALSE(SnapMovedRect(pages, paper, {90, 95, 30, 20}, {110, 110}, dragged, ppm).slot);
  pages.items[1].freeText = 0;
  CHECK_FALSE(SnapMovedRect(pages, paper, {90, 95, 30, 20}, {110, 110}, &pages.items[0], ppm).slot);
  // Nor into the dragged picture's own slot.
  Link(pages.items, 0, 1);
  CHECK_FALSE(SnapMovedRect(pages, paper, {90, 95, 30, 20}, {110, 110}, dragged, ppm).slot);

  // Away from slots: a guide within reach wins over the grid and the printable edges.
  const RectD nearEdge{6, 44, 30, 20};  // left 1 mm from the edge, top 1 mm from grid row 45
  pages.grid.active = 1;
  pages.grid.guidesActive = 1;
  pages.guides = {{1, 0, 1, 7.5}};
  snap = SnapMovedRect(pages, paper, nearEdge, {10, 50}, dragged, ppm);
  CHECK(snap.shift.dx == doctest::Approx(1.5));
  CHECK_FALSE(snap.shift.dy);
  pages.grid.guidesActive = 0;
  snap = SnapMovedRect(pages, paper, nearEdge, {10, 50}, dragged, ppm);
  CHECK(snap.shift.dx == doctest::Approx(-1));
  CHECK(snap.shift.dy == doctest::Approx(1));
  pages.grid.active = 0;
  snap = SnapMovedRect(pages, paper, {6, 100, 30, 20}, {10, 110}, dragged, ppm);
  CHECK(snap.shift.dx == doctest::Approx(-1));
  CHECK_FALSE(snap.shift.dy);
  // With snapping off nothing snaps: neither the edges nor the guides and grid.
  pages.snapOn = false;
  pages.grid.active = pages.grid.guidesActive = 1;
  CHECK_FALSE(SnapMovedRect(pages, paper, nearEdge, {10, 50}, dragged, ppm).shift.Snapped());
}

TEST_CASE("the printable area's right and bottom edges win over its left and top") {
  const RectD area{5, 5, 200, 287};
  SnapShift shift = SnapToPrintableArea(area, {6, 290, 198, 3.5}, 2);
  CHECK(shift.dx == doctest::Approx(1));     // right 204 -> 205 wins over left 6 -> 5
  CHECK(shift.dy == doctest::Approx(-1.5));  // bottom 293.5 -> 292
  shift = SnapToPrintableArea(area, {50, 50, 20, 20}, 2);
  CHECK_FALSE(shift.Snapped());
}

TEST_CASE("the arrow keys jump the selection to the next line beyond it") {
  const PaperGeometry paper = FallbackPaper();
  const double ppm = 1;
  LayoutPages pages = Layout({Item(1, {50, 50, 20, 10}), Item(2, {0, 0, 10, 10}, true)});
  pages.items[0].base.selected = 1;
  Link(pages.items, 1, 0);
  pages.grid.guidesActive = 1;
  pages.guides = {{1, 0, 1, 100}, {1, 0, 1, 30}, {1, 0, 2, 80}, {1, 1, 1, 55}};
  struct Row {
    NudgeKey direction;
    RectD expected;
  };
  // Right: the last pixel column (x 99) lies on the guide at 100; left: the edge on 30;
  // down: no guide below the bottom, the printable area's bottom 292 takes it; up: edge 5.
  const Row rows[] = {{NudgeKey::kRight, {81, 50, 20, 10}},
                      {NudgeKey::kLeft, {30, 50, 20, 10}},
                      {NudgeKey::kDown, {50, 283, 20, 10}},
                      {NudgeKey::kUp, {50, 5, 20, 10}}};
  for (const Row& row : rows) {
    CAPTURE(static_cast<int>(row.direction));
    LayoutPages jumped = pages;
    CHECK(JumpSelected(jumped, paper, row.direction, ppm));
    const RectD& mm = jumped.items[0].positionMm;
    CHECK(mm.x == doctest::Approx(row.expected.x));
    CHECK(mm.y == doctest::Approx(row.expected.y));
    // The slot follows its picture.
    CHECK(jumped.items[1].positionMm.x - mm.x == doctest::Approx(-50));
  }
  // A selected slot and its selected picture move once, together.
  LayoutPages both = pages;
  both.items[1].base.selected = 1;
  both.items[1].positionMm.x = 60;
  CHECK(JumpSelected(both, paper, NudgeKey::kLeft, ppm));
  CHECK(both.items[0].positionMm.x == doctest::Approx(30));
  CHECK(both.items[1].positionMm.x == doctest::Approx(40));
  // Hidden guides leave only the printable edges and, when shown, the grid.
  pages.grid.guidesActive = 0;
  LayoutPages edge = pages;
  CHECK(JumpSelected(edge, paper, NudgeKey::kRight, ppm));
  CHECK(edge.items[0].positionMm.x + 20 == doctest::Approx(206));
  pages.grid.active = 1;  // columns every 10 mm from 5
  CHECK(JumpSelected(pages, paper, NudgeKey::kRight, ppm));
  CHECK(pages.items[0].positionMm.x + 20 == doctest::Approx(76));
  // At the last line nothing lies beyond.
  pages.items[0].positionMm = {186, 50, 20, 10};
  pages.grid.active = 0;
  CHECK_FALSE(JumpSelected(pages, paper, NudgeKey::kRight, ppm));
}

TEST_CASE("Shift resizes about the centre, pushed inside the paper with the centre kept") {
  const RectD start{100, 100, 40, 20};  // centre 120, 110
  const RectD paper{0, 0, 300, 200};
  // The right edge dragged out by 10: the left goes out by 10 too.
  RectD r = SymmetricResizeRect(start, {100, 100, 50, 20}, HandleCode::kRight, false, paper);
  CHECK(r.x == 90);
  CHECK(r.width == 60);
  CHECK(r.height == 20);
  // With the lock both pairs mirror: the bottom-right corner pulls the top-left with it.
  r = SymmetricResizeRect(start, {100, 100, 60, 30}, HandleCode::kBottomRight, true, paper);
  CHECK(r.x == 80);
  CHECK(r.y == 90);
  CHECK(r.width == 80);
  CHECK(r.height == 40);
  // Beyond the paper's left the edge stops and the right comes in by as much.
  r = SymmetricResizeRect(start, {100, 100, 160, 20}, HandleCode::kRight, false, paper);
  CHECK(r.x == 0);
  CHECK(r.x + r.width == 240);
  // With the lock the height follows the pushed width about the centre.
  r = SymmetricResizeRect(start, {100, 100, 160, 80}, HandleCode::kBottomRight, true, paper);
  CHECK(r.x == 0);
  CHECK(r.width == 240);
  CHECK(r.y + r.height / 2 == doctest::Approx(110));
  CHECK(r.y >= 0);

  CHECK(ClampRectInside({-10, 190, 50, 30}, paper).x == 0);
  CHECK(ClampRectInside({-10, 190, 50, 30}, paper).width == 40);
  CHECK(ClampRectInside({-10, 190, 50, 30}, paper).height == 10);
}

TEST_CASE("a picture dropped into a filled slot exchanges or replaces its picture") {
  // Two filled slots: the pictures change places.
  PageItems items{Item(1, {10, 10, 80, 60}, true), Item(2, {10, 10, 80, 60}),
                  Item(3, {110, 10, 80, 60}, true), Item(4, {110, 10, 80, 60})};
  Link(items, 0, 1);
  Link(items, 2, 3);
  REQUIRE(DropIntoSlot(items, 2, 3, Filling()));
  CHECK(ById(items, 2).partnerId == 3);
  CHECK(ById(items, 4).partnerId == 1);
  CHECK(ById(items, 4).positionMm.x == doctest::Approx(10));
  CHECK(items.size() == 4);
  // A free picture onto a filled slot: the slot's picture leaves the page.
  items.push_back(Item(5, {0, 200, 40, 30}));
  REQUIRE(DropIntoSlot(items, 5, 1, Filling()));
  CHECK(ById(items, 5).partnerId == 1);
  CHECK_FALSE(FindItemById(items, 4));
  // Slots and text boxes do not go into slots; an item stays out of its own slot.
  CHECK_FALSE(DropIntoSlot(items, 1, 3, Filling()));
  items[*FindItemById(items, 2)].freeText = 1;
  CHECK_FALSE(DropIntoSlot(items, 2, 1, Filling()));
  CHECK_FALSE(DropIntoSlot(items, 5, 1, Filling()));
  CHECK(NextEmptySlot(items, 1, 297) == std::nullopt);
}

TEST_CASE("a resized item's partner takes the new centre and the scaled extents") {
  PageItems items{Item(1, {10, 10, 80, 60}, true), Item(2, {20, 10, 60, 60})};
  Link(items, 0, 1);
  items[1].positionMm = {20, 10, 120, 120};  // the picture doubled
  CarryPartner(items, 1, {20, 10, 60, 60}, 30);
  const RectD& slot = items[0].positionMm;
  CHECK(slot.width == doctest::Approx(160));
  CHECK(slot.height == doctest::Approx(120));  // the extent equal to the old one follows
  CHECK(slot.x + slot.width / 2 == doctest::Approx(80));
  CHECK(items[0].base.angle == doctest::Approx(30));
}
