#pragma once
// Fitting the preview to a new size of its control, from the cache where it can be, and
// switching between the whole-source preview and the zoomed preview of the current frame.
#include <cstdint>

#include "core/status.h"

namespace vq {

struct PreviewContext;

// The cache at its own size when that is the target, else scaled to the target. False when
// no usable cache exists (the caller then prescans).
[[nodiscard]] bool ResizePreviewImage(PreviewContext& preview, std::int32_t width,
                                      std::int32_t height);

// Leaves the zoom or zooms into the current frame, from the caches or by a prescan; the
// prescan's result (see RunPrescan), or Ok when the cache served.
[[nodiscard]] Status RefreshPreview(PreviewContext& preview, std::int32_t width,
                                    std::int32_t height, bool rezoom);

// The current frame has a camera-raw filter strength, so the preview goes through the stages.
[[nodiscard]] bool PreviewHasFilterPass(const PreviewContext& preview);

}  // namespace vq
