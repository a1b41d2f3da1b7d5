// The grid, the guides and snapping to them.
#include "print/page/grid_guides.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "print/page/page_geometry.h"

namespace vq {

namespace {

// The length of one unit in millimetres, 10 for centimetres. A unit that cannot be converted gives
// 0, which makes the step 0 and so leaves the grid without points.
double MmPerUnit(std::int32_t unit) {
  return ConvertLength(1, static_cast<LengthUnit>(unit), LengthUnit::kMillimetre, ViewScale{})
      .value_or(0);
}

// With centimetres, a value of 2 gives 20 mm by distance, while 4 per unit gives 10 / 4 = 2.5 mm.
// The test for a positive value keeps the division from dividing by zero; an unknown type has no
// step.
double StepOf(const PrintGrid& grid, double value) {
  const double mm = MmPerUnit(grid.units);
  if (grid.type == kGridByDistance) return value * mm;
  if (grid.type == kGridPerUnit && value > 0) return mm / value;
  return 0;
}

// Snaps `edge` to `line` when within reach: the shift, or nothing.
std::optional<double> Reach(double edge, double line, double reachMm) {
  // The shift is signed, to be added to the edge: an edge at 49 and a line at 50 give +1. A
  // distance equal to the reach still snaps.
  const double shift = line - edge;
  if (std::abs(shift) <= reachMm) return shift;
  return std::nullopt;
}

}  // namespace

GridValueEntry ReadGridValue(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  double typed = 0;
  // from_chars ignores the locale and stops at the first character it cannot use, so "1,5" ends
  // early and counts as no number; the whole text has to be consumed.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), typed);
  const bool number = error == std::errc{} && end == text.data() + text.size() && !text.empty();
  // Written as a negated comparison so that a NaN also lands here. "0" gives 0.1 and "1000" gives
  // 999.9, both not exact; "2.5" is taken as it is.
  if (!number || !(typed >= kGridValueLowest)) return {kGridValueLowest, false};
  if (typed > kGridValueHighest) return {kGridValueHighest, false};
  return {typed, true};
}

// The offsets and the colour are not set here and keep PrintGrid's own initial values.
PrintGrid DefaultLayoutGrid() {
  PrintGrid grid;
  grid.active = 0;
  grid.type = kGridByDistance;
  grid.units = static_cast<std::int32_t>(LengthUnit::kCentimetre);
  grid.valueX = grid.valueY = 1.0;
  grid.textBoxesActive = grid.templatesActive = grid.guidesActive = 1;
  return grid;
}

PointD GridStepMm(const PrintGrid& grid) {
  return PointD{StepOf(grid, grid.valueX), StepOf(grid, grid.valueY)};
}

GridCount GridPointCount(const PrintGrid& grid, const RectD& printableMm) {
  const PointD step = GridStepMm(grid);
  // A bad step on one axis removes the grid on both, and the divisions below never see a step of
  // 0.
  if (!(step.x > 0) || !(step.y > 0)) return {};
  const auto count = [](double low, double high, double offset, double step) {
    const double span = high - (low + offset);
    if (span < 0) return 0;
    // The point at the start counts too, hence the + 1: a span of 190 mm with a step of 10 has 20
    // points. An offset that puts the start past the far edge gives 0.
    return static_cast<int>(std::floor(span / step)) + 1;
  };
  return GridCount{count(printableMm.x, printableMm.x + printableMm.width, grid.offsetX, step.x),
                   count(printableMm.y, printableMm.y + printableMm.height, grid.offsetY, step.y)};
}

// Column and row count from 0 and are not checked against GridPointCount. With a step of 10, an
// offset of 5 and a printable left edge at 4, column 3 lies at 39 mm.
PointD GridPointMm(const PrintGrid& grid, const RectD& printableMm, int column, int row) {
  const PointD step = GridStepMm(grid);
  if (!(step.x > 0) || !(step.y > 0)) return {0, 0};
  return PointD{step.x * column + grid.offsetX + printableMm.x,
                step.y * row + grid.offsetY + printableMm.y};
}

void AddGuide(std::vector<LayoutGuide>& guides, bool horizontal, std::int16_t page,
              double positionMm) {
  LayoutGuide guide;
  guide.used = 1;
  guide.horizontal = horizontal ? 1 : 0;
  guide.page = static_cast<std::uint16_t>(page);
  guide.positionMm = positionMm;
  // Reusing a free slot means that list order need not be the order of adding, which matters
  // because SnapToGuides lets later entries win.
  for (LayoutGuide& slot : guides) {
    if (slot.used == 0) {
      slot = guide;
      return;
    }
  }
  guides.push_back(guide);
}

bool HasGuides(std::span<const LayoutGuide> guides, std::int16_t page) {
  return std::any_of(guides.begin(), guides.end(), [&](const LayoutGuide& g) {
    return g.used != 0 && (page == 0 || g.page == static_cast<std::uint16_t>(page));
  });
}

// Unlike in HasGuides, page 0 does not stand for all pages here. Entries are erased rather than
// marked unused, so the indexes of later guides move down.
void DeleteGuidesOnPage(std::vector<LayoutGuide>& guides, std::int16_t page) {
  std::erase_if(guides,
                [&](const LayoutGuide& g) { return g.page == static_cast<std::uint16_t>(page); });
}

SnapShift SnapToGuides(std::span<const LayoutGuide> guides, std::int16_t page, const RectD& rectMm,
                       double pixelsPerMm) {
  SnapShift shift;
  if (!(pixelsPerMm > 0)) return shift;
  // The reach is fixed on screen, so it shrinks in millimetres as the view is enlarged: 2 pixels
  // per mm give 2 mm, 8 give 0.5 mm.
  const double reach = kSnapReachPixels / pixelsPerMm;
  for (const LayoutGuide& guide : guides) {
    if (guide.used == 0 || guide.page != static_cast<std::uint16_t>(page)) continue;
    const double near = guide.horizontal != 0 ? rectMm.y : rectMm.x;
    const double size = guide.horizontal != 0 ? rectMm.height : rectMm.width;
    // The first match decides: with a reach of 2, a rectangle from x 10 to 50 and a vertical guide
    // at 51, the left edge is too far away, the right edge gives +1 and the centre is not tried.
    auto found = Reach(near, guide.positionMm, reach);
    if (!found) found = Reach(near + size, guide.positionMm, reach);
    if (!found) found = Reach(near + size / 2, guide.positionMm, reach);
    if (found) (guide.horizontal != 0 ? shift.dy : shift.dx) = found;
  }
  return shift;
}

SnapShift SnapToGrid(const PrintGrid& grid, const RectD& printableMm, const RectD& rectMm,
                     double pixelsPerMm) {
  SnapShift shift;
  const GridCount count = GridPointCount(grid, printableMm);
  // An empty grid or a scale that is not positive returns before the division below.
  if (!(pixelsPerMm > 0) || count.columns == 0 || count.rows == 0) return shift;
  const double reach = kSnapReachPixels / pixelsPerMm;
  for (int column = 0; column < count.columns; ++column) {
    const double x = GridPointMm(grid, printableMm, column, 0).x;
    // The loop does not stop at a match, so the last column within reach sets the shift; the rows
    // work the same way.
    if (const auto found = Reach(rectMm.x, x, reach)) shift.dx = found;
  }
  for (int row = 0; row < count.rows; ++row) {
    const double y = GridPointMm(grid, printableMm, 0, row).y;
    if (const auto found = Reach(rectMm.y, y, reach)) shift.dy = found;
  }
  return shift;
}

SnapShift SnapToPrintableArea(const RectD& printableMm, const RectD& rectMm, double pixelsPerMm) {
  SnapShift shift;
  if (!(pixelsPerMm > 0)) return shift;
  const double reach = kSnapReachPixels / pixelsPerMm;
  shift.dx = Reach(rectMm.x, printableMm.x, reach);
  shift.dy = Reach(rectMm.y, printableMm.y, reach);
  // Assigned only on a match, so a miss keeps the left edge's shift. With a printable width from 5
  // to 205 and a rectangle from 6 to 204, the left edge gives -1 and the right edge replaces it
  // with +1, if the reach is at least 1 mm.
  if (const auto right = Reach(rectMm.x + rectMm.width, printableMm.x + printableMm.width, reach)) {
    shift.dx = right;
  }
  if (const auto bottom =
          Reach(rectMm.y + rectMm.height, printableMm.y + printableMm.height, reach)) {
    shift.dy = bottom;
  }
  return shift;
}

}  // namespace vq
