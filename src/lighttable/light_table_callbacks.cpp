#include "lighttable/light_table_callbacks.h"

#include <filesystem>
#include <memory>

#include "formats/image_reader.h"
#include "formats/image_reader_factory.h"
#include "formats/iptc_embedding.h"

namespace vq {
namespace {

// The folder file list and the folder it is of, shared by the copies of one table; and the
// folder's entries as the count before the listing found them, so that one visit of a
// folder lists it only once.
struct ListState {
  std::string folder;
  FolderFileList list;
  std::string scannedFolder;
  std::vector<ScannedEntry> scanned;
};

std::unique_ptr<ImageReader> OpenWithInfo(const std::string& path) {
  std::unique_ptr<ImageReader> reader = OpenImageFile(std::filesystem::path(path)).ValueOr(nullptr);
  ImageInfo info;
  if (!IsReaderOpen(reader.get()) || !reader->ReadInfo(info).IsOk()) return nullptr;
  return reader;
}

bool ReadMetadataBlocks(const std::string& path, ImageMetadataBlocks& blocks) {
  blocks = {};
  const std::unique_ptr<ImageReader> reader = OpenWithInfo(path);
  if (!reader) return false;
  const std::span<const std::uint8_t> iptc = reader->IptcBlock();
  blocks.iptc.assign(iptc.begin(), iptc.end());
  if (std::optional<std::vector<std::uint8_t>> resources = reader->ImageResourceData(0)) {
    blocks.resources = std::move(*resources);
  }
  return true;
}

bool ReadTag(const std::string& path, std::uint16_t tag, ImageTagValue& value) {
  value = {};
  const std::unique_ptr<ImageReader> reader = OpenWithInfo(path);
  const ExifEntry* entry = reader ? reader->Exif().Find(ExifDirectory::Main, tag) : nullptr;
  if (entry == nullptr) return false;
  value.data = entry->data;
  value.type = static_cast<std::int32_t>(entry->type);
  return true;
}

}  // namespace

LightTableCallbacks MakeLightTableCallbacks() {
  auto state = std::make_shared<ListState>();
  LightTableCallbacks c;
  c.countFolderImageFiles = [state](const std::string& folder) {
    state->scannedFolder = folder;
    state->scanned = ScanFolder(folder);
    FolderFileList counted;
    counted.Build(folder, state->scanned, PlatformFolderFileChecks());
    return counted.Count();
  };
  c.renderThumbnail = RenderThumbnailPixels;
  c.getImageFileSize = GetImageFileSize;
  c.holdFolderThumbnailCache = HoldFolderThumbnailCache;
  c.releaseFolderThumbnailCache = ReleaseFolderThumbnailCache;
  c.transformCachedThumbnail = TransformCachedThumbnail;
  c.copyCachedThumbnail = CopyCachedThumbnail;
  c.deleteCachedThumbnail = DeleteCachedThumbnail;
  c.renameCachedThumbnail = RenameCachedThumbnail;
  c.deleteCachedThumbnails = DeleteCachedThumbnails;
  c.deleteThumbnailCacheFile = DeleteThumbnailCacheFile;
  c.setLightTableFolder = [state](const std::string& folder) {
    state->folder = folder;
    SetThumbnailCacheFolder(folder);
  };
  c.listFolderImageFiles = [state](const std::string& folder, std::size_t count) {
    state->list.Clear();
    if (count == 0) {
      PurgeThumbnailCache({});
      return;
    }
    // The count's scan serves the list when it was of this folder; its names then keep their
    // cache rows.
    std::vector<ScannedEntry> entries =
        state->scannedFolder == folder ? std::move(state->scanned) : ScanFolder(folder);
    state->scannedFolder.clear();
    state->scanned.clear();
    state->list.Build(folder, entries, PlatformFolderFileChecks(), count);
    const std::vector<std::string> names = state->list.SortedNames();
    if (!names.empty()) PurgeThumbnailCache(names);
  };
  c.getFolderFileListPath = [state](std::size_t index,
                                    bool withFolder) -> std::optional<std::string> {
    if (index == 0) return std::nullopt;
    return state->list.Path(index - 1, withFolder);
  };
  c.sortFolderFileList = [state](FolderSortOrder order) { state->list.Sort(order); };
  c.freeFolderFileList = [state] { state->list.Clear(); };
  c.readImageMetadataBlocks = ReadMetadataBlocks;
  c.writeImageMetadataBlocks = [](const std::string& path, const ImageMetadataBlocks& blocks) {
    return AddIptcToFile(path, blocks.iptc).IsOk();
  };
  c.readImageTag = ReadTag;
  c.readExifFields = [](const std::string& path, std::span<ExifFieldEntry> rows) {
    return ReadExifFields(std::filesystem::path(path), rows);
  };
  // Writing metadata blocks and reading a tag directory as a block are left unset: the
  // light table's callers of them offer nothing while they are.
  return c;
}

}  // namespace vq
