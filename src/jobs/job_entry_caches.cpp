/*
 * Swaps the application's preview cache files for a job entry's own copies and back again.
 * EntryCacheNames works out four file names, PrepareEntryCaches parks the files found under them
 * and puts the entry's copies there, and FinishEntryCaches reverses this. The parked paths in the
 * entry are the only link between the two steps, so both need the same entry, names and folders.
 */
#include "jobs/job_entry_caches.h"

#include <filesystem>
#include <system_error>

namespace vq {

namespace {

namespace fs = std::filesystem;

constexpr const char* kParkedPrefix = "~QZ";
// Bounds the search for a free name; when it runs out, the empty path makes PrepareEntryCaches
// fail.
constexpr int kMostParkingAttempts = 10000;

// A name in the folder that no file has yet.
std::string FreeTemporaryPath(const std::string& folder) {
  std::error_code error;
  for (int attempt = 1; attempt <= kMostParkingAttempts; ++attempt) {
    std::string path = folder + kParkedPrefix + std::to_string(attempt) + ".tmp";
    if (!fs::exists(path, error)) return path;
  }
  return {};
}

// Moves the file, or copies it and deletes the original when it cannot be moved.
bool MoveOrCopy(const std::string& from, const std::string& to) {
  std::error_code error;
  // A rename can fail where a copy works, for instance between two volumes, hence the second way
  // below.
  fs::rename(from, to, error);
  if (!error) return true;
  if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, error)) return false;
  fs::remove(from, error);
  return true;
}

}  // namespace

// Slots 0 and 1 are the preview and zoom caches without the negative letter, 2 and 3 the same with
// it. PrepareEntryCaches relies on this order.
std::array<std::string, 4> EntryCacheNames(const JobItem& entry, const StoreDevice& device,
                                           bool severalPositions) {
  std::array<std::string, 4> names;
  StoreMode mode;
  mode.transparency = entry.transparency != 0;
  mode.feeder = severalPositions && entry.multiPosition != 0;
  mode.feederPosition = entry.positionNumber;
  for (int negative = 0; negative < 2; ++negative) {
    mode.negative = negative != 0;
    names[negative * 2] = PreviewCacheFileName(device, mode).value_or(std::string());
    names[negative * 2 + 1] = ZoomCacheFileName(device, mode).value_or(std::string());
  }
  return names;
}

bool PrepareEntryCaches(JobItem& entry, const std::array<std::string, 4>& names,
                        const EntryCacheFolders& folders) {
  std::error_code error;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // An old path left here would be moved back by FinishEntryCaches as if it had been parked now.
    entry.parkedCaches[i].clear();
    if (names[i].empty()) continue;
    const std::string cache = folders.previews + names[i];
    if (!fs::exists(cache, error)) continue;
    const std::string parked = FreeTemporaryPath(folders.temporary);
    if (parked.empty() || !MoveOrCopy(cache, parked)) return false;
    entry.parkedCaches[i] = parked;
  }
  // The copies stand for the caches of the entry's negative setting.
  const std::size_t first = entry.negative != 0 ? 2 : 0;
  const std::string* copies[] = {&entry.previewCacheCopy, &entry.zoomCacheCopy};
  // A negative entry's preview copy goes to slot 2 and its zoom copy to slot 3; otherwise slots 0
  // and 1 receive them.
  for (std::size_t i = 0; i < 2; ++i) {
    if (copies[i]->empty() || names[first + i].empty()) continue;
    fs::copy_file(folders.job + *copies[i], folders.previews + names[first + i],
                  fs::copy_options::overwrite_existing, error);
  }
  return true;
}

void FinishEntryCaches(JobItem& entry, const std::array<std::string, 4>& names,
                       const EntryCacheFolders& folders) {
  std::error_code error;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    const std::string cache = folders.previews + names[i];
    // Deleted even when nothing was parked, since the application had no such cache before.
    fs::remove(cache, error);
    // The path is forgotten only once the file is back, so after a failed move the entry still
    // knows where it lies.
    if (!entry.parkedCaches[i].empty() && MoveOrCopy(entry.parkedCaches[i], cache)) {
      entry.parkedCaches[i].clear();
    }
  }
}

}  // namespace vq
