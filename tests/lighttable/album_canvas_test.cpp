#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "lighttable/album_placement.h"
#include "lighttable/folder_nodes.h"

using namespace vq;

namespace {

constexpr int kTop = 40;  // the canvas's first row, below the title band

IntRect Cell(int left, int top) { return {left, top, left + 100, top + 120}; }

}  // namespace

TEST_CASE("a free place follows the lowest cell, past every cell of its row") {
  struct Row {
    const char* what;
    std::vector<IntRect> cells;
    int canvasWidth;
    PixelPoint place;
  };
  const Row rows[] = {
      {"an empty album", {}, 600, {10, kTop}},
      {"beside the one cell", {Cell(10, kTop)}, 600, {120, kTop}},
      {"beside the lowest", {Cell(10, kTop), Cell(300, kTop + 130)}, 600, {410, kTop + 130}},
      {"past a cell in the way",
       {Cell(10, kTop + 130), Cell(120, kTop + 125)},
       600,
       {230, kTop + 130}},
      {"on a new row when the width ends",
       {Cell(10, kTop), Cell(450, kTop)},
       600,
       {10, kTop + 130}},
  };
  for (const Row& row : rows) {
    const std::string what = row.what;
    CAPTURE(what);
    CHECK(FreeCellPlace(row.cells, 100, 120, row.canvasWidth, kTop) == row.place);
  }
}

TEST_CASE("a dropped cell lands at its grab offset inside the canvas and cascades off others") {
  const std::vector<IntRect> none;
  CHECK(DropCellOrigin(none, {300, 200}, {50, 60}, kTop) == PixelPoint{250, 140});
  // Above the title band or left of the canvas, it is brought in.
  CHECK(DropCellOrigin(none, {20, 10}, {50, 60}, kTop) == PixelPoint{10, kTop});
  // Onto another cell's place it steps by (10, 10), and on past a stack of cells.
  const std::vector<IntRect> stack = {Cell(200, 100), Cell(210, 110), Cell(220, 120)};
  CHECK(DropCellOrigin(stack, {255, 165}, {50, 60}, kTop) == PixelPoint{230, 130});
  // Ten pixels off is far enough.
  const std::vector<IntRect> one = {Cell(200, 100)};
  CHECK(DropCellOrigin(one, {260, 160}, {50, 60}, kTop) == PixelPoint{210, 100});
}

namespace {

// A tree of two levels: A holds A1 and A2, B holds nothing.
std::vector<FolderNode> List(const std::string& folder, int depth) {
  const auto folderNode = [&](const std::string& name) {
    FolderNode n;
    n.path = folder + "\\" + name;
    n.name = name;
    n.depth = static_cast<std::int16_t>(depth);
    return n;
  };
  if (folder == "C:\\R") return {folderNode("A"), folderNode("B")};
  if (folder == "C:\\R\\A") return {folderNode("A1"), folderNode("A2")};
  return {};
}

std::vector<std::string> Names(const FolderNodeList& list) {
  std::vector<std::string> names;
  for (const FolderNode& node : list.Rows()) names.push_back(node.name);
  return names;
}

}  // namespace

TEST_CASE("a larger or smaller thumbnail size scales the distances from the canvas's first place") {
  struct Case {
    PixelPoint origin;
    int from;
    int to;
    PixelPoint expected;
  };
  const Case cases[] = {
      {{10, 10}, 32, 64, {10, 10}},   // the first place stays
      {{52, 10}, 32, 64, {84, 10}},   // one pitch of 42 becomes one of 74
      {{31, 95}, 32, 64, {47, 159}},  // 21 x 74 / 42 = 37, 85 x 74 / 42 = 149.76: truncated
      {{84, 120}, 64, 32, {52, 72}},  // and back
      {{5, 8}, 96, 128, {4, 8}},      // before the first place: truncated towards it
  };
  for (const Case& c : cases) {
    CAPTURE(c.origin.x);
    const PixelPoint got = RescaledCellOrigin(c.origin, c.from, c.to);
    CHECK(got.x == c.expected.x);
    CHECK(got.y == c.expected.y);
  }
}

TEST_CASE("folder rows open and close in place, come back open, and give a neighbour") {
  FolderNodeList list;
  list.Assign(List("C:\\R", 0));
  REQUIRE(list.Toggle(0, List));
  CHECK(Names(list) == std::vector<std::string>{"A", "A1", "A2", "B"});
  CHECK(list.Rows()[1].depth == 1);
  CHECK(list.RowOfPath("c:\\r\\a\\a2") == 2u);  // paths compare ignoring case
  CHECK(list.HasNodeNamed("b"));

  list.Rows()[2].selected = true;
  list.Rebuild("C:\\R", List);  // listed anew: open stays open, selected stays selected
  CHECK(Names(list) == std::vector<std::string>{"A", "A1", "A2", "B"});
  CHECK(list.FirstSelected() == 2u);

  // The neighbour of an open folder is the next folder after its children.
  CHECK(list.NeighbourFolder(0) == 3u);
  CHECK(list.NeighbourFolder(3) == 2u);
  list.RemoveRow(0);  // its children go with it
  CHECK(Names(list) == std::vector<std::string>{"B"});
  CHECK_FALSE(list.NeighbourFolder(0));

  REQUIRE(list.Toggle(0, List));
  CHECK(list.Rows()[0].expanded);
  REQUIRE(list.Toggle(0, List));
  CHECK_FALSE(list.Rows()[0].expanded);
  CHECK(EscapedNodeName("Tom & Jerry") == "Tom && Jerry");
}

TEST_CASE("snapping puts a cell on the nearest free grid point, searching its row and up first") {
  const PixelPoint pitch{110, 130};
  constexpr int kWidth = 350;  // three columns: x = 10, 120, 230
  struct Row {
    const char* what;
    std::vector<PixelPoint> origins;
    PixelPoint origin;
    PixelPoint snapped;
  };
  const Row rows[] = {
      {"onto the nearest point", {}, {130, kTop + 20}, {120, kTop}},
      {"already on a point it stays", {{120, kTop}}, {120, kTop}, {120, kTop}},
      {"a taken point passes to the next nearest of the row",
       {{120, kTop}},
       {125, kTop + 5},
       {230, kTop}},
      {"a full row sends it up, the upper point winning a tie",
       {{10, kTop + 130}, {120, kTop + 130}, {230, kTop + 130}},
       {125, kTop + 130},
       {120, kTop}},
      {"the row below wins when nearer",
       {{10, kTop}, {120, kTop}, {230, kTop}, {10, kTop + 130}, {230, kTop + 130}},
       {125, kTop + 250},
       {120, kTop + 260}},
      {"everything above taken: the rows below are searched",
       {{10, kTop}, {120, kTop}, {230, kTop}},
       {15, kTop + 10},
       {10, kTop + 130}},
      {"above the canvas it takes the first row", {}, {240, 0}, {230, kTop}},
  };
  for (const Row& row : rows) {
    const std::string what = row.what;
    CAPTURE(what);
    CHECK(SnapCellOrigin(row.origins, row.origin, pitch, kWidth, kTop) == row.snapped);
  }
  // A canvas narrower than one column leaves the cell where it is.
  CHECK(SnapCellOrigin({}, {33, 77}, pitch, 100, kTop) == PixelPoint{33, 77});
}

TEST_CASE("the arrow keys move the tree's selection over its files and folders") {
  FolderNodeList list;
  list.Assign(List("C:\\R", 0));
  REQUIRE(list.Toggle(0, List));  // A, A1, A2, B
  FolderNode separator;
  separator.kind = FolderNodeKind::kSeparator;
  FolderNode favourite;
  favourite.kind = FolderNodeKind::kFavourite;
  favourite.name = "Fav";
  list.Rows().push_back(separator);
  list.Rows().push_back(favourite);
  const auto selected = [&] {
    std::vector<std::string> names;
    for (const FolderNode& node : list.Rows())
      if (node.selected) names.push_back(node.name);
    return names;
  };
  // Nothing selected: only a start from the first visible row moves.
  CHECK_FALSE(list.StepSelection(true, false, std::nullopt, std::nullopt));
  CHECK(list.StepSelection(true, false, std::nullopt, 1u) == 1u);
  CHECK(selected() == std::vector<std::string>{"A1"});
  // Down stops at the last folder row: the separator and the favourite are never reached.
  CHECK(list.StepSelection(true, false, 1u, std::nullopt) == 2u);
  CHECK(list.StepSelection(true, false, 2u, std::nullopt) == 3u);
  CHECK_FALSE(list.StepSelection(true, false, 3u, std::nullopt));
  CHECK(selected() == std::vector<std::string>{"B"});
  // Shift grows the range upwards; Down with the cursor on its top gives that row back.
  CHECK(list.StepSelection(false, true, 3u, std::nullopt) == 2u);
  CHECK(list.StepSelection(false, true, 2u, std::nullopt) == 1u);
  CHECK(selected() == std::vector<std::string>{"A1", "A2", "B"});
  CHECK(list.StepSelection(true, true, 1u, std::nullopt) == 2u);
  CHECK(selected() == std::vector<std::string>{"A2", "B"});
  // Up without Shift from the first row stays on it, alone.
  list.SelectOnly(0);
  CHECK(list.StepSelection(false, false, 0u, std::nullopt) == 0u);
  CHECK(selected() == std::vector<std::string>{"A"});
}

TEST_CASE("a stored item-id list is taken only when its lengths walk to its end") {
  struct Row {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::optional<std::size_t> size;
  };
  const Row rows[] = {
      {"the desktop: only the end", {0, 0}, 2},
      {"two items and the end", {4, 0, 'a', 'b', 3, 0, 'c', 0, 0}, 9},
      {"bytes after the end are not the list's", {3, 0, 'x', 0, 0, 9, 9}, 5},
      {"no end", {4, 0, 'a', 'b'}, std::nullopt},
      {"an item past the block", {9, 0, 'a', 0, 0}, std::nullopt},
      {"a length below its own two bytes", {1, 0, 0, 0}, std::nullopt},
      {"empty", {}, std::nullopt},
  };
  for (const Row& row : rows) {
    const std::string what = row.what;
    CAPTURE(what);
    CHECK(ItemIdListSize(row.bytes) == row.size);
  }
}
