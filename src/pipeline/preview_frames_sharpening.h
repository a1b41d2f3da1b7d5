#pragma once
// The preview filter run over the frames of the preview for the toolkit's bitmap
// sharpening: each frame's area of the bitmap gets that frame's sharpening.
#include <functional>

#include "pipeline/frame_preview.h"
#include "ui/preview_sharpening.h"

namespace vq {

// The filter of one frame: source into target, inside the rectangle when given.
using FramePreviewFilter =
    std::function<bool(const DibView& source, const DibView& target, const FrameSettings& frame,
                       int filterArgument, const DibRect* rect)>;

// With `pass.allFrames` every frame of the preview (the last first) over its area, mapped
// into the bitmap as on the unzoomed preview; otherwise the pass's frame (the current one
// when none) over the whole bitmap. Nothing without frames.
void SharpenPreviewFrames(const FramePreview& preview, const PreviewSharpeningPass& pass,
                          const FramePreviewFilter& filter);

// Registers SharpenPreviewFrames with the frames of `preview()` and the preview filter, for
// the toolkit's bitmap sharpening; nothing is sharpened while `preview()` gives null.
void RegisterPreviewFramesSharpening(std::function<const FramePreview*()> preview);

}  // namespace vq
