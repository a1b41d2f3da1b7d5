/*
 * Keeps one state for the whole program, created on first use; a restart frees everything before
 * resetting it.
 */
#include "colorcorrect/current_correction.h"

namespace vq {

ColourCorrectionState& CurrentColourCorrection() {
  static ColourCorrectionState state;
  return state;
}

void RestartColourCorrection() {
  ColourCorrectionState& state = CurrentColourCorrection();
  FreeColourCorrectionState(&state);
  ResetColourCorrection(&state);
}

}  // namespace vq
