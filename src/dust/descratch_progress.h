#pragma once
// How a dust-removal kernel tells its progress: the step it is in and that step's
// percentage. The display weighs the steps; a kernel never reads a cancel answer itself, its
// caller does after the band.
#include <functional>

namespace vq {

enum class DescratchStep : int {
  Reset = 0,
  Detection = 1,      // small light and dark defects
  Texture = 2,        // protecting marks in textured neighbourhoods
  LongScratches = 3,  // long thin scratches along rows or columns
  Correction = 4,     // filling the marked pixels
};

// Empty: nobody is told.
using DescratchStepProgress = std::function<void(DescratchStep step, int percent)>;

inline void TellProgress(const DescratchStepProgress& progress, DescratchStep step, int percent) {
  if (progress) progress(step, percent);
}

}  // namespace vq
