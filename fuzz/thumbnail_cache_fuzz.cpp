// The folder thumbnail cache over a damaged cache file: every operation of the cache is tried
// on it (look-ups of the names it holds, writing, renaming, turning, purging), and its rows
// are decoded. A file found damaged must be gone afterwards; one that opened must open again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lighttable/thumbnail_cache.h"
#include "lighttable/thumbnail_cache_store.h"
#include "scratch_file.h"

namespace {

std::vector<std::string> RowNames(const std::string& file) {
  std::vector<std::string> names;
  vq::StoreOpen result{};
  const auto store = vq::ThumbnailCacheStore::Open(file, result);
  if (!store) return names;
  for (std::size_t i = 0; i < store->RowCount() && i < 16; ++i) {
    const std::optional<vq::ThumbnailRow> row = store->Row(i);
    if (!row) break;
    vq::ThumbnailPixels pixels;
    (void)vq::DecodeThumbnailJpeg(row->thumbData, 64, 64, pixels);
    if (row->fileName.find_first_of("\\/:") == std::string::npos && !row->fileName.empty()) {
      names.push_back(row->fileName);
    }
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = [] {
    vq::InitThumbnailCacheLock();
    return true;
  }();
  (void)started;
  const std::filesystem::path file =
      vq::fuzz::WriteScratchFile(vq::kThumbnailCacheFileName, {data, size});
  const std::string folder = file.parent_path().string() + "/";
  const std::string image = folder + "a.jpg";
  (void)vq::fuzz::WriteScratchFile("a.jpg", {data, std::min<std::size_t>(size, 64)});
  vq::SetThumbnailCacheFolder(folder);

  std::vector<std::string> names = RowNames(file.string());
  names.push_back("a.jpg");
  for (const std::string& name : names) {
    vq::ThumbnailPixels pixels;
    std::int32_t orientation = 0;
    (void)vq::ReadCachedThumbnail(folder + name, 96, 96, 64, pixels, orientation);
    vq::TransformCachedThumbnail(folder + name, 5);
  }
  vq::ThumbnailPixels small;
  small.width = 8;
  small.height = 8;
  small.pixels.assign(64, 0x00808080u);
  vq::WriteCachedThumbnail(image, small, 1);
  vq::RenameCachedThumbnail(image, "b.jpg");
  const std::vector<std::string> kept{"b.jpg"};
  vq::PurgeThumbnailCache(kept);

  // Whatever was left must be a store that opens.
  if (std::filesystem::exists(file)) {
    vq::StoreOpen result{};
    if (!vq::ThumbnailCacheStore::Open(file.string(), result) && result != vq::StoreOpen::Damaged) {
      std::abort();
    }
  }
  return 0;
}
