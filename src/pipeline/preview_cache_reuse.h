#pragma once
// Reading the prescan cache back, to rebuild the preview at its stored size or at a new one
// without reading the source, and deleting the caches when the source, the mode or the device
// changes.
#include <cstdint>
#include <optional>

#include "core/short_rect.h"

#include "pipeline/preview_store.h"
#include "ui/packed_dib.h"

namespace vq {

// Rebuilds the store from the cache at the size it was written with; reports that size.
[[nodiscard]] bool LoadPrescanCache(PreviewContext& preview, std::int32_t* width,
                                    std::int32_t* height);
// Rebuilds the store at a new size from the cache, nearest neighbour.
[[nodiscard]] bool LoadScaledPreviewFromCache(PreviewContext& preview, std::int32_t width,
                                              std::int32_t height);
// Renders the cache into an image of its own, leaving the store alone.
[[nodiscard]] bool LoadPreviewFromCache(PreviewContext& preview, PackedDib* image);
[[nodiscard]] bool PreviewCacheExists(const PreviewContext& preview, bool zoom);

// Rebuilds the store at `width` x `height` as the zoomed preview of the current frame (with
// the zoom margins, which become the zoom box) cropped from the large cache; false, with the
// store empty, when the cache is missing, damaged or does not hold that area.
[[nodiscard]] bool ZoomFromLargeCache(PreviewContext& preview, std::int32_t width,
                                      std::int32_t height, PreviewZoomKind* kind);
// The same at the size of the preview control (in the image's own axes).
[[nodiscard]] bool ZoomFromLargeCacheForControl(PreviewContext& preview, PreviewZoomKind* kind);
// The whole large cache as the store's zoom image; none when the cache is missing or damaged.
void LoadZoomImageFromLargeCache(PreviewContext& preview);
// The area the zoom cache of the current mode shows, whether or not the preview is zoomed.
[[nodiscard]] std::optional<RectD> GetZoomCacheArea(PreviewContext& preview);

// Every mode's caches (frame indexes 0 to 9, both originals, negative off and on) and, in any
// case, the dust-removal work files.
void DeletePreviewCacheFiles(const PreviewContext& preview, bool previews, bool zooms);
void DeleteCurrentPreviewFiles(const PreviewContext& preview);
void DeleteCurrentZoomFile(const PreviewContext& preview);
void DeleteDustCacheFiles(const PreviewContext& preview);
// The pixel-cloning tool's full-size copy of the picture, which its head cannot tell from a
// copy of another picture of the same size: it goes whenever the picture may be another.
void DeleteCloneWorkFile(const PreviewContext& preview);

// Another image became the source: the caches are named by the device and the mode only, so
// the old image's preview and caches must go before they could pass for the new one's.
void ForgetPreviewOfSource(PreviewContext& preview);

}  // namespace vq
