#pragma once
// The services the light table reaches its readers, its thumbnail cache and its folder file
// list through: filled once by the main window and copied by the light table, which calls
// nothing of these directly. The order of the members is the table's slot order.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/exif_field_table.h"
#include "lighttable/folder_file_list.h"
#include "lighttable/thumbnail_render.h"

namespace vq {

// The metadata blocks of an image file, each empty when the file has none.
struct ImageMetadataBlocks {
  std::vector<std::uint8_t> first;  // the reader's own block (none for JPEG)
  std::vector<std::uint8_t> iptc;
  std::vector<std::uint8_t> resources;  // the image-resource block
};

// One tag value of the main directory as the file holds it.
struct ImageTagValue {
  std::vector<std::uint8_t> data;  // machine byte order
  std::int32_t type = 0;           // TIFF field type
};

struct LightTableCallbacks {
  std::function<std::size_t(const std::string& folder)> countFolderImageFiles;
  std::function<bool(const ThumbnailRequest&, RenderedThumbnail&)> renderThumbnail;
  std::function<bool(const std::string& path, ImageFileSize&)> getImageFileSize;
  std::function<bool(const std::string& path)> holdFolderThumbnailCache;
  std::function<bool()> releaseFolderThumbnailCache;
  std::function<void(const std::string& path, int transform)> transformCachedThumbnail;
  std::function<void(const std::string& source, const std::string& destination)>
      copyCachedThumbnail;
  std::function<void(const std::string& path)> deleteCachedThumbnail;
  std::function<void(const std::string& path, const std::string& newName)> renameCachedThumbnail;
  std::function<void(std::span<const std::string> paths)> deleteCachedThumbnails;
  std::function<void(const std::string& folder)> deleteThumbnailCacheFile;
  std::function<void(const std::string& folder)> setLightTableFolder;
  // Builds the list (at most `count` entries; 0 drops it and empties the folder's cache)
  // and purges the cache rows of files no longer listed.
  std::function<void(const std::string& folder, std::size_t count)> listFolderImageFiles;
  // 1-based; the folder and name (a shortcut's target) or the bare name.
  std::function<std::optional<std::string>(std::size_t index, bool withFolder)>
      getFolderFileListPath;
  std::function<void(FolderSortOrder order)> sortFolderFileList;
  std::function<void()> freeFolderFileList;
  std::function<bool(const std::string& path, ImageMetadataBlocks&)> readImageMetadataBlocks;
  std::function<bool(const std::string& path, const ImageMetadataBlocks&)> writeImageMetadataBlocks;
  // The sub-directory the tag points to, as a block of its own.
  std::function<bool(const std::string& path, std::uint16_t tag, std::vector<std::uint8_t>&)>
      readImageTagDirectory;
  std::function<bool(const std::string& path, std::uint16_t tag, ImageTagValue&)> readImageTag;
  std::function<bool(const std::string& path, std::span<ExifFieldEntry> rows)> readExifFields;
};

// The table with the system's own implementations; the folder file list it maintains lives
// in the table's state, shared by its copies.
[[nodiscard]] LightTableCallbacks MakeLightTableCallbacks();

}  // namespace vq
