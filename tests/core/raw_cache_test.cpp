/*
 * Runs the raw cache against a temporary settings folder, with stub services in place of the
 * decoder, the profile lookup, the album lookup and the disk query. The fixture installs the
 * services and tests steer them through its members, since the stubs read those members at each
 * call. FindCacheFile is asked for a place, the test writes the entry itself, and later calls must
 * find, reject, evict or delete it. The installed services and the album base folder outlive a
 * single call, so they are reset after use.
 */
#include "core/raw_cache.h"

#include <windows.h>

#include <doctest/doctest.h>

#include "core/app_folders.h"
#include "core/file_system.h"
#include "core/win32_handles.h"
#include "settings_root.h"

using namespace vq;
using vq::test::ReadText;
using vq::test::SettingsRoot;
using vq::test::WriteText;

namespace {

// 1 TiB, so that the megabyte limit and not the disk decides whether there is room.
constexpr std::uint64_t kPlentyFree = 1ull << 40;

// A light-table root in the settings root, a raw source file of 10 x 10 pixels (628-byte
// entries) and services that the test steers.
struct CacheFixture {
  SettingsRoot root;
  std::string source = root.Folder() + "IMG_0001.CRW";
  std::string cache;
  bool profileApplies = false;
  std::string album;
  std::int64_t limitMB = 1000;

  CacheFixture() {
    // Must come before GetCacheFolder, so that the cache folder is worked out with the test's own
    // album base.
    SetAlbumBaseFolder(root.Folder() + "Pictures");
    REQUIRE(GetCacheFolder(cache));
    REQUIRE(WriteText(source, "raw data"));
    RawCacheServices services;
    services.rawImageSize = [](const std::string&, bool, std::int32_t& w, std::int32_t& h) {
      w = 10;
      h = 10;
      return true;
    };
    // Captures this, so a test can change profileApplies after the services are installed and the
    // next call sees it.
    services.cameraProfileApplies = [this](const std::string&, bool, bool& applies) {
      applies = profileApplies;
      return true;
    };
    services.albumOfFile = [this](const std::string&, std::string& name) {
      name = album;
      return !album.empty();
    };
    services.maxCacheMegabytes = [this] { return limitMB; };
    services.volumeFreeBytes = [](const std::string&, std::uint64_t& free) {
      free = kPlentyFree;
      return true;
    };
    SetRawCacheServices(services);
  }
  ~CacheFixture() {
    // The installed lambdas hold a pointer to this fixture and must be gone before its members
    // are.
    SetRawCacheServices({});
    SetAlbumBaseFolder("");
  }

  std::string EntryName() const {
    std::string name;
    // The name comes from the identity of the source file, which must therefore exist; the
    // constructor has written it.
    REQUIRE(FileIdentityString(source, name));
    return name;
  }
  // An entry whose byte 9 records whether a profile was applied.
  static void WriteEntry(const std::string& path, bool profile, std::size_t size = 28) {
    std::string bytes(size, '\0');
    bytes[9] = profile ? 1 : 0;
    REQUIRE(WriteText(path, bytes));
  }
  static void SetCreationTime(const std::string& path, std::uint64_t time) {
    const KernelHandle file(
        CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    REQUIRE(file);
    // FILETIME takes the low 32 bits first, then the high ones.
    FILETIME created{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    SetFileTime(file.Get(), &created, nullptr, nullptr);
  }
};

}  // namespace

TEST_CASE_FIXTURE(CacheFixture, "a source without an entry gets room, then its entry is found") {
  std::string path;
  CHECK(FindCacheFile(source, path, CacheMode::LookOnly, CacheEviction::Refuse, 0) ==
        CacheLookup::None);
  // Prepare makes room and returns the path but creates no entry; the caller writes the file
  // there, as WriteEntry does below.
  REQUIRE(FindCacheFile(source, path, CacheMode::Prepare, CacheEviction::Refuse, 0) ==
          CacheLookup::RoomMade);
  CHECK(path == cache + EntryName());

  WriteEntry(path, false);
  CHECK(HasCacheFile(source));
  std::string found;
  CHECK(FindCacheFile(source, found, CacheMode::Prepare, CacheEviction::Refuse, 0) ==
        CacheLookup::Valid);
  CHECK(found == path);
  DeleteCacheFile(source);
  CHECK_FALSE(PathExists(path));
}

TEST_CASE_FIXTURE(CacheFixture, "an entry made with the other profile choice is dropped") {
  const std::string path = cache + EntryName();
  WriteEntry(path, false);
  profileApplies = true;
  // The look-up itself deletes the entry: its byte 9 says no profile, while the service now says
  // that one applies.
  CHECK_FALSE(HasCacheFile(source));
  CHECK_FALSE(PathExists(path));
}

TEST_CASE_FIXTURE(CacheFixture, "entries of album sources live in the album's sub-folder") {
  album = "Holiday";
  std::string path;
  REQUIRE(FindCacheFile(source, path, CacheMode::Prepare, CacheEviction::Refuse, 0) ==
          CacheLookup::RoomMade);
  CHECK(path == cache + "Holiday\\" + EntryName());
  WriteEntry(path, false);
  CHECK(HasCacheFile(source));  // found one level down

  album = "..";  // a name that would leave the cache stays in the cache folder
  std::string other = root.Folder() + "other.CRW";
  REQUIRE(WriteText(other, "x"));
  REQUIRE(FindCacheFile(other, path, CacheMode::Prepare, CacheEviction::Refuse, 0) ==
          CacheLookup::RoomMade);
  CHECK(path.rfind(cache, 0) == 0);
  CHECK(path.find("..") == std::string::npos);
}

TEST_CASE_FIXTURE(CacheFixture, "a full cache loses its oldest entries only when allowed") {
  limitMB = 1;
  const std::string older = cache + "older";
  const std::string newer = cache + "newer";
  WriteEntry(older, false, 600'000);
  WriteEntry(newer, false, 600'000);
  // Both files are made within moments of each other, so the ages are set by hand to give eviction
  // a clear order.
  SetCreationTime(older, 100'000'000'000'000'000ull);
  SetCreationTime(newer, 120'000'000'000'000'000ull);

  std::string path;
  CHECK(FindCacheFile(source, path, CacheMode::Prepare, CacheEviction::Refuse, 0) ==
        CacheLookup::NoRoom);
  CHECK(PathExists(older));
  CHECK(PathExists(newer));

  // Together the entries hold 1,200,000 bytes, above the limit of 1 MB. Without the older one,
  // 600,000 bytes and the new 628-byte entry fit, so the newer one must stay.
  CHECK(FindCacheFile(source, path, CacheMode::Prepare, CacheEviction::Allow, 0) ==
        CacheLookup::RoomMade);
  CHECK_FALSE(PathExists(older));
  CHECK(PathExists(newer));
}

TEST_CASE_FIXTURE(CacheFixture, "an entry that cannot be deleted is passed over") {
  limitMB = 1;
  const std::string locked = cache + "locked";
  WriteEntry(locked, false, 1'100'000);
  // The handle does not share deletion, so Windows refuses to delete the file while it is open.
  // The entry alone exceeds the limit, and eviction must end with NoRoom instead of trying for
  // ever.
  KernelHandle held(CreateFileA(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr));
  REQUIRE(held);
  std::string path;
  CHECK(FindCacheFile(source, path, CacheMode::Prepare, CacheEviction::Allow, 0) ==
        CacheLookup::NoRoom);
  held.Reset();
  CHECK(PathExists(locked));
}

TEST_CASE_FIXTURE(CacheFixture, "clearing the cache stays inside it") {
  REQUIRE(CreateFolderPath(cache + "Album\\"));
  WriteEntry(cache + "Album\\entry", false);
  WriteEntry(cache + "loose", false);
  CHECK_FALSE(DeleteCacheSubfolder(".."));
  CHECK_FALSE(DeleteCacheSubfolder("Album\\..\\.."));
  CHECK(IsFolder(cache));

  // The empty name stands for the cache folder's own loose files; sub-folders stay.
  CHECK(DeleteCacheSubfolder(""));
  CHECK_FALSE(PathExists(cache + "loose"));
  CHECK(PathExists(cache + "Album\\entry"));
  CHECK(DeleteCacheSubfolder("Album"));
  CHECK_FALSE(PathExists(cache + "Album"));
  CHECK(DeleteCacheContents());
  CHECK_FALSE(IsFolder(cache));
}

TEST_CASE_FIXTURE(CacheFixture, "clearing asks first and deletes only on Yes") {
  REQUIRE(CreateFolderPath(cache + "Album\\"));
  WriteEntry(cache + "Album\\entry", false);
  ClearCacheSubfolder("Album");  // no question can be asked: nothing goes
  CHECK(PathExists(cache + "Album\\entry"));

  int questions = 0;
  bool answer = false;
  // This set replaces the fixture's services as a whole, so only the question can be answered from
  // here on.
  RawCacheServices services;
  services.confirmDeletion = [&] {
    ++questions;
    return answer;
  };
  SetRawCacheServices(services);
  ClearCacheFolder();
  CHECK(questions == 1);
  CHECK(PathExists(cache + "Album\\entry"));
  answer = true;
  ClearCacheSubfolder("Album");
  CHECK_FALSE(PathExists(cache + "Album"));
  ClearCacheFolder();
  // One question for the refused clearing and one for each of the two confirmed ones.
  CHECK(questions == 3);
  CHECK_FALSE(IsFolder(cache));
}

TEST_CASE("raw buffer sizes need the decoder") {
  // Without a size service the call must fail; this case has no fixture, so it clears and restores
  // the services itself.
  SetRawCacheServices({});
  std::uint32_t size = 0;
  CHECK_FALSE(RawFileImageBufferSize("C:\\x.crw", size));
  RawCacheServices services;
  services.rawImageSize = [](const std::string&, bool, std::int32_t& w, std::int32_t& h) {
    w = 4000;
    h = 3000;
    return true;
  };
  SetRawCacheServices(services);
  CHECK(RawFileImageBufferSize("C:\\x.crw", size));
  // Six bytes per pixel and a 28-byte header: 4000 x 3000 x 6 + 28 = 72,000,028.
  CHECK(size == 4000u * 3000u * 6u + 28u);
  SetRawCacheServices({});
}
