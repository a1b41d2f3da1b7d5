#pragma once
// The sharpening, descreening and grain-removal dialog, run modally on the current frame
// when the Frame page's filter list chooses one of those filters.
#include <windows.h>

#include "ui/frame_settings.h"

namespace vq {

// Whether the dialog opens for the filter type (sharpening, descreening and grain types).
[[nodiscard]] bool SharpenDialogEdits(FilterType type);
// Runs the dialog; false when it could not run (another tool dialog, no frame).
bool SharpenDlg(HWND parent);

}  // namespace vq
