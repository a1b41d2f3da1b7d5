#pragma once
// The fixed measuring points' rules that need no window: placing, finding and removing a
// point, the point count that sizes the palette, the palette's model commands, and the
// samples of one point's readout with their change test.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "host/densitometer_readout.h"
#include "pipeline/preview_coordinates.h"

namespace vq {

// Each point's colour model, as the options keep them.
using FixedPointModels = std::span<std::int32_t, kFixedMarkerCount>;

// The highest point in use plus one; 0 when none is.
[[nodiscard]] int FixedPointCount(const PreviewMarkers& markers);
[[nodiscard]] bool AnyFixedPointInUse(const PreviewMarkers& markers);
// Puts a point at `at` into the first free slot: its index, nothing when all four are used.
std::optional<int> AddFixedPoint(PreviewMarkers* markers, PixelPoint at);
// The first point in use whose marker (half extents given) covers `at`.
[[nodiscard]] std::optional<int> FixedPointAt(const PreviewMarkers& markers, PixelPoint at,
                                              int halfWidth, int halfHeight);
// Removes a point: the later ones move down a slot with their positions and models.
void RemoveFixedPoint(PreviewMarkers* markers, FixedPointModels models, int index);
// A press turns into a drag once the cursor leaves the 3-pixel zone around it.
[[nodiscard]] bool LeftPressZone(PixelPoint press, PixelPoint now);
[[nodiscard]] PixelPoint ClampToExtent(PixelPoint point, int width, int height);

// The colour-model menu: the command of a model of a point, and back.
inline constexpr std::array<int, kFixedMarkerCount> kFixedPipetteModelBase = {10400, 10420, 10440,
                                                                              10460};
[[nodiscard]] int FixedPipetteModelCommand(int point, DensitometerMode mode);
struct FixedPipetteModelChoice {
  int point = 0;
  DensitometerMode mode = DensitometerMode::Rgb;
};
[[nodiscard]] std::optional<FixedPipetteModelChoice> DecodeFixedPipetteModelCommand(int command);

// A point's three samples: uncorrected, as corrected when the tool dialog opened, and as
// corrected now.
struct FixedPointSamples {
  RgbSample before;
  RgbSample reference;
  RgbSample after;
};
// In the grey model, or on a grey frame, every sample becomes its rounded mean.
[[nodiscard]] FixedPointSamples ReduceFixedPointSamples(FixedPointSamples samples,
                                                        DensitometerMode mode, bool greyFrame);

// What a point's readout was last drawn with; an unchanged refresh draws nothing.
struct FixedPointDrawn {
  bool valid = false;
  DensitometerMode mode = DensitometerMode::Rgb;
  bool toolDialogRunning = false;
  FixedPointSamples samples;
};
[[nodiscard]] bool FixedPointUnchanged(const FixedPointDrawn& drawn, DensitometerMode mode,
                                       bool toolDialogRunning, const FixedPointSamples& samples);

// Which of a point's five rows and cells show: the model's rows, the middle column while a
// tool dialog runs, and in its place the arrows otherwise.
struct FixedPointCells {
  std::array<bool, 5> row{};
  bool middle = false;
};
[[nodiscard]] FixedPointCells FixedPointCellsFor(DensitometerMode mode, bool toolDialogRunning);

// The swatch's parts from the left: before and after, or before, reference and after while a
// tool dialog runs; each the right edge of its part in a swatch `width` wide.
[[nodiscard]] std::array<int, 3> FixedPointSwatchEdges(int width, bool toolDialogRunning);

}  // namespace vq
