/*
 * Gathers the state that the two window captions depend on into one TitleInputs, has both texts
 * built from it in a single call and sets them on the windows that exist. Nothing is cached: every
 * call reads the source, frame, options and channel masks afresh, so a change to them reaches the
 * captions only when SetMainWindowTitle runs again.
 */
#include "host/main_window_title.h"

#include <windows.h>

#include <vector>

#include "core/plain_text.h"
#include "host/densitometer_panel.h"
#include "host/densitometer_readout.h"
#include "host/device_entry.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window_view.h"
#include "host/settings_stores.h"
#include "host/window_titles.h"
#include "jobs/job_editing.h"
#include "core/resource_ids.h"
#include "ui/module_resources.h"

namespace vq {

std::string ModuleFileVersionText() {
  char path[MAX_PATH] = {};
  if (GetModuleFileNameA(PluginState().moduleInstance, path, MAX_PATH) == 0) {
    return {};
  }
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  if (size == 0) {
    return {};
  }
  std::vector<char> data(size);
  if (!GetFileVersionInfoA(path, 0, size, data.data())) {
    return {};
  }
  char* value = nullptr;
  UINT length = 0;
  // The path names one fixed language and code-page block; a version resource without that block
  // gives empty text.
  if (!VerQueryValueA(data.data(), "\\StringFileInfo\\080904b0\\FileVersion",
                      reinterpret_cast<void**>(&value), &length) ||
      value == nullptr || length == 0) {
    return {};
  }
  // The value points into `data`, so it is copied out before the buffer goes; strnlen stops at the
  // terminator or at the reported length.
  return std::string(value, strnlen(value, length));
}

std::string GetSelectedDeviceNameC() {
  const DeviceEntry* entry = SelectedDeviceEntry();
  return entry != nullptr ? std::string(WithoutTrailingBlanks(DeviceNameText(entry->makerName)))
                          : std::string();
}

void SetMainWindowTitle() {
  const PluginStateBlock& state = PluginState();
  TitleInputs in;
  in.productName = LoadModuleString(IDS_PRODUCT_NAME);
  in.versionText = ModuleFileVersionText();
  in.jobEditorLabel = LoadModuleString(IDS_JOB_EDITOR);
  in.jobEditing = IsEditingJob();
  if (const DeviceEntry* entry = SelectedDeviceEntry()) {
    in.deviceMatched = true;
    in.vendorField = DeviceNameText(entry->makerName);
    in.modelField = DeviceNameText(entry->modelName);
  }
  // Without a main window this reads the settings area's current frame, so the titles can be built
  // before the window exists.
  in.frameIsRgb = MainCurrentFrame().colorMode == FrameColorMode::Color;
  in.densitometerShowsRgb =
      DensitometerModeFrom(state.settings.options.General_Colour_Model) == DensitometerMode::Rgb;
  in.rgbMask = DensitometerRgbMask();
  in.cmykSeparationShown = DensitometerShowsSeparation();
  in.outputMode = OutputModeOf(state.settings.options);
  in.rgbOutput = state.settings.options.General_Colour_Model_RGBModel != 0;
  in.cmykMask = DensitometerCmykMask();
  in.text = LoadModuleString;
  const WindowTitles titles = BuildWindowTitles(in);
  // Each window is checked by itself, so either one may be missing.
  if (state.mainWindow != nullptr) {
    SetWindowTextA(state.mainWindow, titles.main.c_str());
  }
  if (HWND scan = ScanWindowHandle()) {
    SetWindowTextA(scan, titles.scanWindow.c_str());
  }
}

}  // namespace vq
