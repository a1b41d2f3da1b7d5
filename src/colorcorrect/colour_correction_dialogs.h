#pragma once
// The global and the selective colour-correction dialogs, run modally on the current frame
// by the scan-control window's tool buttons. A dialog that is not part of this version
// reports itself as not available, and its button stays disabled.
#include <windows.h>

namespace vq {

[[nodiscard]] bool GlobalColourCorrectionAvailable();
[[nodiscard]] bool SelectiveColourCorrectionAvailable();
// Each returns whether the dialog ran.
[[nodiscard]] bool RunGlobalColourCorrection(HWND owner);
[[nodiscard]] bool RunSelectiveColourCorrection(HWND owner);

// Whether the selective colour dialog runs, with the current layer of the frame in the
// frame's working correction fields.
[[nodiscard]] bool HasColourPage();

}  // namespace vq
