#pragma once
// The zoom preview kept on disk where memory cannot hold it, in the product data folder:
// "QZ_PXB_PreviewZoomThread.raw" while it is written, then "QZ_PXB_PreviewZoom.raw". A
// 296-byte head (the camera-raw summary, zero here, with the channel statistics written
// over it), then the rows from the top, each width x 3 bytes in blue, green, red order,
// without padding; values little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "core/file_handle.h"
#include "lighttable/thumbnail_cache.h"
#include "lighttable/thumbnail_orientation.h"
#include "pipeline/orientation.h"

namespace vq {

inline constexpr std::size_t kZoomFileHeadSize = 296;
using ZoomFileHead = std::array<std::uint8_t, kZoomFileHeadSize>;

// Where the statistics stand in the head.
inline constexpr std::size_t kZoomHeadFirstGain = 228;   // float
inline constexpr std::size_t kZoomHeadThirdGain = 232;   // float
inline constexpr std::size_t kZoomHeadLowPoints = 240;   // three doubles, 0..1
inline constexpr std::size_t kZoomHeadHighPoints = 264;  // three doubles, 0..1

struct ZoomFilePaths {
  std::filesystem::path preview;   // the complete zoom preview
  std::filesystem::path building;  // the one being written
};

[[nodiscard]] ZoomFilePaths ZoomFilePathsIn(const std::filesystem::path& folder);
void RemoveZoomFiles(const ZoomFilePaths& paths);

// Writes the building file row by row, gathering the channel statistics; Finish moves the
// complete file to the preview's name. Opening removes both files first; a writer that
// ends unfinished, or fails, leaves neither.
class ZoomFileWriter {
 public:
  ZoomFileWriter(ZoomFilePaths paths, PixelSize size);
  ~ZoomFileWriter();
  ZoomFileWriter(const ZoomFileWriter&) = delete;
  ZoomFileWriter& operator=(const ZoomFileWriter&) = delete;

  [[nodiscard]] bool IsOpen() const { return static_cast<bool>(file_); }
  // Row `y` as `width` 32-bit pixels, blue in the low byte; rows come in order.
  [[nodiscard]] bool WriteRow(int y, std::span<const std::uint8_t> bgra);
  [[nodiscard]] bool Finish();

 private:
  void Abandon();

  ZoomFilePaths paths_;
  PixelSize size_;
  UniqueFileHandle file_;
  int rowsWritten_ = 0;
  std::array<std::uint64_t, 3> sums_{};  // red, green, blue
  std::array<std::uint8_t, 3> low_{255, 255, 255};
  std::array<std::uint8_t, 3> high_{};
  std::vector<std::uint8_t> row_;
};

// A complete zoom preview file, read back by rectangles; both files go with the object.
class ZoomPreviewFile {
 public:
  ZoomPreviewFile(ZoomFilePaths paths, PixelSize size);
  ~ZoomPreviewFile();
  ZoomPreviewFile(const ZoomPreviewFile&) = delete;
  ZoomPreviewFile& operator=(const ZoomPreviewFile&) = delete;

  [[nodiscard]] PixelSize Size() const { return size_; }
  [[nodiscard]] const std::filesystem::path& Path() const { return paths_.preview; }
  // The part of the stored rows inside `rect` (cut to the image) as 0x00RRGGBB pixels;
  // none when nothing of it is inside, or the file is short or cannot be read.
  [[nodiscard]] std::optional<ThumbnailPixels> ReadRect(IntRect rect) const;
  // Every `step`-th pixel of every `step`-th row, from the first.
  [[nodiscard]] std::optional<ThumbnailPixels> ReadReduced(int step) const;
  [[nodiscard]] std::optional<ZoomFileHead> ReadHead() const;

 private:
  [[nodiscard]] bool ReadStoredRow(FileHandle file, int y, std::vector<std::uint8_t>& row) const;

  ZoomFilePaths paths_;
  PixelSize size_;
};

}  // namespace vq
