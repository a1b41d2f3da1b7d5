#pragma once
// What the picture-settings window and its navigator page need of the application around
// them, installed by the shell when the main window starts.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "raw/picture_frame_values.h"

namespace vq {

// What the window needs of the application around it; unset members count as absent.
struct PictureSettingsHost {
  std::function<bool()> isCameraRaw;                             // the current source is
  std::function<std::optional<PictureFrameValues>()> readFrame;  // none without a frame
  std::function<void(const PictureFrameValues&)> writeFrame;
  std::function<void()> developmentChanged;  // re-render the preview
  std::function<void()> startChartPick;      // the next click picks the chart
  std::function<void(HDC, const RECT&)> paintHistogram;
  // The whole unzoomed preview at the size given, as 24-bit rows top first (padded to 4).
  std::function<bool(int width, int height, std::vector<std::uint8_t>& rows)> renderNavigator;
  std::function<void()> leaveBasicMode;  // command 60001
};

void SetPictureSettingsHost(PictureSettingsHost host);
[[nodiscard]] const PictureSettingsHost& PictureSettingsHostOf();

}  // namespace vq
