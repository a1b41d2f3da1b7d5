#pragma once
// The tone tools' dialogs, each run modally on the current frame by the scan-control
// window's tool buttons.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/image_type.h"

namespace vq {

enum class ExpertDialogMode : int { Settings = 1, MidTonePipette = 2 };

// Each returns whether the dialog ran.
[[nodiscard]] bool RunExpertDialog(HWND owner, ExpertDialogMode mode);
[[nodiscard]] bool RunGradationDialog(HWND owner);
[[nodiscard]] bool RunHistogramDialog(HWND owner);
[[nodiscard]] bool RunGreyConversionDialog(HWND owner);
// The image-type dialog, listing the built-in types by `builtInNames` (in type order, the
// last being "user defined...") and the stored presets: the type chosen by OK, none after
// Cancel or when another tool dialog runs.
[[nodiscard]] std::optional<ImageType> RunImageTypeDialog(
    HWND owner, const std::vector<std::string>& builtInNames);

}  // namespace vq
