#pragma once
// The display images from the 16-bit preview: the stage chain is pulled, the samples go
// through the display tables and, outside the negative mode, the screen transform, and land
// as B, G, R bytes in a 32-bit top-down bitmap. Every tool re-renders through
// RerenderPreview after it changed a setting.
#include <windows.h>

#include "pipeline/preview_store.h"

namespace vq {

// Renders into `target` (normally the render image) from the store's stages or `stages`.
[[nodiscard]] bool RenderPreviewImage(const PackedDib& target, PreviewStages* stages = nullptr);

// Renders the render image, copies it into the display image, lets the frame code redraw the
// frames corrected (all frames with `recomputeAll`) and, with `repaint`, shows it again.
void RerenderPreview(bool outline, bool recomputeAll, bool repaint);

// Draws the display image into `rect` of `dc` (scaled when the sizes differ); without one the
// rectangle gets the lightened face colour.
void PaintPreviewBackground(HDC dc, const RECT& rect);

}  // namespace vq
