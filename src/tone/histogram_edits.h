#pragma once
// What the histogram dialog does to a tone block: the points, midtone, output range and
// colour-space compression typed into its fields or dragged with its markers, each kept
// within the limits the others set, and the colour-cast removal spread over the three
// colour channels. Plain data; the dialog shows and reads the fields.
#include <array>
#include <cstdint>

#include "ui/frame_settings.h"

namespace vq {

// The values of a block the dialog edits.
enum class ToneField {
  ShadowPoint,
  HighlightPoint,
  Midtones,
  ShadowOutput,     // the output level of the shadow point ("Min")
  HighlightOutput,  // the output level of the highlight point ("Max")
  CompressionLow,
  CompressionHigh,
};

// Level display shows levels 0..255; the ink display percentages of ink, 100 at level 0.
[[nodiscard]] int InkPercentOfLevel(int level);
// The level of a typed ink percentage, exact at both ends (0 % is 255, 100 % is 0).
[[nodiscard]] int LevelOfInkPercent(int percent);

[[nodiscard]] int ToneFieldValue(const ToneBlock& block, ToneField field);
// The lowest and highest value the field may take beside the block's other values.
struct ToneFieldLimits {
  int low = 0, high = 255;
};
[[nodiscard]] ToneFieldLimits LimitsOfToneField(const ToneBlock& block, ToneField field);
// Sets the field to `value` within its limits; answers whether it had to be clamped.
bool SetToneField(ToneBlock* block, ToneField field, int value);

// The shown value of a field (midtones as they are) and the level back from a typed one.
[[nodiscard]] int ShownToneFieldValue(const ToneBlock& block, ToneField field, bool levelDisplay);
[[nodiscard]] int LevelOfShownValue(ToneField field, int shown, bool levelDisplay);

// A marker dragged `levels` levels from where it started (positive towards 255): the field
// moves within its limits and, for the output range and the compression, pushes the other
// pair along rather than cross it.
void DragToneMarker(ToneBlock* block, const ToneBlock& start, ToneField field, int levels);

// Two seconds after an output-range or compression field was typed, the other pair follows
// so that the compression encloses the output range.
void ReconcileRangeAndCompression(ToneBlock* block, bool rangeTyped);

// The reset of the dialog: points 0 and 255, full output range and compression, no midtone
// and no neutral pipette pairs.
void ResetHistogramBlock(ToneBlock* block);

// The levels the colour-cast removal works from: the automatic adjustment's measured points
// of red, green and blue, their common lowest shadow and highest highlight.
struct CastRemovalBasis {
  bool valid = false;
  int lo = 0, hi = 255;
  std::array<int, 3> shadowOffset{};     // each channel's shadow - lo
  std::array<int, 3> highlightOffset{};  // each channel's highlight - hi
};
[[nodiscard]] CastRemovalBasis CastRemovalBasisOf(const std::array<int, 3>& shadows,
                                                  const std::array<int, 3>& highlights);
// The points of red, green and blue for a removal percentage (0 keeps the cast: all
// channels share the basis's levels; 100 gives each its own).
void ApplyCastRemoval(const CastRemovalBasis& basis, int percent, FrameSettings* frame);
// Whether the three channels' points are still those of the percentage (not changed by hand).
[[nodiscard]] bool CastRemovalMatches(const CastRemovalBasis& basis, int percent,
                                      const FrameSettings& frame);

}  // namespace vq
