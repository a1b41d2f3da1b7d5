#pragma once
// The picture-settings window: a floating window beside the preview with the development
// settings of the current camera raw image (white balance, exposure, tone, saturation and
// the two noise strengths) over the histogram of the developed image, and, while the
// preview is zoomed, a navigator with the whole image. Settings go to the session's engine
// and to the current frame, so that the preview and the output develop alike.
#include <windows.h>

namespace vq {

// Creates the window when it does not exist (owned by `owner`) and shows it.
void OpenPictureSettingsDialog(HWND owner);
void ClosePictureSettingsDialog();
[[nodiscard]] HWND PictureSettingsWindow();
// Reads the controls anew from the engine and the current frame.
void UpdatePictureSettingsDialog();
// After a new source: the white-balance list is made anew and the controls that do not
// apply to the source are disabled, in the window owned by `owner` (when it is open).
void LayoutPictureSettingsControls(HWND owner);
void InvalidatePictureSettingsPreview();

// While the pixel-cloning tool is open the development controls are locked.
void LockPictureSettingsItem();
void UnlockPictureSettingsItem();

}  // namespace vq
