// The pictures the page window's tools show for the page's selection.
#include "print/window/tool_column.h"

#include <doctest/doctest.h>

#include "print/resource_ids.h"

using namespace vq;

namespace {

// Items get the ids 1, 2, 3 and so on in list order, so a test can name one as a partner. All are
// pictures on page 1 and none is selected.
LayoutPages PageWith(int items) {
  LayoutPages pages;
  for (int n = 0; n < items; ++n) {
    PlacedImageState item;
    item.page = 1;
    item.uniqueId = static_cast<std::uint32_t>(n + 1);
    item.base.isPicture = 1;
    pages.items.push_back(item);
  }
  return pages;
}

}  // namespace

TEST_CASE("without a selection the item tools are off; the place tool follows the browser") {
  const LayoutPages pages = PageWith(2);
  ToolPictures p = PicturesFor(pages, {});
  CHECK(p.remove == IDB_PRINT_TOOL_REMOVE_OFF);
  CHECK(p.turn == IDB_PRINT_TOOL_TURN_OFF);
  CHECK(p.centre == IDB_PRINT_TOOL_CENTRE_OFF);
  CHECK(p.toTop == IDB_PRINT_TOOL_TO_TOP_OFF);
  CHECK(p.place == IDB_PRINT_TOOL_PLACE_OFF);
  // Only the place tool depends on the browser here, so the nothing-selected page from above
  // serves again with other flags.
  CHECK(PicturesFor(pages, {.selectedFiles = 2}).place == IDB_PRINT_TOOL_PLACE);
  // With templates shown and no file chosen (or Shift held) it inserts a slot.
  CHECK(PicturesFor(pages, {.templatesShown = true}).place == IDB_PRINT_TOOL_PLACE_SLOT);
  // Shift wins over the chosen file: with templates shown the tool inserts a slot although a file
  // could be placed.
  CHECK(PicturesFor(pages, {.selectedFiles = 1, .shift = true, .templatesShown = true}).place ==
        IDB_PRINT_TOOL_PLACE_SLOT);
}

TEST_CASE("one selected picture shows its turn, mirrors and place in the page's order") {
  LayoutPages pages = PageWith(3);
  // This reference stays valid only while nothing is added to the items.
  PlacedImageState& middle = pages.items[1];
  middle.base.selected = 1;
  middle.base.angle = 270;
  middle.base.flipH = 1;
  ToolPictures p = PicturesFor(pages, {});
  CHECK(p.remove == IDB_PRINT_TOOL_REMOVE);
  // The picture number counts quarter turns: 270 / 90 = 3. A mirror that is set shows the ON
  // picture, one that is not shows the plain one.
  CHECK(p.turn == IDB_PRINT_TOOL_TURN_3);
  CHECK(p.flipH == IDB_PRINT_TOOL_FLIP_H_ON);
  CHECK(p.flipV == IDB_PRINT_TOOL_FLIP_V);
  CHECK(p.toTop == IDB_PRINT_TOOL_TO_TOP);
  CHECK(p.toBottom == IDB_PRINT_TOOL_TO_BOTTOM);
  // The topmost one cannot go higher.
  middle.base.selected = 0;
  // List order is stacking order with the last item on top, so the third of three can only go
  // down.
  pages.items[2].base.selected = 1;
  p = PicturesFor(pages, {});
  CHECK(p.toTop == IDB_PRINT_TOOL_TO_TOP_OFF);
  CHECK(p.toBottom == IDB_PRINT_TOOL_TO_BOTTOM);
  // Two selected: only removing applies.
  pages.items[0].base.selected = 1;
  // The third item is still selected from the step before, which makes two with the first.
  p = PicturesFor(pages, {});
  CHECK(p.remove == IDB_PRINT_TOOL_REMOVE);
  CHECK(p.centre == IDB_PRINT_TOOL_CENTRE_OFF);
}

TEST_CASE("a text box is not mirrored or cropped, a filled slot is not turned") {
  LayoutPages pages = PageWith(2);
  pages.items[0].freeText = 1;
  pages.items[0].base.selected = 1;
  ToolPictures p = PicturesFor(pages, {});
  CHECK(p.flipH == IDB_PRINT_TOOL_FLIP_H_OFF);
  CHECK(p.crop == IDB_PRINT_TOOL_CROP_OFF);
  CHECK(p.turn == IDB_PRINT_TOOL_TURN_0);

  pages.items[0].freeText = 0;
  pages.items[0].templateSlot = 1;
  // Id 2 is the page's second item. A slot counts as filled through its partner, and then neither
  // turning nor moving to the top is offered.
  pages.items[0].partnerId = 2;
  p = PicturesFor(pages, {});
  CHECK(p.turn == IDB_PRINT_TOOL_TURN_OFF);
  CHECK(p.toTop == IDB_PRINT_TOOL_TO_TOP_OFF);
  CHECK(p.text == IDB_PRINT_TOOL_TEXT);
  CHECK(PicturesFor(pages, {.textBoxTool = true}).text == IDB_PRINT_TOOL_TEXT_ON);
}
