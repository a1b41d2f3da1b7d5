#pragma once
// The pixel-cloning tool of the main window: a modal dialog for the brush while the strokes
// are painted on the preview, kept with the frame on OK; and the stored strokes painted on
// each frame's area of the preview.
#include <windows.h>

#include "ui/frame_settings.h"
#include "ui/packed_dib.h"

namespace vq {

// Runs the dialog on the current frame; a beep when there is no preview to paint on.
void RunPixelCloningDialog(HWND owner);
[[nodiscard]] bool IsPixelCloningOpen();

// Paints the frame's stored strokes on its area of the display image; nothing for a frame
// without strokes. The frame being painted while the dialog is open gets the dialog's own
// strokes (RefreshPixelCloningCopies).
void PreparePixelCloningWorkFile(const FrameSettings& frame, const PackedDib& display);

// The display image rendered anew while the dialog is open: the tool starts from it and
// paints its strokes on it again.
void RefreshPixelCloningCopies(const PackedDib& display);

}  // namespace vq
