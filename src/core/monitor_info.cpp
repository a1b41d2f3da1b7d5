#include "core/monitor_info.h"

#include <cstring>

namespace vq {

void MonitorInfo::Clear() {
  workArea = {};
  monitorArea = {};
  monitorFlags = 0;
  stateFlags = 0;
  deviceName.Free();
  deviceDescription.Free();
  deviceId.Free();
  deviceKey.Free();
}

bool MonitorInfo::FromMonitor(HMONITOR monitor) {
  Clear();
  if (monitor == nullptr) return false;
  MONITORINFOEXA info{};
  info.cbSize = sizeof info;
  if (!::GetMonitorInfoA(monitor, &info)) return false;
  workArea = info.rcWork;
  monitorArea = info.rcMonitor;
  monitorFlags = info.dwFlags;
  deviceName.Assign(info.szDevice);

  DISPLAY_DEVICEA device{};
  device.cb = sizeof device;
  for (DWORD index = 0; ::EnumDisplayDevicesA(nullptr, index, &device, 0); ++index) {
    if (std::strcmp(device.DeviceName, info.szDevice) == 0) {
      if ((device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) != 0) {
        deviceName.Assign(device.DeviceName);
        deviceDescription.Assign(device.DeviceString);
        stateFlags = device.StateFlags;
        deviceId.Assign(device.DeviceID);
        deviceKey.Assign(device.DeviceKey);
      }
      break;
    }
    device = {};
    device.cb = sizeof device;
  }
  return true;
}

bool MonitorInfo::FromWindow(HWND window) {
  return FromMonitor(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

}  // namespace vq
