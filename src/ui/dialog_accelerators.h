#pragma once
// While a modal dialog runs, the thread's dialog messages are first offered to the main
// accelerator table with the dialog as target, so that its keys (Ctrl+Z undo among them)
// reach the dialog as commands. Filters nest with their dialogs; the innermost one's dialog
// takes the keys.
#include <windows.h>

#include "core/win32_handles.h"

namespace vq {

class DialogAcceleratorFilter {
 public:
  DialogAcceleratorFilter();
  ~DialogAcceleratorFilter();
  DialogAcceleratorFilter(const DialogAcceleratorFilter&) = delete;
  DialogAcceleratorFilter& operator=(const DialogAcceleratorFilter&) = delete;

  // Names the dialog of the innermost filter, once it exists (at its initialisation).
  static void SetDialog(HWND dialog);

 private:
  static LRESULT Filter(int code, WPARAM wParam, LPARAM lParam);

  UniqueHook hook_;
  HWND dialog_ = nullptr;
  DialogAcceleratorFilter* outer_ = nullptr;
};

}  // namespace vq
