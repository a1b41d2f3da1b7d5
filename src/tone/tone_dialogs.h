#pragma once
// The tone tools' dialogs, each run modally on the current frame by the scan-control
// window's tool buttons. A dialog that is not part of this version reports itself as not
// available, and its button stays disabled.
#include <windows.h>

namespace vq {

enum class ExpertDialogMode : int { Settings = 1, MidTonePipette = 2 };

[[nodiscard]] bool ExpertDialogAvailable();
[[nodiscard]] bool GradationDialogAvailable();
[[nodiscard]] bool HistogramDialogAvailable();
[[nodiscard]] bool GreyConversionDialogAvailable();
// Each returns whether the dialog ran.
[[nodiscard]] bool RunExpertDialog(HWND owner, ExpertDialogMode mode);
[[nodiscard]] bool RunGradationDialog(HWND owner);
[[nodiscard]] bool RunHistogramDialog(HWND owner);
[[nodiscard]] bool RunGreyConversionDialog(HWND owner);

}  // namespace vq
