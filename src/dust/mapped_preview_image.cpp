/*
 * Serves a preview cache file as bitmaps, reading its rows through a read-only mapping. OpenCache
 * checks the header, splits the image into tiles of rows and maps the whole file, or a movable
 * window when that fails and there are several tiles. Drawing loads tiles on demand: LoadTile
 * makes a bitmap while memory allows, otherwise takes one from another tile, and fills it through
 * Bytes. All reads share the one view, and a read may move it.
 */
#include "dust/mapped_preview_image.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "ui/bitmap_drawing.h"
#include "ui/dib_section.h"

namespace vq {
namespace {

// The platform handle a FileHandle stands for on this system.
HANDLE NativeFile(FileHandle file) { return reinterpret_cast<HANDLE>(file.Bits()); }

MappedPreviewImage::MemoryStatus SystemMemory() {
  MEMORYSTATUSEX status{};
  // The call fails unless the structure's size is filled in first.
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return {};
  return {status.ullAvailPhys, status.ullTotalPhys};
}

// A top-down 24-bit section; its rows are the file's rows byte for byte.
GdiObject<HBITMAP> MakeSection(std::int32_t width, std::int32_t height, std::uint8_t** bits) {
  HBITMAP bitmap = nullptr;
  void* pixels = nullptr;
  if (width <= 0 || height <= 0 ||
      !CreateRectDib(nullptr, RECT{0, 0, width, height}, &bitmap, &pixels, 24)) {
    *bits = nullptr;
    return {};
  }
  *bits = static_cast<std::uint8_t*>(pixels);
  return GdiObject<HBITMAP>(bitmap);
}

}  // namespace

bool MappedPreviewImage::OpenCache(const std::filesystem::path& path, const FrameSettings& frame) {
  Close();
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  // A view's file offset must be a multiple of this, so MapWindow needs it to place its windows.
  granularity_ = system.dwAllocationGranularity;
  file_.Reset(OpenExistingFile(path.string().c_str()));
  std::array<std::uint8_t, kPreviewCacheHeaderBytes> header{};
  if (!file_ || !GetFileLength(file_.Get(), &fileLength_) ||
      !ReadFileAt(file_.Get(), 0, header.data(), header.size())) {
    Close();
    return false;
  }
  const std::optional<PreviewCacheLayout> layout =
      ReadPreviewCacheHeader(header, fileLength_, frame);
  if (!layout) {
    Close();
    return false;
  }
  layout_ = *layout;
  // Tiles start with their row ranges only; bitmaps come with the first use.
  for (const PreviewTileRows& rows : LayoutPreviewTiles(layout_.height, layout_.rowBytes)) {
    tiles_.push_back(Tile{rows, {}, nullptr, 0, 0});
  }
  mapping_.Reset(
      CreateFileMappingA(NativeFile(file_.Get()), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping_) {
    Close();
    return false;
  }
  // A length of 0 maps everything up to the file's end, which can fail for want of address space.
  view_.Reset(MapViewOfFile(mapping_.Get(), FILE_MAP_READ, 0, 0, 0));
  if (view_) {
    viewWindow_ = {0, fileLength_};
  } else if (tiles_.size() > 1) {
    // More than the address space holds: a window of granules at a time.
    windowed_ = true;
    // Maps a first piece at once, because IsOpen and Bytes both require a view to exist.
    if (!MapWindow(0, std::min<std::uint64_t>(granularity_, fileLength_))) {
      Close();
      return false;
    }
  } else {
    Close();
    return false;
  }
  return true;
}

bool MappedPreviewImage::IsOpen() const {
  return static_cast<bool>(file_) && !tiles_.empty() && static_cast<bool>(view_);
}

void MappedPreviewImage::Close() {
  view_.Reset();
  mapping_.Reset();
  tiles_.clear();
  file_.Reset();
  layout_ = {};
  fileLength_ = 0;
  windowed_ = false;
  viewWindow_ = {};
  bitmapsMade_ = 0;
}

// Drops the old view before mapping the new one, so the two never need address space together.
// Pointers into the old view die with it. If mapping fails, no view is left, IsOpen turns false
// and Bytes returns null.
bool MappedPreviewImage::MapWindow(std::uint64_t offset, std::uint64_t count) {
  const std::optional<PreviewFileWindow> window =
      PreviewWindowFor(offset, count, granularity_, fileLength_);
  if (!window) return false;
  view_.Reset();
  view_.Reset(MapViewOfFile(mapping_.Get(), FILE_MAP_READ, static_cast<DWORD>(window->offset >> 32),
                            static_cast<DWORD>(window->offset),
                            static_cast<SIZE_T>(window->length)));
  viewWindow_ = view_ ? *window : PreviewFileWindow{};
  return static_cast<bool>(view_);
}

// The pointer holds only until the next call that moves the window, so copy the data before
// reading again. Comparing count with the remaining length avoids an overflow in offset + count.
const std::uint8_t* MappedPreviewImage::Bytes(std::uint64_t offset, std::uint64_t count) {
  if (!view_ || offset > fileLength_ || count > fileLength_ - offset) return nullptr;
  const bool inside =
      offset >= viewWindow_.offset && offset + count <= viewWindow_.offset + viewWindow_.length;
  if (!inside && (!windowed_ || !MapWindow(offset, count))) return nullptr;
  return static_cast<const std::uint8_t*>(view_.Get()) + (offset - viewWindow_.offset);
}

GdiObject<HBITMAP> MappedPreviewImage::ReadDisplayImage() const {
  if (layout_.displayWidth == 0 || layout_.displayHeight == 0 || !view_) return {};
  std::uint8_t* bits = nullptr;
  GdiObject<HBITMAP> bitmap = MakeSection(layout_.displayWidth, layout_.displayHeight, &bits);
  if (!bitmap) return {};
  auto* self = const_cast<MappedPreviewImage*>(this);  // a windowed read moves the view
  const std::uint8_t* from = self->Bytes(layout_.DisplayOffset(), layout_.DisplayBytes());
  if (from == nullptr) return {};
  std::memcpy(bits, from, static_cast<std::size_t>(layout_.DisplayBytes()));
  return bitmap;
}

// The handle still belongs to the tile and must not be deleted by the caller; it lasts until
// Close.
HBITMAP MappedPreviewImage::SingleTileBitmap() {
  if (tiles_.size() != 1 || !LoadTile(tiles_[0])) return nullptr;
  return tiles_[0].bitmap.Get();
}

// Moves the bitmap together with its pixel pointer and row count, and the tile that gave it up
// must load again when next drawn. The pixels are still that tile's rows, so LoadTile has to
// overwrite them.
bool MappedPreviewImage::TakeOldestBitmap(Tile& tile) {
  std::vector<TileUse> uses;
  for (const Tile& t : tiles_) uses.push_back({t.bitmap ? t.bitmapRows : 0, t.lastUse});
  const std::optional<std::size_t> oldest = OldestTileWithBitmap(uses, tile.rows.Rows());
  if (!oldest) return false;
  Tile& from = tiles_[*oldest];
  tile.bitmap = std::move(from.bitmap);
  tile.bits = from.bits;
  tile.bitmapRows = from.bitmapRows;
  from.bits = nullptr;
  from.bitmapRows = 0;
  return true;
}

// A tile that already has a bitmap returns at once without touching the file. Otherwise both a
// refused and a failed new bitmap lead to taking over an existing one.
bool MappedPreviewImage::LoadTile(Tile& tile) {
  if (tile.bitmap) return true;
  const MemoryStatus memory = memoryProbe_ != nullptr ? memoryProbe_() : SystemMemory();
  if (MakeNewTileBitmap(memory.available, memory.total, bitmapsMade_)) {
    ++bitmapsMade_;  // every attempt counts
    tile.bitmap = MakeSection(layout_.width, tile.rows.Rows(), &tile.bits);
    tile.bitmapRows = tile.bitmap ? tile.rows.Rows() : 0;
  }
  if (!tile.bitmap && !TakeOldestBitmap(tile)) return false;
  // A bitmap taken over from a shorter tile holds only its own rows.
  const std::int32_t rows = std::min(tile.rows.Rows(), tile.bitmapRows);
  // Widened to 64 bits before multiplying, so the byte count cannot wrap at 32 bits.
  const std::uint64_t count = std::uint64_t{layout_.rowBytes} * static_cast<std::uint32_t>(rows);
  const std::uint8_t* from =
      Bytes(kPreviewCacheHeaderBytes +
                std::uint64_t{layout_.rowBytes} * static_cast<std::uint32_t>(tile.rows.first),
            count);
  if (from == nullptr) return false;
  std::memcpy(tile.bits, from, static_cast<std::size_t>(count));
  return true;
}

void MappedPreviewImage::DrawRegion(HBITMAP target, std::int32_t originX, std::int32_t originY,
                                    const RECT& rect) {
  const LONG left = std::max<LONG>(rect.left, 0);
  const LONG right = std::min<LONG>(rect.right, layout_.width);
  if (target == nullptr || right <= left) return;
  const MemoryDcSelection to(nullptr, target);
  for (Tile& tile : tiles_) {
    // Tested ahead of LoadTile, so tiles outside the rectangle cost no bitmap and push none out.
    const LONG top = std::max<LONG>(rect.top, tile.rows.first);
    if (top >= std::min<LONG>(rect.bottom, tile.rows.end) || !LoadTile(tile)) continue;
    // A bitmap taken from a shorter tile ends early, and the rows it lacks are left undrawn.
    const LONG bottom = std::min<LONG>(
        {rect.bottom, tile.rows.end, static_cast<LONG>(tile.rows.first + tile.bitmapRows)});
    if (bottom <= top) continue;
    const MemoryDcSelection from(nullptr, tile.bitmap.Get());
    if (!to || !from) continue;
    // With originY = 200, a piece starting at image row 250 in a tile whose first row is 240 goes
    // to target row 50 from bitmap row 10.
    BitBlt(to.Dc(), left - originX, top - originY, right - left, bottom - top, from.Dc(), left,
           top - tile.rows.first, SRCCOPY);
    // Stamped only after a draw; TakeOldestBitmap passes these times on to choose which tile gives
    // up its bitmap.
    tile.lastUse = GetTickCount();
  }
}

}  // namespace vq
