#pragma once
// One of the dust dialog's cache files, mapped read-only and cut into horizontal tiles of
// about 8,000,000 bytes that become 24-bit bitmaps when they are first drawn. A file larger
// than the address space is read through a window of whole granules. The file is held open
// unshared while the object is open; the stage path reads it through File().
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/file_handle.h"
#include "core/win32_handles.h"
#include "dust/preview_cache.h"
#include "ui/frame_settings.h"

namespace vq {

class MappedPreviewImage {
 public:
  MappedPreviewImage() = default;
  MappedPreviewImage(const MappedPreviewImage&) = delete;
  MappedPreviewImage& operator=(const MappedPreviewImage&) = delete;
  ~MappedPreviewImage() { Close(); }

  // Opens the cache file made for `frame`; false, closed, when it is missing, unreadable,
  // short or made for other settings ("cache not used").
  bool OpenCache(const std::filesystem::path& path, const FrameSettings& frame);
  [[nodiscard]] bool IsOpen() const;
  // Unmaps, deletes every tile bitmap and closes the file.
  void Close();

  [[nodiscard]] std::int32_t Width() const { return layout_.width; }
  [[nodiscard]] std::int32_t Height() const { return layout_.height; }
  [[nodiscard]] std::uint32_t RowBytes() const { return layout_.rowBytes; }
  [[nodiscard]] std::size_t TileCount() const { return tiles_.size(); }
  [[nodiscard]] bool Windowed() const { return windowed_; }
  [[nodiscard]] std::int32_t BitmapsMade() const { return bitmapsMade_; }
  // The open file, for reading it again (not to be closed by the reader).
  [[nodiscard]] FileHandle File() const { return file_.Get(); }

  // A new bitmap of the display image; null when the file has none.
  [[nodiscard]] GdiObject<HBITMAP> ReadDisplayImage() const;
  // The only tile's bitmap (owned by this object) when the file has exactly one tile.
  [[nodiscard]] HBITMAP SingleTileBitmap();
  // Copies the part of `rect` (image pixels) that the loadable tiles hold into `target` at
  // (rect.left - originX, rect.top - originY).
  void DrawRegion(HBITMAP target, std::int32_t originX, std::int32_t originY, const RECT& rect);

  // How tile bitmaps are come by; the system's memory status unless a test sets it.
  struct MemoryStatus {
    std::uint64_t available = 0;
    std::uint64_t total = 0;
  };
  using MemoryProbe = MemoryStatus (*)();
  void SetMemoryProbe(MemoryProbe probe) { memoryProbe_ = probe; }

 private:
  struct Tile {
    PreviewTileRows rows;
    GdiObject<HBITMAP> bitmap;
    std::uint8_t* bits = nullptr;
    std::int32_t bitmapRows = 0;  // a bitmap taken over may have fewer rows than the tile
    std::uint32_t lastUse = 0;
  };

  bool LoadTile(Tile& tile);
  bool TakeOldestBitmap(Tile& tile);
  // The bytes [offset, offset + count) of the file, mapping a new window when windowed.
  [[nodiscard]] const std::uint8_t* Bytes(std::uint64_t offset, std::uint64_t count);
  bool MapWindow(std::uint64_t offset, std::uint64_t count);

  UniqueFileHandle file_;
  KernelHandle mapping_;
  std::uint64_t fileLength_ = 0;
  PreviewCacheLayout layout_;
  bool windowed_ = false;
  std::uint64_t granularity_ = 0;
  UniqueMappedView view_;
  PreviewFileWindow viewWindow_;
  std::vector<Tile> tiles_;
  std::int32_t bitmapsMade_ = 0;
  MemoryProbe memoryProbe_ = nullptr;
};

}  // namespace vq
