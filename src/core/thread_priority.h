#pragma once
// Background work that must not slow the user interface runs below normal priority.

namespace vq {

// Lowers the calling thread's scheduling priority one step below normal.
void LowerCurrentThreadPriority();

}  // namespace vq
