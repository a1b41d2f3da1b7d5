#pragma once
// The prescan: the current source read through the processing chain at the resolution that
// fills the preview, shown band by band as it arrives, kept as the 16-bit preview and saved
// in the prescan cache so that the preview can be redrawn or resized without reading the
// source again.
#include <cstdint>

#include "core/status.h"

namespace vq {

struct PreviewContext;

// An interrupted prescan: the user stopped it, or clicked into the preview to zoom.
inline constexpr Status kPrescanInterrupted{StatusCode::Cancelled};

// The preview's pixel size in the image's own axes. Silent: nothing is drawn, no cache file
// is written, and the result lands in both display images. An interrupted prescan keeps the
// lines read so far as the preview (white below them) and in a cache marked partial, which
// is never taken for a complete one, and gives kPrescanInterrupted. A failure's message has
// been reported already.
[[nodiscard]] Status RunPrescan(PreviewContext& preview, std::int32_t previewWidth,
                                std::int32_t previewHeight, bool silent);

// What a click into the preview during a prescan is to do afterwards.
enum class PrescanZoomMode : std::int16_t {
  None = 0,
  ZoomIn = 2001,
  ZoomOut = 2002,
  LeaveZoom = 2003
};
// Called once per band: true when Ctrl and the full stop (or the keypad's decimal key) are
// down, or when the run state asks to cancel, or when the preview was clicked with a zoom mode
// set. `zoomMode` receives the mode the held keys select.
struct PrescanInterruptState {
  bool zoomStepAvailable = false;  // a larger zoom step exists
  bool (*cancelRequested)() = nullptr;
  PrescanZoomMode zoomMode = PrescanZoomMode::None;
  bool previewClicked = false;  // the stop came from a click into the preview
};
[[nodiscard]] bool CheckPrescanInterrupt(const PreviewContext& preview,
                                         PrescanInterruptState& state);

// The 16-bit cache of the current mode from the store, marked `partial` for an interrupted
// prescan's image; a failed write leaves no file.
[[nodiscard]] bool WritePrescanCache(const PreviewContext& preview, bool partial = false);

}  // namespace vq
