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

std::vector<vq::LightTableEntry> EntriesOf(const fs::path& albumFolder) {
  return vq::ReadLightTableFile((albumFolder / vq::kAlbumFileName).string())
      .value_or(std::vector<vq::LightTableEntry>{});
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
  path.push_back(to);
  return path;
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
  // Albums of earlier runs go first: the first start makes the first one.
  REQUIRE_FALSE(AlbumsFolder().empty());
  fs::remove_all(AlbumsFolder());
  {
    const Session s = Open(driver, pictures / "a.jpg");
    SaveScreen("album_start");
    const fs::path albums = AlbumsFolder();
    const fs::path untitled = albums / "Untitled-1";
    REQUIRE(fs::is_directory(untitled));  // the first start makes an album to work in
    ShowTab(driver, s.table, 1);
    SaveScreen("album_list");

    RECT albumRect{};
    GetClientRect(s.album, &albumRect);
    const POINT target{albumRect.right / 2, albumRect.bottom / 2};
    REQUIRE(driver.DragThroughScreen(
        DragPath(ScreenPoint(s.overview, kFirstOverviewThumb), ScreenPoint(s.album, target)),
        60ms));
    REQUIRE_MESSAGE(driver.WaitUntil([&] { return fs::exists(untitled / "a.jpg"); }, 10s),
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
    REQUIRE(driver.WaitUntil(
        [&] { return vq::TerminatedText(EntriesOf(untitled)[0].caption) == "Harbour at dawn"; },
        5s));
    REQUIRE(driver.Command(s.table, IDC_LIGHT_TABLE_MARK));
    REQUIRE(driver.WaitUntilIdle(5s));
    REQUIRE(driver.ClickAt(s.album, {(placed.cellRect[0] + placed.cellRect[2]) / 2,
                                     (placed.cellRect[1] + placed.cellRect[3]) / 2}));
    REQUIRE(driver.WaitUntil([&] { return EntriesOf(untitled)[0].mark == vq::kMarkedMark; }, 5s));
    std::this_thread::sleep_for(500ms);
    SaveScreen("album_captioned");
    Close(driver, s);
  }
  {
    // Started again, the album shows the item where it was, with its caption and mark.
    const Session s = Open(driver, pictures / "b.jpg");
    const fs::path untitled = AlbumsFolder() / "Untitled-1";
    const auto entries = EntriesOf(untitled);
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
    REQUIRE(driver.Command(s.table, IDC_LIGHT_TABLE_ALBUM_REMOVE));
    const std::optional<std::string> question = driver.WaitForMessageBox(5s, IDYES);
    REQUIRE(question);
    CHECK(question->find("delete this album") != std::string::npos);
    REQUIRE(driver.WaitUntil([&] { return !fs::exists(second); }, 5s));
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

// The middle of the navigator's n-th row (from 0).
POINT NavigatorRow(int n) { return {60, 2 + 20 * n + 10}; }

}  // namespace

TEST_CASE("a Shift-drop of an album file moves it to a folder, and keeps it when that fails") {
  Driver driver;
  const fs::path pictures = driver.SettingsRoot() / "Pictures";
  fs::create_directories(pictures / "Locked");
  fs::create_directories(pictures / "Target");
  vq::test::WriteJpeg8(pictures / "a.jpg", 200, 150, 3, false);
  REQUIRE_FALSE(AlbumsFolder().empty());
  fs::remove_all(AlbumsFolder());
  const Session s = Open(driver, pictures / "a.jpg");
  const fs::path untitled = AlbumsFolder() / "Untitled-1";
  HWND navigator = Driver::Control(s.table, IDC_LIGHT_TABLE_BROWSER);
  RECT albumRect{};
  GetClientRect(s.album, &albumRect);
  REQUIRE(driver.DragThroughScreen(
      DragPath(ScreenPoint(s.overview, kFirstOverviewThumb), ScreenPoint(s.album, {200, 120})),
      60ms));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return EntriesOf(untitled).size() == 1; }, 10s),
                  driver.Failure());
  const vq::LightTableEntry item = EntriesOf(untitled)[0];
  const POINT itemCentre{(item.cellRect[0] + item.cellRect[2]) / 2,
                         (item.cellRect[1] + item.cellRect[3]) / 2};
  REQUIRE(driver.WaitUntilIdle(10s));
  std::this_thread::sleep_for(1s);
  SaveScreen("navigator");

  // Rows, by name: a.jpg, Locked, Target.
  const bool locked = LockFolder(pictures / "Locked", true);
  if (locked) {
    REQUIRE(driver.DragThroughScreen(
        DragPath(ScreenPoint(s.album, itemCentre), ScreenPoint(navigator, NavigatorRow(1))), 60ms,
        {VK_SHIFT}));
    REQUIRE(driver.WaitUntilIdle(10s));
    std::this_thread::sleep_for(1s);
    CHECK(fs::exists(untitled / "a.jpg"));  // the source stays
    CHECK(fs::is_empty(pictures / "Locked"));
    CHECK(EntriesOf(untitled).size() == 1);
    CHECK(LockFolder(pictures / "Locked", false));
  } else {
    MESSAGE("no folder can be made unwritable here: the failed move is not tried");
  }

  REQUIRE(driver.DragThroughScreen(
      DragPath(ScreenPoint(s.album, itemCentre), ScreenPoint(navigator, NavigatorRow(2))), 60ms,
      {VK_SHIFT}));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return fs::exists(pictures / "Target" / "a.jpg"); }, 10s),
                  driver.Failure());
  CHECK(fs::file_size(pictures / "Target" / "a.jpg") == fs::file_size(pictures / "a.jpg"));
  REQUIRE(driver.WaitUntil([&] { return !fs::exists(untitled / "a.jpg"); }, 5s));
  CHECK(EntriesOf(untitled).empty());  // the album no longer shows the file that went
  Close(driver, s);
}
