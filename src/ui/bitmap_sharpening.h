#pragma once
// Sharpening a bitmap the way the preview is sharpened: its pixels go through the preview
// filter of the frames and come back into the bitmap.
#include <windows.h>

#include "ui/preview_sharpening.h"

namespace vq {

// Rectangles default to the bitmap's bounds. False only when the bitmap cannot be read or
// its copies cannot be made.
[[nodiscard]] bool SharpenBitmapPreview(HBITMAP bitmap, int filterArgument, bool allFrames,
                                        const FrameSettings* frame, const RECT* sourceRect,
                                        const RECT* targetRect);

}  // namespace vq
