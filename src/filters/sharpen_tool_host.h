#pragma once
// What the sharpening dialog needs of the run above it beyond the frame that its dialog
// frame gives it (ui/tool_dialog_frame.h): the options, the stores, the main preview for
// picking, and the reading of a small area through the processing chain. Installed by
// the shell while the main window runs; unset members count as absent.
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/resource_file.h"
#include "filters/auto_sharpen.h"
#include "filters/descreen_preview.h"
#include "prefs/options_record.h"
#include "ui/frame_settings.h"

namespace vq {

// Rows read through the chain: 8-bit, planar within each row (grey: one plane; colour:
// green, red, blue, as the processing run gives them).
struct SharpenAreaRows {
  std::int32_t width = 0;
  std::int32_t height = 0;
  int planes = 3;
  std::vector<std::uint8_t> samples;  // height x planes x width
};

// What bounds the screen ruling for the frame's device.
struct ScreenRulingDevice {
  double maxScalePercent = 100;
  double minScalePercent = 100;
  std::vector<std::int16_t> resolutions;  // ascending
  double longerSideInches = 0;
};

struct SharpenToolHost {
  std::function<OptionsRecord*()> options;  // the run's; null without a run
  std::function<ResourceFile()> deviceStore;
  // The full path of the preview cache file of the kind; empty when none can be named.
  std::function<std::string(bool descreening)> previewCachePath;
  // The name of the filter type in the scan-control window's filter list.
  std::function<std::string(FilterType type)> filterName;
  // The point (inches on the source) under a screen point on the main window's preview;
  // none outside the preview.
  std::function<std::optional<std::array<double, 2>>(POINT screen)> previewPoint;
  // The source's whole extent in inches.
  std::function<std::optional<std::array<double, 2>>()> imageExtent;
  // Reads the frame's area (the record as the dialog set it up for the panes).
  std::function<std::optional<SharpenAreaRows>(const FrameSettings& frame)> readArea;
  std::function<ScreenRulingDevice()> rulingDevice;
  // The frame record a new frame gets: the Reset values.
  std::function<FrameSettings()> defaultFrame;
  // Whether the descreening preview detects the screen by itself (on at start, not kept).
  std::function<bool*()> screenDetection;
  // The help button's menu: the unsharp-mask and the descreening guides as the type has them.
  std::function<void(bool sharpening, bool descreening)> helpMenu;
  std::function<void()> descreenGuide;  // the descreening guide's document
  // The descreen geometry's owner, and the descreened panes' state of the running window.
  std::function<DescreenState*()> descreenState;
  std::function<DescreenPreviewState*()> descreenPreview;
  // The source device's automatic sharpening table of the frame's type; empty when none.
  std::function<std::span<const SharpenRow>(const FrameSettings& frame)> sharpenTable;
};

void SetSharpenToolHost(SharpenToolHost host);
[[nodiscard]] const SharpenToolHost& SharpenToolHostOf();

}  // namespace vq
