/*
 * Checks the item-list, path and shortcut helpers, first on hand-made bytes and then against the
 * real Windows shell. The byte test needs neither COM nor a folder, so its expected counts and
 * sizes can be worked out by hand. The other two run inside a fixture that starts COM and gives
 * each a fresh folder, where they create the files that they then look up. Paths are turned into
 * item lists or shortcuts and back again, and the result is compared with the starting path.
 */
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <doctest/doctest.h>

#include <cstring>
#include <vector>

#include "core/win32_handles.h"
#include "core/file_system.h"
#include "core/pidl.h"
#include "core/shell_link.h"
#include "core/shell_names.h"
#include "settings_root.h"

using namespace vq;
using vq::test::SettingsRoot;
using vq::test::WriteText;

namespace {

// The root member is built before the constructor body starts COM and destroyed after the
// destructor body ends it. Pointers held by a test body are released earlier still, while COM is
// running.
struct ComFixture {
  ComFixture() { CoInitialize(nullptr); }
  ~ComFixture() { CoUninitialize(); }
  SettingsRoot root;
};

// Two items of raw bytes: sizes 5 and 4, then the terminator.
std::vector<BYTE> TwoItems() { return {5, 0, 'a', 'b', 'c', 4, 0, 'x', 'y', 0, 0}; }
// Views the bytes without copying, so the vector must outlive the pointer.
const ITEMIDLIST* AsList(const std::vector<BYTE>& bytes) {
  return reinterpret_cast<const ITEMIDLIST*>(bytes.data());
}

}  // namespace

TEST_CASE("item lists are counted, copied, joined and cut") {
  const std::vector<BYTE> two = TwoItems();
  const std::vector<BYTE> empty = {0, 0};
  CHECK(PidlItemCount(nullptr) == 0);
  CHECK(PidlItemCount(AsList(empty)) == 2);
  // The terminator counts as an entry here: two items give 3, and 5 + 4 + 2 bytes give a size of
  // 11.
  CHECK(PidlItemCount(AsList(two)) == 3);
  CHECK(PidlSize(nullptr) == 0);
  CHECK(PidlSize(AsList(empty)) == 2);
  CHECK(PidlSize(AsList(two)) == 11);

  const PidlPtr first = CopyFirstPidlItem(AsList(two));
  REQUIRE(first != nullptr);
  CHECK(PidlItemCount(first.get()) == 2);
  CHECK(PidlSize(first.get()) == 7);

  const PidlPtr joined = AppendPidl(AsList(two), first.get());
  REQUIRE(joined != nullptr);
  // Joining keeps one terminator: 11 bytes plus the 5-byte item gives 16.
  CHECK(PidlItemCount(joined.get()) == 4);
  CHECK(PidlSize(joined.get()) == 16);
  CHECK(AppendPidl(nullptr, first.get()) == nullptr);
  // A null tail gives a plain copy, whereas a null head above gives null.
  const PidlPtr clone = AppendPidl(AsList(two), nullptr);
  REQUIRE(clone != nullptr);
  CHECK(std::memcmp(clone.get(), two.data(), two.size()) == 0);

  PidlPtr last;
  // The cut shortens the list in place, from 4 entries to 3, and hands the removed item to the
  // second argument, which may be omitted.
  CHECK(SplitLastPidl(joined.get(), &last));
  CHECK(PidlItemCount(joined.get()) == 3);
  REQUIRE(last != nullptr);
  CHECK(std::memcmp(last.get(), two.data(), 5) == 0);
  PidlPtr single = CopyFirstPidlItem(AsList(two));
  CHECK(SplitLastPidl(single.get()));
  CHECK(PidlSize(single.get()) == 2);  // the desktop is left
  CHECK_FALSE(SplitLastPidl(single.get()));
  CHECK_FALSE(SplitLastPidl(nullptr));
}

TEST_CASE_FIXTURE(ComFixture, "paths go to item lists and back") {
  const std::string folder = root.Folder() + "Shell Folder";
  REQUIRE(CreateFolderPath(folder));
  PidlPtr list;
  REQUIRE(PathToPidl(folder, list));
  CHECK(PidlItemCount(list.get()) >= 3);
  std::string path;
  REQUIRE(PidlToPath(list.get(), path));
  CHECK(CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path.c_str(), -1, folder.c_str(),
                       -1) == CSTR_EQUAL);

  const PidlPtr clone = ClonePidl(list.get());
  CHECK(PidlsEqual(list.get(), clone.get()));
  CHECK(PidlsEqual(nullptr, nullptr));
  CHECK_FALSE(PidlsEqual(list.get(), nullptr));

  std::string name;
  bool hasParent = false;
  GetPidlDisplayName(list.get(), name, &hasParent);
  CHECK(name == "Shell Folder");
  CHECK(hasParent);
  std::string shown;
  ResolveDisplayPath(list.get(), shown);
  CHECK_FALSE(shown.empty());

  PidlPtr desktop;
  REQUIRE(PathToPidl("", desktop));
  CHECK(PidlSize(desktop.get()) == 2);
  GetPidlDisplayName(desktop.get(), name, &hasParent);
  CHECK_FALSE(hasParent);

  REQUIRE(WriteText(folder + "\\child.txt", "x"));
  const PidlPtr child = ChildPidlFromName("child.txt", folder);
  REQUIRE(child != nullptr);
  // The child list is relative, one item and the terminator, so it needs the folder's list in
  // front to become a full path.
  CHECK(PidlItemCount(child.get()) == 2);
  const PidlPtr full = AppendPidl(list.get(), child.get());
  REQUIRE(PidlToPath(full.get(), path));
  CHECK(path.size() > 10);
  CHECK(path.substr(path.size() - 10) == "\\child.txt");
}

TEST_CASE_FIXTURE(ComFixture, "shortcuts resolve to their targets") {
  const std::string target = root.Folder() + "target.txt";
  REQUIRE(WriteText(target, "x"));
  const std::string shortcut = root.Folder() + "target.lnk";
  {
    // The inner scope releases both interfaces before the saved shortcut is resolved.
    ComPtr<IShellLinkA> link;
    REQUIRE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IShellLinkA, link.OutVoid())));
    link->SetPath(target.c_str());
    ComPtr<IPersistFile> file;
    REQUIRE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.OutVoid())));
    wchar_t wide[MAX_PATH];
    // IPersistFile takes only wide paths; the length of -1 converts the terminating null too.
    MultiByteToWideChar(CP_ACP, 0, shortcut.c_str(), -1, wide, MAX_PATH);
    REQUIRE(SUCCEEDED(file->Save(wide, TRUE)));
  }
  std::string resolved;
  WIN32_FIND_DATAA data{};
  REQUIRE(ResolveShellLink(nullptr, shortcut, &resolved, &data));
  CHECK(CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, resolved.c_str(), -1, target.c_str(),
                       -1) == CSTR_EQUAL);
  CHECK_FALSE(ResolveShellLink(nullptr, root.Folder() + "missing.lnk", &resolved));
}
