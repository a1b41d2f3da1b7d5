#pragma once
// What lives from process attach to detach, and the application objects that live from a
// start call to the finish call (or through a start call that ends with a non-zero result).
#include <windows.h>

#include "core/win32_handles.h"

namespace vq {

void ModuleAttach();
void ModuleDetach();

// Both return true. The entry calls StopApplication before every StartApplication, so a
// start always begins from nothing.
bool StartApplication();
bool StopApplication();

// The raw-file lock: the camera-raw reader waits on the event while the light table's
// cache thread decodes the file it names. Exists only between start and finish.
struct RawFileLock {
  CRITICAL_SECTION section;
  KernelHandle idle;  // manual-reset, signalled while no thread decodes
};

}  // namespace vq
