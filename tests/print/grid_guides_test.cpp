/*
 * Checks the layout grid and the guides as plain arithmetic in paper millimetres, without a
 * window. A grid's type, unit and values give a step, which point counting, point positions and
 * grid snapping then build on. Snapping returns a shift whose x and y parts are separately
 * optional, so a rectangle can be caught on one axis and left free on the other.
 */
#include "print/page/grid_guides.h"

#include <doctest/doctest.h>

using namespace vq;

TEST_CASE("the grid's step follows its type and unit; a new layout hides it") {
  PrintGrid grid = DefaultLayoutGrid();
  CHECK(grid.active == 0);
  CHECK(grid.guidesActive == 1);
  CHECK(GridStepMm(grid).x == doctest::Approx(10));
  // Type 2 reads the value as points per unit, not as a distance: 4 points to 10 mm give a step of
  // 2.5 mm.
  grid.type = 2;
  grid.valueX = 4;
  CHECK(GridStepMm(grid).x == doctest::Approx(2.5));
  // Unit 3 is 25.4 mm long, so 2 points to it lie 12.7 mm apart.
  grid.units = 3;
  grid.valueY = 2;
  CHECK(GridStepMm(grid).y == doctest::Approx(12.7));
  grid.valueX = 0;  // no grid points per unit: no step, no points, no snap
  CHECK(GridStepMm(grid).x == 0);
  CHECK(GridPointCount(grid, {5, 5, 200, 287}).columns == 0);
  CHECK_FALSE(SnapToGrid(grid, {5, 5, 200, 287}, {5, 5, 10, 10}, 2).Snapped());
  // valueY is still 2 here, so the zero step comes from the unknown type alone.
  grid.type = 7;
  CHECK(GridStepMm(grid).y == 0);
}

TEST_CASE("grid points run from the printable area's corner plus the offset") {
  PrintGrid grid = DefaultLayoutGrid();
  grid.offsetX = 2;
  const RectD area{5, 5, 200, 287};
  // Columns start at 5 + 2 = 7 and the area ends at 205: 19 whole steps fit, plus the starting
  // point.
  const GridCount count = GridPointCount(grid, area);
  CHECK(count.columns == 20);  // 7, 17, ... 197
  CHECK(count.rows == 29);     // 5, 15, ... 285
  const PointD p = GridPointMm(grid, area, 3, 2);
  CHECK(p.x == doctest::Approx(37));
  CHECK(p.y == doctest::Approx(25));
}

TEST_CASE("a guide reuses a free slot before the list grows") {
  std::vector<LayoutGuide> guides;
  AddGuide(guides, true, 1, 40);
  AddGuide(guides, false, 2, 50);
  // A zero marks the slot as free; the third guide then overwrites entry 0, and entry 1 keeps its
  // index.
  guides[0].used = 0;
  AddGuide(guides, false, 1, 60);
  REQUIRE(guides.size() == 2);
  CHECK(guides[0].used == 1);
  CHECK(guides[0].horizontal == 0);
  CHECK(guides[0].positionMm == 60);
  CHECK(guides[1].page == 2);
}

TEST_CASE("a dragged rectangle snaps to the guides of its page within 4 pixels") {
  const double ppm = 2;  // 4 pixels are 2 mm
  const RectD rect{30, 40, 20, 10};
  struct Row {
    double position;
    std::optional<double> dy;
  };
  // Top edge at 40, bottom 50, centre 45.
  const Row rows[] = {{42, 2}, {44, -1}, {48, -2}, {46, 1}, {53, std::nullopt}};
  for (const Row& row : rows) {
    CAPTURE(row.position);
    const std::vector<LayoutGuide> guides{{1, 1, 1, row.position}};
    const SnapShift shift = SnapToGuides(guides, 1, rect, ppm);
    CHECK(shift.dy == row.dy);
    CHECK_FALSE(shift.dx.has_value());
  }
  // 4 pixels snap, 5 do not.
  CHECK(SnapToGuides(std::vector<LayoutGuide>{{1, 1, 1, 42}}, 1, rect, 2).dy == 2);
  CHECK_FALSE(SnapToGuides(std::vector<LayoutGuide>{{1, 1, 1, 37.5}}, 1, rect, 2).Snapped());
  // Another page's guide, a free slot and a later guide on the same edge.
  const std::vector<LayoutGuide> guides{{1, 0, 2, 31}, {0, 0, 1, 31}, {1, 0, 1, 29}, {1, 0, 1, 31}};
  // The guides at 29 and 31 are equally far from the left edge at 30; the later entry decides,
  // giving +1 and not -1.
  const SnapShift shift = SnapToGuides(guides, 1, rect, ppm);
  CHECK(shift.dx == 1);
}

TEST_CASE("only the left and top edges snap to the grid") {
  const PrintGrid grid = DefaultLayoutGrid();  // every 10 mm from 5 mm
  const RectD area{5, 5, 200, 287};
  const SnapShift near = SnapToGrid(grid, area, {24, 36.5, 20, 20}, 2);
  CHECK(near.dx == doctest::Approx(1));
  CHECK(near.dy == doctest::Approx(-1.5));
  // The right edge at 45 lies on a column, the left at 28 is far from one.
  CHECK_FALSE(SnapToGrid(grid, area, {28, 30, 17, 20}, 2).dx.has_value());
}

TEST_CASE("a typed grid value is kept between 0.1 and 999.9; clamped or no number is not exact") {
  struct Row {
    const char* text;
    double value;
    bool exact;
  };
  const Row rows[] = {
      {"12.5", 12.5, true},   {" 3 ", 3, true},    {"0.1", 0.1, true},  {"999.9", 999.9, true},
      {"1000", 999.9, false}, {"0", 0.1, false},   {"-4", 0.1, false},  {"", 0.1, false},
      {"abc", 0.1, false},    {"2,5", 0.1, false}, {"nan", 0.1, false},
  };
  for (const Row& row : rows) {
    CAPTURE(row.text);
    // A decimal comma makes the whole text invalid: "2,5" gives the minimum 0.1, not 2.
    const GridValueEntry entry = ReadGridValue(row.text);
    CHECK(entry.value == doctest::Approx(row.value));
    CHECK(entry.exact == row.exact);
  }
}
