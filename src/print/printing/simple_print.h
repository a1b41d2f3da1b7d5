#pragma once
// Printing the current frame alone, without the print layout: the printer chosen, the frame
// rendered by the output road and stretched onto one page, fitted and centred on request.
#include <windows.h>

#include <functional>
#include <string>

#include "ui/frame_settings.h"

namespace vq {

// What printing needs of the shell; installed at start, unset members count as absent.
struct SimplePrintHost {
  std::function<HWND()> mainWindow;
  // The frame with its output size computed for its current resolution.
  std::function<void(FrameSettings& frame)> computeOutputGeometry;
  // Renders the frame as the intermediate file; false when nothing was written.
  std::function<bool(const FrameSettings& frame, std::string& path)> renderToTempFile;
  // Holds the application's windows still while the spooler's messages are dispatched.
  std::function<void(bool enable)> enableOwnWindows;
  std::function<void()> updateOwnWindows;
};

void SetSimplePrintHost(SimplePrintHost host);

// Prints the frame on one page; true when a page was started.
[[nodiscard]] bool PrintCurrentFrame(FrameSettings frame);

// The system's print dialog over the main window; the printer's context, or null when the
// user cancelled. No printer set-up is kept.
[[nodiscard]] HDC RunSimplePrintDialog();

// The printer's abort procedure: keeps the windows responsive while the spooler works.
BOOL CALLBACK PrintAbortProc(HDC dc, int error) noexcept;

}  // namespace vq
