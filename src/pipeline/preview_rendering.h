#pragma once
// The display images from the 16-bit preview: the stage chain is pulled, the samples go
// through the display tables and, outside the negative mode, the screen transform, and land
// as B, G, R bytes in a 32-bit top-down bitmap. Every tool re-renders through
// RerenderPreview after it changed a setting.
#include <windows.h>

#include "pipeline/dithered_lut.h"
#include "pipeline/preview_store.h"

namespace vq {

// Renders into `target` (normally the render image) from the store's stages or `stages`.
[[nodiscard]] bool RenderPreviewImage(PreviewContext& preview, const PackedDib& target,
                                      PreviewStages* stages = nullptr);

// One frame's rectangle of a display image with that frame's own corrections and the
// screen transform (the frame code's correction hook); `quick` through the colour grid of
// the quick pass while a tool's control is dragged.
[[nodiscard]] bool CorrectPreviewFrameArea(const PreviewContext& preview,
                                           const FrameSettings& frame, const PackedDib& display,
                                           const DibRect& rect, const DitheredTables& dithered,
                                           bool quick = false);

// The target rebuilt from the preview at its own size (for the navigator and the tools).
[[nodiscard]] bool RebuildDisplayImage(PreviewContext& preview, const PackedDib& target);

// Renders the render image, copies it into the display image, lets the frame code redraw the
// frames corrected (all frames with `recomputeAll`) and, with `repaint`, shows it again.
void RerenderPreview(PreviewContext& preview, bool outline, bool recomputeAll, bool repaint);

// The main window's timer: a filter worker that finished hands its result over and the
// preview is rendered again with it. True when that happened.
bool PollPreviewFilterWorkers(PreviewContext& preview);

// Draws the display image into `rect` of `dc` (scaled when the sizes differ); without one the
// rectangle gets the lightened face colour.
void PaintPreviewBackground(const PreviewContext& preview, HDC dc, const RECT& rect);

}  // namespace vq
