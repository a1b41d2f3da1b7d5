// Operations of this folder that are not built yet: each reports that it did not run. The
// file goes when the dialogs are built.
#include "colorcorrect/colour_correction_dialogs.h"

namespace vq {

bool SelectiveColourCorrectionAvailable() { return false; }
bool RunSelectiveColourCorrection(HWND) { return false; }
bool HasColourPage() { return false; }

}  // namespace vq
