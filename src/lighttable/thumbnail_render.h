#pragma once
// Thumbnails of image files: from the folder's thumbnail cache when it holds a valid row,
// otherwise drawn by the file's reader (reduced in the decoder where the format allows) and,
// when asked, stored in the cache. The image's size, resolution and EXIF orientation beside.
#include <cstdint>
#include <string>

#include "core/status.h"
#include "lighttable/thumbnail_cache.h"
#include "lighttable/thumbnail_orientation.h"

namespace vq {

enum class ThumbnailMode : std::uint8_t {
  Display = 1,  // for showing only
  Store = 2,    // at least the minimum size, and written into the cache
  Preview = 3,  // a valid cache row, else the file's embedded preview; the image is never decoded
};

struct ThumbnailRequest {
  std::string path;
  ThumbnailMode mode = ThumbnailMode::Display;
  PixelSize box{128, 128};      // the result fits this box
  PixelSize minimum{128, 128};  // the size rendered (and stored) at least
};

struct RenderedThumbnail {
  ThumbnailPixels pixels;  // fitted into the box, unrotated
  OrientationFlags flags;
  std::int32_t orientation = 1;
  bool readable = true;  // false when no reader opens the file
  bool cached = false;   // from the cache, or just stored in it (or a removable drive)
  bool decoded = false;  // the image itself was decoded
  // Why a file that a reader took could not be drawn (damaged, or no memory); 0 otherwise,
  // also for a file no reader knows.
  MessageId error = 0;
};

// False (with no pixels) when the file cannot be drawn. Outside the Store mode a preview the
// file embeds serves when it fills the box (or the minimum, when that is smaller).
[[nodiscard]] bool RenderThumbnailPixels(const ThumbnailRequest& request,
                                         RenderedThumbnail& result);

struct ImageFileSize {
  PixelSize size;              // corrected for unequal resolutions
  std::uint64_t byteSize = 0;  // of the uncompressed pixels
  double resolution = 0;       // the larger of the two
};
[[nodiscard]] bool GetImageFileSize(const std::string& path, ImageFileSize& result);

// The flags of the file's EXIF orientation; false (no flag set) when it has none.
[[nodiscard]] bool GetExifOrientationFlags(const std::string& path, OrientationFlags& flags);
// Only an 8-bit JPEG can be turned and mirrored without re-encoding.
[[nodiscard]] bool CanTransformLosslessly(const std::string& path);

}  // namespace vq
