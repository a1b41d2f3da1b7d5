#include "ui/owner_window.h"

#include "ui/shell_services.h"

namespace vq {

HWND MainWindowHandle() {
  if (Shell().mainWindow) {
    if (HWND main = Shell().mainWindow()) return main;
  }
  return Shell().hostWindow ? Shell().hostWindow() : nullptr;
}

bool IsWindowsNt() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
#pragma GCC diagnostic pop
}

}  // namespace vq
