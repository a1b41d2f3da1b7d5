// The camera-raw cache builder over a folder of DNG files: what it counts and reports, a
// file that does not decode, a file the reader has in hand, and stopping.
#include <windows.h>

#include <doctest/doctest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "lighttable/raw_cache_builder.h"
#include "raw/dng_fixture.h"
#include "raw/installed_raw_services.h"
#include "raw/raw_decode_handshake.h"

namespace vq::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::array<std::uint8_t, 2> kImageStart{0xFF, 0xD8};

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// What the builder reported, from its thread.
struct Reports {
  std::mutex mutex;
  std::vector<std::pair<int, int>> statuses;
  std::vector<std::string> cached;
  RawCacheBuilderSink Sink() {
    RawCacheBuilderSink sink;
    sink.status = [this](std::uint16_t toDo, std::uint16_t done) {
      const std::lock_guard lock(mutex);
      statuses.emplace_back(toDo, done);
    };
    sink.cached = [this](const std::string& path) {
      const std::lock_guard lock(mutex);
      cached.push_back(fs::path(path).filename().string());
    };
    return sink;
  }
};

void WaitForEnd(const RawCacheBuilder& builder) {
  for (int i = 0; i < 2000 && builder.Running(); ++i) std::this_thread::sleep_for(5ms);
  REQUIRE_FALSE(builder.Running());
}

TEST_CASE("the builder decodes the folder's camera raw files that have no entry, and says so") {
  InstalledServices services;
  const fs::path folder = services.root.Folder() + "Pictures\\Shots";
  fs::create_directories(folder);
  const std::vector<std::uint8_t> dng = WriteTestDng(PatchMosaic());
  for (const char* name : {"a.dng", "b.dng", "c.dng"}) WriteFile(folder / name, dng);
  WriteFile(folder / "notes.txt", {'n'});
  // "b" has its entry already, "d" is damaged.
  RawCacheBuilder first(RawCacheBuilderSink{});
  first.Start(folder.string(), true);
  WaitForEnd(first);
  for (const char* name : {"a.dng", "c.dng"}) DeleteCacheFile((folder / name).string());
  REQUIRE(HasCacheFile((folder / "b.dng").string()));
  // Its directories are whole, its compressed pixels lack their start.
  TestDng coded = PatchMosaic();
  coded.coding = TestCoding::LosslessJpeg;
  std::vector<std::uint8_t> damaged = WriteTestDng(coded);
  const auto start =
      std::search(damaged.begin(), damaged.end(), kImageStart.begin(), kImageStart.end());
  REQUIRE(start != damaged.end());
  std::fill_n(start, kImageStart.size(), std::uint8_t{0});
  WriteFile(folder / "d.dng", damaged);

  // Counting only: three need an entry, nothing is decoded.
  Reports counted;
  RawCacheBuilder counter(counted.Sink());
  counter.Start(folder.string(), false);
  WaitForEnd(counter);
  CHECK(counted.statuses == std::vector<std::pair<int, int>>{{3, 0}});
  CHECK_FALSE(HasCacheFile((folder / "a.dng").string()));

  Reports reports;
  RawCacheBuilder builder(reports.Sink());
  builder.Start(folder.string(), true);
  WaitForEnd(builder);
  CHECK(reports.statuses == std::vector<std::pair<int, int>>{{3, 0}, {3, 1}, {3, 2}, {0, 0}});
  // The damaged file is not reported as cached and has no entry.
  CHECK(reports.cached == std::vector<std::string>{"a.dng", "c.dng"});
  CHECK(HasCacheFile((folder / "a.dng").string()));
  CHECK(HasCacheFile((folder / "c.dng").string()));
  CHECK_FALSE(HasCacheFile((folder / "d.dng").string()));
}

TEST_CASE("the builder leaves a file the reader is decoding to the reader, and stops when told") {
  InstalledServices services;
  const fs::path folder = services.root.Folder() + "Pictures\\Shots";
  fs::create_directories(folder);
  const std::vector<std::uint8_t> dng = WriteTestDng(PatchMosaic());
  WriteFile(folder / "a.dng", dng);
  WriteFile(folder / "b.dng", dng);
  const std::string a = (folder / "a.dng").string();
  REQUIRE(ReaderBeginsDecode(a));
  Reports reports;
  RawCacheBuilder builder(reports.Sink());
  builder.Start(folder.string(), true);
  WaitForEnd(builder);
  ReaderEndsDecode(a, false);
  CHECK(reports.cached == std::vector<std::string>{"b.dng"});
  CHECK_FALSE(HasCacheFile(a));

  // Stopped at once, before or during its first decoding: no entry is left half written,
  // and nothing more happens after Stop returns.
  DeleteCacheFile((folder / "b.dng").string());
  Reports stopped;
  RawCacheBuilder quick(stopped.Sink());
  quick.Start(folder.string(), true);
  quick.Stop();
  CHECK_FALSE(quick.Running());
  const std::size_t reported = stopped.statuses.size();
  std::this_thread::sleep_for(50ms);
  CHECK(stopped.statuses.size() == reported);
  for (const std::string& file : {a, (folder / "b.dng").string()}) {
    const bool reportedCached =
        std::find(stopped.cached.begin(), stopped.cached.end(),
                  fs::path(file).filename().string()) != stopped.cached.end();
    CHECK(HasCacheFile(file) == reportedCached);
  }
}

}  // namespace
}  // namespace vq::test
