#pragma once
// The host's platform record: on Windows its first member is the host's main window, the
// owner of the system's windows while its own main window does not exist.
#include <windows.h>

#include "host/acquire_record.h"

namespace vq {

struct HostPlatformData {
  HWND hostWindow;
};

// The host's main window named by the record's platform data, or null.
[[nodiscard]] inline HWND HostWindowOf(const AcquireRecord* record) {
  if (record == nullptr || record->platformData == nullptr) {
    return nullptr;
  }
  return static_cast<const HostPlatformData*>(record->platformData)->hostWindow;
}

}  // namespace vq
