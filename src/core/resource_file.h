#pragma once
// The tagged record store: one file of up to 1,000 records, each addressed by a
// four-character type and a 32-bit id and carrying a name of at most 63 characters and a
// block of bytes. The file starts with a 20,000-byte directory of 1,000 20-byte entries (no
// header); the records follow, each a 64-byte name field and its data. Integers are
// little-endian. Nothing is cached between calls: each operation reads the directory once.
//
// A change that fails part-way keeps every record: new bytes go only where no directory
// entry points, and a change takes effect in one write of the changed directory entries
// (which is taken to land whole or not at all). A failure can leave unreferenced bytes
// behind; they do no harm, move with the tail of later deletions and may take a record that
// reuses gaps (RecordPlacement).
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/file_handle.h"
#include "core/four_cc.h"
#include "core/status.h"
#include "core/string_list.h"

namespace vq {

inline constexpr int kStoreDirectoryEntryCount = 1000;
inline constexpr std::uint32_t kStoreDirectoryBytes = 20000;
inline constexpr std::uint32_t kRecordNameFieldBytes = 64;
inline constexpr int kRecordNameCapacity = 63;  // characters, without the NUL
inline constexpr std::int32_t kFirstRecordId = 128;
inline constexpr FourCC kStringListRecordType = MakeFourCC("STR#");

// Who made the file decides what a file shorter than a directory means. The system's own
// stores (preferences, device, film-profile, album and light-table stores) say Own; a file
// the user picks, to import from, keeps the default UserChosen.
enum class StoreKind : std::uint8_t {
  // A file that the user picked: a non-empty file shorter than a directory is not a store
  // and is refused, never overwritten. An empty file becomes an empty store.
  UserChosen,
  // One of the system's own stores: a short (new or truncated) file becomes an empty store.
  Own,
};

// An open store: the file handle and its kind. A null file stands for no store and makes
// every operation fail. Plain data, so the state block may keep it.
struct ResourceFile {
  FileHandle file;
  StoreKind kind = StoreKind::UserChosen;

  [[nodiscard]] constexpr bool IsNull() const noexcept { return file.IsNull(); }
};
static_assert(std::is_trivially_copyable_v<ResourceFile>);

// Move-only owner of a store for local code.
class UniqueResourceFile {
 public:
  UniqueResourceFile() noexcept = default;
  UniqueResourceFile(FileHandle file, StoreKind kind) noexcept : file_(file), kind_(kind) {}
  [[nodiscard]] ResourceFile Get() const noexcept { return {file_.Get(), kind_}; }
  [[nodiscard]] ResourceFile Release() noexcept { return {file_.Release(), kind_}; }
  explicit operator bool() const noexcept { return static_cast<bool>(file_); }

 private:
  UniqueFileHandle file_;
  StoreKind kind_ = StoreKind::UserChosen;
};

// One directory entry as stored.
struct StoreDirEntry {
  std::uint8_t used;         // non-zero: used
  std::uint8_t reserved[3];  // not significant
  FourCC type;               // "????" in free entries
  std::int32_t id;
  std::uint32_t offset;  // of the record's name field
  std::uint32_t size;    // 64 + data size
};
static_assert(sizeof(StoreDirEntry) == 20);
static_assert(offsetof(StoreDirEntry, type) == 4 && offsetof(StoreDirEntry, id) == 8 &&
              offsetof(StoreDirEntry, offset) == 12 && offsetof(StoreDirEntry, size) == 16);

struct StoreDirectory {
  StoreDirEntry entries[kStoreDirectoryEntryCount];
};
static_assert(sizeof(StoreDirectory) == kStoreDirectoryBytes);

// Low level. Transfers are true only when all bytes moved.
[[nodiscard]] bool ReadStoreBytes(ResourceFile store, std::uint32_t offset, void* buffer,
                                  std::uint32_t count);
[[nodiscard]] bool WriteStoreBytes(ResourceFile store, std::uint32_t offset, const void* buffer,
                                   std::uint32_t count);
// Reads and checks the directory. A file shorter than a directory becomes an empty store
// (see StoreKind). A used entry whose record lies before the records' area, reaches past
// the end of the file or is smaller than a name field makes the store unreadable.
[[nodiscard]] bool ReadDirectory(ResourceFile store, StoreDirectory* directory);
[[nodiscard]] bool WriteDirectory(ResourceFile store, const StoreDirectory& directory);
void ClearDirEntry(StoreDirEntry* entry);
void InitDirectory(StoreDirectory* directory);

// Queries. An index is 1-based and counts the used entries of the type in slot order.
[[nodiscard]] std::int32_t CountRecords(ResourceFile store, FourCC type);
// max(127, highest id of the type) + 1; 127 when the directory cannot be read.
[[nodiscard]] std::int32_t UniqueRecordId(ResourceFile store, FourCC type);
// max(minimum, highest id of the type) + 1; the minimum when the directory cannot be read.
[[nodiscard]] std::int32_t UniqueRecordIdFrom(ResourceFile store, FourCC type,
                                              std::int32_t minimum);
// Smallest id in [from, to) that no record of the type uses.
[[nodiscard]] bool FindFreeRecordId(ResourceFile store, FourCC type, std::int32_t* id,
                                    std::int32_t from, std::int32_t to);
// First record of the type, in slot order, whose name equals `name` (case-sensitive).
[[nodiscard]] bool FindRecordByName(ResourceFile store, FourCC type, const char* name,
                                    std::int32_t* id);
// First record of the type whose name begins with `prefix` and with none of the texts of
// `exclusions` (which may be empty).
[[nodiscard]] bool FindRecordByPrefix(ResourceFile store, FourCC type, const char* prefix,
                                      std::int32_t* id, const StringList* exclusions);
// The offset of the record's name field and its data size.
[[nodiscard]] bool GetRecordInfo(ResourceFile store, FourCC type, std::int32_t id,
                                 std::uint32_t* offset, std::uint32_t* dataSize);
[[nodiscard]] bool GetIndRecordId(ResourceFile store, FourCC type, std::int32_t index,
                                  std::int32_t* id);
// `name` has room for 64 characters; it receives the stored name (at most 63 characters).
[[nodiscard]] bool GetRecordName(ResourceFile store, FourCC type, std::int32_t id, char* name);
[[nodiscard]] bool GetIndRecordName(ResourceFile store, FourCC type, std::int32_t index,
                                    char* name);
[[nodiscard]] bool GetRecordSize(ResourceFile store, FourCC type, std::int32_t id,
                                 std::uint32_t* dataSize);
[[nodiscard]] bool GetIndRecordSize(ResourceFile store, FourCC type, std::int32_t index,
                                    std::uint32_t* dataSize);
// False when the record is missing or larger than `capacity`; with a null buffer only that
// test is made. Otherwise reads the data into `buffer`.
[[nodiscard]] bool ReadRecord(ResourceFile store, FourCC type, std::int32_t id, void* buffer,
                              std::uint32_t capacity);
[[nodiscard]] bool ReadIndRecord(ResourceFile store, FourCC type, std::int32_t index, void* buffer,
                                 std::uint32_t capacity);

// One record of a listing, in slot order.
struct RecordSummary {
  std::int32_t id;
  std::uint32_t dataSize;
  char name[kRecordNameFieldBytes];
};
// Every record of the type with its id, size and name, from one reading of the directory:
// what a list box of presets needs, without a directory read per row.
[[nodiscard]] bool ListRecords(ResourceFile store, FourCC type,
                               std::vector<RecordSummary>* records);

// Told of each directory entry whose record lies outside the file; every operation drops
// such entries and goes on with the others. The shell writes them to its error log. Null:
// nobody is told.
using DroppedEntryNotice = void (*)(FourCC type, std::int32_t id);
void SetDroppedEntryNotice(DroppedEntryNotice notice);

// Changes. Their Status says why a change was not made and carries no message of its own:
// NotFound for a null store or a missing record, ReadFailed and WriteFailed for the file,
// BadData for a file that is no store, Full when all 1,000 entries
// are used, TooLarge when the store would pass 2 GiB.
// Where a new or replacing record goes in the file.
enum class RecordPlacement : std::uint8_t {
  // Last in the file; a replaced record's bytes are closed up at once (the file stays packed).
  Packed,
  // In the first unreferenced stretch that holds it, else last; a replaced record's bytes
  // are left as a gap for the next replacement, and gaps are closed only once they outweigh
  // the records. For large records replaced often (undo snapshots), which so never move
  // the bytes behind them.
  ReuseGaps,
};

// Adds the record, or replaces the record of the same type and id. The record takes the
// lowest free directory slot; a name is cut to 63 characters. `data` may be null only with
// size 0.
Status AddRecord(ResourceFile store, FourCC type, std::int32_t id, const void* data,
                 std::uint32_t size, const char* name,
                 RecordPlacement placement = RecordPlacement::Packed);
// Removes the record; the records behind it move down so the file stays packed.
Status DeleteRecord(ResourceFile store, FourCC type, std::int32_t id);
Status DeleteIndRecord(ResourceFile store, FourCC type, std::int32_t index);
// Deletes every record of the type with an id in [low, high]; 0 leaves that side open.
// Stops at the first record that could not be deleted.
Status DeleteRecordsInRange(ResourceFile store, FourCC type, std::int32_t low, std::int32_t high);
// Copies every record of the type into `destination` under fresh ids (UniqueRecordId);
// returns the number of records the source held. Unreadable records are skipped.
std::int32_t CopyRecordsOfType(ResourceFile source, ResourceFile destination, const char* typeText);
// Copies the records of the type with ids in [low, high] (0 = open side), keeping ids and
// names and replacing records of the same id in the destination.
void CopyRecordsInRange(ResourceFile source, ResourceFile destination, const char* typeText,
                        std::int32_t low, std::int32_t high);

// String lists: 'STR#' records holding a 16-bit count and that many NUL-terminated texts.
// The list of record `id`, or null when it is missing, empty or unreadable. `name` (room for
// 64 characters, may be null) receives the record's name, empty when it is missing.
[[nodiscard]] StringList* ReadStringList(ResourceFile store, std::int32_t id, char* name);
// Writes `list` as record `id` under `name`, replacing the old list only once the new one
// is complete. TooLarge for more texts than the 16-bit count holds, OutOfMemory when the
// record cannot be assembled.
Status WriteStringList(ResourceFile store, std::int32_t id, const StringList* list,
                       const char* name);
// Writes the union of both lists (UnionStringLists) to the destination id, under the
// destination's name or, when it had none, the source's.
Status MergeStringLists(ResourceFile source, std::int32_t sourceId, ResourceFile destination,
                        std::int32_t destinationId);
// The index-th (1-based) text of list `id` into `text` (room for 256 characters); `text` is
// emptied first.
[[nodiscard]] bool GetStringListItem(ResourceFile store, std::int32_t id, std::int16_t index,
                                     char* text);

}  // namespace vq
