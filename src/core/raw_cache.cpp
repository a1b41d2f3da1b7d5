/*
 * Finds, makes room for and deletes cached raw images on disk. FindCacheFile is the centre: it
 * derives an entry name from the source file, looks it up, drops an entry whose profile flag no
 * longer matches, and otherwise evicts old entries until the new one fits. The caller then writes
 * the file at the returned path. Facts such as the size limit, free space and album come from
 * callbacks installed through SetRawCacheServices; without the ones it needs, an operation reports
 * failure or does nothing.
 */
#include "core/raw_cache.h"

#include <windows.h>

#include <mutex>

#include "core/app_folders.h"
#include "core/cache_eviction.h"
#include "core/file_system.h"
#include "core/folder_walk.h"
#include "core/win32_handles.h"
#include "core/paths.h"

namespace vq {
namespace {

// The cache folder and the albums' sub-folders in it.
constexpr int kCacheDepth = 2;
constexpr std::uint64_t kBytesPerMegabyte = 1'048'576;
// Byte 9 of an entry: non-zero when a camera profile was applied.
constexpr std::size_t kProfileFlagOffset = 9;

// Guards services, which SetRawCacheServices may replace while other threads read it.
std::mutex servicesMutex;
RawCacheServices services;

// Returns a copy, so the callbacks run without the lock held and one operation works with one set
// of services even if they are replaced meanwhile.
RawCacheServices Services() {
  const std::lock_guard lock(servicesMutex);
  return services;
}

bool OnWorkerThread(const RawCacheServices& s) {
  return s.isLightTableWorkerThread && s.isLightTableWorkerThread();
}

// The profile flag of a cached entry; false when fewer than ten bytes can be read.
bool ReadProfileFlag(const std::string& path, bool& flag) {
  const KernelHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  std::uint8_t head[kProfileFlagOffset + 1] = {};
  const bool read = ReadBytesExact(file.Get(), sizeof head, head);
  flag = head[kProfileFlagOffset] != 0;
  return read;
}

std::vector<CacheEntryInfo> CacheEntries(const std::string& cacheFolder) {
  std::vector<CacheEntryInfo> entries;
  FindFilesRecursive(cacheFolder, kCacheDepth,
                     [&](const std::string& folder, const FolderEntry& entry, bool&) {
                       if (!entry.isFolder) {
                         entries.push_back({folder + entry.name, entry.size, entry.creationTime});
                       }
                     });
  return entries;
}

}  // namespace

void SetRawCacheServices(RawCacheServices newServices) {
  const std::lock_guard lock(servicesMutex);
  services = std::move(newServices);
}

// Fails when the service is not set or cannot give the image's size, as well as when
// RawImageBufferSize rejects the dimensions.
bool RawFileImageBufferSize(const std::string& rawFilePath, std::uint32_t& size) {
  const RawCacheServices s = Services();
  std::int32_t width = 0;
  std::int32_t height = 0;
  return s.rawImageSize && s.rawImageSize(rawFilePath, OnWorkerThread(s), width, height) &&
         RawImageBufferSize(width, height, size);
}

int CacheUsagePercent() {
  const RawCacheServices s = Services();
  std::string cacheFolder;
  if (!s.maxCacheMegabytes || !GetCacheFolder(cacheFolder)) return -1;
  const std::int64_t megabytes = s.maxCacheMegabytes();
  if (megabytes <= 0) return -1;
  std::uint64_t total = 0;
  SumFileSizes(cacheFolder, kCacheDepth, total);
  // Whole percent, rounded down: 512 MB used of 2048 gives 25. The result can pass 100 when the
  // limit was lowered below what is stored.
  return static_cast<int>(total * 100 /
                          (static_cast<std::uint64_t>(megabytes) * kBytesPerMegabyte));
}

// Use cachePath only after Valid, when it names the existing entry, or RoomMade, when it names the
// place for a new one that is not created here. Even LookOnly can delete a file, namely an entry
// made with the other profile choice.
CacheLookup FindCacheFile(const std::string& sourcePath, std::string& cachePath, CacheMode mode,
                          CacheEviction eviction, std::int64_t extraBytes) {
  const RawCacheServices s = Services();
  std::string cacheFolder;
  std::string entryName;
  if (!GetCacheFolder(cacheFolder) || !FileIdentityString(sourcePath, entryName)) {
    return CacheLookup::None;
  }
  CacheLookup result = CacheLookup::None;
  if (FindFileByName(cacheFolder, entryName, kCacheDepth, cachePath)) {
    result = CacheLookup::Valid;
    bool applies = false;
    bool flag = false;
    // The entry is dropped only when both the wanted and the stored choice are known; if either
    // cannot be determined, it still counts as valid.
    if (s.cameraProfileApplies && s.cameraProfileApplies(sourcePath, OnWorkerThread(s), applies) &&
        ReadProfileFlag(cachePath, flag) && flag != applies) {
      DeleteFileA(cachePath.c_str());  // made with the other profile choice
      result = CacheLookup::None;
    }
  }
  if (mode == CacheMode::LookOnly || result == CacheLookup::Valid) return result;

  std::uint64_t total = 0;
  std::uint32_t entrySize = 0;
  std::uint64_t freeBytes = 0;
  // Summed after the stale entry was deleted, so that entry does not count against the limit.
  SumFileSizes(cacheFolder, kCacheDepth, total);
  if (!RawFileImageBufferSize(sourcePath, entrySize) || !s.maxCacheMegabytes ||
      !s.volumeFreeBytes || !s.volumeFreeBytes(cacheFolder, freeBytes)) {
    return result;
  }
  // Negative extraBytes counts as 0; cast directly, it would become a huge unsigned number. The
  // limit below is treated the same way.
  const std::uint64_t needed =
      entrySize + static_cast<std::uint64_t>(std::max<std::int64_t>(extraBytes, 0));
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::max<std::int64_t>(s.maxCacheMegabytes(), 0)) *
      kBytesPerMegabyte;
  if (CacheTooFull(total, needed, limit, freeBytes)) {
    if (eviction == CacheEviction::Refuse) return CacheLookup::NoRoom;
    // The folder is listed here, after the cheaper checks, because the names and creation times
    // are needed only for eviction.
    const bool room =
        EvictOldest(CacheEntries(cacheFolder), total, needed, limit, freeBytes,
                    [](const std::string& path) { return DeleteFileA(path.c_str()) != FALSE; });
    if (!room) return CacheLookup::NoRoom;
  }

  cachePath = cacheFolder;
  std::string album;
  // Without a usable album name, or when its folder cannot be made, the entry goes straight into
  // the cache folder. The search depth covers both places, so later lookups find it either way.
  if (s.albumOfFile && s.albumOfFile(sourcePath, album) && IsBareFileName(album)) {
    const std::string albumFolder = cacheFolder + album + "\\";
    if (CreateFolderPath(albumFolder)) cachePath = albumFolder;
  }
  cachePath += entryName;
  return CacheLookup::RoomMade;
}

bool HasCacheFile(const std::string& sourcePath) {
  std::string cachePath;
  return FindCacheFile(sourcePath, cachePath, CacheMode::LookOnly, CacheEviction::Refuse, 0) ==
         CacheLookup::Valid;
}

// An entry with the wrong profile flag is already deleted by the lookup itself, so only Valid
// leaves something to remove.
void DeleteCacheFile(const std::string& sourcePath) {
  std::string cachePath;
  if (FindCacheFile(sourcePath, cachePath, CacheMode::LookOnly, CacheEviction::Refuse, 0) ==
      CacheLookup::Valid) {
    DeleteFileA(cachePath.c_str());
  }
}

bool DeleteCacheContents() {
  std::string cacheFolder;
  return GetCacheFolder(cacheFolder) && DeleteFolder(cacheFolder);
}

bool DeleteCacheSubfolder(const std::string& name) {
  std::string cacheFolder;
  if (!GetCacheFolder(cacheFolder)) return false;
  // An empty name stands for the files in the cache folder itself and reports true whatever the
  // deletion did. Other names must pass IsBareFileName before being appended to the path, so that
  // the deletion stays within the cache folder.
  if (name.empty()) {
    DeleteFilesInFolder(cacheFolder);
    return true;
  }
  return IsBareFileName(name) && DeleteFolder(cacheFolder + name);
}

// With no confirmDeletion service installed nothing is deleted. The outcome of the deletion is
// dropped, so callers that need it use DeleteCacheContents.
void ClearCacheFolder() {
  const RawCacheServices s = Services();
  if (s.confirmDeletion && s.confirmDeletion()) (void)DeleteCacheContents();
}

void ClearCacheSubfolder(const std::string& name) {
  const RawCacheServices s = Services();
  if (s.confirmDeletion && s.confirmDeletion()) (void)DeleteCacheSubfolder(name);
}

}  // namespace vq
