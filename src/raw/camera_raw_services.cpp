/*
 * Joins the camera-raw reader to the cache of decoded images and tells whether a profile applies
 * to a raw file's camera. Installing gives the reader a load and a store function; both turn the
 * source path into narrow characters, ask FindCacheFile for the entry's file and then read or
 * write it. Failures on the way come back as false.
 */
#include "raw/camera_raw_services.h"

#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "core/raw_cache.h"
#include "raw/camera_raw_reader.h"
#include "raw/develop_session.h"
#include "raw/raw_cache_file.h"
#include "raw/raw_file_info.h"

namespace vq {
namespace {

// The cache keys entries by paths in the platform's narrow characters; a name that has
// none simply goes uncached.
bool NarrowPath(const std::filesystem::path& path, std::string& narrow) {
  try {
    narrow = path.string();
    return true;
  } catch (const std::exception&) {  // no narrow form, or no memory for it
    return false;
  }
}

// An entry is read after a Valid lookup and in no other state.
bool LoadEntry(const std::filesystem::path& source, RawImage& image) {
  std::string narrow, cachePath;
  return NarrowPath(source, narrow) &&
         FindCacheFile(narrow, cachePath, CacheMode::LookOnly, CacheEviction::Refuse, 0) ==
             CacheLookup::Valid &&
         ReadRawCacheFile(std::filesystem::path(cachePath), image);
}

bool StoreEntry(const std::filesystem::path& source, const RawImage& image) {
  std::string narrow, cachePath;
  // Writing needs the answer RoomMade; any other, Valid included, keeps nothing.
  if (!NarrowPath(source, narrow) ||
      FindCacheFile(narrow, cachePath, CacheMode::Prepare, CacheEviction::Allow, 0) !=
          CacheLookup::RoomMade)
    return false;
  const RawSourceStamp stamp = StampOfSource(source);
  return WriteRawCacheFile(std::filesystem::path(cachePath), image,
                           CameraProfileApplies(image.make, image.model), stamp.size, stamp.time);
}

}  // namespace

void InstallCameraRawServices() {
  InstallCameraRawReader();
  SetCameraRawCacheAccess({LoadEntry, StoreEntry});
}

void RemoveCameraRawServices() {
  SetCameraRawCacheAccess({});
  RemoveCameraRawReader();
}

// `applies` stays untouched when this returns false.
bool RawFileCameraProfileApplies(const std::string& path, bool workerVariant, bool& applies) {
  RawFileInfo info;
  const RawFileInfoResult result = workerVariant
                                       ? GetRawFileInfoScaled(std::filesystem::path(path), &info)
                                       : GetRawFileInfo(std::filesystem::path(path), &info);
  if (result != RawFileInfoResult::Identified) return false;
  // The names are fixed arrays, so strnlen stops at the array's end if no zero terminates them.
  applies =
      CameraProfileApplies(std::string_view(info.make, strnlen(info.make, sizeof info.make)),
                           std::string_view(info.model, strnlen(info.model, sizeof info.model)));
  return true;
}

}  // namespace vq
