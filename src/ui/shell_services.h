#pragma once
// What the windowing toolkit needs of the application shell above it. The shell installs
// its functions once at start; any entry may stay null, and the toolkit then behaves as if
// the thing asked for does not exist (no main window, nothing to disable, no store).
#include <windows.h>

#include <cstdint>

namespace vq {

struct ResourceFile;
class ProgressWindows;
class GdiPlusSession;
struct DialogPositionTable;

struct ShellServices {
  HWND (*mainWindow)() = nullptr;  // the application's main window, or null
  HWND (*hostWindow)() = nullptr;  // the host's window from its platform data
  HACCEL (*mainAccelerators)() = nullptr;
  void (*enableOwnWindows)(bool enable) = nullptr;  // nests; acts at the outermost level
  void (*updateOwnWindows)() = nullptr;
  HWND (*jobManagerWindow)() = nullptr;
  HWND (*multiJobWindow)() = nullptr;
  // The tool windows in their fixed slot order (scan control, densitometer, picture
  // settings, fixed pipettes, film palette, job manager, guided workflow); a slot whose
  // window does not exist is null. The guided-workflow slot counts only when its object
  // exists, which `guideExists` tells.
  HWND (*toolWindow)(int slot) = nullptr;
  bool (*guideExists)() = nullptr;
  // The application-wide settings store, or null outside a run.
  ResourceFile (*preferencesStore)() = nullptr;
  // Reloads the selected image source; false when it is not in the source list.
  bool (*activateSelectedSource)() = nullptr;
  void (*refreshScanControl)() = nullptr;
  void (*showFilmPalette)() = nullptr;
  // Whether the current frame delivers unprocessed 16-bit samples, and whether the output
  // profile is an RGB one (true when unknown).
  bool (*frameOutputsHdrRaw)() = nullptr;
  bool (*outputProfileIsRgb)() = nullptr;
  // The run's progress and wait windows (progress_window.h), or null outside a run.
  ProgressWindows* (*progressWindows)() = nullptr;
  // The application's table of window positions (window_state_store.h).
  DialogPositionTable* (*dialogPositions)() = nullptr;
  // The application's GDI+ session (gdiplus_session.h), started on first use.
  GdiPlusSession* (*gdiPlus)() = nullptr;
  // Answers an alert in place of the message box (alerts.h): a test's seam, which the shell
  // leaves null.
  int (*answerAlert)(const char* caption, const char* text, bool yesNo) = nullptr;
  // Answers a message dialog (message_dialogs.h) with the number of the button pressed, 1
  // for the right: the same seam for the three-button dialog.
  int (*answerMessage)(const char* mainText, int buttonSet) = nullptr;
};

// Replaces the installed services; pass a default-constructed record to remove them.
void SetShellServices(const ShellServices& services);
[[nodiscard]] const ShellServices& Shell();

// Disables the system's own windows for its lifetime (the bracket every modal dialog gets).
class OwnWindowsDisabled {
 public:
  OwnWindowsDisabled();
  ~OwnWindowsDisabled();
  OwnWindowsDisabled(const OwnWindowsDisabled&) = delete;
  OwnWindowsDisabled& operator=(const OwnWindowsDisabled&) = delete;
};

}  // namespace vq
