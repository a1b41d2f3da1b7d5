// Renaming, moving and copying files with their companions: names are only taken while they
// are free for the file and its companion, and a run struck at any write leaves each file
// whole under its old or its new name, and nothing beside.
#include <doctest/doctest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/scratch_folder.h"
#include "core/write_fault.h"
#include "lighttable/move_rename.h"

namespace vq {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Contents = std::map<std::string, Bytes>;

// The short texts serve as marks: after a run they tell which original file now stands under which
// name.
Bytes BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Every file under the folder by its path relative to it.
Contents ContentsOf(const std::string& folder) {
  Contents contents;
  // The folder must exist, as the iterator throws otherwise; the tests always pass the root of
  // their scratch folder.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    contents[fs::relative(entry.path(), folder).generic_string()] =
        test::ReadWholeFile(entry.path().string());
  }
  return contents;
}

// Makes the sub-folders named in the keys as well, so a test can lay out a card and an album in
// one map.
void Fill(const test::ScratchFolder& folder, const Contents& contents) {
  for (const auto& [name, bytes] : contents) {
    fs::create_directories(fs::path(folder.File(name)).parent_path());
    test::WriteWholeFile(folder.File(name), bytes);
  }
}

TEST_CASE("equal new names in one folder are made free, never written over") {
  SUBCASE("without an index a number and an underscore go first") {
    const test::ScratchFolder folder;
    Fill(folder, {{"a.jpg", BytesOf("a")}, {"b.jpg", BytesOf("b")}, {"c.jpg", BytesOf("c")}});
    // The pattern has no index, so all three files ask for Trip.jpg. One run serves them in turn:
    // the first gets the name, the later ones get 0_ and 1_ before it.
    MoveRenameRun run("%nWTrip");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
      CHECK(run.RenameInPlace(folder.File(name)) == FileOutcome::kDone);
    CHECK(ContentsOf(folder.Folder()) == Contents{{"Trip.jpg", BytesOf("a")},
                                                  {"0_Trip.jpg", BytesOf("b")},
                                                  {"1_Trip.jpg", BytesOf("c")}});
  }
  SUBCASE("with an index the next number is taken") {
    const test::ScratchFolder folder;
    Fill(folder, {{"x.jpg", BytesOf("x")}, {"T01.jpg", BytesOf("old")}});
    // The first number would give T01.jpg, which is taken by a file outside the run. The run goes
    // on to 02 and leaves that file's bytes alone.
    MoveRenameRun run("%nWT%Ix02-1-01");
    CHECK(run.RenameInPlace(folder.File("x.jpg")) == FileOutcome::kDone);
    // The path reported is the one the file really got, not the one first tried.
    CHECK(run.LastNewPath() == folder.File("T02.jpg"));
    CHECK(ContentsOf(folder.Folder()) ==
          Contents{{"T01.jpg", BytesOf("old")}, {"T02.jpg", BytesOf("x")}});
  }
}

TEST_CASE("companions travel with their camera files and need free names too") {
  const test::ScratchFolder folder;
  // The album already holds Rome001.thm but no Rome001.CRW. The raw file alone could have number
  // 001, its companion could not, so both go to 002.
  Fill(folder, {{"card/IMG_0001.CRW", BytesOf("raw1")},
                {"card/IMG_0001.thm", BytesOf("thm1")},
                {"card/IMG_0002.RAW", BytesOf("raw2")},
                {"card/IMG_0002.jpg", BytesOf("jpg2")},
                {"album/Rome001.thm", BytesOf("someone else's")}});
  MoveRenameRun run("%nWRome%Ix03-1-01");
  const std::string album = folder.File("album");
  CHECK(run.MoveRenamed(folder.File("card/IMG_0001.CRW"), album) == FileOutcome::kDone);
  // The same run goes on counting over a move and a copy, so this pair gets 003. The companion
  // here is a .jpg beside a .RAW file.
  CHECK(run.CopyRenamed(folder.File("card/IMG_0002.RAW"), album) == FileOutcome::kDone);
  // Passing over a taken name is not a failure.
  CHECK(run.FailedCount() == 0);
  CHECK(ContentsOf(folder.Folder()) == Contents{{"album/Rome001.thm", BytesOf("someone else's")},
                                                {"album/Rome002.CRW", BytesOf("raw1")},
                                                {"album/Rome002.thm", BytesOf("thm1")},
                                                {"album/Rome003.RAW", BytesOf("raw2")},
                                                {"album/Rome003.jpg", BytesOf("jpg2")},
                                                {"card/IMG_0002.RAW", BytesOf("raw2")},
                                                {"card/IMG_0002.jpg", BytesOf("jpg2")}});
}

TEST_CASE("a file that keeps its name keeps its companion's, and still takes the IPTC block") {
  const test::ScratchFolder folder;
  Fill(folder, {{"IMG_7.CRW", BytesOf("r")}, {"IMG_7.thm", BytesOf("t")}});
  std::vector<std::string> given;
  // The second argument is called with the path of each file that should take the block and
  // answers whether it could. It is called for the camera file first, then for its companion, even
  // though neither name changes.
  MoveRenameRun run("%oN99", [&](const std::string& path) {
    given.push_back(fs::path(path).filename().string());
    return path.ends_with("thm");  // the raw file cannot hold it
  });
  CHECK(run.RenameInPlace(folder.File("IMG_7.CRW")) == FileOutcome::kDone);
  CHECK(given == std::vector<std::string>{"IMG_7.CRW", "IMG_7.thm"});
  // One refusal is enough to set this, although the companion took the block. The renaming itself
  // still counts as done.
  CHECK(run.IptcFailed());
  CHECK(ContentsOf(folder.Folder()) ==
        Contents{{"IMG_7.CRW", BytesOf("r")}, {"IMG_7.thm", BytesOf("t")}});
}

TEST_CASE("missing files, unsafe names and copies onto themselves") {
  const test::ScratchFolder folder;
  Fill(folder, {{"a.jpg", BytesOf("a")}});
  // The new name would climb out of the file's own folder, so it is refused and a.jpg stays where
  // it is.
  MoveRenameRun unsafe("%nW..\\..\\x");
  CHECK(unsafe.RenameInPlace(folder.File("a.jpg")) == FileOutcome::kFailed);
  // The same bad pattern gives another outcome here: that the file is missing is found out before
  // its new name matters.
  CHECK(unsafe.RenameInPlace(folder.File("gone.jpg")) == FileOutcome::kMissing);
  // A copy into its own folder under its own name needs another name.
  MoveRenameRun same("%oN99");
  CHECK(same.CopyRenamed(folder.File("a.jpg"), folder.Folder()) == FileOutcome::kDone);
  CHECK(ContentsOf(folder.Folder()) ==
        Contents{{"a.jpg", BytesOf("a")}, {"0_a.jpg", BytesOf("a")}});
}

TEST_CASE("a run struck at any write leaves every file whole, old or new, and nothing beside") {
  const Contents before{{"card/IMG_0001.CRW", Bytes(3000, 1)},
                        {"card/IMG_0001.thm", Bytes(500, 2)},
                        {"card/b.jpg", Bytes(4000, 3)}};
  // kLeave stands for renaming within the same folder, so all three ways of the run go through the
  // same strikes.
  for (const FileAction action : {FileAction::kMove, FileAction::kCopy, FileAction::kLeave}) {
    CAPTURE(static_cast<int>(action));
    // The strike moves on by one write each round; a round that is not struck has seen all the
    // writes of this action and ends the loop.
    for (int step = 0;; ++step) {
      CAPTURE(step);
      const test::ScratchFolder folder;
      Fill(folder, before);
      fs::create_directories(folder.File("album"));
      // A new run each round, so that the index starts from the beginning again.
      MoveRenameRun run("%nWR%Ix02-1-01");
      // Armed after the files and the album are in place: only the run's own writes can be struck.
      ArmWriteFault(step);
      // The second file is handed over even if the first was struck, so the run is also tested
      // going on after a failure. The outcomes are dropped because the failed count is checked
      // below.
      for (const char* name : {"card/IMG_0001.CRW", "card/b.jpg"}) {
        const std::string path = folder.File(name);
        if (action == FileAction::kMove) (void)run.MoveRenamed(path, folder.File("album"));
        if (action == FileAction::kCopy) (void)run.CopyRenamed(path, folder.File("album"));
        if (action == FileAction::kLeave) (void)run.RenameInPlace(path);
      }
      const bool struck = WriteFaultStruck();
      DisarmWriteFault();
      CHECK((run.FailedCount() > 0) == struck);
      // Each file stands whole under one of its names (both, for a copy).
      const Contents after = ContentsOf(folder.Folder());
      // Counted by contents, since a file may stand under its old or its new name. This works
      // because the three files differ in length and fill byte.
      std::map<Bytes, int> copies;
      for (const auto& [name, bytes] : after) {
        // A name with this in it would be a leftover of the run's own work.
        CHECK(name.find(".~") == std::string::npos);
        ++copies[bytes];
      }
      for (const auto& [name, bytes] : before) {
        // A lost or cut file has no entry under its full bytes, and the lookup then gives 0.
        CHECK(copies[bytes] >= 1);
        // After a move or a rename a second whole copy would be a leftover. A copy may leave one
        // or two, but its source must be untouched under its old name.
        if (action != FileAction::kCopy) CHECK(copies[bytes] == 1);
        if (action == FileAction::kCopy) CHECK(after.at(name) == bytes);
      }
      if (!struck) break;
      // Keeps the loop from running on for ever if the strikes never stop.
      REQUIRE(step < 200);
    }
  }
}

TEST_CASE("the exchanged settings record keeps its pattern and refuses unknown actions") {
  MoveRenameSettings settings = MakeSettings("%nWRome%Ix03-1-01", FileAction::kCopy);
  CHECK(SettingsPattern(settings) == "%nWRome%Ix03-1-01");
  CHECK(SettingsAction(settings, FileAction::kLeave) == FileAction::kCopy);
  // An action the program does not know gives way to the caller's fallback, here kMove, instead of
  // being passed on as it is.
  settings.action = 7;
  CHECK(SettingsAction(settings, FileAction::kMove) == FileAction::kMove);
  // The array is filled to its last byte with no terminator. Reading must stop at the end of the
  // array and give exactly its length.
  std::fill(std::begin(settings.pattern), std::end(settings.pattern), 'x');
  CHECK(SettingsPattern(settings).size() == sizeof settings.pattern);
}

}  // namespace
}  // namespace vq
