#pragma once
// Overlays of the main window's preview: the numbers of the frames, the current frame's mask
// shown while F7 is held, and the frame area that pixel cloning reads while the main window
// is refitted to the zoom box.
#include <windows.h>

#include "pipeline/frame_preview.h"

namespace vq {

// The 1-based number of every frame at the centre of its outline, the current frame 1.
void DrawFrameNumbers(FramePreview& preview);

// The current frame's mask drawn over the display image; false (and nothing changed) when
// the frame has no mask to show.
bool ShowMaskOverlay(FramePreview& preview);
// The display image rebuilt from the rendered one: as it was before the mask was shown.
void HideMaskOverlay(FramePreview& preview);

// The current frame's area, put aside while the main window is fitted to the zoom box.
class HeldFrameArea {
 public:
  void Hold(const FrameSettings& current);
  void Release() { held_ = false; }
  // The held area while one is held, else the current frame's.
  [[nodiscard]] RectD Get(const FrameSettings& current) const;

 private:
  RectD area_{};
  bool held_ = false;
};

}  // namespace vq
