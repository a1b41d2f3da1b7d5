#pragma once
// The page's layout aids in millimetres: the grid's step and points, the guides of a page,
// and where a dragged rectangle snaps to them (within 4 view pixels).
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/short_rect.h"
#include "prefs/print_layout_document.h"

namespace vq {

// How close, in view pixels, an edge must come to a line to snap to it.
inline constexpr double kSnapReachPixels = 4;

// A new layout's grid: hidden, 1 cm apart, black; guides, templates and text boxes shown.
[[nodiscard]] PrintGrid DefaultLayoutGrid();
// The distance between grid points in millimetres on each axis; 0 for a grid without one.
[[nodiscard]] PointD GridStepMm(const PrintGrid& grid);
// The grid's columns and rows across the printable area (millimetres from the paper's
// top-left); 0 when a step is not positive.
struct GridCount {
  int columns = 0;
  int rows = 0;
};
[[nodiscard]] GridCount GridPointCount(const PrintGrid& grid, const RectD& printableMm);
// The millimetre position of a grid point.
[[nodiscard]] PointD GridPointMm(const PrintGrid& grid, const RectD& printableMm, int column,
                                 int row);

// The grid's kinds of step: a distance in the unit, or a number of steps per unit.
inline constexpr std::int32_t kGridByDistance = 1;
inline constexpr std::int32_t kGridPerUnit = 2;

// A step value typed into the grid's settings: kept between 0.1 and 999.9. It is not
// `exact` when it had to be clamped or was no number; the dialog then shows the value it
// took only after a pause, so that the user can go on typing.
inline constexpr double kGridValueLowest = 0.1;
inline constexpr double kGridValueHighest = 999.9;
struct GridValueEntry {
  double value = kGridValueLowest;
  bool exact = false;
};
[[nodiscard]] GridValueEntry ReadGridValue(std::string_view text);

// A guide of `page` at `positionMm`, stored in the first free slot or appended.
void AddGuide(std::vector<LayoutGuide>& guides, bool horizontal, std::int16_t page,
              double positionMm);
// Whether `page` (or, for page 0, any page) has a guide; the guides of one page removed.
[[nodiscard]] bool HasGuides(std::span<const LayoutGuide> guides, std::int16_t page);
void DeleteGuidesOnPage(std::vector<LayoutGuide>& guides, std::int16_t page);

// The shift (millimetres) that puts the rectangle's edge or centre on a guide of `page`:
// top, else bottom, else centre for a horizontal guide, left, right, centre for a vertical
// one; a later guide wins. Nothing on an axis that did not snap.
struct SnapShift {
  std::optional<double> dx;
  std::optional<double> dy;
  [[nodiscard]] bool Snapped() const { return dx.has_value() || dy.has_value(); }
};
[[nodiscard]] SnapShift SnapToGuides(std::span<const LayoutGuide> guides, std::int16_t page,
                                     const RectD& rectMm, double pixelsPerMm);
// The shift that puts the rectangle's left edge on a grid column and its top on a row.
[[nodiscard]] SnapShift SnapToGrid(const PrintGrid& grid, const RectD& printableMm,
                                   const RectD& rectMm, double pixelsPerMm);

// The shift that puts the rectangle's left, top, right or bottom edge on the same edge of
// the printable area (millimetres from the paper's top-left); right and bottom win.
[[nodiscard]] SnapShift SnapToPrintableArea(const RectD& printableMm, const RectD& rectMm,
                                            double pixelsPerMm);

}  // namespace vq
