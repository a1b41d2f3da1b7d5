// Copying dropped files into an album's folder: free names, the ".thm" companion, progress in
// ten steps a file, a failure that ends the run with the rest kept queued, a cancel that
// leaves nothing, and a copy struck at any write that leaves no part of a file.
#include <doctest/doctest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/scratch_folder.h"
#include "core/write_fault.h"
#include "lighttable/album_copy.h"

namespace vq {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Contents = std::map<std::string, Bytes>;

Contents ContentsOf(const std::string& folder) {
  Contents contents;
  for (const auto& entry : fs::directory_iterator(folder))
    contents[entry.path().filename().string()] = test::ReadWholeFile(entry.path().string());
  return contents;
}

// The copied companion, under either case of its extension (a case-blind file system finds
// it under the one asked first).
std::string ThmName(const Contents& contents) {
  for (const char* name : {"IMG_1.THM", "IMG_1.thm"})
    if (contents.count(name) != 0) return name;
  return {};
}

struct Drop {
  test::ScratchFolder scratch;
  std::string card = scratch.File("card") + "/";
  std::string album = scratch.File("album") + "/";
  Drop() {
    fs::create_directories(card);
    fs::create_directories(album);
    test::WriteWholeFile(card + "a.jpg", Bytes(5000, 1));
    test::WriteWholeFile(card + "IMG_1.CRW", Bytes(3000, 2));
    test::WriteWholeFile(card + "IMG_1.THM", Bytes(300, 3));
    test::WriteWholeFile(album + "a.jpg", Bytes(10, 9));  // the name is taken
  }
};

// What a worker's sink saw, taken on the test's thread.
struct Seen {
  std::mutex mutex;
  std::vector<std::int32_t> steps;
  std::int32_t totalSteps = 0;
  int ended = 0;
  AlbumCopySink Sink() {
    return {[this](std::int32_t step, std::int32_t total) {
              const std::lock_guard lock(mutex);
              steps.push_back(step);
              totalSteps = total;
            },
            {},
            [this] {
              const std::lock_guard lock(mutex);
              ++ended;
            }};
  }
  void WaitForEnd(int count) {
    for (int i = 0; i < 2000; ++i) {
      {
        const std::lock_guard lock(mutex);
        if (ended >= count) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FAIL("the worker did not end");
  }
};

TEST_CASE("dropped files are copied under free names with the raw file's companion") {
  Drop d;
  Seen seen;
  AlbumCopyWorker worker("Trip", d.album, seen.Sink());
  worker.Add({d.card + "a.jpg", d.card + "IMG_1.CRW", d.card + "a.jpg"});
  seen.WaitForEnd(1);
  const std::vector<AlbumCopyOutcome> outcomes = worker.TakeOutcomes();
  REQUIRE(outcomes.size() == 2);  // the file queued twice is copied once
  for (const AlbumCopyOutcome& outcome : outcomes) CHECK(outcome.status.IsOk());
  CHECK(outcomes[0].source == d.card + "a.jpg");
  CHECK(outcomes[0].copy != d.album + "a.jpg");
  CHECK(test::ReadWholeFile(outcomes[0].copy) == Bytes(5000, 1));
  CHECK(outcomes[1].copy == d.album + "IMG_1.CRW");
  const Contents album = ContentsOf(d.album);
  CHECK(album.size() == 4);
  CHECK(album.at("a.jpg") == Bytes(10, 9));  // what was there stays
  REQUIRE_FALSE(ThmName(album).empty());
  CHECK(album.at(ThmName(album)) == Bytes(300, 3));
  CHECK(ContentsOf(d.card).size() == 3);  // the sources stay
  // Ten steps a file, rising, up to the last file's share.
  CHECK(seen.totalSteps == 20);
  CHECK(std::is_sorted(seen.steps.begin(), seen.steps.end()));
  CHECK(seen.steps.front() == 0);
  CHECK(seen.steps.back() == 20);
  CHECK(worker.Queued() == 0);
  CHECK_FALSE(worker.Running());
}

TEST_CASE("a failed copy ends the run once; the files after it wait for the next start") {
  Drop d;
  Seen seen;
  AlbumCopyWorker worker("Trip", d.album, seen.Sink());
  worker.Add({d.card + "IMG_1.CRW", d.card + "gone.jpg", d.card + "a.jpg"});
  seen.WaitForEnd(1);
  std::vector<AlbumCopyOutcome> outcomes = worker.TakeOutcomes();
  REQUIRE(outcomes.size() == 2);
  CHECK(outcomes[0].status.IsOk());
  CHECK_FALSE(outcomes[1].status.IsOk());
  CHECK(outcomes[1].copy.empty());
  CHECK(worker.Queued() == 1);
  CHECK_FALSE(worker.Running());
  worker.Add({});
  seen.WaitForEnd(2);
  outcomes = worker.TakeOutcomes();
  REQUIRE(outcomes.size() == 1);
  CHECK(outcomes[0].source == d.card + "a.jpg");
  CHECK(outcomes[0].status.IsOk());
}

TEST_CASE("a paused copy holds, and a cancel leaves no part of a file behind") {
  Drop d;
  test::WriteWholeFile(d.card + "big.tif", Bytes(3 * 1024 * 1024 + 17, 5));
  const Contents before = ContentsOf(d.album);
  Seen seen;
  AlbumCopyWorker worker("Trip", d.album, seen.Sink());
  worker.Pause();
  worker.Add({d.card + "big.tif"});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  CHECK(worker.Running());
  worker.Stop();
  CHECK(ContentsOf(d.album) == before);
  CHECK(worker.TakeOutcomes().empty());
  CHECK(worker.Queued() == 1);
  CHECK(seen.ended == 0);  // a cancelled run does not say it ended
}

TEST_CASE("a copy struck at any write leaves the album folder old or with whole files") {
  for (int step = 0;; ++step) {
    CAPTURE(step);
    Drop d;
    const Contents before = ContentsOf(d.album);
    CopyControl control;
    std::string copy;
    ArmWriteFault(step);
    const Status status = CopyFileIntoFolder(d.card + "IMG_1.CRW", d.album, control, &copy);
    const bool struck = WriteFaultStruck();
    DisarmWriteFault();
    Contents after = ContentsOf(d.album);
    if (status.IsOk()) {
      CHECK(after.at("IMG_1.CRW") == Bytes(3000, 2));
      after.erase("IMG_1.CRW");
      // The companion is a whole copy or none.
      const std::string thm = ThmName(after);
      if (!thm.empty()) CHECK(after.at(thm) == Bytes(300, 3));
      after.erase(thm);
    }
    CHECK(after == before);
    if (!struck) break;
    REQUIRE(step < 50);
  }
}

}  // namespace
}  // namespace vq
