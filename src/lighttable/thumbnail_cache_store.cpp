/*
 * Keeps thumbnail rows in one SQLite table and mirrors their ids and names in rows_, so that a
 * caller's index leads to a row id without a query. Open configures the connection, begins a
 * transaction, brings the table into shape and loads the index; Commit ends that transaction and
 * begins the next. A change touches rows_ only after its statement has succeeded, which keeps the
 * two in step. Database errors in an open store go through Fail, which sets damaged_ when the code
 * blames the file; from then on row reads and changes are refused.
 */
#include "lighttable/thumbnail_cache_store.h"

#include <sqlite3.h>

#include <array>
#include <string_view>

namespace vq {
namespace {

// The table and its columns in the order of the row; types as the store declares them.
struct Column {
  std::string_view name;
  std::string_view type;
};
// BringToDescription builds both its CREATE and its ALTER text from this list, so a column added
// here reaches older files too. The SELECT, INSERT and UPDATE texts and BindRow spell the columns
// out and have to change with it.
constexpr std::array<Column, 9> kColumns{{{"version", "INTEGER"},
                                          {"fileName", "BLOB"},
                                          {"fileTime", "TEXT"},
                                          {"fileSizeHigh", "INTEGER"},
                                          {"fileSizeLow", "INTEGER"},
                                          {"thumbWidth", "INTEGER"},
                                          {"thumbHeight", "INTEGER"},
                                          {"orientation", "INTEGER"},
                                          {"thumbData", "BLOB"}}};

// Bounds for what a file may make the library hold: a thumbnail of 512 pixels is some
// tens of kilobytes.
constexpr int kMaxValueBytes = 16 * 1024 * 1024;

// Failures that say nothing about the file's content: it is not to be thrown away for them.
// (A file that opened for writing and still reads as read-only says so in its own header.)
bool IsUnavailable(int code) {
  // The low byte holds the primary code and the bits above it the detail: SQLITE_IOERR_READ is
  // 266, and 266 & 0xff is 10, SQLITE_IOERR.
  const int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM ||
         primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
         primary == SQLITE_FULL || primary == SQLITE_INTERRUPT;
}

// Sets damaged_ by way of Fail. A code in neither list, such as SQLITE_CONSTRAINT, leaves an open
// store usable, whereas Open treats whatever IsUnavailable does not list as damage. SQLITE_ERROR
// belongs here because a missing table or column is reported with it.
bool IsDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT ||
         primary == SQLITE_ERROR || primary == SQLITE_MISMATCH || primary == SQLITE_TOOBIG ||
         primary == SQLITE_RANGE;
}

// Owns one prepared statement for the length of a scope. A failed prepare leaves the handle null,
// which sqlite3_finalize accepts; copying is off because two owners would finalize the same
// handle.
struct Statement {
  sqlite3_stmt* handle = nullptr;
  Statement() = default;
  Statement(sqlite3* db, std::string_view sql) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &handle, nullptr) !=
        SQLITE_OK) {
      handle = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(handle); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return handle != nullptr; }
};

std::string ColumnBytes(sqlite3_stmt* s, int column) {
  // The blob is fetched before its length, since fetching may convert the value and change its
  // size. The bytes are copied because the pointer does not outlive the next step; NULL and
  // zero-length values both give an empty string.
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, column));
  const int length = sqlite3_column_bytes(s, column);
  return bytes != nullptr && length > 0 ? std::string(bytes, static_cast<std::size_t>(length))
                                        : std::string();
}

// Fills parameters 1 to 9 in the order of kColumns for both Append and Replace; Replace adds the
// id as parameter 10. SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
void BindRow(sqlite3_stmt* s, const ThumbnailRow& row) {
  sqlite3_bind_int(s, 1, row.version);
  sqlite3_bind_blob(s, 2, row.fileName.data(), static_cast<int>(row.fileName.size()),
                    SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 3, row.fileTime.data(), static_cast<int>(row.fileTime.size()),
                    SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 4, row.fileSizeHigh);
  sqlite3_bind_int(s, 5, row.fileSizeLow);
  sqlite3_bind_int(s, 6, row.thumbWidth);
  sqlite3_bind_int(s, 7, row.thumbHeight);
  sqlite3_bind_int(s, 8, row.orientation);
  sqlite3_bind_blob(s, 9, row.thumbData.data(), static_cast<int>(row.thumbData.size()),
                    SQLITE_TRANSIENT);
}

}  // namespace

struct ThumbnailCacheStore::Database {
  // sqlite3_open_v2 usually hands back a handle even when it fails, so the destructor closes it on
  // that path too; closing null does nothing.
  sqlite3* handle = nullptr;
  ~Database() { sqlite3_close_v2(handle); }  // an open transaction is rolled back
  [[nodiscard]] int Exec(const char* sql) const {
    return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
  }
};

ThumbnailCacheStore::ThumbnailCacheStore(std::unique_ptr<Database> database)
    : db_(std::move(database)) {}

// Defined here because the unique_ptr needs the complete Database type to delete it.
ThumbnailCacheStore::~ThumbnailCacheStore() = default;

namespace {

// The file is outside data: its schema runs no triggers, views or functions of ours, and
// no journal or temporary file is made beside it.
bool Configure(sqlite3* db) {
  int unused = 0;
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &unused);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &unused);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &unused);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &unused);
  // A stored value above 16777216 bytes then fails with SQLITE_TOOBIG, which IsDamage counts
  // against the file.
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  // Has to run before Open's BEGIN, because the journal mode cannot change inside a transaction.
  // Exclusive locking keeps the file lock across commits until the connection closes.
  return sqlite3_exec(db,
                      "PRAGMA journal_mode=MEMORY;PRAGMA temp_store=MEMORY;"
                      "PRAGMA locking_mode=EXCLUSIVE;PRAGMA cell_size_check=ON;",
                      nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Creates the table, or adds the columns an older file lacks; rows are kept. False when
// the name is taken by something that is not a table, or the file does not read.
bool BringToDescription(sqlite3* db) {
  {
    // A 0-byte file has an empty schema, so this query ends with SQLITE_DONE at once and the table
    // is created.
    const Statement kind(db, "SELECT type FROM sqlite_schema WHERE name='ThumbnailCache'");
    if (!kind) return false;
    const int step = sqlite3_step(kind.handle);
    if (step == SQLITE_ROW) {
      if (ColumnBytes(kind.handle, 0) != "table") return false;
    } else if (step != SQLITE_DONE) {
      return false;
    } else {
      // An INTEGER PRIMARY KEY is SQLite's own row id, which is why Append can take the new id
      // from sqlite3_last_insert_rowid.
      std::string create = "CREATE TABLE ThumbnailCache(id INTEGER PRIMARY KEY";
      for (const Column& c : kColumns) create.append(",").append(c.name).append(" ").append(c.type);
      create += ")";
      return sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
  }
  std::vector<std::string> present;
  bool hasId = false;
  {
    const Statement info(db, "SELECT name, pk, type FROM pragma_table_info('ThumbnailCache')");
    if (!info) return false;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(info.handle)) == SQLITE_ROW) {
      std::string name = ColumnBytes(info.handle, 0);
      // pk is the column's place in the primary key, counted from 1, and 0 for a column outside
      // it.
      if (name == "id") hasId = sqlite3_column_int(info.handle, 1) == 1;
      present.push_back(std::move(name));
    }
    if (step != SQLITE_DONE) return false;
  }
  if (!hasId) return false;  // not a table of this store
  // Added columns go to the end of the table and read as NULL in the rows already there, so column
  // order may differ between files and the statements name their columns. A NULL version reads
  // back as 0 and thus differs from kThumbnailRowVersion.
  for (const Column& c : kColumns) {
    bool found = false;
    for (const std::string& name : present) found = found || name == c.name;
    if (found) continue;
    const std::string add =
        "ALTER TABLE ThumbnailCache ADD COLUMN " + std::string(c.name) + " " + std::string(c.type);
    if (sqlite3_exec(db, add.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<ThumbnailCacheStore> ThumbnailCacheStore::Open(const std::string& path,
                                                               StoreOpen& result) {
  result = StoreOpen::Damaged;
  auto database = std::make_unique<Database>();
  // Without SQLITE_OPEN_CREATE an absent file gives SQLITE_CANTOPEN and is reported as Missing.
  // NOMUTEX leaves the connection without a lock of its own, so two threads must not use a store
  // at the same time.
  const int opened = sqlite3_open_v2(path.c_str(), &database->handle,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (opened != SQLITE_OK) {
    result = (opened & 0xff) == SQLITE_CANTOPEN ? StoreOpen::Missing : StoreOpen::Damaged;
    return nullptr;
  }
  sqlite3_extended_result_codes(database->handle, 1);
  // Kept as a plain pointer because database is moved into the store below, while failed still
  // needs the connection to read its error code.
  sqlite3* const db = database->handle;
  // A file held by another connection, or a full disk, is left as it is.
  const auto failed = [&] {
    result =
        IsUnavailable(sqlite3_extended_errcode(db)) ? StoreOpen::Unavailable : StoreOpen::Damaged;
    return nullptr;
  };
  // BEGIN comes before the table is touched, so a created table or added column is also dropped
  // unless Commit follows. The chain stops at the first failure, leaving that step's error code
  // for failed to read.
  if (!Configure(db) || database->Exec("BEGIN") != SQLITE_OK || !BringToDescription(db)) {
    return failed();
  }
  std::unique_ptr<ThumbnailCacheStore> store(new ThumbnailCacheStore(std::move(database)));
  if (!store->LoadIndex()) return failed();
  result = StoreOpen::Opened;
  return store;
}

// Reads ids and names only; the image data stays in the file until Row asks for it. Ordering by id
// gives insertion order, as new ids normally grow.
bool ThumbnailCacheStore::LoadIndex() {
  const Statement s(db_->handle, "SELECT id, fileName FROM ThumbnailCache ORDER BY id");
  if (!s) return Fail();
  rows_.clear();
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(s.handle)) == SQLITE_ROW) {
    rows_.push_back({sqlite3_column_int64(s.handle, 0), ColumnBytes(s.handle, 1)});
  }
  return step == SQLITE_DONE || Fail();
}

// Returns false so that callers can write return Fail(). It judges the connection's latest error,
// so it has to be called before anything else uses the connection. Once set, damaged_ is not
// cleared.
bool ThumbnailCacheStore::Fail() {
  damaged_ = damaged_ || IsDamage(sqlite3_extended_errcode(db_->handle));
  return false;
}

std::optional<ThumbnailRow> ThumbnailCacheStore::Row(std::size_t index) {
  if (index >= rows_.size() || damaged_) return std::nullopt;
  const Statement s(db_->handle,
                    "SELECT version, fileName, fileTime, fileSizeHigh, fileSizeLow, thumbWidth,"
                    " thumbHeight, orientation, thumbData FROM ThumbnailCache WHERE id=?");
  sqlite3_bind_int64(s.handle, 1, rows_[index].id);
  if (!s || sqlite3_step(s.handle) != SQLITE_ROW) {
    (void)Fail();
    return std::nullopt;
  }
  ThumbnailRow row;
  // Result columns count from 0 and bound parameters from 1, so fileName is 1 here and 2 in
  // BindRow.
  row.version = sqlite3_column_int(s.handle, 0);
  row.fileName = ColumnBytes(s.handle, 1);
  row.fileTime = ColumnBytes(s.handle, 2);
  row.fileSizeHigh = sqlite3_column_int(s.handle, 3);
  row.fileSizeLow = sqlite3_column_int(s.handle, 4);
  row.thumbWidth = sqlite3_column_int(s.handle, 5);
  row.thumbHeight = sqlite3_column_int(s.handle, 6);
  row.orientation = sqlite3_column_int(s.handle, 7);
  const std::string data = ColumnBytes(s.handle, 8);
  row.thumbData.assign(data.begin(), data.end());
  return row;
}

// Scans rows_ without a query. With the names a, b, b a search for b gives 1, the earlier of the
// two.
int ThumbnailCacheStore::Find(const std::string& fileName) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].fileName == fileName) return static_cast<int>(i);
  }
  return -1;
}

bool ThumbnailCacheStore::Append(const ThumbnailRow& row) {
  if (damaged_) return false;
  const Statement s(db_->handle,
                    "INSERT INTO ThumbnailCache(version, fileName, fileTime, fileSizeHigh,"
                    " fileSizeLow, thumbWidth, thumbHeight, orientation, thumbData)"
                    " VALUES(?,?,?,?,?,?,?,?,?)");
  if (!s) return Fail();
  BindRow(s.handle, row);
  if (sqlite3_step(s.handle) != SQLITE_DONE) return Fail();
  const std::int64_t id = sqlite3_last_insert_rowid(db_->handle);
  // SQLite normally picks the largest id plus one. Once the largest possible id is taken it picks
  // a free one, which may sort before existing rows; the index is then read again in id order.
  if (!rows_.empty() && id <= rows_.back().id) return LoadIndex();  // keeps insertion order
  rows_.push_back({id, row.fileName});
  return true;
}

// The row keeps its id, and with it its index, even when the file name changes.
bool ThumbnailCacheStore::Replace(std::size_t index, const ThumbnailRow& row) {
  if (index >= rows_.size() || damaged_) return false;
  const Statement s(db_->handle,
                    "UPDATE ThumbnailCache SET version=?, fileName=?, fileTime=?,"
                    " fileSizeHigh=?, fileSizeLow=?, thumbWidth=?, thumbHeight=?,"
                    " orientation=?, thumbData=? WHERE id=?");
  if (!s) return Fail();
  BindRow(s.handle, row);
  sqlite3_bind_int64(s.handle, 10, rows_[index].id);
  if (sqlite3_step(s.handle) != SQLITE_DONE) return Fail();
  rows_[index].fileName = row.fileName;
  return true;
}

bool ThumbnailCacheStore::Remove(std::size_t index) {
  if (index >= rows_.size() || damaged_) return false;
  const Statement s(db_->handle, "DELETE FROM ThumbnailCache WHERE id=?");
  if (!s) return Fail();
  sqlite3_bind_int64(s.handle, 1, rows_[index].id);
  if (sqlite3_step(s.handle) != SQLITE_DONE) return Fail();
  // Ids are not renumbered: removing index 1 from the ids 3, 5, 9 leaves 3, 9, so indexes held by
  // a caller for later rows are out of date.
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

bool ThumbnailCacheStore::Clear() {
  // For a damaged store no statement is run; Fail then just returns false with the flag still set.
  if (damaged_ || db_->Exec("DELETE FROM ThumbnailCache") != SQLITE_OK) return Fail();
  rows_.clear();
  return true;
}

bool ThumbnailCacheStore::Commit() {
  if (damaged_) return false;
  if (db_->Exec("COMMIT") != SQLITE_OK) return Fail();
  // The next transaction begins at once, so changes after a commit are again held back until the
  // next one.
  return db_->Exec("BEGIN") == SQLITE_OK || Fail();
}

}  // namespace vq
