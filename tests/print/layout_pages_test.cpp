#include "print/page/layout_pages.h"

#include <doctest/doctest.h>

#include <vector>

#include "print/page/item_commands.h"
#include "print/page/page_strip_row.h"
#include "print/page/zoom_menu.h"

using namespace vq;

namespace {

PlacedImageState Picture(std::uint32_t id, std::int16_t page, RectD mm = {10, 10, 40, 30}) {
  PlacedImageState item;
  item.uniqueId = id;
  item.page = page;
  item.base.isPicture = 1;
  item.base.path = "C:\\pictures\\" + std::to_string(id) + ".jpg";
  item.positionMm = mm;
  return item;
}

std::vector<std::int16_t> Pages(const LayoutPages& layout) {
  std::vector<std::int16_t> pages;
  for (const auto& item : layout.items) pages.push_back(item.page);
  return pages;
}

const PrintableArea kA4Area{5, 5, 205, 292};

}  // namespace

TEST_CASE("a page inserted after the current one takes the later pages' items and guides up") {
  LayoutPages layout;
  layout.pageCount = 3;
  layout.currentPage = 1;
  layout.items = {Picture(1, 1), Picture(2, 2), Picture(3, 3)};
  layout.guides = {{1, 1, 2, 50.0}};
  layout.InsertPageAfter(1);
  CHECK(layout.pageCount == 4);
  CHECK(layout.currentPage == 2);
  CHECK(Pages(layout) == std::vector<std::int16_t>{1, 3, 4});
  CHECK(layout.guides[0].page == 3);
  CHECK_FALSE(layout.HasPictures(2));
}

TEST_CASE("deleting a page takes its items away and the later ones down; one page always stays") {
  LayoutPages layout;
  layout.pageCount = 2;
  layout.currentPage = 2;
  layout.items = {Picture(1, 1), Picture(2, 2)};
  layout.DeletePage(1);
  CHECK(layout.pageCount == 1);
  CHECK(layout.currentPage == 1);
  CHECK(Pages(layout) == std::vector<std::int16_t>{1});
  CHECK(layout.items[0].uniqueId == 2);

  layout.DeletePage(1);
  CHECK(layout.pageCount == 1);
  CHECK(layout.items.empty());
  CHECK_FALSE(layout.SetCurrentPage(2));
  CHECK_FALSE(layout.SetCurrentPage(1));  // already current
}

TEST_CASE("a restored layout covers the pages of its items and keeps its current page inside") {
  LayoutPages onScreen;
  onScreen.grid.valueX = 7;
  RestoredLayout restored;
  restored.layout.pageCount = 1;
  restored.layout.currentPage = 9;
  restored.layout.items = {Picture(1, 3)};
  const LayoutPages pages = FromRestoredLayout(restored, onScreen);
  CHECK(pages.pageCount == 3);
  CHECK(pages.currentPage == 3);
  CHECK(pages.grid.valueX == 7);  // no page settings came back: the screen's stay

  const LayoutState state = ToLayoutState(pages, "v1", SnapshotKind::kFinal);
  CHECK(state.layout.kind == SnapshotKind::kFinal);
  CHECK(state.layout.pageCount == 3);
  CHECK(state.layout.items.size() == 1);
}

TEST_CASE("turns, mirrors and the crop mode act on the selected items of the page only") {
  PageItems items = {Picture(1, 1), Picture(2, 1), Picture(3, 2)};
  items[0].base.selected = 1;
  items[2].base.selected = 1;  // another page
  RotateFlipSelected(items, 1, -1, true, false);
  CHECK(items[0].base.angle == doctest::Approx(270));
  CHECK(items[0].base.quarterTurns == 0);
  CHECK(items[0].base.flipH == 1);
  RotateFlipSelected(items, 1, 1, true, false);
  CHECK(items[0].base.angle == doctest::Approx(0));
  CHECK(items[0].base.flipH == 0);
  CHECK(items[1].base.angle == 0);
  CHECK(items[2].base.angle == 0);
  ToggleCropMode(items, 1);
  CHECK(items[0].cropMode == 1);
  CHECK(items[2].cropMode == 0);
}

TEST_CASE("centring and fitting use the printable area and carry a slot's picture along") {
  PageItems items = {Picture(1, 1, {0, 0, 50, 20}), Picture(2, 1, {2, 3, 40, 10})};
  items[0].templateSlot = 1;
  items[0].partnerId = 2;
  items[1].partnerId = 1;
  items[0].base.selected = 1;
  CenterSelected(items, 1, kA4Area);
  CHECK(items[0].positionMm.x == doctest::Approx(80));
  CHECK(items[0].positionMm.y == doctest::Approx(138.5));
  CHECK(items[1].positionMm.x == doctest::Approx(82));
  CHECK(items[1].positionMm.y == doctest::Approx(141.5));

  PageItems one = {Picture(1, 1, {0, 0, 100, 50})};
  one[0].base.selected = 1;
  one[0].base.angle = 90;
  FitSelectedToPage(one, 1, kA4Area);
  // Turned upright it stands 50 wide and 100 high: the area's 287 mm height limits it.
  CHECK(one[0].positionMm.width == doctest::Approx(287));
  CHECK(one[0].positionMm.height == doctest::Approx(143.5));
  CHECK(one[0].positionMm.x + one[0].positionMm.width / 2 == doctest::Approx(105));
}

TEST_CASE("a picture filling a slot is turned, the slot itself is not") {
  PageItems items = {Picture(1, 1), Picture(2, 1)};
  items[0].templateSlot = 1;
  items[0].partnerId = 2;
  items[1].partnerId = 1;
  items[0].base.selected = items[1].base.selected = 1;
  RotateFlipSelected(items, 1, 1, false, false);
  CHECK(items[0].base.angle == 0);
  CHECK(items[1].base.angle == doctest::Approx(90));
}

TEST_CASE("the page strip's row ends with the last page when there are pages enough") {
  struct Row {
    int width, count, first;
    StripRow expected;
  };
  // Boxes 21 pixels apart between two 12-pixel arrows: 234 pixels hold 10 boxes.
  const Row rows[] = {
      {234, 3, 0, {10, 0, 3}},      // all fit: no scrolling
      {234, 30, 5, {10, 5, 10}},    // scrolled into the middle
      {234, 30, 25, {10, 20, 10}},  // would end in empty space
      {234, 12, 11, {10, 2, 10}},   // pages deleted behind the row
      {20, 4, 0, {0, 0, 0}},        // nothing fits
  };
  for (const Row& row : rows) {
    CAPTURE(row.count);
    CAPTURE(row.first);
    const StripRow got = ComputeStripRow(row.width, 21, 12, row.count, row.first);
    CHECK(got.capacity == row.expected.capacity);
    CHECK(got.first == row.expected.first);
    CHECK(got.shown == row.expected.shown);
  }
}

TEST_CASE("the zoom menu starts at the step below the full-page zoom and lists the zoom shown") {
  const auto percents = [](const std::vector<ZoomMenuRow>& rows) {
    std::vector<int> out;
    for (const ZoomMenuRow& row : rows) out.push_back(row.marked ? -row.percent - 1 : row.percent);
    return out;  // the marked row as -(percent + 1)
  };
  // The whole page at 60 %: "Full Page" marked, from 50 % on, no 60 % row.
  CHECK(percents(BuildZoomMenu(false, 60, 100, 200)) ==
        std::vector<int>{-1, 50, 75, 100, 125, 150, 200});
  // Zoomed at 60 % after a full page of 40 %: 60 % inserted in its place and marked.
  CHECK(percents(BuildZoomMenu(true, 60, 40, 200)) ==
        std::vector<int>{0, 25, 50, -61, 75, 100, 125, 150, 200});
  // Zoomed at a step: that step is marked. A maximum of 125 % ends the list.
  CHECK(percents(BuildZoomMenu(true, 100, 40, 125)) == std::vector<int>{0, 25, 50, 75, -101, 125});
  // A zoom above every offered step is not listed: "Full Page" keeps the mark.
  CHECK(percents(BuildZoomMenu(true, 300, 40, 200)) ==
        std::vector<int>{-1, 25, 50, 75, 100, 125, 150, 200});
  // Below the first step the list starts at it.
  CHECK(percents(BuildZoomMenu(false, 5, 100, 200)).at(1) == 8);
}
