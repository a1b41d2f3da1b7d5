// Watching input folders: when a file is ready, which comes next, and where files go.
#include <doctest/doctest.h>

#include <cstring>
#include <set>
#include <vector>

#include "jobs/hotfolder/hot_folder_records.h"
#include "jobs/hotfolder/hot_folder_watch.h"

namespace vq {
namespace {

// At most bytes - 1 characters are copied over a zeroed field, so the text is terminated even when
// it is cut.
void SetText(char* field, std::size_t bytes, const char* text) {
  std::memset(field, 0, bytes);
  std::strncpy(field, text, bytes - 1);
}

// Active, with separate input and output folders, so that a test need change only the one thing it
// is about.
HotFolderEntry Folder(const char* input = "C:\\in", const char* output = "C:\\out") {
  HotFolderEntry folder;
  folder.record.isActive = 1;
  SetText(folder.record.inputFolder, sizeof folder.record.inputFolder, input);
  SetText(folder.record.outputFolder, sizeof folder.record.outputFolder, output);
  return folder;
}

FolderFile File(const char* name, std::uint64_t size, bool writer = false) {
  FolderFile file;
  file.name = name;
  file.size = size;
  file.writerHolds = writer;
  return file;
}

// Each call stands for one complete listing of the folder at the given time: a file left out of
// the list counts as gone.
void Poll(HotFolderEntry& folder, std::vector<FolderFile> files, std::uint32_t now) {
  PollInputFolder(folder, files, now);
}

TEST_CASE("a file is ready once unchanged for the settling time with no writer, across a wrap") {
  // The second start makes the 32-bit clock wrap between two polls: 0xFFFFF000 + 5400 comes out as
  // 1304. Waiting times must therefore come from unsigned differences, not from comparing the
  // times themselves.
  for (const std::uint32_t start : {1000u, 0xFFFFF000u}) {
    CAPTURE(start);
    HotFolderEntry folder = Folder();
    Poll(folder, {File("a.tif", 10)}, start);
    Poll(folder, {File("a.tif", 20)}, start + 500);  // still growing
    // The size last changed at +500, so the file has been quiet for 4900 here, which is not yet
    // enough.
    Poll(folder, {File("a.tif", 20)}, start + 5400);
    CHECK_FALSE(FindNextReadyFile({&folder, 1}, start + 5400));
    // Same size, but a writer still holds it (a preallocated copy): the wait starts over.
    Poll(folder, {File("a.tif", 20, true)}, start + 5500);
    Poll(folder, {File("a.tif", 20)}, start + 10400);
    CHECK_FALSE(FindNextReadyFile({&folder, 1}, start + 10400));
    // The writer was last seen at +5500. At +10400 the wait is again 4900 and too short; at +10500
    // it reaches 5000 and the file is ready.
    Poll(folder, {File("a.tif", 20)}, start + 10500);
    const auto ready = FindNextReadyFile({&folder, 1}, start + 10500);
    REQUIRE(ready);
    CHECK(folder.pending[ready->slot].name == "a.tif");
  }
}

TEST_CASE("slots: skipped entries, a vanished file frees its slot, sixteen at most") {
  HotFolderEntry folder = Folder();
  FolderFile sub = File("sub", 0);
  sub.skipped = true;
  std::vector<FolderFile> files{sub};
  for (int i = 0; i < 20; ++i) files.push_back(File(("f" + std::to_string(i) + ".jpg").c_str(), 5));
  PollInputFolder(folder, files, 0);
  std::set<std::string> held;
  for (const PendingFile& slot : folder.pending) {
    if (slot.used) held.insert(slot.name);
  }
  // Twenty files compete for the slots, so those beyond the limit are left waiting without an
  // error.
  CHECK(held.size() == kPendingSlots);
  CHECK_FALSE(held.count("sub"));
  // A waiting file takes a slot freed by the poll before.
  Poll(folder, {File("f3.jpg", 5), File("f19.jpg", 5)}, 500);
  // The second poll is needed: a slot emptied by the first one can be taken by a waiting file only
  // now.
  Poll(folder, {File("f3.jpg", 5), File("f19.jpg", 5)}, 1000);
  held.clear();
  for (const PendingFile& slot : folder.pending) {
    if (slot.used) held.insert(slot.name);
  }
  CHECK(held == std::set<std::string>{"f3.jpg", "f19.jpg"});
}

TEST_CASE(
    "the next file: longest waiting first, queue order on a tie; unwatchable folders skipped") {
  // The late file is first seen at 0 and the other two at 100. At 6000 it has waited 6000 against
  // their 5900, so the second folder wins despite its place in the queue.
  std::vector<HotFolderEntry> queue{Folder("C:\\a", "C:\\o"), Folder("C:\\b", "C:\\o")};
  Poll(queue[1], {File("late.tif", 1)}, 0);
  Poll(queue[0], {File("x.tif", 1), File("y.tif", 1)}, 100);
  Poll(queue[1], {File("late.tif", 1)}, 5000);
  Poll(queue[0], {File("x.tif", 1), File("y.tif", 1)}, 5100);
  auto next = FindNextReadyFile(queue, 6000);
  REQUIRE(next);
  CHECK(next->folder == 1);
  // Finding a file does not mark it as taken; the caller sets this flag, or the same file would be
  // returned again.
  queue[1].pending[next->slot].handled = true;
  next = FindNextReadyFile(queue, 6000);
  REQUIRE(next);
  CHECK(queue[0].pending[next->slot].name == "x.tif");
  // A handled file is not taken again until it changes.
  Poll(queue[1], {File("late.tif", 1)}, 20000);
  CHECK(FindNextReadyFile(queue, 20000)->folder == 0);

  queue[0].record.isActive = 0;
  // Nothing is left to offer: the first folder is inactive and the file in the second is already
  // handled.
  CHECK_FALSE(FindNextReadyFile(queue, 20000));
}

TEST_CASE("a folder whose results would land in its own input folder is not watched") {
  CHECK(HotFolderWatchable(Folder("C:\\in", "C:\\out").record));
  // Letter case, the direction of the slashes and a trailing separator do not make two folders
  // different.
  CHECK_FALSE(HotFolderWatchable(Folder("C:\\In\\", "c:/in").record));
  CHECK_FALSE(HotFolderWatchable(Folder("C:\\in", "").record));
  HotFolderEntry archived = Folder();
  SetText(archived.record.archiveFolder, 260, "C:\\IN");
  CHECK_FALSE(HotFolderWatchable(archived.record));
}

TEST_CASE("output names: the final name is tested and fits the frame name") {
  // This set plays the disk. With photo.jpg and photo_1.jpg taken, the first free name is
  // photo_2.jpg; testing photo.tif instead would wrongly find the plain name free.
  std::set<std::string> taken{"C:\\out\\photo.jpg", "C:\\out\\photo_1.jpg"};
  const auto exists = [&](const std::string& p) { return taken.count(p) > 0; };
  // The source's own extension is free, the output's is not.
  CHECK(HotFolderOutputPath("C:\\out", "photo.tif", ".jpg", exists) == "C:\\out\\photo_2.jpg");
  CHECK(HotFolderOutputPath("C:\\out\\", "photo.tif", ".tif", exists) == "C:\\out\\photo.tif");
  const std::string longName(60, 'n');
  const auto cut = HotFolderOutputPath("C:\\out", longName + ".tif", ".tif", exists);
  REQUIRE(cut);
  CHECK(cut->size() - std::strlen("C:\\out\\") == kHotFolderNameMax);
  // The lambda holds the set by reference, so the next call sees this name as taken.
  taken.insert(*cut);
  const auto second = HotFolderOutputPath("C:\\out", longName + ".tif", ".tif", exists);
  REQUIRE(second);
  CHECK(second->size() - std::strlen("C:\\out\\") == kHotFolderNameMax);
  // The number takes its room from the long stem: the total length stays at the limit and the
  // extension survives whole.
  CHECK(second->ends_with("_1.tif"));
}

TEST_CASE("the source after processing: never deleted after a failure, earlier files kept") {
  HotFolderEntry f = Folder();
  // Without an archive or error folder, success deletes the source and failure leaves it in place.
  // An archive folder then receives both outcomes, until an error folder is set, which takes the
  // failures.
  CHECK(FateOfSource(f.record, true) == SourceFate::Delete);
  CHECK(FateOfSource(f.record, false) == SourceFate::Leave);
  SetText(f.record.archiveFolder, 260, "C:\\arc");
  CHECK(FateOfSource(f.record, true) == SourceFate::Archive);
  CHECK(FateOfSource(f.record, false) == SourceFate::Archive);
  SetText(f.record.errorFolder, 260, "C:\\err");
  CHECK(FateOfSource(f.record, false) == SourceFate::MoveToError);

  std::set<std::string> taken{"C:\\err\\a.tif"};
  const auto exists = [&](const std::string& p) { return taken.count(p) > 0; };
  // The number goes before the extension, so the earlier a.tif in the error folder is not
  // overwritten.
  CHECK(FreeTargetPath("C:\\err", "a.tif", exists) == "C:\\err\\a_1.tif");
  CHECK(FreeTargetPath("C:\\err", "b.tif", exists) == "C:\\err\\b.tif");
}

}  // namespace
}  // namespace vq
