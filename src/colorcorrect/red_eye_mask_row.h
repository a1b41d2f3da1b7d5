#pragma once
// The "Red Eye:" row of the selective colour dialog: the combo of stored red-eye regions and
// the mask-tool button that draws one on the preview. The retouching tools supply it through
// the colour tools' host.
#include <windows.h>

#include <functional>

#include "ui/frame_settings.h"

namespace vq {

class RedEyeMaskRow {
 public:
  virtual ~RedEyeMaskRow() = default;
  // Lists the stored regions and selects the frame's.
  virtual void FillCombo() = 0;
  virtual void OnComboChange() = 0;
  virtual void OnToolButton() = 0;
  // The dialog was cancelled: the frame gets its name of the opening back, so the region of
  // that name must be there again.
  virtual void Cancelled() = 0;
};

// What the row works on: the dialog with its two items, the frame being edited and the
// dialog's preview refresh.
struct RedEyeMaskRowContext {
  HWND dialog = nullptr;
  int comboId = 0;
  int buttonId = 0;
  HWND mainWindow = nullptr;
  std::function<FrameSettings&()> frame;
  std::function<void()> refreshPreview;
};

}  // namespace vq
