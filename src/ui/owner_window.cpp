/*
 * Looks up the owner window anew on each call through the shell's callbacks.
 */
#include "ui/owner_window.h"

#include "ui/shell_services.h"

namespace vq {

HWND MainWindowHandle() {
  if (Shell().mainWindow) {
    if (HWND main = Shell().mainWindow()) return main;
  }
  return Shell().hostWindow ? Shell().hostWindow() : nullptr;
}

}  // namespace vq
