#pragma once
// The global and the selective colour-correction dialogs, run modally on the current frame
// by the scan-control window's tool buttons.
#include <windows.h>

namespace vq {

// Each returns whether the dialog ran.
[[nodiscard]] bool RunGlobalColourCorrection(HWND owner);
[[nodiscard]] bool RunSelectiveColourCorrection(HWND owner);

// Whether the selective colour dialog runs, with the current layer of the frame in the
// frame's working correction fields.
[[nodiscard]] bool HasColourPage();

}  // namespace vq
