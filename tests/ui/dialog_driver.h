#pragma once
// Drives a modal common dialog from inside its own message loop: a thread timer looks for
// the dialog, runs the test's step on it and closes it. Screens are saved as BMP files into
// the folder named by VQ_SHOT_DIR, when set, for a person to look at.
#include <windows.h>

#include <functional>
#include <string>

namespace vq::test {

struct DialogDriver {
  // step(dialog) returns true when it is done with the dialog (then it is closed with
  // `closeId`); it is called every 100 ms until then, for at most `limitMs`.
  DialogDriver(std::function<bool(HWND)> step, int closeId = IDCANCEL, DWORD limitMs = 20000);
  ~DialogDriver();
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  bool found = false;
  bool finished = false;
};

// The top-level dialog of this thread that is visible (the newest one).
[[nodiscard]] HWND FindThreadDialog();
// Saves the window's screen area as VQ_SHOT_DIR\name.bmp; true when saved.
bool SaveWindowShot(HWND window, const std::string& name);
// Enables or disables visual styles for windows created after it (activation context of the
// module's manifest, resource 2); the returned cookie ends it.
ULONG_PTR ActivateVisualStyles();
void DeactivateVisualStyles(ULONG_PTR cookie);
// True when the rectangles of two visible windows overlap.
[[nodiscard]] bool WindowsOverlap(HWND a, HWND b);

}  // namespace vq::test
