#pragma once
// The palette of the fixed measuring points: up to four blocks, each reading the colour
// under its point before and after the current frame's corrections (and, while a tool
// dialog runs, as it was when the dialog opened) in a colour model chosen per point. The
// points themselves are the preview's markers; the palette is open while any is in use.
#include <windows.h>

#include <optional>

#include "host/fixed_pipettes.h"

namespace vq {

// Opens the palette while any point is in use (fitting it to their count), closes it when
// none is.
void ShowFixedPipettePalette();
// Removes every point with its marker; the palette closes.
void ClearFixedPipettes();
// Each point's reference colour: its corrected colour now. A tool dialog calls it as it opens.
void MeasureFixedPipettes();
// Every point's readout; false when nothing was done (no palette, no preview images).
bool RefreshFixedPipettePalette();

// A point's uncorrected sample, its position on the preview image and that image's bounds.
struct FixedPointMeasurement {
  RgbSample colour;
  PixelPoint position{};
  IntRect imageRect{};
};
[[nodiscard]] std::optional<FixedPointMeasurement> MeasureFixedPoint(int index);
[[nodiscard]] std::optional<FixedPointMeasurement> MeasureSelectedFixedPoint();
// The selection moves down one (a point before it was removed).
void SelectPreviousFixedPoint();
// The palette's window, null while it is closed.
[[nodiscard]] HWND FixedPipettePaletteWindow();

}  // namespace vq
