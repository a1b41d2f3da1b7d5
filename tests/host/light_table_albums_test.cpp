// Albums under the stand-in host, with real input: an overview thumbnail dragged onto the
// album is copied into the album's folder, its place, caption and mark come back after the
// host is started again, the album buttons make and delete albums, and a move onto a folder
// that cannot be written keeps its source.
#include <doctest/doctest.h>
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/settings_root.h"
#include "core/win32_handles.h"
#include "formats/sample_images.h"
#include "host/resource_ids.h"
#include "lighttable/album_file.h"
#include "lighttable/album_placement.h"
#include "lighttable/light_table_records.h"
#include "jobs/resource_ids.h"
#include "lighttable/resource_ids.h"
#include "testhost/driver.h"
#include "host/dialog_checks.h"

namespace {

namespace fs = std::filesystem;
using vq::testhost::Driver;
using namespace std::chrono_literals;

// The first overview cell at the 64-pixel size.
constexpr POINT kFirstOverviewThumb{12 + 32, 12 + 11 + 5 + 32};

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }
bool IsLightTable(HWND w) {
  return Driver::Text(w).rfind("Light Table", 0) == 0 && IsWindowVisible(w);
}

// The albums of a test live under its own settings root: a first start stores the options,
// which then name that root for the albums (the user's pictures folder is shared by every
// test that runs at the same time).
fs::path OwnAlbumsFolder(Driver& driver) {
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  REQUIRE(driver.WaitForWindow(IsMainWindow, 20s) != nullptr);
  REQUIRE(driver.WaitUntilIdle(20s));
  REQUIRE(driver.Command(driver.WaitForWindow(IsMainWindow), IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  const fs::path root = driver.SettingsRoot() / "Album root";
  fs::create_directories(root);
  REQUIRE(vq::test::StoreOption(driver.SettingsRoot(), "Special_Album_Folder", root.string()));
  return root / "Vornaquill" / "Albums";
}

// The album file's entries, or none when it is missing. It is read with every sharing
// allowed, so that the run can replace it meanwhile: a reader that held it open without
// would make the run's replacement fail (and the run keep the old file, as it must).
std::vector<vq::LightTableEntry> EntriesOf(const fs::path& albumFolder) {
  const HANDLE file =
      CreateFileW((albumFolder / vq::kAlbumFileName).wstring().c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::vector<char> bytes;
  {
    const vq::KernelHandle opened(file);
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
      bytes.insert(bytes.end(), buffer, buffer + got);
  }
  const fs::path copy = albumFolder.parent_path() / "entries.copy";
  std::ofstream(copy, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  auto entries = vq::ReadLightTableFile(copy.string());
  std::error_code ignored;
  fs::remove(copy, ignored);
  return entries.value_or(std::vector<vq::LightTableEntry>{});
}

std::vector<vq::LightTableEntry> SettledEntries(Driver& driver, const fs::path& albumFolder) {
  REQUIRE(driver.WaitUntilIdle(10s));
  std::this_thread::sleep_for(300ms);
  return EntriesOf(albumFolder);
}

// The album's entries once `count` of them stand on their copies in the album's folder.
std::vector<vq::LightTableEntry> CopiedEntries(Driver& driver, const fs::path& albumFolder,
                                               std::size_t count) {
  std::vector<vq::LightTableEntry> entries;
  const bool copied = driver.WaitUntil(
      [&] {
        entries = EntriesOf(albumFolder);
        return entries.size() == count &&
               std::none_of(entries.begin(), entries.end(), [](auto& e) { return e.hidden != 0; });
      },
      10s);
  REQUIRE_MESSAGE(copied, "the album's copies did not come");
  return entries;
}

POINT ScreenPoint(HWND window, POINT client) {
  ClientToScreen(window, &client);
  return client;
}

// A drag by real input, slow enough for the system's drag detection and the drop target.
std::vector<POINT> DragPath(POINT from, POINT to) {
  std::vector<POINT> path{from, {from.x + 6, from.y + 6}};
  for (int i = 1; i <= 8; ++i)
    path.push_back({from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
  // The pointer rests on the target before the release, so that the drag loop has seen it
  // there however busy the window was on the way.
  for (int i = 0; i < 4; ++i) path.push_back(to);
  return path;
}

// The middle of a folder tree's n-th row (from 0).
POINT NavigatorRow(int n) { return {60, 2 + 20 * n + 10}; }

// Drags until the run shows that it took the drop: under a virtual display the system's
// drag loop now and then misses the first press.
bool DragUntil(Driver& driver, POINT from, POINT to, const std::function<bool()>& taken,
               std::initializer_list<WORD> keys = {}) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!driver.DragThroughScreen(DragPath(from, to), 60ms, keys)) return false;
    if (driver.WaitUntil(taken, 5s)) return true;
  }
  return false;
}

struct Session {
  HWND main = nullptr;
  HWND table = nullptr;
  HWND overview = nullptr;
  HWND album = nullptr;
};

Session Open(Driver& driver, const fs::path& picture) {
  Session s;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  s.main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(s.main != nullptr, driver.Failure());
  REQUIRE(driver.DropFile(s.main, picture));
  REQUIRE(driver.WaitUntil(
      [&] { return Driver::Text(s.main).find(picture.filename().string()) != std::string::npos; },
      20s));
  REQUIRE(driver.WaitUntilIdle(20s));
  REQUIRE(driver.Command(s.main, IDC_MAIN_BROWSER));
  s.table = driver.WaitForWindow(IsLightTable, 10s);
  REQUIRE_MESSAGE(s.table != nullptr, driver.Failure());
  s.overview = Driver::Control(s.table, IDC_LIGHT_TABLE_OVERVIEW);
  s.album = Driver::Control(s.table, IDC_LIGHT_TABLE_ALBUM);
  REQUIRE(driver.WaitUntilIdle(20s));
  std::this_thread::sleep_for(1s);
  return s;
}

void Close(Driver& driver, const Session& s) {
  REQUIRE(driver.Command(s.main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

void ShowTab(Driver& driver, HWND table, int index) {
  HWND tabs = Driver::Control(table, IDC_LIGHT_TABLE_TABS);
  RECT tab{};
  REQUIRE(TabCtrl_GetItemRect(tabs, index, &tab));
  REQUIRE(driver.ClickAt(tabs, {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2}));
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(500ms);
}

}  // namespace

TEST_CASE("a thumbnail dropped on the album is copied in and keeps its place, caption and mark") {
  Driver driver;
  const fs::path pictures = driver.SettingsRoot() / "Pictures";
  fs::create_directories(pictures);
  vq::test::WriteJpeg8(pictures / "a.jpg", 200, 150, 3, false);
  vq::test::WriteJpeg8(pictures / "b.jpg", 150, 200, 3, false);
  vq::LightTableEntry placed{};
  const fs::path albums = OwnAlbumsFolder(driver);
  {
    const Session s = Open(driver, pictures / "a.jpg");
    vq::test::SaveScreen("album_start");
    const fs::path untitled = albums / "Untitled-1";
    // The first start makes an album to work in.
    REQUIRE(driver.WaitUntil([&] { return fs::is_directory(untitled); }, 5s));
    ShowTab(driver, s.table, 1);
    vq::test::SaveScreen("album_list");

    RECT albumRect{};
    GetClientRect(s.album, &albumRect);
    const POINT target{albumRect.right / 2, albumRect.bottom / 2};
    REQUIRE_MESSAGE(
        DragUntil(driver, ScreenPoint(s.overview, kFirstOverviewThumb),
                  ScreenPoint(s.album, target), [&] { return fs::exists(untitled / "a.jpg"); }),
        driver.Failure());
    CHECK(fs::file_size(untitled / "a.jpg") == fs::file_size(pictures / "a.jpg"));
    CHECK(fs::exists(pictures / "a.jpg"));  // a copy: the original stays
    placed = CopiedEntries(driver, untitled, 1)[0];
    CHECK(vq::TerminatedText(placed.path) == (untitled / "a.jpg").string());
    // The grab point lies where the pointer let go.
    CHECK(placed.cellRect[0] < target.x);
    CHECK(placed.cellRect[2] > target.x);
    REQUIRE(driver.WaitUntilIdle(10s));
    std::this_thread::sleep_for(1s);
    vq::test::SaveScreen("album_with_item");

    // The caption line takes a caption in place; the marking tool marks the item.
    const int captionY = placed.cellRect[3] - 9;
    REQUIRE(driver.ClickAt(s.album, {(placed.cellRect[0] + placed.cellRect[2]) / 2, captionY}));
    std::this_thread::sleep_for(500ms);
    REQUIRE(driver.TypeText("Harbour at dawn"));
    REQUIRE(driver.PressKey(VK_RETURN));
    CHECK(vq::TerminatedText(SettledEntries(driver, untitled).at(0).caption) == "Harbour at dawn");
    REQUIRE(driver.Command(s.table, IDC_LIGHT_TABLE_MARK));
    REQUIRE(driver.WaitUntilIdle(5s));
    REQUIRE(driver.ClickAt(s.album, {(placed.cellRect[0] + placed.cellRect[2]) / 2,
                                     (placed.cellRect[1] + placed.cellRect[3]) / 2}));
    REQUIRE(
        driver.WaitUntil([&] { return EntriesOf(untitled).at(0).mark == vq::kMarkedMark; }, 5s));
    std::this_thread::sleep_for(500ms);
    vq::test::SaveScreen("album_captioned");
    Close(driver, s);
  }
  {
    // Started again, the album shows the item where it was, with its caption and mark.
    const Session s = Open(driver, pictures / "b.jpg");
    const fs::path untitled = albums / "Untitled-1";
    const auto entries = SettledEntries(driver, untitled);
    REQUIRE(entries.size() == 1);
    CHECK(std::equal(std::begin(entries[0].cellRect), std::end(entries[0].cellRect),
                     std::begin(placed.cellRect)));
    CHECK(vq::TerminatedText(entries[0].caption) == "Harbour at dawn");
    CHECK(entries[0].mark == vq::kMarkedMark);
    std::this_thread::sleep_for(1s);
    vq::test::SaveScreen("album_after_restart");

    // The album buttons: a new album, then deleted after the question.
    ShowTab(driver, s.table, 1);
    REQUIRE(driver.Command(s.table, IDC_LIGHT_TABLE_ALBUM_ADD));
    const fs::path second = untitled.parent_path() / "Untitled-2";
    REQUIRE(driver.WaitUntil([&] { return fs::is_directory(second); }, 5s));
    std::this_thread::sleep_for(500ms);
    vq::test::SaveScreen("album_list_two");

    // A thumbnail dropped on the other album's row goes into that album, which stays hidden.
    HWND list = Driver::Control(s.table, IDC_LIGHT_TABLE_ALBUM_LIST);
    REQUIRE_MESSAGE(
        DragUntil(
            driver, ScreenPoint(s.overview, {kFirstOverviewThumb.x + 84, kFirstOverviewThumb.y}),
            ScreenPoint(list, NavigatorRow(0)), [&] { return fs::exists(untitled / "b.jpg"); }),
        driver.Failure());
    CHECK(CopiedEntries(driver, untitled, 2).size() == 2);
    CHECK(SettledEntries(driver, second).empty());

    // A double click on the shown album's row renames its folder; a name with a separator
    // is refused.
    const auto rename = [&](const std::string& name) {
      REQUIRE(driver.ClickAt(list, NavigatorRow(1), false, 2));
      std::this_thread::sleep_for(700ms);
      REQUIRE(driver.PressKey('A', {VK_CONTROL}));
      REQUIRE(driver.TypeText(name));
      REQUIRE(driver.PressKey(VK_RETURN));
    };
    rename("up\\out");
    const std::optional<std::string> refused = driver.WaitForMessageBox(5s, IDOK);
    CHECK(refused);
    CHECK(fs::is_directory(second));
    rename("Trip 2020.05");
    const fs::path renamed = untitled.parent_path() / "Trip 2020.05";
    REQUIRE_MESSAGE(driver.WaitUntil([&] { return fs::is_directory(renamed); }, 5s),
                    driver.Failure());
    CHECK_FALSE(fs::exists(second));
    REQUIRE(driver.WaitUntilIdle(5s));
    std::this_thread::sleep_for(500ms);
    vq::test::SaveScreen("album_renamed");
    REQUIRE(driver.Command(s.table, IDC_LIGHT_TABLE_ALBUM_REMOVE));
    const std::optional<std::string> question = driver.WaitForMessageBox(5s, IDYES);
    REQUIRE(question);
    CHECK(question->find("delete this album") != std::string::npos);
    REQUIRE(driver.WaitUntil([&] { return !fs::exists(renamed); }, 5s));
    CHECK(fs::exists(untitled / "a.jpg"));  // the other album is untouched
    Close(driver, s);
  }
}

namespace {

// The folder's path as the system below the platform layer names it; empty outside Wine.
std::string UnixPath(const fs::path& folder) {
  using Translate = char*(CDECL*)(LPCWSTR);
  const auto translate = reinterpret_cast<Translate>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (translate == nullptr) return {};
  char* name = translate(folder.wstring().c_str());
  if (name == nullptr) return {};
  std::string path(name);
  HeapFree(GetProcessHeap(), 0, name);
  return path;
}

// Whether a file can be made in the folder (the file made goes again).
bool Writable(const fs::path& folder) {
  const fs::path probe = folder / "probe";
  const HANDLE file = CreateFileW(probe.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const vq::KernelHandle made(file);
  return true;
}

// Makes a folder that nothing can be written into, not even by an administrator, for the
// object's life: however the test ends, the folder is writable again after it, so that it
// can be removed. Not Locked() where the system below refuses that.
class FolderLock {
 public:
  explicit FolderLock(fs::path folder) : folder_(std::move(folder)), unix_(UnixPath(folder_)) {
    if (unix_.empty()) return;
    SetImmutable(true);
    locked_ = !Writable(folder_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() { (void)Unlock(); }

  [[nodiscard]] bool Locked() const { return locked_; }
  // Makes the folder writable again; false when it still is not.
  [[nodiscard]] bool Unlock() {
    if (!locked_) return true;
    SetImmutable(false);
    locked_ = !Writable(folder_);
    return !locked_;
  }

 private:
  // What the command says goes unheard: the folder itself tells whether it took.
  void SetImmutable(bool on) const {
    const std::string command =
        std::string("start /wait /unix /usr/bin/chattr ") + (on ? "+i " : "-i ") + unix_;
    (void)std::system(command.c_str());
  }

  fs::path folder_;
  std::string unix_;
  bool locked_ = false;
};

}  // namespace

TEST_CASE("a Shift-drop of an album file moves it to a folder, and keeps it when that fails") {
  Driver driver;
  const fs::path pictures = driver.SettingsRoot() / "Pictures";
  fs::create_directories(pictures / "Locked");
  fs::create_directories(pictures / "Target");
  vq::test::WriteJpeg8(pictures / "a.jpg", 200, 150, 3, false);
  const fs::path albums = OwnAlbumsFolder(driver);
  const Session s = Open(driver, pictures / "a.jpg");
  const fs::path untitled = albums / "Untitled-1";
  HWND navigator = Driver::Control(s.table, IDC_LIGHT_TABLE_BROWSER);
  RECT albumRect{};
  GetClientRect(s.album, &albumRect);
  REQUIRE_MESSAGE(
      DragUntil(driver, ScreenPoint(s.overview, kFirstOverviewThumb),
                ScreenPoint(s.album, {200, 120}), [&] { return fs::exists(untitled / "a.jpg"); }),
      driver.Failure());
  const vq::LightTableEntry item = CopiedEntries(driver, untitled, 1)[0];
  const POINT itemCentre{(item.cellRect[0] + item.cellRect[2]) / 2,
                         (item.cellRect[1] + item.cellRect[3]) / 2};
  REQUIRE(driver.WaitUntilIdle(10s));
  std::this_thread::sleep_for(1s);
  vq::test::SaveScreen("navigator");

  // Rows, by name: a.jpg, Locked, Target.
  FolderLock lock(pictures / "Locked");
  if (lock.Locked()) {
    // The run says that the file stays where it was.
    HWND status = Driver::Control(s.table, IDC_LIGHT_TABLE_STATUS);
    REQUIRE_MESSAGE(
        DragUntil(
            driver, ScreenPoint(s.album, itemCentre), ScreenPoint(navigator, NavigatorRow(1)),
            [&] { return Driver::Text(status).find("stays where it was") != std::string::npos; },
            {VK_SHIFT}),
        driver.Failure());
    CHECK(fs::exists(untitled / "a.jpg"));  // the source stays
    CHECK(fs::is_empty(pictures / "Locked"));
    CHECK(SettledEntries(driver, untitled).size() == 1);
    CHECK(lock.Unlock());
  } else {
    MESSAGE("no folder can be made unwritable here: the failed move is not tried");
  }

  REQUIRE_MESSAGE(
      DragUntil(driver, ScreenPoint(s.album, itemCentre), ScreenPoint(navigator, NavigatorRow(2)),
                [&] { return fs::exists(pictures / "Target" / "a.jpg"); }, {VK_SHIFT}),
      driver.Failure());
  CHECK(fs::file_size(pictures / "Target" / "a.jpg") == fs::file_size(pictures / "a.jpg"));
  REQUIRE(driver.WaitUntil([&] { return !fs::exists(untitled / "a.jpg"); }, 5s));
  CHECK(driver.WaitUntil([&] { return EntriesOf(untitled).empty(); }, 5s));  // the file went
  Close(driver, s);
}

TEST_CASE("an album agrees with its folder when it opens, and copies what it still had to") {
  Driver driver;
  const fs::path pictures = driver.SettingsRoot() / "Pictures";
  fs::create_directories(pictures);
  vq::test::WriteJpeg8(pictures / "a.jpg", 200, 150, 3, false);
  vq::test::WriteJpeg8(pictures / "b.jpg", 150, 200, 3, false);
  const fs::path albums = OwnAlbumsFolder(driver);
  // The album a run left while its copies were under way (b.jpg, and a file that went since),
  // with an entry of a file elsewhere and a picture put into its folder by hand.
  const fs::path trip = albums / "Trip";
  fs::create_directories(trip);
  vq::test::WriteJpeg8(trip / "c.jpg", 120, 90, 3, false);
  const fs::path sources[] = {pictures / "b.jpg", pictures / "gone.jpg", pictures / "a.jpg"};
  std::vector<vq::LightTableEntry> left(3);
  for (std::size_t i = 0; i < left.size(); ++i) {
    vq::LightTableEntry& e = left[i];
    const int x = 10 + 110 * static_cast<int>(i);
    const int thumb[4] = {x + 5, 45, x + 101, 141};
    std::copy(std::begin(thumb), std::end(thumb), std::begin(e.thumbRect));
    e.hasImage = 1;
    e.hidden = i < 2 ? 1 : 0;
    REQUIRE(vq::SetTextField(e.path, sources[i].string()));
  }
  REQUIRE(vq::WriteLightTableFile((trip / vq::kAlbumFileName).string(), left).IsOk());

  const Session s = Open(driver, pictures / "a.jpg");
  REQUIRE(driver.WaitUntil([&] { return fs::exists(trip / "b.jpg"); }, 10s));
  CHECK(fs::file_size(trip / "b.jpg") == fs::file_size(pictures / "b.jpg"));
  // b.jpg stands on its copy; the file that went and the one outside the folder left; the
  // folder's own picture joined.
  const std::vector<vq::LightTableEntry> entries = CopiedEntries(driver, trip, 2);
  CHECK(vq::TerminatedText(entries[0].path) == (trip / "b.jpg").string());
  CHECK(vq::TerminatedText(entries[1].path) == (trip / "c.jpg").string());
  CHECK(fs::exists(pictures / "b.jpg"));
  REQUIRE(driver.WaitUntilIdle(10s));
  std::this_thread::sleep_for(1s);
  vq::test::SaveScreen("album_synced");
  Close(driver, s);
}

namespace {

// The shown popup menu of the run, or null.
HMENU ShownMenu(Driver& driver) {
  HWND menu = nullptr;
  (void)driver.WaitUntil([&] {
    menu = driver.FindHostThreadWindow(
        [](HWND w) { return Driver::ClassName(w) == "#32768" && IsWindowVisible(w); });
    return menu != nullptr;
  });
  return menu == nullptr ? nullptr : reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0));
}

// Clicks the entry of the command in the shown menu.
bool ChooseMenuCommand(Driver& driver, HMENU menu, int command) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    RECT r{};
    if (static_cast<int>(GetMenuItemID(menu, i)) != command ||
        !GetMenuItemRect(nullptr, menu, i, &r))
      continue;
    return driver.ClickAtScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  return false;
}

}  // namespace

TEST_CASE(
    "album files are renamed in place, the menu selects them, a new size keeps their places") {
  Driver driver;
  const fs::path pictures = driver.SettingsRoot() / "Pictures";
  fs::create_directories(pictures);
  vq::test::WriteJpeg8(pictures / "a.jpg", 200, 150, 3, false);
  const fs::path albums = OwnAlbumsFolder(driver);
  const fs::path trip = albums / "Trip";
  fs::create_directories(trip);
  vq::test::WriteJpeg8(trip / "p.jpg", 200, 150, 3, false);
  vq::test::WriteJpeg8(trip / "q.jpg", 150, 200, 3, false);
  const Session s = Open(driver, pictures / "a.jpg");
  std::vector<vq::LightTableEntry> entries = CopiedEntries(driver, trip, 2);
  REQUIRE(vq::TerminatedText(entries[0].path) == (trip / "p.jpg").string());

  // The name line takes a new name; the file is renamed with its extension.
  const auto& cell = entries[0].cellRect;
  const POINT nameLine{(cell[0] + cell[2]) / 2, cell[3] - 25};
  const auto rename = [&](const std::string& name) {
    REQUIRE(driver.ClickAt(s.album, nameLine));
    std::this_thread::sleep_for(500ms);
    // Without Ctrl, whose first press makes the system show a note that takes the next click.
    REQUIRE(driver.PressKey(VK_END));
    for (int i = 0; i < 10; ++i) REQUIRE(driver.PressKey(VK_BACK));
    REQUIRE(driver.TypeText(name));
    REQUIRE(driver.PressKey(VK_RETURN));
  };
  rename("Harbour");
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return fs::exists(trip / "Harbour.jpg"); }, 5s),
                  driver.Failure());
  CHECK_FALSE(fs::exists(trip / "p.jpg"));
  CHECK(vq::TerminatedText(SettledEntries(driver, trip).at(0).path) ==
        (trip / "Harbour.jpg").string());
  vq::test::SaveScreen("album_renamed_file");
  // A name that would leave the folder, or one that is taken, is refused.
  HWND status = Driver::Control(s.table, IDC_LIGHT_TABLE_STATUS);
  rename("up\\out");
  CHECK(driver.WaitUntil([&] { return Driver::Text(status).find("without") != std::string::npos; },
                         5s));
  rename("q");
  CHECK(driver.WaitUntil([&] { return Driver::Text(status).find("in use") != std::string::npos; },
                         5s));
  CHECK(fs::exists(trip / "Harbour.jpg"));
  CHECK(std::distance(fs::directory_iterator(trip), fs::directory_iterator()) >= 3);

  // The canvas's menu: Select all selects every file.
  RECT client{};
  GetClientRect(s.album, &client);
  REQUIRE(driver.ClickAt(s.album, {client.right / 2, client.bottom / 3}, true));
  HMENU menu = ShownMenu(driver);
  REQUIRE_MESSAGE(menu != nullptr, driver.Failure());
  CHECK(GetMenuItemCount(menu) == 16);
  CHECK((GetMenuState(menu, IDM_LT_ALBUM_DELETE_MARKED, MF_BYCOMMAND) & MF_GRAYED) != 0);
  vq::test::SaveScreen("album_menu");
  entries = SettledEntries(driver, trip);
  REQUIRE(ChooseMenuCommand(driver, menu, IDM_LT_ALBUM_SELECT_ALL));
  REQUIRE(driver.WaitUntilIdle(5s));

  // Smaller thumbnails: each cell keeps its place on the canvas's scaled grid, and the
  // album keeps it (with the selection made above).
  REQUIRE(driver.Command(s.table, IDC_LIGHT_TABLE_THUMBNAIL_SIZE));
  menu = ShownMenu(driver);
  REQUIRE_MESSAGE(menu != nullptr, driver.Failure());
  REQUIRE(ChooseMenuCommand(driver, menu, IDM_LIGHT_TABLE_ALBUM_64));
  REQUIRE(driver.WaitUntil(
      [&] {
        const auto now = EntriesOf(trip);
        return now.size() == 2 && now[0].cellRect[2] - now[0].cellRect[0] <
                                      entries[0].cellRect[2] - entries[0].cellRect[0];
      },
      5s));
  const std::vector<vq::LightTableEntry> smaller = SettledEntries(driver, trip);
  for (std::size_t i = 0; i < 2; ++i) {
    CHECK(smaller[i].selected != 0);
    const vq::PixelPoint expected =
        vq::RescaledCellOrigin({entries[i].cellRect[0], entries[i].cellRect[1]}, 96, 64);
    CHECK(smaller[i].cellRect[0] == expected.x);
    CHECK(smaller[i].cellRect[1] == expected.y);
  }
  std::this_thread::sleep_for(1s);
  vq::test::SaveScreen("album_smaller");
  Close(driver, s);
}

TEST_CASE("the light table's job manager takes a dragged thumbnail; editing it leaves the table") {
  Driver driver;
  const fs::path pictures = driver.SettingsRoot() / "Pictures";
  fs::create_directories(pictures);
  vq::test::WriteJpeg8(pictures / "a.jpg", 200, 150, 3, false);
  (void)OwnAlbumsFolder(driver);
  const Session s = Open(driver, pictures / "a.jpg");
  REQUIRE(driver.Command(s.table, IDC_LIGHT_TABLE_JOB_MANAGER));
  const auto isJobManager = [](HWND w) {
    return IsWindowVisible(w) && GetDlgItem(w, IDC_JOBS_ENTRIES) != nullptr;
  };
  HWND jobs = driver.WaitForWindow(isJobManager, 10s);
  REQUIRE_MESSAGE(jobs != nullptr, driver.Failure());
  // It stays above the light table, which owns it meanwhile.
  CHECK(GetWindow(jobs, GW_OWNER) == s.table);
  RECT overview{};
  GetWindowRect(s.overview, &overview);
  SetWindowPos(jobs, HWND_TOP, overview.right - 260, overview.top + 40, 0, 0, SWP_NOSIZE);
  const HWND list = GetDlgItem(jobs, IDC_JOBS_ENTRIES);
  RECT listRect{};
  GetClientRect(list, &listRect);
  const auto rows = [&] { return SendMessageA(list, LB_GETCOUNT, 0, 0); };

  // A thumbnail dragged onto the list asks the batch options first, over the light table.
  const auto isOptions = [](HWND w) {
    return IsWindowVisible(w) && GetDlgItem(w, IDC_BATCH_SETTING) != nullptr;
  };
  REQUIRE_MESSAGE(DragUntil(driver, ScreenPoint(s.overview, kFirstOverviewThumb),
                            ScreenPoint(list, {listRect.right / 2, 20}),
                            [&] { return driver.FindHostThreadWindow(isOptions) != nullptr; }),
                  driver.Failure());
  HWND options = driver.FindHostThreadWindow(isOptions);
  CHECK(GetWindow(options, GW_OWNER) == s.table);
  REQUIRE(driver.Click(GetDlgItem(options, IDOK)));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return rows() == 1; }), driver.Failure());
  vq::test::SaveScreen("light_table_job_entry");

  // Opening the entry for editing goes to the main window, and the job manager with it.
  SendMessageA(list, LB_SETSEL, TRUE, 0);
  REQUIRE(driver.Click(GetDlgItem(jobs, IDC_JOBS_EDIT)));
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return IsDlgButtonChecked(jobs, IDC_JOBS_EDIT) == BST_CHECKED; }),
      driver.Failure());
  CHECK_FALSE(IsWindowVisible(s.table));
  CHECK(IsWindowVisible(s.main));
  CHECK(GetWindow(jobs, GW_OWNER) == s.main);
  vq::test::SaveScreen("light_table_job_editing");
  REQUIRE(driver.Click(GetDlgItem(jobs, IDC_JOBS_EDIT)));
  REQUIRE(driver.WaitUntil([&] { return IsDlgButtonChecked(jobs, IDC_JOBS_EDIT) != BST_CHECKED; }));
  Close(driver, s);
}

TEST_CASE("the sort menu snaps the album's items to its grid and lays them out by name") {
  Driver driver;
  const fs::path pictures = driver.SettingsRoot() / "Pictures";
  fs::create_directories(pictures);
  vq::test::WriteJpeg8(pictures / "a.jpg", 200, 150, 3, false);
  vq::test::WriteJpeg8(pictures / "b.jpg", 150, 200, 3, false);
  const fs::path albums = OwnAlbumsFolder(driver);
  const Session s = Open(driver, pictures / "a.jpg");
  const fs::path untitled = albums / "Untitled-1";
  REQUIRE(driver.WaitUntil([&] { return fs::is_directory(untitled); }, 5s));
  RECT albumRect{};
  GetClientRect(s.album, &albumRect);
  // "b" lands on the right, "a" lower down on the left, both off the grid.
  const POINT bThumb{kFirstOverviewThumb.x + 84, kFirstOverviewThumb.y};
  REQUIRE_MESSAGE(DragUntil(driver, ScreenPoint(s.overview, bThumb),
                            ScreenPoint(s.album, {albumRect.right * 3 / 4 + 7, 93}),
                            [&] { return fs::exists(untitled / "b.jpg"); }),
                  driver.Failure());
  REQUIRE_MESSAGE(DragUntil(driver, ScreenPoint(s.overview, kFirstOverviewThumb),
                            ScreenPoint(s.album, {albumRect.right / 4 + 3, 251}),
                            [&] { return fs::exists(untitled / "a.jpg"); }),
                  driver.Failure());
  REQUIRE(driver.WaitUntil([&] { return EntriesOf(untitled).size() == 2; }, 5s));
  const auto choose = [&](int downs) {
    REQUIRE(driver.Command(s.table, IDC_LIGHT_TABLE_SORT));
    std::this_thread::sleep_for(500ms);
    for (int i = 0; i < downs; ++i) REQUIRE(driver.PressKey(VK_DOWN));
    REQUIRE(driver.PressKey(VK_RETURN));
  };
  const auto origin = [](const vq::LightTableEntry& e) {
    return POINT{e.cellRect[0], e.cellRect[1]};
  };
  const std::vector<vq::LightTableEntry> dropped = SettledEntries(driver, untitled);
  const int pitchX = dropped[0].cellRect[2] - dropped[0].cellRect[0] + 10;
  const int pitchY = dropped[0].cellRect[3] - dropped[0].cellRect[1] + 10;

  // "Snap album thumbnails to grid", the last entry: columns from 10, rows a pitch apart.
  choose(9);
  REQUIRE(driver.WaitUntil(
      [&] {
        const auto e = EntriesOf(untitled);
        return e.size() == 2 && (origin(e[0]).x - 10) % pitchX == 0 &&
               (origin(e[1]).x - 10) % pitchX == 0;
      },
      5s));
  auto entries = SettledEntries(driver, untitled);
  CHECK((origin(entries[0]).y - origin(entries[1]).y) % pitchY == 0);
  CHECK(origin(entries[0]).x != origin(entries[1]).x);  // each kept near its own place
  vq::test::SaveScreen("album_snapped");

  // "Sort album by name": "a" first at the canvas's start, "b" beside it in the same row.
  choose(5);
  REQUIRE(driver.WaitUntil(
      [&] {
        const auto e = EntriesOf(untitled);
        return e.size() == 2 && vq::TerminatedText(e[0].path) == (untitled / "a.jpg").string();
      },
      5s));
  entries = SettledEntries(driver, untitled);
  CHECK(origin(entries[0]).x == 10);
  CHECK(origin(entries[1]).x == 10 + pitchX);
  CHECK(origin(entries[1]).y == origin(entries[0]).y);
  vq::test::SaveScreen("album_sorted");
  Close(driver, s);
}
