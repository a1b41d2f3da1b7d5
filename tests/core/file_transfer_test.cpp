// Copies and moves that never lose a file, with every write, flush and rename failing in
// turn: a struck copy or move leaves the destination as it was, the source whole, and
// nothing beside them.
#include <doctest/doctest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/file_transfer.h"
#include "core/scratch_folder.h"
#include "core/write_fault.h"

namespace vq {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Byte i is i * 31 + seed modulo 256, so seed 1 gives 1, 32, 63 and so on. Two patterns with
// different seeds differ at every position, which makes a mixed-up or partly replaced file show.
Bytes Pattern(std::size_t count, unsigned char seed) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(i * 31 + seed);
  return bytes;
}

// Lists whatever is in the folder, so comparing the whole set also exposes temporary files left
// behind.
std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Runs `operation` with its Nth step failing, N = 0, 1, ... until a run passes every step.
// `check` sees each run's outcome and whether the fault struck.
template <class Operation, class Check>
void StrikeEachStep(Operation operation, Check check) {
  // The number of steps is not known beforehand; the loop finds it by going on until a run is no
  // longer struck.
  for (int step = 0;; ++step) {
    CAPTURE(step);
    ArmWriteFault(step);
    const Status status = operation();
    // The outcome is noted before disarming, and disarming comes before check, so no fault is
    // still armed while check reads or removes files itself.
    const bool struck = WriteFaultStruck();
    DisarmWriteFault();
    check(status, struck);
    // Tested after check, so the final, undisturbed run is verified as well.
    if (!struck) break;
    // Stops the loop from running forever if every run keeps being struck.
    REQUIRE(step < 100);
  }
}

TEST_CASE("a struck copy keeps the old destination and leaves nothing beside it") {
  const test::ScratchFolder folder;
  // Two full chunks and 77 bytes more, so the copy has to handle a short last chunk too.
  const Bytes source = Pattern(2 * kCopyChunk + 77, 1);
  const Bytes old = Pattern(1000, 9);
  const std::string from = folder.File("a.jpg"), to = folder.File("b.jpg");
  test::WriteWholeFile(from, source);
  StrikeEachStep(
      [&] {
        // Written again for each run, so every fault meets the same old destination.
        test::WriteWholeFile(to, old);
        return CopyFileSafely(from, to, ExistingFile::kReplace);
      },
      [&](const Status& status, bool struck) {
        CHECK(status.IsOk() == !struck);
        CHECK(test::ReadWholeFile(to) == (struck ? old : source));
        CHECK(test::ReadWholeFile(from) == source);
        CHECK(NamesIn(folder.Folder()) == std::set<std::string>{"a.jpg", "b.jpg"});
      });
  // The last run succeeded, so the destination now carries the source's write time.
  CHECK(fs::last_write_time(to) == fs::last_write_time(from));
}

TEST_CASE("a copy or a move never takes a name that is in use") {
  const test::ScratchFolder folder;
  const std::string from = folder.File("a.jpg"), to = folder.File("b.jpg");
  test::WriteWholeFile(from, Pattern(10, 1));
  test::WriteWholeFile(to, Pattern(10, 2));
  CHECK(CopyFileSafely(from, to, ExistingFile::kKeep).Code() == StatusCode::AccessDenied);
  // A move has no option for replacing: a name in use is refused, as with kKeep.
  CHECK(MoveFileSafely(from, to).Code() == StatusCode::AccessDenied);
  CHECK(test::ReadWholeFile(to) == Pattern(10, 2));
  CHECK(test::ReadWholeFile(from) == Pattern(10, 1));
  // The missing source is reported as NotFound even though the destination exists and may be
  // replaced.
  CHECK(CopyFileSafely(folder.File("gone"), to, ExistingFile::kReplace).Code() ==
        StatusCode::NotFound);
  CHECK(MoveFileSafely(folder.File("gone"), folder.File("c")).Code() == StatusCode::NotFound);
}

TEST_CASE("a cancelled copy leaves nothing") {
  const test::ScratchFolder folder;
  test::WriteWholeFile(folder.File("a"), Pattern(3 * kCopyChunk, 1));
  std::uint64_t seenTotal = 0;
  const Status status = CopyFileSafely(folder.File("a"), folder.File("b"), ExistingFile::kKeep,
                                       [&](std::uint64_t done, std::uint64_t total) {
                                         seenTotal = total;
                                         // Returning false cancels. That happens once two of the
                                         // three chunks are done, so part of the data has already
                                         // been copied when the copy has to be undone.
                                         return done < 2 * kCopyChunk;
                                       });
  CHECK(status.Code() == StatusCode::Cancelled);
  CHECK(seenTotal == 3 * kCopyChunk);
  CHECK(NamesIn(folder.Folder()) == std::set<std::string>{"a"});
}

TEST_CASE("a struck move leaves the file under one of its names, whole") {
  const test::ScratchFolder folder;
  const Bytes source = Pattern(5000, 3);
  StrikeEachStep(
      [&] {
        test::WriteWholeFile(folder.File("a"), source);
        return MoveFileSafely(folder.File("a"), folder.File("b"));
      },
      [&](const Status& status, bool struck) {
        CHECK(status.IsOk() == !struck);
        const std::string kept = struck ? "a" : "b";
        CHECK(NamesIn(folder.Folder()) == std::set<std::string>{kept});
        CHECK(test::ReadWholeFile(folder.File(kept)) == source);
        // Clears the folder, so the next run starts with the source alone.
        fs::remove(folder.File(kept));
      });
}

}  // namespace
}  // namespace vq
