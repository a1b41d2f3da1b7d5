// The folder file list: which entries are images, in which order, and the paths it gives.
#include <doctest/doctest.h>

#include "lighttable/folder_file_list.h"

namespace vq {
namespace {

// Attribute bits of a scanned entry. An entry with kFolder is left out even when its name ends
// like an image's, and a further bit, as in kFile | 1, does not keep a file out.
constexpr std::uint32_t kFile = 0x20;
constexpr std::uint32_t kFolder = 0x10;

// Answers from the path's ending alone, so the lists are built without touching a disk.
FolderFileChecks Checks() {
  FolderFileChecks checks;
  // The return type is spelled out because the lambda returns a string in one place and nullopt in
  // the other, which could not be deduced.
  checks.resolveShortcut = [](const std::string& path) -> std::optional<std::string> {
    if (path.ends_with("x.lnk")) return std::string("D:\\elsewhere\\target.TIF");
    return std::nullopt;
  };
  checks.isCameraRaw = [](const std::string& path) { return path.ends_with("RAWFILE"); };
  return checks;
}

std::vector<std::string> Names(const FolderFileList& list) {
  std::vector<std::string> names;
  for (const FolderFileEntry& e : list.Entries()) names.push_back(e.name);
  return names;
}

TEST_CASE("images are told by extension, shortcuts by their targets, the rest by the raw check") {
  const std::vector<ScannedEntry> entries{
      {"a.JPG", kFile},      {"b.jpeg", kFile},  {"c.dng", kFile},     {"x.lnk", kFile},
      {"y.lnk", kFile},      {"RAWFILE", kFile}, {"notes", kFile},     {"shots.tif", kFolder},
      {"ro.tif", kFile | 1}, {"d.Cs16", kFile},  {"e.txt.psd", kFile}, {".", kFolder}};
  FolderFileList list;
  list.Build("C:\\pics", entries, Checks());
  // b.jpeg is not taken, y.lnk has no target, and notes fails the raw check. The order ignores
  // case: RAWFILE comes before ro.tif.
  CHECK(Names(list) == std::vector<std::string>{"a.JPG", "c.dng", "d.Cs16", "e.txt.psd", "RAWFILE",
                                                "ro.tif", "x.lnk"});
  CHECK(list.Path(0) == "C:\\pics\\a.JPG");
  CHECK(list.Path(0, false) == "a.JPG");
  // A shortcut is listed under its own name, but its path is the target's.
  CHECK(list.Path(6) == "D:\\elsewhere\\target.TIF");
  // Seven names have the indexes 0 to 6.
  CHECK_FALSE(list.Path(7));
}

TEST_CASE("a full list keeps the first files of the scan order") {
  const std::vector<ScannedEntry> entries{{"k.kdc", kFile}, {"t.tif", kFile}, {"j.jpg", kFile}};
  FolderFileList list;
  list.Build("C:\\pics\\", entries, Checks(), 2);
  // The limit is two files. k.kdc stands first in the vector and is still not kept, so the place
  // in the vector alone does not decide.
  CHECK(Names(list) == std::vector<std::string>{"j.jpg", "t.tif"});
}

TEST_CASE("sorting by name, size, time and extension") {
  const std::uint64_t gigabytes5 = 5ull << 30;
  // After the attributes come the time and then the size.
  const std::vector<ScannedEntry> entries{{"b.tif", kFile, 30, 900'000'000},
                                          {"A.jpg", kFile, 10, gigabytes5},
                                          {"c.JPG", kFile, 20, 7},
                                          {"a.psd", kFile, 40, 8}};
  FolderFileList list;
  list.Build("C:\\", entries, Checks());
  CHECK(Names(list) == std::vector<std::string>{"A.jpg", "a.psd", "b.tif", "c.JPG"});
  list.Sort(FolderSortOrder::Size);
  // Largest first; by time, the highest value comes first as well.
  CHECK(Names(list) == std::vector<std::string>{"A.jpg", "b.tif", "a.psd", "c.JPG"});
  list.Sort(FolderSortOrder::Time);
  CHECK(Names(list) == std::vector<std::string>{"a.psd", "b.tif", "c.JPG", "A.jpg"});
  list.Sort(FolderSortOrder::Extension);
  // Files with the same extension follow each other by name, so A.jpg precedes c.JPG.
  CHECK(Names(list) == std::vector<std::string>{"A.jpg", "c.JPG", "a.psd", "b.tif"});
  // By name, although the list itself is sorted by extension at this point.
  CHECK(list.SortedNames() == std::vector<std::string>{"A.jpg", "a.psd", "b.tif", "c.JPG"});
}

}  // namespace
}  // namespace vq
