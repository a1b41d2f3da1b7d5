#include <doctest/doctest.h>

#include <filesystem>
#include <string>

#include "core/scratch_folder.h"
#include "jobs/job_entry_caches.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

TEST_CASE("an open entry's cache copies stand in for the application's caches until it closes") {
  test::ScratchFolder scratch;
  const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
  const EntryCacheFolders folders{scratch.Folder() + "previews" + sep,
                                  scratch.Folder() + "job" + sep, scratch.Folder() + "temp" + sep};
  for (const std::string& folder : {folders.previews, folders.job, folders.temporary}) {
    fs::create_directories(folder);
  }
  JobItem entry;
  entry.transparency = 1;
  entry.previewCacheCopy = "20240101 Preview";
  entry.zoomCacheCopy = "20240101 Zoom";
  const std::array<std::string, 4> names = EntryCacheNames(entry, {"Scanner", "Maker"}, false);
  for (const std::string& name : names) REQUIRE_FALSE(name.empty());
  CHECK(names[0] != names[2]);  // with and without the negative letter

  test::WriteWholeFile(folders.previews + names[0], {'o', 'w', 'n'});
  test::WriteWholeFile(folders.previews + names[3], {'n', 'e', 'g'});
  test::WriteWholeFile(folders.job + entry.previewCacheCopy, {'c', 'p'});
  test::WriteWholeFile(folders.job + entry.zoomCacheCopy, {'c', 'z'});

  REQUIRE(PrepareEntryCaches(entry, names, folders));
  CHECK_FALSE(entry.parkedCaches[0].empty());
  CHECK(entry.parkedCaches[1].empty());
  CHECK_FALSE(entry.parkedCaches[3].empty());
  CHECK(test::ReadWholeFile(folders.previews + names[0]) == std::vector<unsigned char>{'c', 'p'});
  CHECK(test::ReadWholeFile(folders.previews + names[1]) == std::vector<unsigned char>{'c', 'z'});
  CHECK_FALSE(fs::exists(folders.previews + names[3]));

  FinishEntryCaches(entry, names, folders);
  CHECK(test::ReadWholeFile(folders.previews + names[0]) ==
        std::vector<unsigned char>{'o', 'w', 'n'});
  CHECK_FALSE(fs::exists(folders.previews + names[1]));
  CHECK(test::ReadWholeFile(folders.previews + names[3]) ==
        std::vector<unsigned char>{'n', 'e', 'g'});
  CHECK(fs::is_empty(folders.temporary));
  CHECK(entry.parkedCaches == std::array<std::string, 4>{});
  // The job's copies stay where they are.
  CHECK(fs::exists(folders.job + entry.previewCacheCopy));
}

}  // namespace
}  // namespace vq
