#pragma once
// Thumbnails as device-independent bitmap sections, for windows and dialogs.
#include <windows.h>

#include "core/win32_handles.h"
#include "lighttable/thumbnail_render.h"

namespace vq {

// A top-down 32-bit section holding the pixels; null when it cannot be made.
[[nodiscard]] GdiObject<HBITMAP> ThumbnailSection(const ThumbnailPixels& pixels);

// RenderThumbnailPixels into a section; `rect` is (0, 0, width, height) of the result.
[[nodiscard]] bool RenderThumbnailBitmap(const ThumbnailRequest& request,
                                         GdiObject<HBITMAP>& bitmap, RECT& rect,
                                         RenderedThumbnail& result);

}  // namespace vq
