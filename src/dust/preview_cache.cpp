/*
 * Validates a cache file's header and plans how its rows are tiled, whose bitmap is reused and
 * which range of the file is mapped. ReadPreviewCacheHeader gives a layout only when size, row
 * format, length and settings all agree, and the layout's height and row bytes are what
 * LayoutPreviewTiles cuts up. No state is kept here: memory figures, bitmap counts and last-use
 * ticks come in as arguments.
 */
#include "dust/preview_cache.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "formats/raw_image_writer.h"

namespace vq {
namespace {

// Builds the value from its lowest byte up, so neither alignment nor the machine's byte order
// matters. Nothing checks the range: the caller must make sure `at` plus the size of T lies inside
// `in`.
template <typename T>
T GetLittle(std::span<const std::uint8_t> in, std::size_t at) {
  using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t,
                                  std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint16_t>>;
  Bits bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i)
    bits |= static_cast<Bits>(Bits{in[at + i]} << (8 * i));
  return std::bit_cast<T>(bits);
}

// The settings a cache file was made with, compared bit for bit with the frame's.
bool MadeForFrame(std::span<const std::uint8_t> h, const FrameSettings& frame) {
  const double area[4] = {frame.areaLeft, frame.areaTop, frame.areaWidth, frame.areaHeight};
  for (std::size_t i = 0; i < 4; ++i) {
    // Numbers are compared as values, so a NaN never matches and -0.0 equals 0.0.
    if (GetLittle<double>(h, 16 + 8 * i) != area[i]) return false;
  }
  return GetLittle<float>(h, 48) == frame.scaleX && GetLittle<float>(h, 52) == frame.scaleY &&
         GetLittle<std::int16_t>(h, 56) == frame.screenRuling &&
         GetLittle<std::int16_t>(h, 58) == frame.outputResolution &&
         GetLittle<double>(h, 64) == frame.qFactor;
}

}  // namespace

std::uint32_t PreviewCacheLayout::DisplayRowBytes() const {
  return static_cast<std::uint32_t>(PaddedBgrRowBytes(displayWidth));
}

std::optional<PreviewCacheLayout> ReadPreviewCacheHeader(std::span<const std::uint8_t> header,
                                                         std::uint64_t fileLength,
                                                         const FrameSettings& frame) {
  // The length test has to come first, since the reads that follow do not check the span.
  if (header.size() < kPreviewCacheHeaderBytes ||
      GetLittle<std::uint32_t>(header, 0) != kPreviewCacheHeaderBytes) {
    return std::nullopt;
  }
  PreviewCacheLayout layout;
  layout.width = GetLittle<std::uint16_t>(header, 4);
  layout.height = GetLittle<std::uint16_t>(header, 6);
  layout.rowBytes = GetLittle<std::uint32_t>(header, 8);
  layout.displayWidth = GetLittle<std::uint16_t>(header, 12);
  layout.displayHeight = GetLittle<std::uint16_t>(header, 14);
  // The rows are copied straight into 24-bit bitmaps of the width: they must be such rows.
  if (layout.width == 0 || layout.height == 0 ||
      layout.rowBytes != PaddedBgrRowBytes(layout.width)) {
    return std::nullopt;
  }
  // Both zero means there is no display image; only one being zero is rejected.
  if ((layout.displayWidth == 0) != (layout.displayHeight == 0)) return std::nullopt;
  // A longer file is accepted. The 16-bit height times 32-bit row bytes cannot overflow the 64-bit
  // sums.
  if (fileLength < layout.DisplayOffset() + layout.DisplayBytes()) return std::nullopt;
  if (!MadeForFrame(header, frame)) return std::nullopt;
  return layout;
}

std::vector<PreviewTileRows> LayoutPreviewTiles(std::int32_t height, std::uint32_t rowBytes) {
  std::vector<PreviewTileRows> tiles;
  if (height <= 0 || rowBytes == 0) return tiles;
  const std::uint64_t bytes = static_cast<std::uint64_t>(height) * rowBytes;
  if (bytes <= kPreviewSingleTileBytes) {
    tiles.push_back({0, height});
    return tiles;
  }
  const std::uint64_t count = (bytes + kPreviewTileBytes - 1) / kPreviewTileBytes;
  // A row longer than a tile still makes tiles of one row.
  const auto rows =
      static_cast<std::int32_t>(std::max<std::uint64_t>(kPreviewTileBytes / rowBytes, 1));
  // The count matters when rows do not divide evenly: 4000 rows of 6000 bytes make 3 tiles of 1333
  // rows, and without it a fourth would hold a single row.
  for (std::int32_t first = 0; first < height && tiles.size() < count; first += rows) {
    tiles.push_back({first, first + rows});
  }
  // Cuts a last tile that runs past the image or stretches one that stops short; in the example it
  // ends at 4000 instead of 3999.
  tiles.back().end = height;
  return tiles;
}

bool MakeNewTileBitmap(std::uint64_t availablePhysical, std::uint64_t totalPhysical,
                       std::int32_t bitmapsMade) {
  if (bitmapsMade < 2) return true;
  // Multiplied out to stay in integers; exactly 30 % free is not enough.
  return availablePhysical * 100 > totalPhysical * kPreviewTileFreeMemoryPercent;
}

std::optional<std::size_t> OldestTileWithBitmap(std::span<const TileUse> tiles,
                                                std::int32_t rowsNeeded) {
  const auto oldest = [&](std::int32_t rows) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      // The test for more than 0 keeps out tiles without a bitmap even when `rows` is 0; the
      // strict comparison below keeps the first of equals.
      if (tiles[i].bitmapRows > 0 && tiles[i].bitmapRows >= rows &&
          (!found || tiles[i].lastUse < tiles[*found].lastUse)) {
        found = i;
      }
    }
    return found;
  };
  const std::optional<std::size_t> fitting = oldest(rowsNeeded);
  return fitting ? fitting : oldest(1);
}

std::optional<PreviewFileWindow> PreviewWindowFor(std::uint64_t offset, std::uint64_t bytes,
                                                  std::uint64_t granularity,
                                                  std::uint64_t fileLength) {
  // Subtracting instead of adding offset and bytes avoids wrap-around, and the offset test before
  // it keeps the difference from going below zero.
  if (granularity == 0 || offset > fileLength || bytes > fileLength - offset) return std::nullopt;
  PreviewFileWindow window;
  window.offset = offset / granularity * granularity;
  // Counted from the aligned start, so the bytes skipped by aligning are covered too. With
  // granularity 65536, offset 100000 and 50000 bytes, the window starts at 65536, needs 84464 and
  // is rounded up to 131072.
  const std::uint64_t wanted = offset + bytes - window.offset;
  const std::uint64_t whole = (wanted + granularity - 1) / granularity * granularity;
  window.length = std::min(whole, fileLength - window.offset);
  return window;
}

}  // namespace vq
