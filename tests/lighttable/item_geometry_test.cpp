/*
 * Pins down the light table's plain arithmetic and selection rules with hand-worked numbers,
 * without creating a window. Geometry runs from a thumbnail rectangle to the cell drawn around it,
 * from the cell size to the grid's pitch and pages, and from there to cell positions and scroll
 * limits. Cell and splitter conversions are checked in both directions, so a changed margin has to
 * change in both functions of a pair. Orientation changes build up in one object, where the order
 * of calls matters, while click selection edits a list of item states in place.
 */
#include <doctest/doctest.h>

#include <cstdlib>
#include <vector>

#include "lighttable/item_geometry.h"

namespace vq {
namespace {

TEST_CASE("thumbnail sizes by code, unknown codes giving 128") {
  const int expected[] = {128, 32, 64, 96, 128, 256, 512, 128};
  // Codes 0 and 7 lie outside the known range and fall back to 128, the size code 4 also gives.
  // The ratio below divides the two sizes, 512 / 64 = 8.
  for (int code = 0; code < 8; ++code) CHECK(ThumbnailSizeForCode(code) == expected[code]);
  CHECK(ThumbnailSizeRatio(6, 2) == doctest::Approx(8.0));
}

TEST_CASE("a point turned about a rectangle's centre") {
  const IntRect r{0, 0, 100, 100};
  CHECK(RotatePointInRect({80, 50}, &r, 0.0) == PixelPoint{80, 50});
  // Without a rectangle there is no centre to turn about, so the point comes back unchanged
  // whatever the angle.
  CHECK(RotatePointInRect({80, 50}, nullptr, 37.0) == PixelPoint{80, 50});
  // A quarter turn the other way round on the screen takes the right middle to the top.
  const PixelPoint turned = RotatePointInRect({80, 50}, &r, 90.0);
  // The point lies 30 right of the centre (50, 50). The turn has to keep that distance, while x
  // may be one pixel off through rounding.
  CHECK(std::abs(turned.x - 50) <= 1);
  CHECK(std::abs(turned.y - 50) == 30);
}

TEST_CASE("cells around thumbnails, and back") {
  const IntRect thumb{100, 200, 164, 264};
  struct Row {
    CellLayout layout;
    IntRect cell;
  };
  // The margin is 5 pixels on each side. The first switch raises the top margin to 16, and the
  // other two each add a 16-pixel text line below: 264 + 5 + 16 = 285 with one line, 301 with two.
  const Row rows[] = {
      {{true, true, false}, {95, 184, 169, 285}},
      {{false, false, false}, {95, 195, 169, 269}},
      {{true, true, true}, {95, 184, 169, 301}},
      {{false, true, true}, {95, 195, 169, 301}},
  };
  for (const Row& row : rows) {
    CHECK(CellFromThumb(thumb, row.layout) == row.cell);
    // The way back needs the same layout as the way out, since the cell alone does not tell how
    // much of its height is text.
    CHECK(ThumbFromCell(row.cell, row.layout) == thumb);
  }
  const CellLayout both{true, true, true};
  const IntRect cell = CellFromThumb(thumb, both);
  // The name starts one pixel under the thumbnail's bottom at 264, and the caption follows
  // directly at 281.
  CHECK(NameLineOf(cell, both) == IntRect{99, 265, 165, 281});
  CHECK(CaptionLineOf(cell, both) == IntRect{99, 281, 165, 297});
  const CellLayout names{true, true, false};
  CHECK(NameLineOf(CellFromThumb(thumb, names), names) == IntRect{99, 265, 165, 281});
  // A wide rectangle becomes the cell of a square on its centre.
  CHECK(CellForSquare({0, 20, 64, 44}, names) == CellFromThumb({0, 0, 64, 64}, names));
}

TEST_CASE("pending orientation changes") {
  PendingOrientation p;
  SUBCASE("two quarter turns one way are a half turn: both flips") {
    p.Add(1, false, false);
    CHECK(p.quarterTurn);
    p.Add(1, false, false);
    CHECK_FALSE(p.quarterTurn);
    CHECK(p.flipHorizontal);
    CHECK(p.flipVertical);
    // Turns count modulo four, so the third and fourth bring the count back to 0 and clear both
    // flips as well.
    p.Add(1, false, false);
    p.Add(1, false, false);
    CHECK_FALSE(p.Any());
    CHECK(p.quarterTurns == 0);
  }
  SUBCASE("a turn undone by the opposite turn") {
    p.Add(1, false, false);
    p.Add(-1, false, false);
    CHECK_FALSE(p.Any());
  }
  SUBCASE("a flip undone by the same flip, also across a turn") {
    p.Add(0, true, false);
    CHECK(p.flipHorizontal);
    p.Add(0, true, false);
    CHECK_FALSE(p.Any());
    // With a quarter turn pending, two equal flips must still cancel and leave just the turn.
    p.Add(1, false, false);
    p.Add(0, true, false);
    p.Add(0, true, false);
    CHECK(p.quarterTurn);
    CHECK_FALSE(p.flipHorizontal);
    CHECK_FALSE(p.flipVertical);
  }
  SUBCASE("a mirrored image turns the other way") {
    p.Add(0, true, false);
    p.Add(1, false, false);
    // After the mirror a turn of +1 is counted as -1, kept as 3 in the range 0 to 3.
    CHECK(p.quarterTurns == 3);
  }
  SUBCASE("setting an orientation resets the accumulators") {
    p.Add(1, true, false);
    // The horizontal flip added before is dropped, not combined. The switches then follow the new
    // state: the quarter turn exchanges the axes and the vertical flip reverses y.
    p.Set(true, false, true);
    CHECK(p.quarterTurn);
    CHECK(p.flipVertical);
    CHECK(p.quarterTurns == 1);
    CHECK(p.stateFlipVertical);
    const OrientationSwitches sw = p.Switches();
    CHECK(sw.exchange);
    CHECK(sw.reverseY);
    CHECK_FALSE(sw.reverseX);
  }
}

TEST_CASE("grid metrics and rows") {
  // The pitch is the cell plus a gap of 10. A page holds whole cells: 300 / 84 gives 3 columns, so
  // 3 * 84 = 252.
  const GridMetrics m = GridMetricsFor(74, 101, 300, 50);
  CHECK(m.pitchX == 84);
  CHECK(m.pitchY == 111);
  CHECK(m.pageWidth == 252);
  CHECK(m.pageHeight == 111);  // narrower than a row still pages one row

  SUBCASE("a pane exactly 10 + 2 pitches wide holds two cells a row") {
    const int width = 10 + 2 * m.pitchX;
    CHECK(RowPlace(0, width, m) == PixelPoint{10, 10});
    CHECK(RowPlace(1, width, m) == PixelPoint{94, 10});
    CHECK(RowPlace(2, width, m) == PixelPoint{10, 121});
    // One pixel less and the second cell no longer fits, so index 2 moves to the third row at 10 +
    // 2 * 111 = 232.
    CHECK(RowPlace(2, width - 1, m) == PixelPoint{10, 232});
  }
  SUBCASE("a pane narrower than one cell starts on the second row") {
    // The wrap is tested before a cell is placed, even for the first one, which leaves the top row
    // empty.
    CHECK(RowPlace(0, 60, m) == PixelPoint{10, 121});
    CHECK(RowPlace(1, 60, m) == PixelPoint{10, 232});
  }
}

TEST_CASE("scroll ranges") {
  SUBCASE("no content: an empty range that keeps the position unless reset") {
    CHECK(ScrollRangeFor(0, 0, 300, 200, 40, false).position == 40);
    const ScrollRange r = ScrollRangeFor(0, 0, 300, 200, 40, true);
    CHECK(r.position == 0);
    CHECK(r.maximum == 0);
    CHECK(r.page == 0);
  }
  SUBCASE("content taller than the view") {
    // The position stops at 1000 - 300 = 700, where the content's end meets the view's. The
    // maximum is inclusive, hence 999.
    const ScrollRange r = ScrollRangeFor(0, 1000, 300, 222, 900, false);
    CHECK(r.position == 700);
    CHECK(r.maximum == 999);
    CHECK(r.page == 222);
  }
  SUBCASE("a page as large as the view adds what it passes the view") {
    // A Windows scroll bar reaches at most maximum - page + 1, here 1032 - 333 + 1 = 700, so the
    // excess keeps the last position at the content's end.
    CHECK(ScrollRangeFor(0, 1000, 300, 333, 0, false).maximum == 999 + 33);
  }
}

TEST_CASE("click selection") {
  auto items = [](std::vector<int> states) {
    // 0 unselectable, 1 selectable, 2 selected
    std::vector<ClickItem> out;
    for (int s : states) out.push_back({s != 0, s == 2});
    return out;
  };
  auto selected = [](const std::vector<ClickItem>& v) {
    std::vector<int> out;
    for (std::size_t i = 0; i < v.size(); ++i)
      if (v[i].selected) out.push_back(static_cast<int>(i));
    return out;
  };
  SUBCASE("Shift with nothing selected selects the hit alone") {
    auto v = items({1, 1, 1, 1});
    CHECK(ApplyClickSelection(v, 2, true, false));
    CHECK(selected(v) == std::vector<int>{2});
  }
  SUBCASE("Shift extends from the first selected down to the hit, dropping the rest") {
    auto v = items({1, 2, 1, 1, 1, 2});
    CHECK(ApplyClickSelection(v, 3, true, false));
    CHECK(selected(v) == std::vector<int>{1, 2, 3});
  }
  SUBCASE("Shift above the selection runs to its last item") {
    // Item 3 lies inside the range but cannot be selected, so the range passes over it.
    auto v = items({1, 1, 2, 0, 2, 1});
    CHECK(ApplyClickSelection(v, 0, true, false));
    CHECK(selected(v) == std::vector<int>{0, 1, 2, 4});
  }
  SUBCASE("Ctrl on a selected item unselects it alone") {
    auto v = items({2, 2, 2});
    CHECK(ApplyClickSelection(v, 1, false, true));
    CHECK(selected(v) == std::vector<int>{0, 2});
  }
  SUBCASE("a plain click selects the hit alone, not an unreadable one") {
    auto v = items({2, 1, 0});
    CHECK(ApplyClickSelection(v, 1, false, false));
    CHECK(selected(v) == std::vector<int>{1});
    // A refused click returns false and leaves the earlier selection standing.
    CHECK_FALSE(ApplyClickSelection(v, 2, false, false));
    CHECK(selected(v) == std::vector<int>{1});
  }
}

TEST_CASE("the splitter keeps both neighbours their minimum") {
  // Panes from 100 to 700 with a bar of 8: 592 pixels to share.
  CHECK(SplitterTop(100, 700, 8, 0.5f, 50, 50) == 396);
  // At the extremes the minimums take over: 100 + 50 = 150 at the top, and 700 - 50 - 8 = 642 at
  // the bottom.
  CHECK(SplitterTop(100, 700, 8, 0.0f, 50, 50) == 150);
  CHECK(SplitterTop(100, 700, 8, 1.0f, 50, 50) == 642);
  // Too little room: the second pane's minimum wins.
  CHECK(SplitterTop(100, 180, 8, 0.0f, 50, 50) == 122);
  CHECK(SplitterRatio(100, 700, 8, 396) == doctest::Approx(0.5f));
  // A position turned into a ratio has to come back to the same pixel: (248 - 100) / 592 = 0.25.
  CHECK(SplitterTop(100, 700, 8, SplitterRatio(100, 700, 8, 248), 50, 50) == 248);
}

TEST_CASE("the overview's tint of the face colour") {
  CHECK(OverviewTint(0xD8E9EC) == 0xE1EFF2);
  CHECK(OverviewTint(0xC8D0D4) == 0xD8E1E5);
  CHECK(OverviewTint(0xC0C0C0) == 0xD0D0D0);
  CHECK(OverviewTint(0xF0F0F0) == 0xFCFCFC);
  // This grey lands exactly on the top of the byte range, and in the next row the channels at zero
  // stay at zero.
  CHECK(OverviewTint(0xF3F3F3) == 0xFFFFFF);
  CHECK(OverviewTint(0x000064) == 0x000069);
}

TEST_CASE("badge texts") {
  CHECK(BadgeText("C:\\Pictures\\beach.jpg") == "JPG");
  CHECK(BadgeText("C:\\Pictures\\raw.Nef") == "NEF");
  CHECK(BadgeText("C:\\Pictures\\scan") == "???");
  // A dot in a folder's name is no extension; the search must not run past the last backslash.
  CHECK(BadgeText("C:\\Pic.tures\\scan") == "???");
  CHECK(BadgeText("C:\\Pictures\\dot.") == "???");
}

}  // namespace
}  // namespace vq
