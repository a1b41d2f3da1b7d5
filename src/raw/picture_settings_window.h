#pragma once
// The picture-settings window: a floating window beside the preview with the development
// settings of the current camera raw image (white balance, exposure, tone, saturation and
// the two noise strengths) over the histogram of the developed image, and, while the
// preview is zoomed, a navigator with the whole image. Settings go to the session's engine
// and to the current frame, so that the preview and the output develop alike.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "raw/picture_frame_values.h"

namespace vq {

// What the window needs of the application around it; unset members count as absent.
struct PictureSettingsHost {
  std::function<bool()> isCameraRaw;                              // the current source is
  std::function<std::optional<PictureFrameValues>()> readFrame;   // none without a frame
  std::function<void(const PictureFrameValues&)> writeFrame;
  std::function<void()> developmentChanged;                       // re-render the preview
  std::function<void()> startChartPick;                           // the next click picks the chart
  std::function<void(HDC, const RECT&)> paintHistogram;
  // The whole unzoomed preview at the size given, as 24-bit rows top first (padded to 4).
  std::function<bool(int width, int height, std::vector<std::uint8_t>& rows)> renderNavigator;
  std::function<void()> leaveBasicMode;                           // command 60001
};

void SetPictureSettingsHost(PictureSettingsHost host);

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

namespace vq {
// The host given to SetPictureSettingsHost, for the window's own pages.
[[nodiscard]] const PictureSettingsHost& PictureSettingsHostOf();
}  // namespace vq
