#pragma once
// The pattern brushes of the marching ants, made once for the process.
#include <windows.h>

namespace vq {

// Makes the nine brushes once; a second call does nothing.
void CreatePatternBrushes();
// Deletes them; nothing when they were not made.
void DestroyPatternBrushes();
// Brush k (0 to 8), or null when it is not there.
[[nodiscard]] HBRUSH AntsBrush(int k);

}  // namespace vq
