// The thumbnail cache: one file per folder, rows valid while their files are unchanged,
// damage thrown away, the held storage committed once.
#include <doctest/doctest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <sqlite3.h>

#include "core/write_fault.h"
#include "formats/sample_images.h"
#include "lighttable/thumbnail_cache.h"
#include "lighttable/thumbnail_cache_store.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

// The cache's lifetime around one test.
struct CacheLifetime {
  // Declared first in each test that uses the cache, so the lock exists before any cache call and
  // is deleted after the test's other objects are gone.
  CacheLifetime() { InitThumbnailCacheLock(); }
  ~CacheLifetime() { DeleteThumbnailCacheLock(); }
};

// Red grows from left to right and green from top to bottom, with blue fixed at 128 and the top
// byte 0. A pixel's expected colour can thus be worked out from its position.
ThumbnailPixels Gradient(int width, int height) {
  ThumbnailPixels p;
  p.width = width;
  p.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      p.pixels.push_back(
          static_cast<std::uint32_t>((x * 255 / width) << 16 | (y * 255 / height) << 8 | 128));
    }
  }
  return p;
}

// The content is no picture. The tests pass their pixels in separately and use the file only for
// its name, size and time.
void WriteFile(const fs::path& path, std::size_t size) {
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

std::string Text(const fs::path& path) { return path.string(); }

fs::path CacheFile(const test::ScratchFolder& folder) {
  return folder.File(kThumbnailCacheFileName);
}

// This is more than a question: a read that meets a stale or too small row removes it. Calling it
// twice can therefore give two answers, and the order of the checks in a test matters.
bool Cached(const fs::path& image, int minimum = 100) {
  ThumbnailPixels pixels;
  std::int32_t orientation = 0;
  return ReadCachedThumbnail(Text(image), 512, 512, minimum, pixels, orientation);
}

// A store that cannot be opened also counts as 0 rows. The store is closed again on return, so the
// next cache call finds the file free.
std::size_t RowCount(const fs::path& cacheFile) {
  StoreOpen result{};
  const auto store = ThumbnailCacheStore::Open(Text(cacheFile), result);
  return store ? store->RowCount() : 0;
}

// The database's file layer with its writes, truncations and syncs made steps of the
// write-fault seam, as the system's file writes are; the default while it lives.
class FaultingDatabaseFiles {
 public:
  // Starts from a copy of the default file layer, so whatever is not replaced here stays the
  // system's. The size per file is raised to hold our header and the system's file together, and
  // registering with 1 makes this layer the default for stores that name none.
  FaultingDatabaseFiles() : real_(sqlite3_vfs_find(nullptr)) {
    REQUIRE(real_ != nullptr);
    vfs_ = *real_;
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.zName = "faulting";
    vfs_.pAppData = real_;
    vfs_.xOpen = Open;
    REQUIRE(sqlite3_vfs_register(&vfs_, 1) == SQLITE_OK);
  }
  // The database library keeps a pointer to vfs_, so it is unregistered before the memory goes,
  // and the system's layer becomes the default again. Connections opened through this layer must
  // be closed by then.
  ~FaultingDatabaseFiles() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  // A copy would have another address than the one registered.
  FaultingDatabaseFiles(const FaultingDatabaseFiles&) = delete;
  FaultingDatabaseFiles& operator=(const FaultingDatabaseFiles&) = delete;

 private:
  // The system's own file follows ours in the same block.
  struct File {
    // Must stay the first member: the library passes a pointer to this base, and Real casts it
    // back to the whole File.
    sqlite3_file base;
    // One File past this one, which is where the block enlarged in the constructor has room for
    // the system's file.
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->Real(); }

  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out) {
    auto* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    // The library closes a file whose methods are set, even when opening failed. They are
    // therefore cleared first and set below only if the system's layer set its own, so that Close
    // is forwarded exactly when there is something to close.
    file->pMethods = nullptr;
    const int opened = real->xOpen(real, name, Real(file), flags, out);
    if (Real(file)->pMethods != nullptr) file->pMethods = &kMethods;
    return opened;
  }
  static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
  static int Read(sqlite3_file* f, void* to, int n, sqlite3_int64 at) {
    return Real(f)->pMethods->xRead(Real(f), to, n, at);
  }
  static int Write(sqlite3_file* f, const void* from, int n, sqlite3_int64 at) {
    // The fault is asked before the system's layer is called, so a struck write leaves the file's
    // bytes as they were. Truncate and Sync keep the same order.
    if (WriteFaultStrikesNow()) return SQLITE_IOERR_WRITE;
    return Real(f)->pMethods->xWrite(Real(f), from, n, at);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (WriteFaultStrikesNow()) return SQLITE_IOERR_TRUNCATE;
    return Real(f)->pMethods->xTruncate(Real(f), size);
  }
  static int Sync(sqlite3_file* f, int flags) {
    if (WriteFaultStrikesNow()) return SQLITE_IOERR_FSYNC;
    return Real(f)->pMethods->xSync(Real(f), flags);
  }
  static int Size(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
  }
  static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
  static int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
  }
  static int Reserved(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
  }
  static int Control(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
  }
  static int Sector(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
  static int Device(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
  // Version 1 ends the table at the device characteristics. Without the shared memory and mapping
  // methods of later versions, the library has no mapped pages to use, and its file access stays
  // with the methods above.
  static constexpr sqlite3_io_methods kMethods = {
      1, Close, Read, Write, Truncate, Sync, Size, Lock, Unlock, Reserved, Control, Sector, Device};

  sqlite3_vfs* real_;
  sqlite3_vfs vfs_{};
};

TEST_CASE("a written thumbnail reads back with its orientation, scaled to cover the box") {
  const CacheLifetime cache;
  const test::ScratchFolder folder;
  const fs::path image = folder.File("a.jpg");
  WriteFile(image, 1000);
  WriteCachedThumbnail(Text(image), Gradient(512, 384), 6);
  REQUIRE(fs::exists(CacheFile(folder)));

  ThumbnailPixels pixels;
  std::int32_t orientation = 0;
  REQUIRE(ReadCachedThumbnail(Text(image), 512, 512, 512, pixels, orientation));
  CHECK(orientation == 6);
  CHECK(pixels.width == 512);
  CHECK(pixels.height == 384);
  // The colours survive the JPEG round trip closely.
  const std::uint32_t centre = pixels.pixels[192 * 512 + 256];
  CHECK(std::abs(static_cast<int>(centre >> 16 & 0xff) - 127) < 6);
  CHECK((centre >> 24) == 0);

  // A box of 100 decodes at 1/4: 128 x 96 still covers it; 1/8 would not.
  REQUIRE(ReadCachedThumbnail(Text(image), 100, 100, 100, pixels, orientation));
  CHECK(pixels.width == 128);
  CHECK(pixels.height == 96);
}

TEST_CASE("a row is stale when the file changed, except for its hour") {
  const CacheLifetime cache;
  const test::ScratchFolder folder;
  const fs::path image = folder.File("a.jpg");
  WriteFile(image, 1000);
  // Midday, so that the hour moved below stays within the file's day whenever the test runs.
  const fs::file_time_type now = fs::last_write_time(image);
  // The time since midnight in UTC. Taking it from the file's own time and adding twelve hours
  // turns 17:20 into 12:00 of the same day.
  const auto sinceMidnight =
      std::chrono::file_clock::to_sys(now).time_since_epoch() % std::chrono::days(1);
  const fs::file_time_type written =
      now - std::chrono::duration_cast<fs::file_time_type::duration>(sinceMidnight) +
      std::chrono::hours(12);
  fs::last_write_time(image, written);

  WriteCachedThumbnail(Text(image), Gradient(160, 120), 1);
  CHECK_FALSE(Cached(image, 200));  // too small for the request: removed
  CHECK(RowCount(CacheFile(folder)) == 0);

  WriteCachedThumbnail(Text(image), Gradient(512, 384), 1);
  // From 12:00 to 13:00 the row stays valid. The next step sets 12:01, where the minute differs,
  // and that read removes the row.
  fs::last_write_time(image, written + std::chrono::hours(1));
  CHECK(Cached(image));
  fs::last_write_time(image, written + std::chrono::minutes(1));
  CHECK_FALSE(Cached(image));
  CHECK(RowCount(CacheFile(folder)) == 0);

  // The time is put back before the row is written anew, so the row belongs to 1000 bytes at
  // 12:00.
  fs::last_write_time(image, written);
  WriteCachedThumbnail(Text(image), Gradient(512, 384), 1);
  WriteFile(image, 1001);
  // Writing the file gave it a new time. Setting the old one again leaves the size, 1001 against
  // 1000, as the only difference.
  fs::last_write_time(image, written);
  CHECK_FALSE(Cached(image));  // one byte more
}

TEST_CASE("of two rows of one name the first counts; once stale the second is found") {
  const CacheLifetime cache;
  const test::ScratchFolder folder;
  const fs::path image = folder.File("a.jpg");
  WriteFile(image, 10);
  WriteCachedThumbnail(Text(image), Gradient(160, 120), 2);
  // Writing again adds a second row under the same name and does not replace the first.
  WriteCachedThumbnail(Text(image), Gradient(512, 384), 3);
  ThumbnailPixels pixels;
  std::int32_t orientation = 0;
  // The first row is 160 wide, below the 300 asked for, so this read removes it and fails without
  // trying the second. Only the next read gets to the row with orientation 3.
  CHECK_FALSE(ReadCachedThumbnail(Text(image), 512, 512, 300, pixels, orientation));
  REQUIRE(ReadCachedThumbnail(Text(image), 512, 512, 300, pixels, orientation));
  CHECK(orientation == 3);
  // Names are compared byte for byte.
  CHECK_FALSE(Cached(folder.File("A.jpg")));
}

TEST_CASE("a damaged cache file is deleted, and the next write builds it again") {
  const CacheLifetime cache;
  const test::ScratchFolder folder;
  const fs::path image = folder.File("a.jpg");
  WriteFile(image, 10);
  WriteFile(CacheFile(folder), 0);
  CHECK_FALSE(Cached(image));  // a 0-byte file is an empty store
  CHECK(fs::exists(CacheFile(folder)));

  std::ofstream(CacheFile(folder), std::ios::binary) << "JL\x1a\0 not a store at all";
  CHECK_FALSE(Cached(image));
  CHECK_FALSE(fs::exists(CacheFile(folder)));
  WriteCachedThumbnail(Text(image), Gradient(512, 384), 1);
  CHECK(Cached(image));

  // Damage found after opening: the file is cut inside its pages.
  for (int i = 0; i < 40; ++i) {
    const fs::path other = folder.File("f" + std::to_string(i) + ".jpg");
    WriteFile(other, 10);
    WriteCachedThumbnail(Text(other), Gradient(512, 384), 1);
  }
  const auto size = fs::file_size(CacheFile(folder));
  {
    // Opened for both reading and writing, the file keeps its length. A quarter of it is
    // overwritten from the middle on: of 8000 bytes, those from 4000 to 5999.
    std::fstream file(CacheFile(folder), std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(size / 2));
    file << std::string(static_cast<std::size_t>(size / 4), '\xff');
  }
  // Which rows lie in the overwritten pages is not known, so the images are read one after another
  // until a read meets the damage and deletes the file.
  for (int i = 0; i < 40 && fs::exists(CacheFile(folder)); ++i) {
    (void)Cached(folder.File("f" + std::to_string(i) + ".jpg"));
  }
  CHECK_FALSE(fs::exists(CacheFile(folder)));
}

// A cache is no user's data: struck at any write it may be thrown away, but what is left must
// hold its old rows or the new ones, and nothing may be left beside it.
TEST_CASE("a cache struck at any write keeps its old rows, takes the new one, or is gone") {
  const CacheLifetime cache;
  // Must live before the first cache call, because the stores opened below get it only by its
  // being the default.
  const FaultingDatabaseFiles files;
  // Each pass arms the fault one step later, in a new folder, until a pass ends without a strike.
  // The limit of 500 keeps the loop from running on if that never happens.
  for (int step = 0;; ++step) {
    CAPTURE(step);
    REQUIRE(step < 500);
    const test::ScratchFolder folder;
    const fs::path a = folder.File("a.jpg"), b = folder.File("b.jpg");
    WriteFile(a, 1000);
    WriteFile(b, 2000);
    // Written before the fault is armed, so this is the old row that must survive or go with the
    // whole file.
    WriteCachedThumbnail(Text(a), Gradient(160, 120), 1);
    REQUIRE(Cached(a, 100));
    ArmWriteFault(step);
    WriteCachedThumbnail(Text(b), Gradient(160, 120), 3);
    const bool struck = WriteFaultStruck();
    DisarmWriteFault();
    // Without a strike at step 0 the loop would end after its first pass and prove nothing about
    // faults.
    if (step == 0) REQUIRE(struck);  // the cache's writes ask the seam

    std::size_t others = 0;
    for (const auto& entry : fs::directory_iterator(CacheFile(folder).parent_path())) {
      const std::string name = entry.path().filename().string();
      // Counts whatever is neither an image nor the cache, such as a journal left by an
      // interrupted commit.
      others += name != "a.jpg" && name != "b.jpg" && name != kThumbnailCacheFileName;
    }
    CHECK(others == 0);
    if (fs::exists(CacheFile(folder))) {
      const std::size_t rows = RowCount(CacheFile(folder));
      CHECK((rows == 1 || rows == 2));
      CHECK(Cached(a, 100));
      // Two rows must mean that the new one can be read, and one row that it cannot: a row written
      // in part would break this.
      CHECK((rows == 2) == Cached(b, 100));
    }
    // No write was struck, so the new row must be there, and every step of the write has been
    // tried.
    if (!struck) {
      CHECK(Cached(b, 100));
      break;
    }
  }
}

TEST_CASE("the held storage is one commit at its release, and leaves no file beside it") {
  const CacheLifetime cache;
  const test::ScratchFolder folder;
  const fs::path a = folder.File("a.jpg");
  const fs::path b = folder.File("b.jpg");
  WriteFile(a, 10);
  WriteFile(b, 20);
  REQUIRE(HoldFolderThumbnailCache(Text(a)));
  // Only one hold exists at a time, and a second is refused even for an image of the same folder.
  CHECK_FALSE(HoldFolderThumbnailCache(Text(b)));
  WriteCachedThumbnail(Text(a), Gradient(512, 384), 1);
  WriteCachedThumbnail(Text(b), Gradient(512, 384), 1);
  CHECK(Cached(a));  // its own uncommitted rows are seen
  REQUIRE(ReleaseFolderThumbnailCache());
  // The first release ended the hold, so a second one has nothing to release and says so.
  CHECK_FALSE(ReleaseFolderThumbnailCache());
  CHECK(RowCount(CacheFile(folder)) == 2);
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder.File("")))
    files += entry.is_regular_file();
  CHECK(files == 3);  // the two images and the cache: no journal
}

TEST_CASE("purge, rename, copy, transform and delete keep the rows with their files") {
  const CacheLifetime cache;
  const test::ScratchFolder folder;
  fs::create_directories(folder.File("sub"));
  const std::vector<std::string> names{"a.jpg", "B.jpg", "c.jpg"};
  for (const std::string& name : names) {
    WriteFile(folder.File(name), 10);
    WriteCachedThumbnail(Text(folder.File(name)), Gradient(512, 256), 1);
  }
  // PurgeThumbnailCache takes no folder, only the names to keep, so the folder is set beforehand.
  SetThumbnailCacheFolder(Text(folder.File("")));
  const std::vector<std::string> kept{"A.JPG", "c.jpg"};  // sorted without regard to case
  PurgeThumbnailCache(kept);
  // "A.JPG" in the list keeps the row of "a.jpg": the purge ignores case, while a lookup by name
  // does not.
  CHECK(Cached(folder.File("a.jpg")));
  CHECK_FALSE(Cached(folder.File("B.jpg")));

  // The row is renamed first and the file after it. Renaming changes neither the file's size nor
  // its time, so the row is still valid under the new name.
  RenameCachedThumbnail(Text(folder.File("a.jpg")), "d.jpg");
  fs::rename(folder.File("a.jpg"), folder.File("d.jpg"));
  CHECK(Cached(folder.File("d.jpg")));
  RenameCachedThumbnail(Text(folder.File("d.jpg")), "..\\x.jpg");  // no names with folders
  CHECK(Cached(folder.File("d.jpg")));

  const fs::path copy = folder.File("sub") / "c.jpg";
  // The copy has 99 bytes and its source 10. The read below succeeds only if the copied row
  // carries the size of the target file, not that of the source.
  WriteFile(copy, 99);
  CopyCachedThumbnail(Text(folder.File("c.jpg")), Text(copy));
  CHECK(Cached(copy));

  TransformCachedThumbnail(Text(folder.File("c.jpg")), 5);
  ThumbnailPixels pixels;
  std::int32_t orientation = 0;
  REQUIRE(ReadCachedThumbnail(Text(folder.File("c.jpg")), 512, 512, 100, pixels, orientation));
  // This operation swaps the sides of the stored 512 x 256 thumbnail.
  CHECK(pixels.width == 256);  // turned: 256 x 512
  CHECK(pixels.height == 512);

  const std::vector<std::string> gone{Text(folder.File("c.jpg")), Text(folder.File("d.jpg"))};
  DeleteCachedThumbnails(gone);
  CHECK_FALSE(Cached(folder.File("c.jpg")));
  CHECK_FALSE(Cached(folder.File("d.jpg")));
  PurgeThumbnailCache({});
  DeleteThumbnailCacheFile(Text(folder.File("sub")));
  CHECK_FALSE(fs::exists(folder.File("sub") / kThumbnailCacheFileName));
}

TEST_CASE(
    "the store keeps insertion order, adds missing columns and discards what is not committed") {
  const test::ScratchFolder folder;
  const fs::path file = folder.File("store");
  WriteFile(file, 0);
  {
    StoreOpen result{};
    auto store = ThumbnailCacheStore::Open(Text(file), result);
    REQUIRE(store);
    ThumbnailRow row;
    for (const char* name : {"a", "b", "c"}) {
      row.fileName = name;
      REQUIRE(store->Append(row));
    }
    // Rows are addressed by position, and removing one moves the later ones down: "b" is now 0 and
    // "c" is 1, so the Replace below hits "c".
    REQUIRE(store->Remove(0));
    CHECK(store->Find("b") == 0);
    // The length is given because the name holds a zero byte, at which a plain literal would end.
    // The store must keep all three bytes.
    row.fileName = std::string("z\0y", 3);
    REQUIRE(store->Replace(1, row));
    REQUIRE(store->Commit());
    // The store is destroyed at the end of this block without another commit, so the reopened file
    // must show two rows, not three.
    REQUIRE(store->Append(row));  // not committed
    // Held by this connection, the file is unavailable to another, not damaged.
    StoreOpen second{};
    CHECK_FALSE(ThumbnailCacheStore::Open(Text(file), second));
    CHECK(second == StoreOpen::Unavailable);
  }
  StoreOpen result{};
  auto store = ThumbnailCacheStore::Open(Text(file), result);
  REQUIRE(store);
  REQUIRE(store->RowCount() == 2);
  CHECK(store->Row(0)->fileName == "b");
  CHECK(store->Row(1)->fileName == std::string("z\0y", 3));
}

TEST_CASE("an older table gains the missing columns and keeps its rows") {
  const test::ScratchFolder folder;
  const fs::path file = folder.File("store");
  {
    // Builds the table directly through the database library, with three columns only, and closes
    // it before the store opens the file.
    sqlite3* db = nullptr;
    REQUIRE(sqlite3_open(Text(file).c_str(), &db) == SQLITE_OK);
    CHECK(sqlite3_exec(db,
                       "CREATE TABLE ThumbnailCache(id INTEGER PRIMARY KEY, version INTEGER,"
                       " fileName BLOB); INSERT INTO ThumbnailCache VALUES(1, 3, 'old.jpg');",
                       nullptr, nullptr, nullptr) == SQLITE_OK);
    sqlite3_close(db);
  }
  StoreOpen result{};
  auto store = ThumbnailCacheStore::Open(Text(file), result);
  REQUIRE(store);
  REQUIRE(store->RowCount() == 1);
  CHECK(store->Row(0)->fileName == "old.jpg");
  ThumbnailRow row;
  row.fileName = "new.jpg";
  row.thumbData = {1, 2, 3};
  REQUIRE(store->Append(row));
  // The whole row is compared, so the image bytes, for which the old table had no column, must
  // come back too.
  CHECK(store->Row(1) == row);
}

}  // namespace
}  // namespace vq
