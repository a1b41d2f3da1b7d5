#pragma once
// While F5 or F6 is held, the preview marks the darkest or brightest pixel of the current
// frame, the densitometer measures it and the Frame page's resolution field shows the
// device step of the frame (F5) or its effective scan resolution (F6).
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "pipeline/frame_preview.h"

namespace vq {

struct ExtremePointContext {
  FramePreview* preview = nullptr;
  HWND mainWindow = nullptr;
  int frameInsetPercent = 0;  // of the options: cut off p/2 percent on each side
  bool ownWindowActive = true;
  // The densitometer measures the extreme point (preview item coordinates) as a fixed point.
  std::function<void(POINT cursor, POINT fixedPoint)> measureAt;
  // The Frame page's resolution field shows what the held key asks for.
  std::function<void(bool brightest)> showResolution;
  // The Frame page's resolution and screen fields as the frame has them.
  std::function<void()> restoreResolutionFields;
};

class ExtremePointMarker {
 public:
  // F5 (darkest) or F6 (brightest) went down.
  void Show(ExtremePointContext& context, bool brightest);
  // The key went up: the marker and the painted pixels go, the field is restored.
  void Hide(ExtremePointContext& context);
  [[nodiscard]] std::optional<RECT> MarkerRect() const { return marker_; }

 private:
  void RemoveMarker(ExtremePointContext& context);
  std::optional<RECT> marker_;
};

}  // namespace vq
