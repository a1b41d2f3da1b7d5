/*
 * Checks the operations on a layout's list of items: choosing by scope or page, stacking,
 * deleting, renumbering pages, moving and fitting, frame lines and putting a picture into a
 * template slot. The items of all pages share one vector whose order is the stacking order, the
 * last being topmost, so indexes refer to the whole list even when an operation concerns one page.
 * A slot and its picture refer to each other by id, and operations that delete or resize one of
 * them must keep the other consistent. Most tests change a small list in place and compare the ids
 * or rectangles that remain.
 */
#include "print/page/page_items.h"

#include <doctest/doctest.h>

#include <cmath>
#include <vector>

#include "print/items/frame_lines.h"
#include "print/page/item_commands.h"
#include "print/page/template_slot_fit.h"

using namespace vq;

namespace {

PlacedImageState Item(std::uint32_t id, std::int16_t page, bool slot = false) {
  PlacedImageState item;
  item.uniqueId = id;
  item.page = page;
  item.templateSlot = slot ? 1 : 0;
  return item;
}

// The ids in list order, so that one comparison shows both which items are left and how they are
// stacked.
std::vector<std::uint32_t> Ids(const PageItems& items) {
  std::vector<std::uint32_t> ids;
  for (const auto& item : items) ids.push_back(item.uniqueId);
  return ids;
}

}  // namespace

TEST_CASE("both numberings of the several-items scope name the same scopes") {
  // In text editing, 1 stands for none of the three scopes, which makes its numbers one higher
  // than those of the item settings. There, a number outside the range, such as 9, means all
  // items.
  CHECK_FALSE(ScopeFromTextEditing(1));
  CHECK(ScopeFromTextEditing(2) == ItemScope::kSelected);
  CHECK(ScopeFromTextEditing(3) == ItemScope::kPage);
  CHECK(ScopeFromTextEditing(4) == ItemScope::kAll);
  CHECK(ScopeFromItemSettings(1) == ItemScope::kSelected);
  CHECK(ScopeFromItemSettings(2) == ItemScope::kPage);
  CHECK(ScopeFromItemSettings(3) == ItemScope::kAll);
  CHECK(ScopeFromItemSettings(9) == ItemScope::kAll);

  PlacedImageState selected = Item(1, 2);
  selected.base.selected = 1;
  // The selected scope needs both the mark and the right page: the same selected item is out of
  // scope when page 1 is asked for.
  CHECK(InScope(selected, ItemScope::kSelected, 2));
  CHECK_FALSE(InScope(selected, ItemScope::kSelected, 1));
  CHECK_FALSE(InScope(Item(2, 2), ItemScope::kSelected, 2));
  CHECK(InScope(Item(2, 2), ItemScope::kPage, 2));
  CHECK(InScope(Item(2, 3), ItemScope::kAll, 2));
}

TEST_CASE("items are counted and found by page, slots only when asked") {
  const PageItems items{Item(1, 1), Item(2, 2), Item(3, 1, true), Item(4, 1)};
  CHECK(CountItemsOnPage(items, 1, true) == 3);
  CHECK(CountItemsOnPage(items, 1, false) == 2);
  // The argument is an index from 0 in the whole list, the result a position from 1 on the item's
  // page. Index 3 is the third item of page 1, after ids 1 and 3, with the slot counted.
  CHECK(ItemPositionOnPage(items, 3) == 3);
  // The reverse direction: the second item of page 1 is index 3 when the slot is passed over and
  // index 2 when it counts.
  CHECK(ItemAt(items, 2, 1, false) == std::optional<std::size_t>{3});
  CHECK(ItemAt(items, 2, 1, true) == std::optional<std::size_t>{2});
  CHECK_FALSE(ItemAt(items, 4, 1, true));
}

TEST_CASE("stacking moves stay on the page and jump over template slots") {
  PageItems items{Item(1, 1), Item(2, 1, true), Item(3, 2), Item(4, 1), Item(5, 1)};
  // The item trades places with the next ordinary item of its page, here index 3, past the slot
  // and the item of page 2. These two keep their indexes, and the return value is the moved item's
  // new index.
  CHECK(MoveItemForward(items, 0) == 3);
  CHECK(Ids(items) == std::vector<std::uint32_t>{4, 2, 3, 1, 5});
  CHECK(MoveItemToFront(items, 3) == 4);
  CHECK(Ids(items) == std::vector<std::uint32_t>{4, 2, 3, 5, 1});
  // The topmost item stays where it is.
  CHECK(MoveItemToFront(items, 4) == 4);
  // Moving back also goes by exchanges: id 1 swaps with 5, then with 4. Taking it out and
  // inserting it at the front would give 1, 4, 2, 3, 5 and shift the slot.
  CHECK(MoveItemToBack(items, 4) == 0);
  CHECK(Ids(items) == std::vector<std::uint32_t>{1, 2, 3, 4, 5});
}

TEST_CASE("selecting all on this page leaves the other pages alone") {
  PageItems items{Item(1, 1), Item(2, 2), Item(3, 1)};
  SelectItemsOnPage(items, 1);
  CHECK(items[0].base.selected == 1);
  CHECK(items[1].base.selected == 0);
  CHECK(items[2].base.selected == 1);
  CHECK(CountSelectedOnPage(items, 1, true) == 2);
}

TEST_CASE("deleting items unlinks the partners they leave behind") {
  PageItems items{Item(1, 1, true), Item(2, 1), Item(3, 1)};
  items[0].partnerId = 2;
  items[1].partnerId = 1;
  items[1].base.selected = 1;
  DeleteSelectedOnPage(items, 1);
  CHECK(Ids(items) == std::vector<std::uint32_t>{1, 3});
  // The slot stays but must not keep the id of the deleted picture, so its link goes back to 0.
  CHECK(items[0].partnerId == 0);
  DeleteItemsOnPage(items, 1);
  CHECK(items.empty());
}

TEST_CASE("inserting and deleting pages renumbers items and guides") {
  PageItems items{Item(1, 1), Item(2, 2), Item(3, 3)};
  std::vector<LayoutGuide> guides{{1, 1, 1, 10}, {1, 0, 2, 20}, {1, 1, 3, 30}};
  // The new page comes after page 1: page 1 keeps its number, and items and guides on later pages
  // move up by one.
  ShiftPagesForInsert(items, guides, 1);
  CHECK(items[1].page == 3);
  CHECK(items[2].page == 4);
  CHECK(guides[0].page == 1);
  CHECK(guides[1].page == 3);
  CHECK(guides[2].page == 4);

  // Page 3 now holds what was on page 2. Its item and guide go, and page 4 moves down to 3, which
  // the position of 30 confirms: it belongs to the last guide, not to the removed one at 20.
  RemovePage(items, guides, 3);
  CHECK(Ids(items) == std::vector<std::uint32_t>{1, 3});
  CHECK(items[1].page == 3);
  REQUIRE(guides.size() == 2);
  CHECK(guides[0].page == 1);
  CHECK(guides[1].page == 3);
  CHECK(guides[1].positionMm == 30);
}

TEST_CASE("nudges and fitting to the page") {
  CHECK(NudgeOffset(NudgeKey::kLeft, false) == PixelPoint{-1, 0});
  CHECK(NudgeOffset(NudgeKey::kDown, true) == PixelPoint{0, 10});
  CHECK(NudgeOffset(NudgeKey::kOther, true) == PixelPoint{0, 0});

  const PrintableArea area{5, 5, 205, 292};
  // The area is 200 x 287, so the factor is the smaller of 200 / 100 and 287 / 50, namely 2. The
  // 200 x 100 result is centred in height.
  const auto upright = FitRectToArea({0, 0, 100, 50}, 0, area);
  REQUIRE(upright);
  CHECK(upright->width == doctest::Approx(200));
  CHECK(upright->height == doctest::Approx(100));
  CHECK(upright->y == doctest::Approx(5 + (287 - 100) / 2.0));
  // Turned by 45 degrees the square's box is its diagonal.
  const auto turned = FitRectToArea({0, 0, 100, 100}, 45, area);
  REQUIRE(turned);
  CHECK(turned->width == doctest::Approx(200 / std::sqrt(2.0)));
  CHECK_FALSE(FitRectToArea({0, 0, 0, 0}, 0, area));
}

TEST_CASE("a resized item carries its partner along") {
  PageItems items{Item(1, 1, true), Item(2, 1)};
  items[0].partnerId = 2;
  items[1].partnerId = 1;
  // The slot is as wide as its picture and taller: the width follows exactly, the height
  // in proportion, and both stay centred on the picture.
  items[0].positionMm = {10, 10, 100, 80};
  items[1].positionMm = {10, 20, 100, 60};
  // A copy taken before the change, because the partner's factors come from the old and new sizes
  // together.
  const RectD before = items[1].positionMm;
  // The width grows by 1.2 and the height by 1.5, so the slot goes from 100 x 80 to 120 x 120.
  // About the picture's new centre (60, 60) its corner lands at (0, 0).
  items[1].positionMm = {0, 15, 120, 90};
  REQUIRE(MapPartnerRects(items, 1, before));
  CHECK(items[0].positionMm.width == doctest::Approx(120));
  CHECK(items[0].positionMm.height == doctest::Approx(120));
  CHECK(items[0].positionMm.x == doctest::Approx(0));
  CHECK(items[0].positionMm.y == doctest::Approx(0));
  items[1].partnerId = 0;
  CHECK_FALSE(MapPartnerRects(items, 1, before));
}

TEST_CASE("after the paper shrinks, items wholly outside it are moved in") {
  PageItems items{Item(1, 1), Item(2, 1), Item(3, 1)};
  items[0].positionMm = {250, 10, 40, 30};   // wholly right of A5's area
  items[1].positionMm = {120, 100, 40, 30};  // partly outside
  items[2].positionMm = {10, 10, 40, 30};
  const PrintableArea a5{5, 5, 143, 205};
  CHECK(ItemsOutsideArea(items, a5) == std::vector<std::size_t>{0});
  // The right edge is brought to 143, so x is 143 - 40 = 103. The height already fits and y stays
  // at 10.
  const RectD moved = MoveRectInside(items[0].positionMm, a5);
  CHECK(moved.x == 103);
  CHECK(moved.y == 10);
  // Larger than the area: the left and top edges win.
  const RectD large = MoveRectInside({-20, 300, 200, 300}, a5);
  CHECK(large.x == 5);
  CHECK(large.y == 5);
}

TEST_CASE("frame lines grow from the picture by their distance") {
  ImageFrame frames[kImageFramesPerItem] = {};
  for (int k = 0; k < kImageFramesPerItem; ++k) {
    // Size and distance are in tenths of a millimetre: 10 is a 1 mm line, and 20 * k lies 2k mm
    // out, or 4k pixels at this scale. With frames 1 and 3 dropped, k = 2 gives 8 pixels and k = 4
    // gives 16.
    frames[k] = {1, 10, 20 * k, 0xFF00, 0x1234, 0x00FF};
  }
  frames[1].on = 0;
  frames[3].size = 0;
  // 2 pixels per millimetre.
  const auto lines = FrameLinesFor({100, 100, 300, 200}, frames, 2);
  REQUIRE(lines.size() == 3);
  CHECK(lines[0].rect == IntRect{100, 100, 300, 200});
  CHECK(lines[0].width == doctest::Approx(2));
  CHECK(lines[1].rect == IntRect{92, 92, 308, 208});
  CHECK(lines[2].rect == IntRect{84, 84, 316, 216});
  // Colour parts have 16 bits and the high byte is kept: 0x1234 becomes 0x12, and 0x00FF becomes
  // 0.
  CHECK(lines[0].red == 0xFF);
  CHECK(lines[0].green == 0x12);
  CHECK(lines[0].blue == 0x00);

  // Inwards, and a 1 mm line at 600 dots per inch.
  const ImageFrame inside[] = {{1, 10, -20, 0, 0, 0}};
  // 600 dots per inch are 600 / 25.4 = 23.62 pixels per millimetre. The distance of -2 mm is 47.24
  // pixels, so the line runs from 47 to 953.
  const auto printed = FrameLinesFor({0, 0, 1000, 1000}, inside, PrinterPixelsPerMm(600));
  REQUIRE(printed.size() == 1);
  CHECK(printed[0].width == doctest::Approx(23.62).epsilon(0.001));
  CHECK(printed[0].rect == IntRect{47, 47, 953, 953});
  CHECK(FrameLinesFor({0, 0, 10, 10}, inside, 0).empty());
}

// doctest runs the case again from the top for each subcase, so each starts with a fresh input and
// the changes of one do not reach the next.
TEST_CASE("a picture put into a slot fits or fills it, turning one of the two") {
  // A portrait slot and a landscape picture of proportion 3:2.
  SlotFitInput in;
  in.slot = {0, 0, 100, 150};
  in.picture = {0, 0, 300, 200};
  in.bitmapRatio = 1.5;

  SUBCASE("crop to fill covers the slot exactly") {
    in.cropToFill = true;
    const auto fit = FitPictureIntoSlot(in);
    REQUIRE(fit);
    CHECK(fit->item == in.slot);
    // Covering the height of 150 takes a width of 225. Centred on 50 this runs from -62.5 to
    // 162.5, and both halves round upwards, which keeps the width at 225.
    CHECK(fit->picture == IntRect{-62, 0, 163, 150});
    CHECK_FALSE(fit->slot);
  }
  SUBCASE("rotate to fit turns the picture by a quarter against the slot") {
    in.slotAngle = 0;
    in.rotateToFit = true;
    const auto fit = FitPictureIntoSlot(in);
    REQUIRE(fit);
    CHECK(fit->pictureAngle == 90);
    // Drawn turned, the 150 x 100 frame covers the 100 x 150 slot.
    CHECK(fit->item == IntRect{-25, 25, 125, 125});
  }
  SUBCASE("a picture turned by a quarter against the slot turns the slot instead") {
    in.pictureAngle = 90;
    const auto fit = FitPictureIntoSlot(in);
    REQUIRE(fit);
    REQUIRE(fit->slot);
    CHECK(*fit->slot == IntRect{-25, 25, 125, 125});
    CHECK(fit->slotAngle == 90);
    CHECK(fit->item == IntRect{-25, 25, 125, 125});
  }
  SUBCASE("otherwise the picture takes the slot's angle and fits inside it") {
    in.slotAngle = 12;
    const auto fit = FitPictureIntoSlot(in);
    REQUIRE(fit);
    CHECK(fit->pictureAngle == 12);
    // At the full width of 100 the height is 66.7; centred on 75 it runs from 41.7 to 108.3,
    // rounded to 42 and 108.
    CHECK(fit->item == IntRect{0, 42, 100, 108});
  }
  CHECK_FALSE(FitPictureIntoSlot({}));
}
