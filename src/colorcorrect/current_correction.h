#pragma once
// The selective correction state of the running application: its default sector set, the
// sets of the six-colour page and the global layer tables. Reset at every start and when the
// image source or its original type changes, freed at finish; used on the host's thread.
#include "colorcorrect/correction_layers.h"

namespace vq {

[[nodiscard]] ColourCorrectionState& CurrentColourCorrection();

// Frees what the old image left and builds the state anew (the default sector set among it).
void RestartColourCorrection();

}  // namespace vq
