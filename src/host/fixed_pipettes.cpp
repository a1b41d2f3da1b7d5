/*
 * Slot bookkeeping for the measuring points, plus the small decisions their palette makes, all
 * worked out from what the caller passes in. Adding takes the first free slot and removing closes
 * the gap, so between them the used slots stay contiguous from 0. The colour models live in an
 * array of their own under the same slot index, which is why a removal shifts both together.
 */
#include "host/fixed_pipettes.h"

#include <algorithm>
#include <cstdlib>

namespace vq {
namespace {

constexpr int kPressZone = 3;
constexpr int kModelCount = 7;

bool Same(RgbSample a, RgbSample b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

bool Same(const FixedPointSamples& a, const FixedPointSamples& b) {
  return Same(a.before, b.before) && Same(a.reference, b.reference) && Same(a.after, b.after);
}

}  // namespace

// Searches from the top, so a free slot below a used one still counts: slots 0 and 2 in use give
// 3.
int FixedPointCount(const PreviewMarkers& markers) {
  for (int i = kFixedMarkerCount; i > 0; --i) {
    if (markers.set[static_cast<std::size_t>(i - 1)] != 0) return i;
  }
  return 0;
}

bool AnyFixedPointInUse(const PreviewMarkers& markers) { return FixedPointCount(markers) > 0; }

// Writes the flag and the preview position only; the slot's scan entry stays as it was.
std::optional<int> AddFixedPoint(PreviewMarkers* markers, PixelPoint at) {
  for (std::size_t i = 0; i < markers->set.size(); ++i) {
    if (markers->set[i] != 0) continue;
    markers->set[i] = 1;
    markers->pixel[i] = at;
    return static_cast<int>(i);
  }
  return std::nullopt;
}

// Both limits are inclusive, and where markers overlap the lowest slot wins.
std::optional<int> FixedPointAt(const PreviewMarkers& markers, PixelPoint at, int halfWidth,
                                int halfHeight) {
  for (std::size_t i = 0; i < markers.set.size(); ++i) {
    const PixelPoint p = markers.pixel[i];
    if (markers.set[i] != 0 && std::abs(p.x - at.x) <= halfWidth &&
        std::abs(p.y - at.y) <= halfHeight) {
      return static_cast<int>(i);
    }
  }
  return std::nullopt;
}

void RemoveFixedPoint(PreviewMarkers* markers, FixedPointModels models, int index) {
  if (index < 0 || index >= kFixedMarkerCount) return;
  // Removing slot 1 of four moves 2 to 1 and 3 to 2; the last slot is then cleared, as nothing
  // follows to overwrite it.
  for (int i = index; i + 1 < kFixedMarkerCount; ++i) {
    const auto to = static_cast<std::size_t>(i);
    markers->set[to] = markers->set[to + 1];
    markers->pixel[to] = markers->pixel[to + 1];
    markers->scan[to] = markers->scan[to + 1];
    models[to] = models[to + 1];
  }
  constexpr auto kLast = static_cast<std::size_t>(kFixedMarkerCount - 1);
  markers->set[kLast] = 0;
  markers->pixel[kLast] = {};
  markers->scan[kLast] = {};
  models[kLast] = static_cast<std::int32_t>(DensitometerMode::Rgb);
}

// Each axis is tested by itself: 3 pixels off is still a press, 4 is a drag.
bool LeftPressZone(PixelPoint press, PixelPoint now) {
  return std::abs(now.x - press.x) > kPressZone || std::abs(now.y - press.y) > kPressZone;
}

PixelPoint ClampToExtent(PixelPoint point, int width, int height) {
  // An extent of 0 would make the upper bound -1, and std::clamp needs it no lower than the lower
  // one.
  return {std::clamp(point.x, 0, std::max(width - 1, 0)),
          std::clamp(point.y, 0, std::max(height - 1, 0))};
}

int FixedPipetteModelCommand(int point, DensitometerMode mode) {
  return kFixedPipetteModelBase[static_cast<std::size_t>(point)] + static_cast<int>(mode);
}

std::optional<FixedPipetteModelChoice> DecodeFixedPipetteModelCommand(int command) {
  for (std::size_t i = 0; i < kFixedPipetteModelBase.size(); ++i) {
    const int model = command - kFixedPipetteModelBase[i];
    // The bases lie 20 apart and a point has seven models, so the ranges cannot overlap: 10423 is
    // 23 past the first base and refused, then 3 past the second, giving point 1, model 3.
    if (model >= 0 && model < kModelCount) {
      return FixedPipetteModelChoice{static_cast<int>(i), static_cast<DensitometerMode>(model)};
    }
  }
  return std::nullopt;
}

FixedPointSamples ReduceFixedPointSamples(FixedPointSamples s, DensitometerMode mode,
                                          bool greyFrame) {
  if (mode != DensitometerMode::Grey && !greyFrame) return s;
  return {GreySample(s.before, true), GreySample(s.reference, true), GreySample(s.after, true)};
}

bool FixedPointUnchanged(const FixedPointDrawn& drawn, DensitometerMode mode,
                         bool toolDialogRunning, const FixedPointSamples& samples) {
  return drawn.valid && drawn.mode == mode && drawn.toolDialogRunning == toolDialogRunning &&
         Same(drawn.samples, samples);
}

FixedPointCells FixedPointCellsFor(DensitometerMode mode, bool toolDialogRunning) {
  const int rows = DensitometerRows(mode);
  FixedPointCells cells;
  cells.row = {true, rows >= 3, rows >= 3, rows >= 4, rows >= 5};
  cells.middle = toolDialogRunning;
  return cells;
}

std::array<int, 3> FixedPointSwatchEdges(int width, bool toolDialogRunning) {
  // The middle part is empty here: a width of 90 gives 45, 45, 90, against 30, 60, 90 with a tool
  // dialog.
  if (!toolDialogRunning) return {width / 2, width / 2, width};
  return {width / 3, 2 * width / 3, width};
}

}  // namespace vq
