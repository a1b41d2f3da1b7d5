/*
 * Exercises path creation, existence checks, folder walks, deletion, copying and module lookups
 * against the real disk. The disk tests build their files below a SettingsRoot of their own, and
 * the tree tests start from TreeFixture, which doctest constructs anew for each case, so one case
 * may delete what another reads. Walked turns the callback walk into a set of relative names, so
 * those checks do not depend on the order in which entries arrive. REQUIRE guards the set-up
 * steps, since the later checks mean nothing without them.
 */
#include "core/file_system.h"

#include <windows.h>

#include <doctest/doctest.h>

#include <set>

#include "core/file_copy.h"
#include "core/folder_walk.h"
#include "core/win32_handles.h"
#include "settings_root.h"

using namespace vq;
using vq::test::ReadText;
using vq::test::SettingsRoot;
using vq::test::WriteText;

namespace {

// a.txt (3 bytes), sub\b.dat (1 byte), sub\deep\c.TXT (5 bytes), empty\ .
struct TreeFixture {
  // Must stay above top: members are initialised in declaration order, and top's initialiser calls
  // root.Folder().
  SettingsRoot root;
  std::string top = root.Folder() + "tree\\";
  TreeFixture() {
    REQUIRE(CreateFolderPath(top + "sub\\deep\\"));
    REQUIRE(CreateFolderPath(top + "empty\\"));
    // The three lengths differ, so the sum and the smallest file each have one right answer: 3 + 1
    // + 5 = 9 for the whole tree, 3 for the top folder alone, and b.dat as the smallest.
    REQUIRE(WriteText(top + "a.txt", "aaa"));
    REQUIRE(WriteText(top + "sub\\b.dat", "b"));
    REQUIRE(WriteText(top + "sub\\deep\\c.TXT", "ccccc"));
  }
};

// Cutting folder.size() characters off the reported location leaves the path relative to the
// start, so an entry b.dat found at top + "sub\" is recorded as "sub\b.dat". This needs folder to
// be passed with its trailing backslash. Being a set, the result would not show an entry reported
// twice.
std::set<std::string> Walked(const std::string& folder, int depth) {
  std::set<std::string> seen;
  FindFilesRecursive(folder, depth, [&](const std::string& at, const FolderEntry& entry, bool&) {
    seen.insert(at.substr(folder.size()) + entry.name);
  });
  return seen;
}

}  // namespace

TEST_CASE("folders are created along a path, and a network path creates or fails") {
  const SettingsRoot root;
  const std::string nested = root.Folder() + "one\\two\\three";
  CHECK(CreateFolderPath(nested));
  CHECK(IsFolder(nested));
  CHECK(CreateFolderPath(nested + "\\"));  // existing folders are fine
  // An empty path counts as success, as there is nothing to create.
  CHECK(CreateFolderPath(""));
  // A path without a drive also reports success but creates nothing, which the next check
  // confirms.
  CHECK(CreateFolderPath("relative\\without\\drive"));
  CHECK_FALSE(IsFolder("relative"));

  // A file in the way makes creation fail.
  REQUIRE(WriteText(root.Folder() + "file", "x"));
  CHECK_FALSE(CreateFolderPath(root.Folder() + "file\\below\\"));

  // The .invalid top-level domain is reserved and never resolves, so this share cannot exist on
  // any network.
  CHECK_FALSE(CreateFolderPath("\\\\no-such-server.invalid\\share\\folder\\"));
}

TEST_CASE("existence and kind of paths") {
  const SettingsRoot root;
  const std::string file = root.Folder() + "x.txt";
  REQUIRE(WriteText(file, "x"));
  CHECK(PathExists(file));
  CHECK(PathExists(root.Folder()));  // a folder given with its backslash
  CHECK_FALSE(PathExists(root.Folder() + "missing.txt"));
  CHECK(IsFolder(root.Folder()));
  CHECK_FALSE(IsFolder(file));
  // The trailing backslash is cut off here, so this form names the folder the way a directory
  // entry would.
  CHECK(IsFolderEntry(root.Folder().substr(0, root.Folder().size() - 1)));
  CHECK_FALSE(IsFolderEntry(file));
  CHECK(IsNotCdRomDrive(file));

  std::string identity;
  REQUIRE(FileIdentityString(file, identity));
  // The ending "_x.txt" alone takes six characters, so a longer string proves that something
  // stands in front of the name.
  CHECK(identity.size() > 6);
  CHECK(identity.substr(0, 1) == "1");  // size 1 comes first
  CHECK(identity.substr(identity.size() - 6) == "_x.txt");
  CHECK_FALSE(FileIdentityString(root.Folder() + "missing", identity));
}

TEST_CASE("unique names on disk skip taken names and report when none is left") {
  const SettingsRoot root;
  std::string path = root.Folder() + "photo.jpg";
  // False means the name was free and path is left alone. True means path was changed to a free
  // name: with photo.jpg and photo_1.jpg both taken, the next candidate is photo_2.jpg.
  CHECK_FALSE(UniqueFileNameIfExists(path));
  CHECK(path == root.Folder() + "photo.jpg");
  REQUIRE(WriteText(path, "x"));
  REQUIRE(WriteText(root.Folder() + "photo_1.jpg", "x"));
  CHECK(UniqueFileNameIfExists(path));
  CHECK(path == root.Folder() + "photo_2.jpg");
}

TEST_CASE_FIXTURE(TreeFixture, "the folder walk honours depth and the stop flag") {
  // Depth 0 means no limit. Folders are reported as entries of their own, besides the files inside
  // them.
  CHECK(Walked(top, 0) == std::set<std::string>{"a.txt", "empty", "sub", "sub\\b.dat", "sub\\deep",
                                                "sub\\deep\\c.TXT"});
  // Depth 1 stays in the starting folder: sub and empty are listed but not entered.
  CHECK(Walked(top, 1) == std::set<std::string>{"a.txt", "empty", "sub"});
  // A missing folder gives no callbacks at all, just like an empty one.
  CHECK(Walked(top + "missing\\", 0).empty());

  // Left to run, the walk of this tree would make six calls.
  int calls = 0;
  FindFilesRecursive(top, 0, [&](const std::string&, const FolderEntry&, bool& stop) {
    ++calls;
    stop = true;  // ends the whole walk, not just this folder
  });
  CHECK(calls == 1);

  std::uint64_t total = 0;
  SumFileSizes(top, 0, total);
  CHECK(total == 9);
  // total still holds 9 here, and the expected 3 shows that SumFileSizes starts again from zero
  // instead of adding to it.
  SumFileSizes(top, 1, total);
  CHECK(total == 3);

  std::string found;
  REQUIRE(FindSmallestFile(top, 0, found));
  CHECK(found == top + "sub\\b.dat");
  CHECK_FALSE(FindSmallestFile(top + "empty\\", 0, found));
  // The name is matched without regard to case, and found receives the spelling on disk, c.TXT,
  // not the one asked for.
  REQUIRE(FindFileByName(top, "C.txt", 0, found));
  CHECK(found == top + "sub\\deep\\c.TXT");
  // Depth 2 covers top and sub; the file lies in deep, one level further down.
  CHECK_FALSE(FindFileByName(top, "c.txt", 2, found));
  std::string name;
  // Only the bare name comes back, without the path leading to it.
  REQUIRE(FindFirstSubfolder(top + "sub\\", name));
  CHECK(name == "deep");
  CHECK_FALSE(FindFirstSubfolder(top + "empty\\", name));
}

TEST_CASE_FIXTURE(TreeFixture, "deleting folders: files only, whole trees, never upward") {
  DeleteFilesInFolder(top);
  CHECK_FALSE(PathExists(top + "a.txt"));
  CHECK(PathExists(top + "sub\\b.dat"));
  CHECK_FALSE(RemoveFolderTree(top + "sub"));  // a sub-folder remains
  CHECK(RemoveFolderTree(top + "empty"));

  // The two ".." steps lead from deep back to top itself, so following them would delete the whole
  // tree. The call must fail and leave sub in place.
  CHECK_FALSE(DeleteFolder(top + "sub\\deep\\..\\..\\"));
  CHECK(IsFolder(top + "sub"));
  CHECK_FALSE(DeleteFolder(top + "sub\\b.dat"));  // not a folder
  CHECK(DeleteFolder(top + "sub\\"));
  CHECK_FALSE(PathExists(top + "sub"));
}

TEST_CASE_FIXTURE(TreeFixture, "deleting a folder removes a link inside but not its target") {
  // Lies beside tree, not below it, so DeleteFolder(top) could reach keep.txt only through the
  // link.
  const std::string outside = root.Folder() + "outside\\";
  REQUIRE(CreateFolderPath(outside));
  REQUIRE(WriteText(outside + "keep.txt", "keep"));
  const std::string link = top + "link";
  // Windows grants symbolic links only with a privilege or in developer mode, so the case ends
  // early where they cannot be made. INVALID_FILE_ATTRIBUTES has all bits set and would pass the
  // reparse-point test, hence the separate comparison.
  if (!CreateSymbolicLinkA(link.c_str(), outside.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) ||
      (GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
      GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES) {
    MESSAGE("directory links are not available here");
    return;
  }
  CHECK(Walked(top, 0).count("link\\keep.txt") == 0);  // the walk does not enter links
  CHECK(DeleteFolder(top));
  CHECK_FALSE(PathExists(top + "a.txt"));
  CHECK(ReadText(outside + "keep.txt") == "keep");
}

TEST_CASE("copies with progress, and a cancelled copy is not made another way") {
  const SettingsRoot root;
  const std::string source = root.Folder() + "source.bin";
  REQUIRE(WriteText(source, std::string(200000, 's')));
  const std::string copied = root.Folder() + "copied.bin";
  CHECK(CopyFileWithProgress(source, copied, nullptr, nullptr));
  CHECK(ReadText(copied).size() == 200000);

  struct Row {
    ExtendedCopyResult extended;
    bool plainRuns;
    bool result;
  };
  // Failed and Unavailable hand over to the plain copy, whose result is then returned. Cancelled
  // must not, or the plain copy would finish what the user had stopped.
  for (const Row& row : {Row{ExtendedCopyResult::Copied, false, true},
                         Row{ExtendedCopyResult::Cancelled, false, false},
                         Row{ExtendedCopyResult::Failed, true, true},
                         Row{ExtendedCopyResult::Unavailable, true, true}}) {
    bool plainRan = false;
    CHECK(CopyWithFallback([&] { return row.extended; },
                           [&] {
                             plainRan = true;
                             return true;
                           }) == row.result);
    CHECK(plainRan == row.plainRuns);
  }
}

TEST_CASE("files move between folders and read exactly") {
  const SettingsRoot root;
  REQUIRE(CreateFolderPath(root.Folder() + "from\\"));
  REQUIRE(CreateFolderPath(root.Folder() + "to\\"));
  REQUIRE(WriteText(root.Folder() + "from\\m.txt", "0123456789"));
  // The source folder is given without a trailing backslash and the target with one; both forms
  // must work.
  MoveFileToFolder("m.txt", root.Folder() + "from", root.Folder() + "to\\");
  CHECK(ReadText(root.Folder() + "to\\m.txt") == "0123456789");

  {  // opened unshared: closed again before the copy
    const KernelHandle file(CreateFileA((root.Folder() + "to\\m.txt").c_str(), GENERIC_READ, 0,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    REQUIRE(file);
    // Zero-filled, so that the four bytes read are followed by a terminator when the buffer is
    // turned into a string.
    char buffer[16] = {};
    CHECK(ReadBytesExact(file.Get(), 4, buffer));
    CHECK(std::string(buffer) == "0123");
    // The read goes on from file position 4, so asking for 10 of the remaining 6 bytes must fail
    // instead of returning a short read.
    CHECK_FALSE(ReadBytesExact(file.Get(), 10, buffer));  // only six are left
  }

  CHECK(CopyFolderContents(root.Folder() + "to", root.Folder() + "from", nullptr));
  CHECK(ReadText(root.Folder() + "from\\m.txt") == "0123456789");
}

TEST_CASE("module, program files and desktop folders") {
  std::string path;
  REQUIRE(GetModulePath(path));
  CHECK(path.size() > 4);
  CHECK(path.substr(path.size() - 4) == ".exe");
  std::string folder;
  REQUIRE(GetModuleFolder(folder));
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  CHECK(path.rfind(folder, 0) == 0);
  CHECK(folder.back() == '\\');

  std::string product;
  if (GetProgramFilesProductFolder(product)) {
    // The expected ending takes 23 characters, so more than 24 leaves at least two for the parent
    // path.
    CHECK(product.size() > 24);
    CHECK(product.substr(product.size() - 23) == "Vornaquill Application\\");
  }
  std::string probe;
  if (GetProbekitPath(probe)) {
    CHECK(probe.find("\\Vornaquill Application\\Tools\\Probekit.exe") != std::string::npos);
  }
  CHECK(GetDllVersion("shell32.dll") != 0);
  CHECK(GetDllVersion("no-such-library.dll") == 0);
}
