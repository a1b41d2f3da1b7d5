#pragma once
// The dust dialog's cache files as the views read them: the 96-byte header checked against
// the frame it must belong to and against the file's length, the cut of the image rows into
// tiles of about 8,000,000 bytes, which tile gives up its bitmap when memory runs short,
// and the granule-aligned window a partly mapped file is read through. Plain arithmetic; the
// mapping itself is MappedPreviewImage's.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ui/frame_settings.h"

namespace vq {

inline constexpr std::uint32_t kPreviewCacheHeaderBytes = 96;
inline constexpr std::uint64_t kPreviewTileBytes = 8'000'000;
// Files up to this size stay one tile.
inline constexpr std::uint64_t kPreviewSingleTileBytes = 16'000'000;
// New tile bitmaps are made while more than this share of physical memory is free.
inline constexpr std::uint64_t kPreviewTileFreeMemoryPercent = 30;

// The layout of a cache file that belongs to the frame: image rows of `rowBytes` from byte
// 96, then the display image of padded 24-bit rows.
struct PreviewCacheLayout {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint32_t rowBytes = 0;
  std::uint16_t displayWidth = 0;
  std::uint16_t displayHeight = 0;

  [[nodiscard]] std::uint64_t ImageBytes() const { return std::uint64_t{height} * rowBytes; }
  [[nodiscard]] std::uint64_t DisplayOffset() const {
    return kPreviewCacheHeaderBytes + ImageBytes();
  }
  [[nodiscard]] std::uint32_t DisplayRowBytes() const;
  [[nodiscard]] std::uint64_t DisplayBytes() const {
    return std::uint64_t{displayHeight} * DisplayRowBytes();
  }
};

// The layout when the header is that of a cache file made for `frame` (its area, scale
// percentages, resolutions and scale, compared exactly) and the file of `fileLength` bytes
// holds every row it promises; none otherwise, and for row bytes 0 or too few for the
// width's 24-bit pixels.
[[nodiscard]] std::optional<PreviewCacheLayout> ReadPreviewCacheHeader(
    std::span<const std::uint8_t> header, std::uint64_t fileLength, const FrameSettings& frame);

// Image rows [first, end) of one tile.
struct PreviewTileRows {
  std::int32_t first = 0;
  std::int32_t end = 0;
  [[nodiscard]] std::int32_t Rows() const { return end - first; }
};

// One tile up to 16,000,000 bytes, else ceil(bytes / 8,000,000) tiles of 8,000,000 /
// rowBytes rows each, the last one ending at the height. Empty for no rows or row bytes 0.
[[nodiscard]] std::vector<PreviewTileRows> LayoutPreviewTiles(std::int32_t height,
                                                              std::uint32_t rowBytes);

// Whether a tile gets a new bitmap: while more than 30 % of the physical memory is free, or
// while fewer than two have been made; otherwise it takes over the least recently drawn one.
[[nodiscard]] bool MakeNewTileBitmap(std::uint64_t availablePhysical, std::uint64_t totalPhysical,
                                     std::int32_t bitmapsMade);

// The tile to take a bitmap from: the least recently drawn (the first of equals) among those
// whose bitmap holds `rowsNeeded` rows, else among all that have one (the copy is then cut
// to the bitmap); none when no tile has a bitmap.
struct TileUse {
  std::int32_t bitmapRows = 0;  // 0: no bitmap
  std::uint32_t lastUse = 0;    // tick count of the last drawing
};
[[nodiscard]] std::optional<std::size_t> OldestTileWithBitmap(std::span<const TileUse> tiles,
                                                              std::int32_t rowsNeeded);

// A view of the file: `offset` is a multiple of the granularity, `length` covers the bytes
// asked for in whole granules but never passes the file's end.
struct PreviewFileWindow {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};
// None when the bytes asked for do not lie inside the file or the granularity is 0.
[[nodiscard]] std::optional<PreviewFileWindow> PreviewWindowFor(std::uint64_t offset,
                                                                std::uint64_t bytes,
                                                                std::uint64_t granularity,
                                                                std::uint64_t fileLength);

}  // namespace vq
