// Albums under the stand-in host, with real input: an overview thumbnail dragged onto the
// album is copied into the album's folder, its place, caption and mark come back after the
// host is started again, the album buttons make and delete albums, and a move onto a folder
// that cannot be written keeps its source.
#include <doctest/doctest.h>
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/win32_handles.h"
#include "formats/sample_images.h"
#include "host/resource_ids.h"
#include "lighttable/album_file.h"
#include "lighttable/light_table_records.h"
#include "lighttable/resource_ids.h"
#include "testhost/driver.h"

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

void SaveScreen(const char* name) {
  if (const char* dir = std::getenv("VQ_SCREENSHOTS")) {
    const std::string command =
        std::string("start /wait /unix /usr/bin/import -window root ") + dir + "/" + name + ".png";
    (void)std::system(command.c_str());
  }
}

// The albums live in the user's pictures folder unless the options name another.
fs::path AlbumsFolder() {
  char pictures[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_MYPICTURES, nullptr, 0, pictures))) return {};
  return fs::path(pictures) / "Vornaquill" / "Albums";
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

POINT ScreenPoint(HWND window, POINT client) {
  ClientToScreen(window, &client);
  return client;
}

// Albums of earlier runs go first: the first start makes the first album.
void ClearAlbums() {
  REQUIRE_FALSE(AlbumsFolder().empty());
  std::error_code failed;
  fs::remove_all(AlbumsFolder(), failed);
  REQUIRE_MESSAGE(!fs::exists(AlbumsFolder()), failed.message());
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
  ClearAlbums();
  {
    const Session s = Open(driver, pictures / "a.jpg");
    SaveScreen("album_start");
    const fs::path albums = AlbumsFolder();
    const fs::path untitled = albums / "Untitled-1";
    // The first start makes an album to work in.
    REQUIRE(driver.WaitUntil([&] { return fs::is_directory(untitled); }, 5s));
    ShowTab(driver, s.table, 1);
    SaveScreen("album_list");

    RECT albumRect{};
    GetClientRect(s.album, &albumRect);
    const POINT target{albumRect.right / 2, albumRect.bottom / 2};
    REQUIRE_MESSAGE(
        DragUntil(driver, ScreenPoint(s.overview, kFirstOverviewThumb),
                  ScreenPoint(s.album, target), [&] { return fs::exists(untitled / "a.jpg"); }),
        driver.Failure());
    CHECK(fs::file_size(untitled / "a.jpg") == fs::file_size(pictures / "a.jpg"));
    CHECK(fs::exists(pictures / "a.jpg"));  // a copy: the original stays
    REQUIRE(driver.WaitUntil([&] { return EntriesOf(untitled).size() == 1; }, 5s));
    placed = EntriesOf(untitled)[0];
    CHECK(vq::TerminatedText(placed.path) == (untitled / "a.jpg").string());
    // The grab point lies where the pointer let go.
    CHECK(placed.cellRect[0] < target.x);
    CHECK(placed.cellRect[2] > target.x);
    REQUIRE(driver.WaitUntilIdle(10s));
    std::this_thread::sleep_for(1s);
    SaveScreen("album_with_item");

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
    SaveScreen("album_captioned");
    Close(driver, s);
  }
  {
    // Started again, the album shows the item where it was, with its caption and mark.
    const Session s = Open(driver, pictures / "b.jpg");
    const fs::path untitled = AlbumsFolder() / "Untitled-1";
    const auto entries = SettledEntries(driver, untitled);
    REQUIRE(entries.size() == 1);
    CHECK(std::equal(std::begin(entries[0].cellRect), std::end(entries[0].cellRect),
                     std::begin(placed.cellRect)));
    CHECK(vq::TerminatedText(entries[0].caption) == "Harbour at dawn");
    CHECK(entries[0].mark == vq::kMarkedMark);
    std::this_thread::sleep_for(1s);
    SaveScreen("album_after_restart");

    // The album buttons: a new album, then deleted after the question.
    ShowTab(driver, s.table, 1);
    REQUIRE(driver.Command(s.table, IDC_LIGHT_TABLE_ALBUM_ADD));
    const fs::path second = untitled.parent_path() / "Untitled-2";
    REQUIRE(driver.WaitUntil([&] { return fs::is_directory(second); }, 5s));
    std::this_thread::sleep_for(500ms);
    SaveScreen("album_list_two");

    // A thumbnail dropped on the other album's row goes into that album, which stays hidden.
    HWND list = Driver::Control(s.table, IDC_LIGHT_TABLE_ALBUM_LIST);
    REQUIRE_MESSAGE(
        DragUntil(
            driver, ScreenPoint(s.overview, {kFirstOverviewThumb.x + 84, kFirstOverviewThumb.y}),
            ScreenPoint(list, NavigatorRow(0)), [&] { return fs::exists(untitled / "b.jpg"); }),
        driver.Failure());
    REQUIRE(driver.WaitUntil([&] { return EntriesOf(untitled).size() == 2; }, 5s));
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
    SaveScreen("album_renamed");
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

// Makes a folder that nothing can be written into, not even by an administrator; false
// when the system below does not offer that.
bool LockFolder(const fs::path& folder, bool lock) {
  const std::string unix = UnixPath(folder);
  if (unix.empty()) return false;
  const std::string command =
      std::string("start /wait /unix /usr/bin/chattr ") + (lock ? "+i " : "-i ") + unix;
  (void)std::system(command.c_str());
  if (!lock) return true;
  const fs::path probe = folder / "probe";
  const HANDLE file = CreateFileA(probe.string().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;
  const vq::KernelHandle opened(file);
  return false;
}

}  // namespace

TEST_CASE("a Shift-drop of an album file moves it to a folder, and keeps it when that fails") {
  Driver driver;
  const fs::path pictures = driver.SettingsRoot() / "Pictures";
  fs::create_directories(pictures / "Locked");
  fs::create_directories(pictures / "Target");
  vq::test::WriteJpeg8(pictures / "a.jpg", 200, 150, 3, false);
  ClearAlbums();
  const Session s = Open(driver, pictures / "a.jpg");
  const fs::path untitled = AlbumsFolder() / "Untitled-1";
  HWND navigator = Driver::Control(s.table, IDC_LIGHT_TABLE_BROWSER);
  RECT albumRect{};
  GetClientRect(s.album, &albumRect);
  REQUIRE_MESSAGE(
      DragUntil(driver, ScreenPoint(s.overview, kFirstOverviewThumb),
                ScreenPoint(s.album, {200, 120}), [&] { return fs::exists(untitled / "a.jpg"); }),
      driver.Failure());
  REQUIRE(driver.WaitUntil([&] { return EntriesOf(untitled).size() == 1; }, 5s));
  const vq::LightTableEntry item = EntriesOf(untitled)[0];
  const POINT itemCentre{(item.cellRect[0] + item.cellRect[2]) / 2,
                         (item.cellRect[1] + item.cellRect[3]) / 2};
  REQUIRE(driver.WaitUntilIdle(10s));
  std::this_thread::sleep_for(1s);
  SaveScreen("navigator");

  // Rows, by name: a.jpg, Locked, Target.
  const bool locked = LockFolder(pictures / "Locked", true);
  if (locked) {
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
    CHECK(LockFolder(pictures / "Locked", false));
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

TEST_CASE("the sort menu snaps the album's items to its grid and lays them out by name") {
  Driver driver;
  const fs::path pictures = driver.SettingsRoot() / "Pictures";
  fs::create_directories(pictures);
  vq::test::WriteJpeg8(pictures / "a.jpg", 200, 150, 3, false);
  vq::test::WriteJpeg8(pictures / "b.jpg", 150, 200, 3, false);
  ClearAlbums();
  const Session s = Open(driver, pictures / "a.jpg");
  const fs::path untitled = AlbumsFolder() / "Untitled-1";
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
  SaveScreen("album_snapped");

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
  SaveScreen("album_sorted");
  Close(driver, s);
}
