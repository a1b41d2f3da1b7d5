#pragma once
// White balance of a camera-raw colour target: the grey patches' references against their
// samples give the light's gains, and a second development engine turns them into the
// matrix that balances every sampled patch.
#include <span>

#include "color/colour_matrix.h"
#include "color/it8_calibration.h"

namespace vq {

// The grey patches chosen for the balance, by row and column of the target's grid.
struct GreyPatchList {
  std::span<const int> rows;
  std::span<const int> columns;
};

// Weighs reference / sample per channel over the grey patches (references converted to
// working RGB by `workingSpace`, XYZ and Lab at 0..100) and, for a camera-raw source,
// multiplies every sampled patch by the balanced development matrix. False when no grey
// patch can be used, or a raw source has no development engine.
[[nodiscard]] bool BalanceRawWhite(const GreyPatchList& patches, It8TargetData& target,
                                   ColourMatrix3x3& workingSpace, bool cameraRawSource);

}  // namespace vq
