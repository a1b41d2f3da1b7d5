#pragma once
// The preview's drop target: a frame dragged within the preview (or from another window)
// moves the current frame, or with Ctrl becomes a new current frame where it is dropped.
// The outline follows the mouse, kept inside the preview.
#include <windows.h>
#include <ole2.h>

#include "pipeline/frame_preview.h"

namespace vq {

// A new target with one reference; the main window registers it on itself, since the
// platform finds the window under a drag past the preview's static item, and revokes it when
// the item goes. Files dragged in from other programs are handed to the main window as a files
// drop. `preview` must outlive it.
[[nodiscard]] IDropTarget* CreatePreviewDropTarget(FramePreview* preview);
// The next drag starts afresh from the current frame.
void RearmPreviewDropTarget(IDropTarget* target);

}  // namespace vq
