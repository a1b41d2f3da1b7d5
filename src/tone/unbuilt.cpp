// Operations of this folder that are not built yet: each reports that it did not run. The
// file goes when the dialogs are built.
#include "tone/tone_dialogs.h"

namespace vq {

bool ExpertDialogAvailable() { return false; }
bool RunExpertDialog(HWND, ExpertDialogMode) { return false; }

}  // namespace vq
