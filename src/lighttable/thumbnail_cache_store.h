#pragma once
// One folder's thumbnail store: a single-table embedded database in one file. Rows keep
// their insertion order and are addressed by index; names are byte strings and need not be
// unique. Changes stay in the open store until Commit; closing without one discards them.
// The file is outside data: anything that does not read as a store is reported as damage.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The row format written today; a row of any other version is stale.
inline constexpr std::int32_t kThumbnailRowVersion = 3;

struct ThumbnailRow {
  std::int32_t version = kThumbnailRowVersion;
  std::string fileName;  // name and extension, compared byte for byte
  std::string fileTime;  // last-write time in UTC, "YYYYMMDDhhmmss"
  std::int32_t fileSizeHigh = 0;
  std::int32_t fileSizeLow = 0;
  std::int32_t thumbWidth = 0;
  std::int32_t thumbHeight = 0;
  std::int32_t orientation = 1;         // EXIF orientation; the pixels are stored unrotated
  std::vector<std::uint8_t> thumbData;  // JFIF JPEG stream
  friend bool operator==(const ThumbnailRow&, const ThumbnailRow&) = default;
};

// Unavailable: held elsewhere, or no memory or room; the file is not to blame.
enum class StoreOpen : std::uint8_t { Opened, Missing, Damaged, Unavailable };

class ThumbnailCacheStore {
 public:
  // Opens the existing file (a 0-byte file is an empty store), brings its table to the row
  // description (missing columns are added, rows kept) and starts a transaction. Damaged
  // when the file is not a store or its table cannot be made to fit.
  [[nodiscard]] static std::unique_ptr<ThumbnailCacheStore> Open(const std::string& path,
                                                                 StoreOpen& result);
  ~ThumbnailCacheStore();
  ThumbnailCacheStore(const ThumbnailCacheStore&) = delete;
  ThumbnailCacheStore& operator=(const ThumbnailCacheStore&) = delete;

  [[nodiscard]] std::size_t RowCount() const { return rows_.size(); }
  // Row `index`; nullopt when out of range or when the file proves damaged.
  [[nodiscard]] std::optional<ThumbnailRow> Row(std::size_t index);
  // The index of the first row of that name, or -1.
  [[nodiscard]] int Find(const std::string& fileName) const;

  [[nodiscard]] bool Append(const ThumbnailRow& row);
  [[nodiscard]] bool Replace(std::size_t index, const ThumbnailRow& row);
  // Later rows move up by one.
  [[nodiscard]] bool Remove(std::size_t index);
  [[nodiscard]] bool Clear();
  // Writes every change since the last commit to the file.
  [[nodiscard]] bool Commit();
  // True once the database reported a damaged file; the caller then deletes it.
  [[nodiscard]] bool Damaged() const { return damaged_; }

 private:
  struct Database;
  explicit ThumbnailCacheStore(std::unique_ptr<Database> database);
  [[nodiscard]] bool LoadIndex();
  [[nodiscard]] bool Begin();
  [[nodiscard]] bool Fail();

  std::unique_ptr<Database> db_;
  // The row ids in insertion order and the names beside them: the lookup scans these.
  struct IndexEntry {
    std::int64_t id = 0;
    std::string fileName;
  };
  std::vector<IndexEntry> rows_;
  bool damaged_ = false;
};

}  // namespace vq
