#include "lighttable/thumbnail_cache.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

#include "core/paths.h"
#include "formats/jpeg_transform.h"
#include "lighttable/folder_file_list.h"
#include "lighttable/thumbnail_cache_platform.h"
#include "lighttable/thumbnail_cache_store.h"

namespace vq {
namespace {

// A file of this name without extension is left over from older versions; it goes.
constexpr char kOldCacheFileName[] = "QZthumbs(Quibo)";

// The cache's process-wide state: its lock, the held storage and the folder shown.
struct CacheState {
  std::recursive_mutex lock;
  std::unique_ptr<ThumbnailCacheStore> held;
  std::string heldFolder;
  std::string currentFolder;
};

std::mutex& StateMutex() {
  static std::mutex mutex;
  return mutex;
}
std::unique_ptr<CacheState>& StatePointer() {
  static std::unique_ptr<CacheState> state;
  return state;
}
CacheState* State() {
  const std::lock_guard guard(StateMutex());
  return StatePointer().get();
}

std::string FolderOf(const std::string& path) {
  const PathParts parts = SplitPath(path);
  return parts.drive + parts.folder;
}
std::string NameOf(const std::string& path) {
  const PathParts parts = SplitPath(path);
  return parts.name + parts.extension;
}

bool SameFolder(const std::string& a, const std::string& b) {
  return !a.empty() && CompareNamesNoCase(a, b) == 0;
}

// An open storage with the lock held; the held storage is borrowed, any other owned.
class OpenCache {
 public:
  OpenCache(CacheState& state, const std::string* path, bool create) : state_(state) {
    const std::string folder = path ? FolderOf(*path) : state.currentFolder;
    if (folder.empty() || OnRemovableDrive(folder)) return;
    lock_ = std::unique_lock(state.lock);
    if (state.held && SameFolder(state.heldFolder, folder)) {
      store_ = state.held.get();
      return;
    }
    DeleteFileAt(folder + kOldCacheFileName);
    const std::string file = folder + kThumbnailCacheFileName;
    if (!TouchCacheFile(file, create)) {
      lock_.unlock();
      return;
    }
    StoreOpen result = StoreOpen::Missing;
    owned_ = ThumbnailCacheStore::Open(DatabaseFileName(file), result);
    if (!owned_) {
      if (result == StoreOpen::Damaged) DeleteFileAt(file);  // thrown away, built again later
      lock_.unlock();
      return;
    }
    store_ = owned_.get();
    file_ = file;
  }
  ~OpenCache() {
    if (store_ != nullptr && store_->Damaged()) Discard();
  }
  OpenCache(const OpenCache&) = delete;
  OpenCache& operator=(const OpenCache&) = delete;

  explicit operator bool() const { return store_ != nullptr; }
  ThumbnailCacheStore& Store() { return *store_; }
  [[nodiscard]] bool IsHeld() const { return store_ != nullptr && owned_ == nullptr; }
  // Commits unless the storage is the held one, which commits once at its release.
  void Commit() {
    if (store_ != nullptr && !IsHeld()) (void)store_->Commit();
  }

 private:
  // Damage found after opening: the file is closed and deleted.
  void Discard() {
    if (IsHeld()) {
      file_ = state_.heldFolder + kThumbnailCacheFileName;
      state_.held.reset();
      state_.heldFolder.clear();
    }
    owned_.reset();
    store_ = nullptr;
    DeleteFileAt(file_);
  }

  CacheState& state_;
  std::unique_lock<std::recursive_mutex> lock_;
  std::unique_ptr<ThumbnailCacheStore> owned_;
  ThumbnailCacheStore* store_ = nullptr;
  std::string file_;
};

std::string FormatFileTime(const FileCalendarStamp& s) {
  char text[32] = {};
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", s.year, s.month, s.day, s.hour,
                s.minute, s.second);
  return text;
}

// The stored time matches the file's in everything but the hour, which a change of the
// daylight-saving rule may have moved.
bool TimeMatches(const std::string& stored, const FileCalendarStamp& s) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (stored.size() != 14 || std::sscanf(stored.c_str(), "%4d%2d%2d%2d%2d%2d", &year, &month, &day,
                                         &hour, &minute, &second) != 6) {
    return false;
  }
  return year == s.year && month == s.month && day == s.day && minute == s.minute &&
         second == s.second;
}

bool RowIsValid(const ThumbnailRow& row, const FileCalendarStamp& stamp, int minimumSize) {
  return std::max(row.thumbWidth, row.thumbHeight) >= minimumSize &&
         TimeMatches(row.fileTime, stamp) &&
         static_cast<std::uint32_t>(row.fileSizeHigh) == stamp.size >> 32 &&
         static_cast<std::uint32_t>(row.fileSizeLow) == (stamp.size & 0xffffffffu) &&
         row.version == kThumbnailRowVersion;
}

void StampRow(ThumbnailRow& row, const FileCalendarStamp& stamp) {
  row.fileTime = FormatFileTime(stamp);
  row.fileSizeHigh = static_cast<std::int32_t>(stamp.size >> 32);
  row.fileSizeLow = static_cast<std::int32_t>(stamp.size & 0xffffffffu);
}

}  // namespace

void InitThumbnailCacheLock() {
  const std::lock_guard guard(StateMutex());
  if (!StatePointer()) StatePointer() = std::make_unique<CacheState>();
}

void DeleteThumbnailCacheLock() {
  std::unique_ptr<CacheState> state;
  {
    const std::lock_guard guard(StateMutex());
    state = std::move(StatePointer());
  }
  if (state) {
    const std::lock_guard guard(state->lock);
    if (state->held) (void)state->held->Commit();
  }
}

void SetThumbnailCacheFolder(const std::string& folder) {
  if (CacheState* state = State()) {
    const std::lock_guard guard(state->lock);
    state->currentFolder =
        folder.size() <= kMaxPathLength ? FolderWithSeparator(folder) : std::string();
  }
}

bool HoldFolderThumbnailCache(const std::string& path) {
  CacheState* state = State();
  if (state == nullptr) return false;
  const std::lock_guard guard(state->lock);
  if (state->held) return false;
  const std::string folder = FolderOf(path);
  if (folder.empty() || OnRemovableDrive(folder)) return false;
  const std::string file = folder + kThumbnailCacheFileName;
  DeleteFileAt(folder + kOldCacheFileName);
  if (!TouchCacheFile(file, true)) return false;
  StoreOpen result = StoreOpen::Missing;
  state->held = ThumbnailCacheStore::Open(DatabaseFileName(file), result);
  if (!state->held && result == StoreOpen::Damaged) {
    DeleteFileAt(file);
    if (TouchCacheFile(file, true))
      state->held = ThumbnailCacheStore::Open(DatabaseFileName(file), result);
  }
  if (!state->held) return false;
  state->heldFolder = folder;
  return true;
}

bool ReleaseFolderThumbnailCache() {
  CacheState* state = State();
  if (state == nullptr) return false;
  const std::lock_guard guard(state->lock);
  if (!state->held) return false;
  const bool damaged = !state->held->Commit() && state->held->Damaged();
  state->held.reset();
  if (damaged) DeleteFileAt(state->heldFolder + kThumbnailCacheFileName);
  state->heldFolder.clear();
  return true;
}

bool ReadCachedThumbnail(const std::string& path, int boxWidth, int boxHeight, int minimumSize,
                         ThumbnailPixels& thumbnail, std::int32_t& orientation) {
  thumbnail = {};
  CacheState* state = State();
  if (state == nullptr) return false;
  const std::string name = NameOf(path);
  std::optional<ThumbnailRow> row;
  {
    OpenCache cache(*state, &path, false);
    if (!cache) return false;
    const int index = cache.Store().Find(name);
    if (index < 0) return false;
    row = cache.Store().Row(static_cast<std::size_t>(index));
    FileCalendarStamp stamp;
    if (!row || !ReadFileCalendarStamp(path, stamp) || !RowIsValid(*row, stamp, minimumSize)) {
      if (cache.Store().Remove(static_cast<std::size_t>(index))) cache.Commit();
      return false;
    }
  }
  // Decoded outside the lock, so that several readers decode at once.
  if (DecodeThumbnailJpeg(row->thumbData, boxWidth, boxHeight, thumbnail)) {
    orientation = row->orientation;
    return true;
  }
  thumbnail = {};
  OpenCache cache(*state, &path, false);
  const int index = cache ? cache.Store().Find(name) : -1;
  if (index >= 0 && cache.Store().Row(static_cast<std::size_t>(index)) == row &&
      cache.Store().Remove(static_cast<std::size_t>(index))) {
    cache.Commit();
  }
  return false;
}

void WriteCachedThumbnail(const std::string& path, const ThumbnailPixels& thumbnail,
                          std::int32_t orientation) {
  CacheState* state = State();
  FileCalendarStamp stamp;
  if (state == nullptr || thumbnail.Empty() || !ReadFileCalendarStamp(path, stamp)) return;
  ThumbnailRow row;
  if (!EncodeThumbnailJpeg(thumbnail, row.thumbData)) return;  // outside the lock
  row.fileName = NameOf(path);
  StampRow(row, stamp);
  row.thumbWidth = thumbnail.width;
  row.thumbHeight = thumbnail.height;
  row.orientation = orientation;
  OpenCache cache(*state, &path, true);
  if (cache && cache.Store().Append(row)) cache.Commit();
}

void PurgeThumbnailCache(std::span<const std::string> keptNames) {
  CacheState* state = State();
  if (state == nullptr) return;
  OpenCache cache(*state, nullptr, false);
  if (!cache) return;
  ThumbnailCacheStore& store = cache.Store();
  if (keptNames.empty()) {
    (void)store.Clear();
  } else {
    const auto less = [](const std::string& a, const std::string& b) {
      return CompareNamesNoCase(a, b) < 0;
    };
    std::size_t i = 0;
    while (i < store.RowCount() && !store.Damaged()) {
      const std::optional<ThumbnailRow> row = store.Row(i);
      if (row && std::binary_search(keptNames.begin(), keptNames.end(), row->fileName, less)) {
        ++i;
      } else if (!store.Remove(i)) {
        break;
      }
    }
  }
  cache.Commit();
}

void TransformCachedThumbnail(const std::string& path, int transform) {
  CacheState* state = State();
  if (state == nullptr) return;
  OpenCache cache(*state, &path, false);
  if (!cache) return;
  const int index = cache.Store().Find(NameOf(path));
  if (index < 0) return;
  std::optional<ThumbnailRow> row = cache.Store().Row(static_cast<std::size_t>(index));
  std::vector<std::uint8_t> turned;
  if (!row || !TransformJpegBuffer(row->thumbData, turned, transform)) return;
  row->thumbData = std::move(turned);
  if (cache.Store().Replace(static_cast<std::size_t>(index), *row)) cache.Commit();
}

void CopyCachedThumbnail(const std::string& sourcePath, const std::string& destinationPath) {
  CacheState* state = State();
  if (state == nullptr) return;
  std::optional<ThumbnailRow> row;
  {
    OpenCache source(*state, &sourcePath, false);
    if (!source) return;
    const int index = source.Store().Find(NameOf(sourcePath));
    if (index >= 0) row = source.Store().Row(static_cast<std::size_t>(index));
  }
  FileCalendarStamp stamp;
  if (!row || !ReadFileCalendarStamp(destinationPath, stamp)) return;
  StampRow(*row, stamp);
  OpenCache destination(*state, &destinationPath, true);
  if (!destination) return;
  const int existing = destination.Store().Find(row->fileName);
  const bool stored = existing >= 0
                          ? destination.Store().Replace(static_cast<std::size_t>(existing), *row)
                          : destination.Store().Append(*row);
  if (stored) destination.Commit();
}

void DeleteCachedThumbnail(const std::string& path) {
  CacheState* state = State();
  if (state == nullptr) return;
  OpenCache cache(*state, &path, false);
  if (!cache) return;
  const int index = cache.Store().Find(NameOf(path));
  if (index >= 0 && cache.Store().Remove(static_cast<std::size_t>(index))) cache.Commit();
}

void RenameCachedThumbnail(const std::string& path, const std::string& newName) {
  CacheState* state = State();
  if (state == nullptr || !IsBareFileName(newName)) return;
  OpenCache cache(*state, &path, false);
  if (!cache) return;
  const int index = cache.Store().Find(NameOf(path));
  if (index < 0) return;
  std::optional<ThumbnailRow> row = cache.Store().Row(static_cast<std::size_t>(index));
  if (!row) return;
  row->fileName = newName;
  if (cache.Store().Replace(static_cast<std::size_t>(index), *row)) cache.Commit();
}

void DeleteCachedThumbnails(std::span<const std::string> paths) {
  CacheState* state = State();
  if (state == nullptr || paths.empty()) return;
  OpenCache cache(*state, &paths.front(), false);
  if (!cache) return;
  for (const std::string& path : paths) {
    const int index = cache.Store().Find(NameOf(path));
    if (index >= 0 && !cache.Store().Remove(static_cast<std::size_t>(index))) break;
  }
  cache.Commit();
}

void DeleteThumbnailCacheFile(const std::string& folder) {
  CacheState* state = State();
  if (state == nullptr || folder.empty()) return;
  const std::string path = FolderWithSeparator(folder);
  const std::lock_guard guard(state->lock);
  if (state->held && SameFolder(state->heldFolder, path)) {  // closed before it goes
    state->held.reset();
    state->heldFolder.clear();
  }
  DeleteFileAt(path + kThumbnailCacheFileName);
}

}  // namespace vq
