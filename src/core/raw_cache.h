#pragma once
// The camera-raw cache under the light-table root ("Cache\"): one file per source, named
// by FileIdentityString of the source, in the cache folder or in a sub-folder named after
// the album that holds the source. Byte 9 of an entry tells whether a camera profile was
// applied. The entries themselves are written by their users.
#include <cstdint>
#include <functional>
#include <string>

namespace vq {

// What the cache needs of the camera-raw decoder, the light table and the options; the
// layers that own them register these at start. Unset services count as failures.
struct RawCacheServices {
  // The image size a raw file reports; `workerVariant` on the light table's worker thread.
  std::function<bool(const std::string& path, bool workerVariant, std::int32_t& width,
                     std::int32_t& height)>
      rawImageSize;
  // Whether a camera profile applies to the make and model of the raw file; false when
  // the file's camera cannot be read.
  std::function<bool(const std::string& path, bool workerVariant, bool& applies)>
      cameraProfileApplies;
  // True on the light table's folder worker thread.
  std::function<bool()> isLightTableWorkerThread;
  // The album of the light table that holds the path, when one does.
  std::function<bool(const std::string& path, std::string& albumName)> albumOfFile;
  // The cache limit of the options, in MB.
  std::function<std::int64_t()> maxCacheMegabytes;
  // The free bytes of the volume that holds the folder.
  std::function<bool(const std::string& folder, std::uint64_t& freeBytes)> volumeFreeBytes;
  // Asks "Do you really want to delete these files ?" (string 7039, caption 500, Yes and
  // No); true for Yes. Unset, nothing is deleted.
  std::function<bool()> confirmDeletion;
};
void SetRawCacheServices(RawCacheServices services);

enum class CacheLookup {
  None = 0,      // no entry, or failure
  Valid = 1,     // a valid entry exists (cachePath names it)
  RoomMade = 2,  // there is room for a new entry at cachePath
  NoRoom = 3,    // the cache is too full
};
enum class CacheMode { LookOnly, Prepare };
enum class CacheEviction { Refuse, Allow };

// Looks for the source's cache entry; unless looking only, makes sure a new one fits,
// deleting the oldest entries when allowed. `extraBytes` is room wanted beyond the entry.
[[nodiscard]] CacheLookup FindCacheFile(const std::string& sourcePath, std::string& cachePath,
                                        CacheMode mode, CacheEviction eviction,
                                        std::int64_t extraBytes);
[[nodiscard]] bool HasCacheFile(const std::string& sourcePath);
// How much of the options' cache limit the cache folder fills, in percent; -1 when the
// folder or the limit is not known.
[[nodiscard]] int CacheUsagePercent();
void DeleteCacheFile(const std::string& sourcePath);

// Ask the deletion question and on Yes delete the whole cache, or one album's sub-folder
// of it (DeleteCacheSubfolder).
void ClearCacheFolder();
void ClearCacheSubfolder(const std::string& name);

// Deletes the whole cache folder, or one album's sub-folder of it (a plain name: "..",
// "." and separators are refused), or, for an empty name, the plain files directly inside
// the cache folder. False when nothing was deleted as asked.
[[nodiscard]] bool DeleteCacheContents();
[[nodiscard]] bool DeleteCacheSubfolder(const std::string& name);

// Width x height x 6 + 28 of the image a camera raw file reports; false when the file
// cannot be identified or the size exceeds 32 bits.
[[nodiscard]] bool RawFileImageBufferSize(const std::string& rawFilePath, std::uint32_t& size);

}  // namespace vq
