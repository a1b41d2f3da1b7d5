#include "core/resource_file.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <vector>

#include "core/memory_block.h"
#include "core/status.h"

namespace vq {
namespace {

constexpr FourCC kFreeType = MakeFourCC("????");
// Offsets and sizes are compared as signed 32-bit values, so a store stays below 2 GiB.
constexpr std::uint64_t kStoreLimit = std::numeric_limits<std::int32_t>::max();
// The tail of a deletion moves through one buffer of at most this many bytes.
constexpr std::uint64_t kMoveBufferBytes = 512000;

// The directory of one operation, with the file length it was checked against.
struct Snapshot {
  StoreDirectory directory;
  std::uint64_t fileLength = 0;
};

std::atomic<DroppedEntryNotice> droppedEntryNotice{nullptr};

bool EntryFits(const StoreDirEntry& entry, std::uint64_t fileLength) {
  const std::uint64_t end = std::uint64_t{entry.offset} + entry.size;
  return entry.offset >= kStoreDirectoryBytes && entry.size >= kRecordNameFieldBytes &&
         end <= fileLength && end <= kStoreLimit;
}

bool Commit(ResourceFile store, const StoreDirectory& before, const StoreDirectory& after);

// An entry whose record lies outside the file names no record: it is dropped, so that one
// damaged entry leaves the other records readable and the store writable. The system's own
// stores keep the repair on disk; a file the user chose is not written by a read.
void DropEntriesOutsideFile(ResourceFile store, Snapshot& snapshot) {
  const StoreDirectory read = snapshot.directory;
  bool dropped = false;
  for (StoreDirEntry& entry : snapshot.directory.entries) {
    if (entry.used == 0 || EntryFits(entry, snapshot.fileLength)) continue;
    if (const DroppedEntryNotice notice = droppedEntryNotice.load()) notice(entry.type, entry.id);
    ClearDirEntry(&entry);
    dropped = true;
  }
  if (dropped && store.kind == StoreKind::Own) (void)Commit(store, read, snapshot.directory);
}

Status Load(ResourceFile store, Snapshot& snapshot) {
  if (store.IsNull()) return Status(StatusCode::NotFound);
  if (!GetFileLength(store.file, &snapshot.fileLength)) return Status(StatusCode::ReadFailed);
  if (snapshot.fileLength < kStoreDirectoryBytes) {
    // A new file, or one of the system's own stores cut short: start an empty store. A
    // user's file that merely happens to be short is not ours to overwrite.
    if (snapshot.fileLength != 0 && store.kind != StoreKind::Own) {
      return Status(StatusCode::BadData);
    }
    InitDirectory(&snapshot.directory);
    if (!WriteDirectory(store, snapshot.directory)) return Status(StatusCode::WriteFailed);
    snapshot.fileLength = kStoreDirectoryBytes;
    return Status::Ok();
  }
  if (!ReadFileAt(store.file, 0, &snapshot.directory, sizeof snapshot.directory)) {
    return Status(StatusCode::ReadFailed);
  }
  DropEntriesOutsideFile(store, snapshot);
  return Status::Ok();
}

// Writes the entries that differ between `before` (on disk) and `after` in one write.
bool Commit(ResourceFile store, const StoreDirectory& before, const StoreDirectory& after) {
  int first = 0;
  int last = kStoreDirectoryEntryCount - 1;
  const auto same = [&](int slot) {
    return std::memcmp(&before.entries[slot], &after.entries[slot], sizeof(StoreDirEntry)) == 0;
  };
  while (first <= last && same(first)) ++first;
  if (first > last) return true;
  while (same(last)) --last;
  const std::uint32_t offset = static_cast<std::uint32_t>(first) * sizeof(StoreDirEntry);
  const std::uint32_t count = static_cast<std::uint32_t>(last - first + 1) * sizeof(StoreDirEntry);
  return WriteStoreBytes(store, offset, &after.entries[first], count);
}

bool IsUsedOfType(const StoreDirEntry& entry, FourCC type) {
  return entry.used != 0 && entry.type == type;
}

int FindSlot(const StoreDirectory& directory, FourCC type, std::int32_t id) {
  for (int slot = 0; slot < kStoreDirectoryEntryCount; ++slot) {
    const StoreDirEntry& entry = directory.entries[slot];
    if (IsUsedOfType(entry, type) && entry.id == id) return slot;
  }
  return -1;
}

int FindIndSlot(const StoreDirectory& directory, FourCC type, std::int32_t index) {
  if (index < 1) return -1;
  for (int slot = 0; slot < kStoreDirectoryEntryCount; ++slot) {
    if (IsUsedOfType(directory.entries[slot], type) && --index == 0) return slot;
  }
  return -1;
}

int FindFreeSlot(const StoreDirectory& directory) {
  for (int slot = 0; slot < kStoreDirectoryEntryCount; ++slot) {
    if (directory.entries[slot].used == 0) return slot;
  }
  return -1;
}

// Copies `count` bytes from `from` to `to` through `buffer`; the ranges must not overlap.
bool CopyBytes(ResourceFile store, std::uint64_t from, std::uint64_t to, std::uint64_t count,
               std::vector<unsigned char>& buffer) {
  while (count > 0) {
    const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size()));
    if (!ReadFileAt(store.file, from, buffer.data(), chunk) ||
        !WriteFileAt(store.file, to, buffer.data(), chunk)) {
      return false;
    }
    from += chunk;
    to += chunk;
    count -= chunk;
  }
  return true;
}

// Lowers by `shift` (or, negative, raises) the offset of every used entry at or after `from`.
void ShiftOffsets(StoreDirectory& directory, std::uint64_t from, std::int64_t shift) {
  for (StoreDirEntry& entry : directory.entries) {
    if (entry.used != 0 && entry.offset >= from) {
      entry.offset = static_cast<std::uint32_t>(static_cast<std::int64_t>(entry.offset) - shift);
    }
  }
}

// Whether a used entry refers to any byte of [from, from + count). Only a damaged store has
// records that overlap or share bytes.
bool AnyEntryReaches(const StoreDirectory& directory, std::uint64_t from, std::uint64_t count) {
  return std::any_of(std::begin(directory.entries), std::end(directory.entries),
                     [&](const StoreDirEntry& entry) {
                       return entry.used != 0 && entry.offset < from + count &&
                              std::uint64_t{entry.offset} + entry.size > from;
                     });
}

// Removes the bytes [gap, gap + gapSize), to which the directory on disk (`snapshot`) no
// longer refers, by moving everything behind them down. Referenced bytes are never
// overwritten before the directory points away from them, so a failure at any step leaves
// a consistent store (at worst with unreferenced bytes in it). When another record of a
// damaged store still uses some of those bytes they stay: moving the tail would cut that
// record apart and point its entry outside the records.
bool CloseGap(ResourceFile store, Snapshot& snapshot, std::uint64_t gap, std::uint64_t gapSize) {
  if (AnyEntryReaches(snapshot.directory, gap, gapSize)) return false;
  const std::uint64_t tailStart = gap + gapSize;
  const std::uint64_t tail = snapshot.fileLength - tailStart;
  const std::uint64_t newLength = snapshot.fileLength - gapSize;
  if (tail > 0) {
    std::vector<unsigned char> buffer;
    try {
      buffer.resize(static_cast<std::size_t>(std::min(tail, kMoveBufferBytes)));
    } catch (const std::bad_alloc&) {
      return false;
    }
    StoreDirectory moved = snapshot.directory;
    if (tail > gapSize) {
      // The tail overlaps its new place: park a copy behind the end first.
      const std::uint64_t parking = snapshot.fileLength;
      if (parking + tail > kStoreLimit) return false;
      if (!CopyBytes(store, tailStart, parking, tail, buffer)) return false;
      ShiftOffsets(moved, tailStart, -static_cast<std::int64_t>(parking - tailStart));
      if (!Commit(store, snapshot.directory, moved)) return false;
      snapshot.directory = moved;
      snapshot.fileLength = parking + tail;
      if (!CopyBytes(store, parking, gap, tail, buffer)) return false;
      ShiftOffsets(moved, parking, static_cast<std::int64_t>(parking - gap));
    } else {
      if (!CopyBytes(store, tailStart, gap, tail, buffer)) return false;
      ShiftOffsets(moved, tailStart, static_cast<std::int64_t>(gapSize));
    }
    if (!Commit(store, snapshot.directory, moved)) return false;
    snapshot.directory = moved;
  }
  if (!SetFileLength(store.file, newLength)) return false;
  snapshot.fileLength = newLength;
  return true;
}

// The stretches of the records' area to which no entry points, in file order; the last
// one may run to the end of the file. Overlapping entries (a damaged store) are merged.
struct FreeRange {
  std::uint64_t offset;
  std::uint64_t size;
};

std::vector<FreeRange> FreeRanges(const Snapshot& snapshot) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> used;
  used.reserve(kStoreDirectoryEntryCount);
  for (const StoreDirEntry& entry : snapshot.directory.entries) {
    if (entry.used != 0) used.emplace_back(entry.offset, std::uint64_t{entry.offset} + entry.size);
  }
  std::sort(used.begin(), used.end());
  std::vector<FreeRange> free;
  std::uint64_t cursor = kStoreDirectoryBytes;
  for (const auto& [begin, end] : used) {
    if (begin > cursor) free.push_back({cursor, begin - cursor});
    cursor = std::max(cursor, end);
  }
  if (snapshot.fileLength > cursor) free.push_back({cursor, snapshot.fileLength - cursor});
  return free;
}

std::uint64_t ReferencedEnd(const Snapshot& snapshot) {
  std::uint64_t end = kStoreDirectoryBytes;
  for (const StoreDirEntry& entry : snapshot.directory.entries) {
    if (entry.used != 0) end = std::max(end, std::uint64_t{entry.offset} + entry.size);
  }
  return end;
}

// Where a new record of `size` bytes goes: the first unreferenced stretch inside the file
// that holds it, else behind the last referenced byte. A record that is replaced again and
// again (an undo snapshot) so alternates between two places and never moves other bytes.
std::uint64_t PlaceRecord(const Snapshot& snapshot, std::uint64_t size) {
  for (const FreeRange& range : FreeRanges(snapshot)) {
    if (range.size >= size && range.offset + range.size < snapshot.fileLength) return range.offset;
  }
  return ReferencedEnd(snapshot);
}

// After a replacement: unreferenced bytes at the end are cut off, and once unreferenced
// bytes inside the file outweigh the records the gaps are closed, the last first, so a
// store never grows beyond about twice its records. Failures only leave gaps behind.
void TidyAfterReplace(ResourceFile store, Snapshot& snapshot) {
  const std::uint64_t end = ReferencedEnd(snapshot);
  if (end < snapshot.fileLength && SetFileLength(store.file, end)) snapshot.fileLength = end;
  std::vector<FreeRange> gaps = FreeRanges(snapshot);
  std::uint64_t unreferenced = 0;
  for (const FreeRange& gap : gaps) unreferenced += gap.size;
  if (unreferenced <= snapshot.fileLength - kStoreDirectoryBytes - unreferenced) return;
  for (auto gap = gaps.rbegin(); gap != gaps.rend(); ++gap) {
    if (!CloseGap(store, snapshot, gap->offset, gap->size)) return;
  }
}

// Frees `slot` and compacts the file. Once the freed slot is on disk the record is gone; a
// failed compaction only leaves its bytes behind unreferenced.
Status DeleteSlot(ResourceFile store, Snapshot& snapshot, int slot) {
  StoreDirectory after = snapshot.directory;
  const StoreDirEntry removed = after.entries[slot];
  ClearDirEntry(&after.entries[slot]);
  if (!Commit(store, snapshot.directory, after)) return Status(StatusCode::WriteFailed);
  snapshot.directory = after;
  (void)CloseGap(store, snapshot, removed.offset, removed.size);
  return Status::Ok();
}

void CopyName(const char* field, char* name) {
  std::size_t length = 0;
  while (length < kRecordNameCapacity && field[length] != '\0') ++length;
  std::memcpy(name, field, length);
  name[length] = '\0';
}

bool ReadNameField(ResourceFile store, const StoreDirEntry& entry,
                   char (&field)[kRecordNameFieldBytes]) {
  return ReadStoreBytes(store, entry.offset, field, kRecordNameFieldBytes);
}

bool ReadEntryName(ResourceFile store, const StoreDirEntry& entry, char* name) {
  char field[kRecordNameFieldBytes];
  if (!ReadNameField(store, entry, field)) return false;
  CopyName(field, name);
  return true;
}

bool ReadEntryData(ResourceFile store, const StoreDirEntry& entry, void* buffer,
                   std::uint32_t capacity) {
  const std::uint32_t dataSize = entry.size - kRecordNameFieldBytes;
  if (dataSize > capacity) return false;
  if (buffer == nullptr) return true;
  return ReadStoreBytes(store, entry.offset + kRecordNameFieldBytes, buffer, dataSize);
}

bool InRange(std::int32_t id, std::int32_t low, std::int32_t high) {
  return (low == 0 || id >= low) && (high == 0 || id <= high);
}

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

void SetDroppedEntryNotice(DroppedEntryNotice notice) { droppedEntryNotice.store(notice); }

bool ReadStoreBytes(ResourceFile store, std::uint32_t offset, void* buffer, std::uint32_t count) {
  return !store.IsNull() && ReadFileAt(store.file, offset, buffer, count);
}

bool WriteStoreBytes(ResourceFile store, std::uint32_t offset, const void* buffer,
                     std::uint32_t count) {
  return !store.IsNull() && WriteFileAt(store.file, offset, buffer, count);
}

bool ReadDirectory(ResourceFile store, StoreDirectory* directory) {
  if (directory == nullptr) return false;
  Snapshot snapshot;
  if (!Load(store, snapshot)) return false;
  *directory = snapshot.directory;
  return true;
}

bool WriteDirectory(ResourceFile store, const StoreDirectory& directory) {
  return WriteStoreBytes(store, 0, &directory, sizeof directory);
}

void ClearDirEntry(StoreDirEntry* entry) {
  *entry = StoreDirEntry{};
  entry->type = kFreeType;
}

void InitDirectory(StoreDirectory* directory) {
  for (StoreDirEntry& entry : directory->entries) ClearDirEntry(&entry);
}

std::int32_t CountRecords(ResourceFile store, FourCC type) {
  Snapshot snapshot;
  if (!Load(store, snapshot)) return 0;
  return static_cast<std::int32_t>(
      std::count_if(std::begin(snapshot.directory.entries), std::end(snapshot.directory.entries),
                    [type](const StoreDirEntry& entry) { return IsUsedOfType(entry, type); }));
}

std::int32_t UniqueRecordId(ResourceFile store, FourCC type) {
  return UniqueRecordIdFrom(store, type, kFirstRecordId - 1);
}

std::int32_t UniqueRecordIdFrom(ResourceFile store, FourCC type, std::int32_t minimum) {
  Snapshot snapshot;
  if (!Load(store, snapshot)) return minimum;
  std::int32_t highest = minimum;
  std::vector<std::int32_t> above;
  for (const StoreDirEntry& entry : snapshot.directory.entries) {
    if (!IsUsedOfType(entry, type)) continue;
    highest = std::max(highest, entry.id);
    if (entry.id > minimum) above.push_back(entry.id);
  }
  if (highest < std::numeric_limits<std::int32_t>::max()) return highest + 1;
  if (minimum == highest) return minimum;
  // The highest id has no successor: take the first gap above the minimum, so that the id
  // handed out never names a record that exists.
  std::sort(above.begin(), above.end());
  std::int32_t candidate = minimum + 1;
  for (std::int32_t used : above) {
    if (used > candidate) break;
    if (used == candidate) ++candidate;
  }
  return candidate;
}

bool FindFreeRecordId(ResourceFile store, FourCC type, std::int32_t* id, std::int32_t from,
                      std::int32_t to) {
  if (id == nullptr || from >= to) return false;
  Snapshot snapshot;
  if (!Load(store, snapshot)) return false;
  std::vector<std::int32_t> taken;
  for (const StoreDirEntry& entry : snapshot.directory.entries) {
    if (IsUsedOfType(entry, type) && entry.id >= from && entry.id < to) taken.push_back(entry.id);
  }
  std::sort(taken.begin(), taken.end());
  std::int32_t candidate = from;
  for (std::int32_t used : taken) {
    if (used > candidate) break;
    if (used == candidate) ++candidate;
  }
  if (candidate >= to) return false;
  *id = candidate;
  return true;
}

bool FindRecordByName(ResourceFile store, FourCC type, const char* name, std::int32_t* id) {
  if (name == nullptr || id == nullptr) return false;
  Snapshot snapshot;
  if (!Load(store, snapshot)) return false;
  for (const StoreDirEntry& entry : snapshot.directory.entries) {
    char stored[kRecordNameFieldBytes];
    if (IsUsedOfType(entry, type) && ReadEntryName(store, entry, stored) &&
        std::strcmp(stored, name) == 0) {
      *id = entry.id;
      return true;
    }
  }
  return false;
}

bool FindRecordByPrefix(ResourceFile store, FourCC type, const char* prefix, std::int32_t* id,
                        const StringList* exclusions) {
  if (prefix == nullptr || id == nullptr) return false;
  Snapshot snapshot;
  if (!Load(store, snapshot)) return false;
  for (const StoreDirEntry& entry : snapshot.directory.entries) {
    char stored[kRecordNameFieldBytes];
    if (IsUsedOfType(entry, type) && ReadEntryName(store, entry, stored) &&
        StartsWith(stored, prefix) && !FindPrefixInStringList(stored, exclusions)) {
      *id = entry.id;
      return true;
    }
  }
  return false;
}

bool ListRecords(ResourceFile store, FourCC type, std::vector<RecordSummary>* records) {
  if (records == nullptr) return false;
  records->clear();
  Snapshot snapshot;
  if (!Load(store, snapshot)) return false;
  for (const StoreDirEntry& entry : snapshot.directory.entries) {
    if (!IsUsedOfType(entry, type)) continue;
    RecordSummary summary{entry.id, entry.size - kRecordNameFieldBytes, {}};
    if (!ReadEntryName(store, entry, summary.name)) return false;
    records->push_back(summary);
  }
  return true;
}

namespace {

// Runs `use` on the entry of (type, id), or of the index-th record when `byIndex`.
template <typename Use>
bool WithEntry(ResourceFile store, FourCC type, std::int32_t key, bool byIndex, Use use) {
  Snapshot snapshot;
  if (!Load(store, snapshot)) return false;
  const int slot = byIndex ? FindIndSlot(snapshot.directory, type, key)
                           : FindSlot(snapshot.directory, type, key);
  return slot >= 0 && use(snapshot.directory.entries[slot]);
}

bool Info(ResourceFile store, FourCC type, std::int32_t key, bool byIndex, std::uint32_t* offset,
          std::uint32_t* dataSize) {
  return WithEntry(store, type, key, byIndex, [&](const StoreDirEntry& entry) {
    if (offset != nullptr) *offset = entry.offset;
    if (dataSize != nullptr) *dataSize = entry.size - kRecordNameFieldBytes;
    return true;
  });
}

bool Name(ResourceFile store, FourCC type, std::int32_t key, bool byIndex, char* name) {
  if (name == nullptr) return false;
  return WithEntry(store, type, key, byIndex,
                   [&](const StoreDirEntry& entry) { return ReadEntryName(store, entry, name); });
}

bool Read(ResourceFile store, FourCC type, std::int32_t key, bool byIndex, void* buffer,
          std::uint32_t capacity) {
  return WithEntry(store, type, key, byIndex, [&](const StoreDirEntry& entry) {
    return ReadEntryData(store, entry, buffer, capacity);
  });
}

}  // namespace

bool GetRecordInfo(ResourceFile store, FourCC type, std::int32_t id, std::uint32_t* offset,
                   std::uint32_t* dataSize) {
  return Info(store, type, id, false, offset, dataSize);
}

bool GetIndRecordId(ResourceFile store, FourCC type, std::int32_t index, std::int32_t* id) {
  if (id == nullptr) return false;
  return WithEntry(store, type, index, true, [&](const StoreDirEntry& entry) {
    *id = entry.id;
    return true;
  });
}

bool GetRecordName(ResourceFile store, FourCC type, std::int32_t id, char* name) {
  return Name(store, type, id, false, name);
}

bool GetIndRecordName(ResourceFile store, FourCC type, std::int32_t index, char* name) {
  return Name(store, type, index, true, name);
}

bool GetRecordSize(ResourceFile store, FourCC type, std::int32_t id, std::uint32_t* dataSize) {
  return dataSize != nullptr && Info(store, type, id, false, nullptr, dataSize);
}

bool GetIndRecordSize(ResourceFile store, FourCC type, std::int32_t index,
                      std::uint32_t* dataSize) {
  return dataSize != nullptr && Info(store, type, index, true, nullptr, dataSize);
}

bool ReadRecord(ResourceFile store, FourCC type, std::int32_t id, void* buffer,
                std::uint32_t capacity) {
  return Read(store, type, id, false, buffer, capacity);
}

bool ReadIndRecord(ResourceFile store, FourCC type, std::int32_t index, void* buffer,
                   std::uint32_t capacity) {
  return Read(store, type, index, true, buffer, capacity);
}

Status AddRecord(ResourceFile store, FourCC type, std::int32_t id, const void* data,
                 std::uint32_t size, const char* name, RecordPlacement placement) {
  if (data == nullptr && size > 0) return Status(StatusCode::Failed);
  Snapshot snapshot;
  if (const Status loaded = Load(store, snapshot); !loaded) return loaded;

  StoreDirectory after = snapshot.directory;
  const int oldSlot = FindSlot(after, type, id);
  StoreDirEntry old{};
  if (oldSlot >= 0) {
    old = after.entries[oldSlot];
    ClearDirEntry(&after.entries[oldSlot]);
  }
  const int slot = FindFreeSlot(after);
  if (slot < 0) return Status(StatusCode::Full);

  // The new record goes where no entry points, the old one is let go only when the
  // directory that points at the new one is on disk.
  const std::uint64_t recordSize = std::uint64_t{kRecordNameFieldBytes} + size;
  const bool reuse = placement == RecordPlacement::ReuseGaps;
  const std::uint64_t offset = reuse ? PlaceRecord(snapshot, recordSize) : snapshot.fileLength;
  if (offset + recordSize > kStoreLimit) return Status(StatusCode::TooLarge);
  char field[kRecordNameFieldBytes] = {};
  if (name != nullptr) CopyName(name, field);
  const auto at = static_cast<std::uint32_t>(offset);
  if (!WriteStoreBytes(store, at, field, kRecordNameFieldBytes) ||
      !WriteStoreBytes(store, at + kRecordNameFieldBytes, data, size)) {
    return Status(StatusCode::WriteFailed);
  }
  StoreDirEntry& entry = after.entries[slot];
  entry = StoreDirEntry{};
  entry.used = 1;
  entry.type = type;
  entry.id = id;
  entry.offset = at;
  entry.size = static_cast<std::uint32_t>(recordSize);
  if (!Commit(store, snapshot.directory, after)) return Status(StatusCode::WriteFailed);
  snapshot.directory = after;
  snapshot.fileLength = std::max(snapshot.fileLength, offset + recordSize);
  if (oldSlot < 0) return Status::Ok();
  if (reuse) {
    TidyAfterReplace(store, snapshot);
  } else {
    (void)CloseGap(store, snapshot, old.offset, old.size);
  }
  return Status::Ok();
}

namespace {

// Deletes the record in the slot that `find` names in the directory (-1: none).
template <typename Find>
Status DeleteFound(ResourceFile store, Find find) {
  Snapshot snapshot;
  if (const Status loaded = Load(store, snapshot); !loaded) return loaded;
  const int slot = find(snapshot.directory);
  if (slot < 0) return Status(StatusCode::NotFound);
  return DeleteSlot(store, snapshot, slot);
}

}  // namespace

Status DeleteRecord(ResourceFile store, FourCC type, std::int32_t id) {
  return DeleteFound(
      store, [&](const StoreDirectory& directory) { return FindSlot(directory, type, id); });
}

Status DeleteIndRecord(ResourceFile store, FourCC type, std::int32_t index) {
  return DeleteFound(
      store, [&](const StoreDirectory& directory) { return FindIndSlot(directory, type, index); });
}

Status DeleteRecordsInRange(ResourceFile store, FourCC type, std::int32_t low, std::int32_t high) {
  Snapshot snapshot;
  if (const Status loaded = Load(store, snapshot); !loaded) return loaded;
  for (int slot = 0; slot < kStoreDirectoryEntryCount; ++slot) {
    const StoreDirEntry& entry = snapshot.directory.entries[slot];
    if (!IsUsedOfType(entry, type) || !InRange(entry.id, low, high)) continue;
    if (const Status deleted = DeleteSlot(store, snapshot, slot); !deleted) return deleted;
  }
  return Status::Ok();
}

namespace {

// Copies record (type, id) of `source` into `destination` as `newId`.
bool CopyRecord(ResourceFile source, ResourceFile destination, FourCC type, std::int32_t id,
                std::int32_t newId) {
  std::uint32_t size = 0;
  char name[kRecordNameFieldBytes];
  if (!GetRecordSize(source, type, id, &size) || !GetRecordName(source, type, id, name)) {
    return false;
  }
  BlockPtr block(size > 0 ? AllocateBlock(size) : nullptr);
  if (size > 0 && block == nullptr) return false;
  return ReadRecord(source, type, id, block.get(), size) &&
         AddRecord(destination, type, newId, block.get(), size, name).IsOk();
}

std::vector<std::int32_t> IdsOfType(ResourceFile store, FourCC type) {
  std::vector<std::int32_t> ids;
  Snapshot snapshot;
  if (!Load(store, snapshot)) return ids;
  for (const StoreDirEntry& entry : snapshot.directory.entries) {
    if (IsUsedOfType(entry, type)) ids.push_back(entry.id);
  }
  return ids;
}

}  // namespace

std::int32_t CopyRecordsOfType(ResourceFile source, ResourceFile destination,
                               const char* typeText) {
  const FourCC type = MakeFourCC(typeText);
  const std::vector<std::int32_t> ids = IdsOfType(source, type);
  for (std::int32_t id : ids) {
    (void)CopyRecord(source, destination, type, id, UniqueRecordId(destination, type));
  }
  return static_cast<std::int32_t>(ids.size());
}

void CopyRecordsInRange(ResourceFile source, ResourceFile destination, const char* typeText,
                        std::int32_t low, std::int32_t high) {
  const FourCC type = MakeFourCC(typeText);
  for (std::int32_t id : IdsOfType(source, type)) {
    if (InRange(id, low, high)) (void)CopyRecord(source, destination, type, id, id);
  }
}

StringList* ReadStringList(ResourceFile store, std::int32_t id, char* name) {
  if (name != nullptr) name[0] = '\0';
  Snapshot snapshot;
  if (!Load(store, snapshot)) return nullptr;
  const int slot = FindSlot(snapshot.directory, kStringListRecordType, id);
  if (slot < 0) return nullptr;
  const StoreDirEntry& entry = snapshot.directory.entries[slot];
  if (name != nullptr && !ReadEntryName(store, entry, name)) return nullptr;

  const std::uint32_t dataSize = entry.size - kRecordNameFieldBytes;
  if (dataSize < 2) return nullptr;
  std::vector<char> data;
  try {
    data.resize(dataSize);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (!ReadEntryData(store, entry, data.data(), dataSize)) return nullptr;
  const auto count = static_cast<std::int16_t>(static_cast<unsigned char>(data[0]) |
                                               static_cast<unsigned char>(data[1]) << 8);
  // Items are taken up to the end of the data, however many the count promises; a last
  // item without its NUL ends there.
  StringList* reversed = nullptr;
  std::size_t at = 2;
  for (int item = 0; item < count && at < data.size(); ++item) {
    const char* text = data.data() + at;
    const char* dataEnd = data.data() + data.size();
    const std::size_t length = static_cast<std::size_t>(std::find(text, dataEnd, '\0') - text);
    char copy[kStringListTextCapacity + 1];
    const std::size_t kept = std::min<std::size_t>(length, kStringListTextCapacity);
    std::memcpy(copy, text, kept);
    copy[kept] = '\0';
    StringList* head = PushStringListNode(reversed, copy);
    if (head == reversed) {
      FreeStringList(&reversed);
      return nullptr;
    }
    reversed = head;
    at += length + 1;
  }
  StringList* list = nullptr;
  while (reversed != nullptr) {
    StringList* node = reversed;
    reversed = node->next;
    node->next = list;
    list = node;
  }
  return list;
}

Status WriteStringList(ResourceFile store, std::int32_t id, const StringList* list,
                       const char* name) {
  std::vector<char> data(2);
  std::int32_t count = 0;
  try {
    for (const StringList* node = list; node != nullptr; node = node->next) {
      const char* end = std::find(node->text, node->text + kStringListTextCapacity, '\0');
      const auto length = static_cast<std::size_t>(end - node->text);
      data.insert(data.end(), node->text, node->text + length);
      data.push_back('\0');
      ++count;
    }
  } catch (const std::bad_alloc&) {
    return Status(StatusCode::OutOfMemory);
  }
  // The count is read back as a signed 16-bit value.
  if (count > std::numeric_limits<std::int16_t>::max()) return Status(StatusCode::TooLarge);
  data[0] = static_cast<char>(count & 0xFF);
  data[1] = static_cast<char>(count >> 8);
  return AddRecord(store, kStringListRecordType, id, data.data(),
                   static_cast<std::uint32_t>(data.size()), name);
}

Status MergeStringLists(ResourceFile source, std::int32_t sourceId, ResourceFile destination,
                        std::int32_t destinationId) {
  char sourceName[kRecordNameFieldBytes];
  char destinationName[kRecordNameFieldBytes];
  StringListPtr from(ReadStringList(source, sourceId, sourceName));
  StringListPtr into(ReadStringList(destination, destinationId, destinationName));
  StringListPtr merged(UnionStringLists(from.get(), into.get()));
  const char* name = destinationName[0] != '\0' ? destinationName : sourceName;
  return WriteStringList(destination, destinationId, merged.get(), name);
}

bool GetStringListItem(ResourceFile store, std::int32_t id, std::int16_t index, char* text) {
  if (text == nullptr) return false;
  text[0] = '\0';
  StringListPtr list(ReadStringList(store, id, nullptr));
  return GetStringListEntry(index, text, list.get());
}

}  // namespace vq
