#pragma once
// What the platform reports about one display monitor and its display device. Windows only.
#include <windows.h>

#include <cstdint>

#include "core/text_string.h"

namespace vq {

struct MonitorInfo {
  RECT workArea{};
  RECT monitorArea{};
  std::uint32_t monitorFlags = 0;
  TextString deviceName;
  TextString deviceDescription;
  std::uint32_t stateFlags = 0;
  TextString deviceId;
  TextString deviceKey;

  MonitorInfo() = default;
  MonitorInfo(const MonitorInfo&) = delete;
  MonitorInfo& operator=(const MonitorInfo&) = delete;

  // Zero rectangles and flags, all four texts unset.
  void Clear();
  // Fills the record for `monitor`; a null handle or a failed query leaves it cleared and
  // gives false. The display-device texts are filled only for a device attached to the
  // desktop.
  bool FromMonitor(HMONITOR monitor);
  // The same for the monitor nearest to the window.
  bool FromWindow(HWND window);
};

}  // namespace vq
