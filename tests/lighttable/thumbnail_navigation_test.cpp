/*
 * Checks how an arrow key picks the next thumbnail from a list of rectangles with visible and
 * selected flags. Each test lays out a grid, marks items in it and asks for the neighbour of the
 * selection, which is an index into the list or nothing.
 */
#include "lighttable/thumbnail_navigation.h"

#include <doctest/doctest.h>

#include <vector>

using namespace vq;

namespace {

// A grid of `columns` x `rows` cells of 64 pixels with gaps of 10, in list order.
std::vector<NavigationItem> Grid(int columns, int count) {
  std::vector<NavigationItem> items;
  for (int i = 0; i < count; ++i) {
    // Cells are 64 + 10 = 74 apart: item 5 of four columns lies in column 1, row 1, at (84, 84).
    const int x = 10 + (i % columns) * 74;
    const int y = 10 + (i / columns) * 74;
    items.push_back({{x, y, x + 64, y + 64}, true, false});
  }
  return items;
}

}  // namespace

TEST_CASE("the arrow keys move from the outermost selected thumbnail to its neighbour") {
  struct Row {
    int selected;
    ArrowKey key;
    int expected;  // -1: none
  };
  // 4 columns, 10 items: the last row holds 8 and 9.
  for (const Row row :
       {Row{5, ArrowKey::Right, 6}, Row{5, ArrowKey::Left, 4}, Row{5, ArrowKey::Up, 1},
        Row{5, ArrowKey::Down, 9}, Row{0, ArrowKey::Left, -1}, Row{0, ArrowKey::Up, -1},
        Row{3, ArrowKey::Right, -1},  // end of a row: nothing beyond
        Row{7, ArrowKey::Down, 9},    // no item below: the nearest column over
        Row{9, ArrowKey::Down, -1}}) {
    CAPTURE(row.selected);
    CAPTURE(static_cast<int>(row.key));
    std::vector<NavigationItem> items = Grid(4, 10);
    items[static_cast<std::size_t>(row.selected)].selected = true;
    const auto found = NeighbourOfSelection(items, row.key);
    if (row.expected < 0) {
      CHECK_FALSE(found);
    } else {
      // Ends the test before an empty result is read.
      REQUIRE(found);
      CHECK(*found == static_cast<std::size_t>(row.expected));
    }
  }
}

TEST_CASE(
    "with several selected the move starts from the outermost one, and hidden items are skipped") {
  std::vector<NavigationItem> items = Grid(4, 8);
  items[1].selected = true;
  items[2].selected = true;
  // Right starts from item 2 and Left from item 1, the outermost selected in each direction.
  CHECK(NeighbourOfSelection(items, ArrowKey::Right) == std::optional<std::size_t>(3));
  CHECK(NeighbourOfSelection(items, ArrowKey::Left) == std::optional<std::size_t>(0));
  items[3].visible = false;
  // Selection is not asked for here, so with item 3 hidden the rightmost visible item is 7.
  CHECK(ExtremeItem(items, false, ArrowKey::Right) == std::optional<std::size_t>(7));
  items[0].visible = false;
  items[4].visible = false;
  // Items 0 and 4 are all that lies left of item 1, and both are hidden.
  CHECK_FALSE(NeighbourOfSelection(items, ArrowKey::Left));
  CHECK_FALSE(NeighbourOfSelection({}, ArrowKey::Down));
}
