#pragma once
// A frame carried off the preview, as its stored settings and as a picture: by drag and
// drop, or onto the clipboard.
#include <windows.h>

#include <optional>

#include "ui/frame_settings.h"

namespace vq {

// Runs the platform's drag of the frame until the button is released or Esc is pressed. The
// effect the target chose when it was dropped; nothing when the drag was cancelled or no
// target took it. A copy is offered only when `copyAllowed`.
[[nodiscard]] std::optional<DWORD> DragFrame(const FrameSettings& frame, bool copyAllowed);

// Puts the frame on the clipboard and renders it there at once, so that it stays after the
// run ends. False when the clipboard could not be had.
bool CopyFrameToClipboard(const FrameSettings& frame);

}  // namespace vq
