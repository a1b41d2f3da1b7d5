#pragma once
// Placing the fixed measuring points on the main window's preview: a Shift-click puts a
// point under the cursor, or on the current frame's brightest or darkest pixel from the
// frame-information button; a press on a point drags it, a press without moving removes it.

namespace vq {

void PlaceFixedPipette(bool brightest, bool darkest);

}  // namespace vq
