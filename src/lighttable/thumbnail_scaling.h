#pragma once
// Shrinking a thumbnail into its box: each output pixel averages the source pixels it
// covers; an enlargement repeats them.
#include "lighttable/thumbnail_cache.h"
#include "lighttable/thumbnail_orientation.h"

namespace vq {

[[nodiscard]] ThumbnailPixels ResizeThumbnail(const ThumbnailPixels& source, PixelSize size);

}  // namespace vq
