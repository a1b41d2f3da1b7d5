#pragma once
// The mask rows of the selective colour dialog: a combo of stored regions with its commands
// and a mask-tool button that draws one on the preview. The "Red Eye:" row names the frame's
// red-eye region; the "Mask:" row names the current layer's mask. The retouching tools supply
// the rows through the colour tools' host.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/frame_settings.h"

namespace vq {

class MaskRow {
 public:
  virtual ~MaskRow() = default;
  // Lists the stored regions and selects the frame's.
  virtual void FillCombo() = 0;
  virtual void OnComboChange() = 0;
  virtual void OnToolButton() = 0;
  // The dialog was cancelled: the frame gets its names of the opening back, so the regions of
  // those names must be there again.
  virtual void Cancelled() = 0;
};

enum class MaskRowKind {
  RedEye,     // the frame's red-eye region, in the image source's store
  LayerMask,  // the current correction layer's mask, in the preferences
};

// What the row works on: the dialog with its two items (the combo may sit on a page of the
// dialog), the frame being edited and the dialog's preview refresh.
struct MaskRowContext {
  MaskRowKind kind = MaskRowKind::RedEye;
  HWND dialog = nullptr;
  HWND comboOwner = nullptr;  // null: the dialog
  int comboId = 0;
  int buttonId = 0;
  HWND mainWindow = nullptr;
  std::function<FrameSettings&()> frame;
  std::function<void()> refreshPreview;
  // The names the frame used at the opening besides its current one (other layers' masks).
  std::vector<std::string> openingNames;
  // Ids of the stored masks that other settings use, which the delete dialog does not offer.
  std::function<std::vector<std::int32_t>()> usedIds;
};

}  // namespace vq
