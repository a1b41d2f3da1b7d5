#pragma once
// White balance of a camera-raw colour target: the grey patches' references against their
// samples give the light's gains, and a second development engine turns them into the
// matrix that balances every sampled patch.
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "color/colour_matrix.h"
#include "color/it8_calibration.h"

namespace vq {

// The grey patches chosen for the balance, by row and column of the target's grid.
struct GreyPatchList {
  std::span<const int> rows;
  std::span<const int> columns;
};

// The first of the target's grey-patch lists whose references rise strictly in lightness and
// stay near neutral: 0 (the last row of the camera target), 1 (two rows of its middle,
// alternating) or 2 (the grey row of an IT8 target).
struct ChosenGreyPatches {
  int list = 0;
  std::vector<int> rows, columns;
  [[nodiscard]] GreyPatchList View() const { return {rows, columns}; }
};
[[nodiscard]] std::optional<ChosenGreyPatches> ChooseGreyPatches(const It8TargetData& target);
// True when the sampled green rises strictly along the chosen patches.
[[nodiscard]] bool CheckGreyOrder(const It8TargetData& target, const GreyPatchList& patches);

// Weighs reference / sample per channel over the grey patches (references converted to
// working RGB by `workingSpace`, XYZ and Lab at 0..100) and, for a camera-raw source,
// multiplies every sampled patch by the balanced development matrix. False when no grey
// patch can be used, or a raw source has no development engine.
[[nodiscard]] bool BalanceRawWhite(const GreyPatchList& patches, It8TargetData& target,
                                   ColourMatrix3x3& workingSpace, bool cameraRawSource);

inline constexpr double kMinIlluminationRatio = 0.85;
// Flattens the light over a camera-raw target: the near-neutral patches of the grey list's
// lightness window give sample / reference across the target, and when they reach all four
// edges a quadratic surface through them evens every sample out. A spread beyond 0.85 asks
// `continueAnyway`; its No is the false result.
[[nodiscard]] bool CorrectIllumination(int list, It8TargetData& target,
                                       ColourMatrix3x3& workingSpace, bool cameraRawSource,
                                       const std::function<bool()>& continueAnyway);

// A tone curve per channel (65,536 values) through the chosen grey patches, sample against
// reference, that every sample then passes. False when a chosen patch lies off the grid.
[[nodiscard]] bool LinearizeByGreyCurves(const GreyPatchList& patches, It8TargetData& target,
                                         ColourMatrix3x3& workingSpace);

// For a camera-raw source, scales every sampled value so that the interior patch with the
// lightest reference green meets it. False when no interior patch can be used.
[[nodiscard]] bool ScaleRawExposure(It8TargetData& target, ColourMatrix3x3& workingSpace,
                                    bool cameraRawSource);

}  // namespace vq
