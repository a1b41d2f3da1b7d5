// The light table's file tools under the stand-in host, with real input: the overview's
// menu renames copies of the selected files by a pattern into a folder, with the names
// the preview showed, and deletes a file only after the question is answered Yes.
#include <doctest/doctest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/win32_handles.h"
#include "formats/sample_images.h"
#include "formats/image_reader.h"
#include "formats/image_reader_factory.h"
#include "host/resource_ids.h"
#include "jobs/resource_ids.h"
#include "lighttable/album_file.h"
#include "lighttable/resource_ids.h"
#include "testhost/driver.h"
#include "host/dialog_checks.h"

namespace {

using vq::testhost::Driver;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Drives the plug-in's light table with real clicks and keys and checks the results on disk. Each
// test builds a Session, which writes two JPEG files, opens one and brings up the overview; the
// test then works through the Session's window handles and menu helper and finishes with End.
// Actions are asynchronous, so steps poll with WaitUntil or wait for idleness before looking at
// files or windows. The point here is the centre of the first cell's 64-pixel thumbnail box, at
// 44, 60.
constexpr POINT kFirstCell{12 + 32, 12 + 11 + 5 + 32};

// Visibility is part of the match because a window can exist while it is still hidden.
bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }
bool IsLightTable(HWND w) {
  // rfind from position 0 is a prefix test, so the title may go on after "Light Table".
  return Driver::Text(w).rfind("Light Table", 0) == 0 && IsWindowVisible(w);
}

// Leaves out the .thdb thumbnail cache, which the light table writes beside the pictures, so that
// comparisons see just the pictures. The set makes the directory's order irrelevant; subfolders
// are neither listed nor entered.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() != ".thdb")
      names.insert(entry.path().filename().string());
  return names;
}

// An empty list, or LB_ERR (-1) as the count, gives an empty vector because the loop does not run.
std::vector<std::string> ListTexts(HWND list) {
  std::vector<std::string> texts;
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[MAX_PATH] = {};
    // LB_GETTEXT takes no buffer length, so each entry has to fit MAX_PATH with its terminator.
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    texts.push_back(text);
  }
  return texts;
}

struct Session {
  Driver driver;
  // Members are initialised in the order they are declared: driver has to stay above folder, which
  // asks it for the settings root.
  fs::path folder = driver.SettingsRoot() / "Shots";
  HWND main = nullptr;
  HWND table = nullptr;
  HWND overview = nullptr;

  // Writes the pictures before the host starts, so the folder is complete when it is first read.
  // "a" is 120 x 80 and "b" 80 x 120, sizes the turning test relies on. A failed REQUIRE ends the
  // test here, so a built Session has its main window and light table.
  Session() {
    fs::create_directories(folder);
    vq::test::WriteJpeg8(folder / "a.jpg", 120, 80, 3, false);
    vq::test::WriteJpeg8(folder / "b.jpg", 80, 120, 3, false);
    REQUIRE_MESSAGE(driver.Start(), driver.Failure());
    main = driver.WaitForWindow(IsMainWindow);
    REQUIRE(main != nullptr);
    REQUIRE(driver.DropFile(main, folder / "a.jpg"));
    REQUIRE(driver.WaitUntil([&] { return Driver::Text(main).find("a.jpg") != std::string::npos; },
                             20s));
    REQUIRE(driver.WaitUntilIdle(20s));
    REQUIRE(driver.Command(main, IDC_MAIN_BROWSER));
    table = driver.WaitForWindow(IsLightTable, 10s);
    REQUIRE(table != nullptr);
    overview = Driver::Control(table, IDC_LIGHT_TABLE_OVERVIEW);
    // The cache file comes from reading the folder's thumbnails; its appearance, followed by
    // idleness, is the sign that the cells can be clicked.
    REQUIRE(driver.WaitUntil([&] { return fs::exists(folder / "QZthumbs(Quibo).thdb"); }, 15s));
    REQUIRE(driver.WaitUntilIdle(10s));
  }
  // Opens the overview's menu over the first cell and walks `downs` entries down (or, with
  // a negative count, up from the last).
  void Menu(int downs, const char* screen) {
    REQUIRE(driver.ClickAt(overview, kFirstCell, true));
    // The keys go to whatever has the focus, so the menu gets time to open first.
    std::this_thread::sleep_for(500ms);
    // A freshly opened menu marks no entry: the first Down marks the first entry and the first Up
    // the last. So 7 lands on the seventh entry and -1 on the last.
    for (int i = 0; i < std::abs(downs); ++i) REQUIRE(driver.PressKey(downs > 0 ? VK_DOWN : VK_UP));
    // Taken before Enter, while the menu is still open with the chosen entry marked.
    vq::test::SaveScreen(screen);
    REQUIRE(driver.PressKey(VK_RETURN));
  }
  void End() {
    REQUIRE(driver.Command(main, IDCANCEL));
    REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  }
};

}  // namespace

TEST_CASE("the overview's menu copies the selection under the names its preview showed") {
  Session s;
  // Lies beside the pictures' folder, not in it, so the copies cannot disturb the final check of
  // the originals.
  const fs::path out = s.driver.SettingsRoot() / "Renamed";
  REQUIRE(s.driver.ClickAt(s.overview, kFirstCell));
  // One pitch of 84 to the right: 44 + 84 = 128, the middle of the second cell. Shift extends the
  // selection from "a" to "b".
  REQUIRE(s.driver.ClickHolding(s.overview, {kFirstCell.x + 84, kFirstCell.y}, {VK_SHIFT}));
  REQUIRE(s.driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(500ms);
  s.Menu(10, "overview_menu_rename");  // "Rename selected...", the last entry
  HWND dialog = s.driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "Rename Files" && IsWindowVisible(w); }, 10s);
  REQUIRE_MESSAGE(dialog != nullptr, s.driver.Failure());
  vq::test::SaveScreen("move_rename_dialog");
  vq::test::CheckNothingClipped(dialog);
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_LT_RENAME_TARGET_FOLDER)));

  REQUIRE(s.driver.Click(GetDlgItem(dialog, IDC_LT_RENAME_COPY)));
  REQUIRE(s.driver.Click(GetDlgItem(dialog, IDC_LT_RENAME_TO_FOLDER)));
  REQUIRE(s.driver.WaitUntil(
      [&] { return IsWindowEnabled(GetDlgItem(dialog, IDC_LT_RENAME_TARGET_FOLDER)) != FALSE; }));
  // A bare drive is no target.
  REQUIRE(s.driver.ReplaceText(GetDlgItem(dialog, IDC_LT_RENAME_TARGET_FOLDER), "C:"));
  // Waiting for OK to go grey shows that the drive was refused before the next text replaces it.
  REQUIRE(s.driver.WaitUntil([&] { return !IsWindowEnabled(GetDlgItem(dialog, IDOK)); }));
  REQUIRE(s.driver.ReplaceText(GetDlgItem(dialog, IDC_LT_RENAME_TARGET_FOLDER), out.string()));
  REQUIRE(s.driver.Click(GetDlgItem(dialog, IDC_LT_RENAME_EXPERT)));
  REQUIRE(s.driver.WaitUntil(
      [&] { return IsWindowEnabled(GetDlgItem(dialog, IDC_LT_RENAME_PATTERN)) != FALSE; }));
  REQUIRE(s.driver.ReplaceText(GetDlgItem(dialog, IDC_LT_RENAME_PATTERN), "%nWTrip%Ix02-1-01"));
  REQUIRE(s.driver.Click(GetDlgItem(dialog, IDC_LT_RENAME_PREVIEW)));
  const HWND list = GetDlgItem(dialog, IDC_LT_RENAME_FILES);
  REQUIRE(s.driver.WaitUntil([&] { return ListTexts(list).front() == "Trip01.jpg"; }));
  // Kept as the expectation for the files on disk, so the copies are measured against what the
  // dialog showed.
  const std::vector<std::string> previewed = ListTexts(list);
  CHECK(previewed == std::vector<std::string>{"Trip01.jpg", "Trip02.jpg"});
  CHECK(Driver::Text(GetDlgItem(dialog, IDC_LT_RENAME_EXAMPLE_NEW)) == "Trip01.jpg");
  vq::test::SaveScreen("move_rename_preview");

  // The IPTC button edits the block the copies take.
  REQUIRE(s.driver.Click(GetDlgItem(dialog, IDC_LT_RENAME_IPTC)));
  const HWND editor = s.driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "IPTC parameters" && IsWindowVisible(w); }, 10s);
  REQUIRE_MESSAGE(editor != nullptr, s.driver.Failure());
  // GetDlgItem finds direct children only; the caption field is looked up among all descendants,
  // while the OK button below is a direct child.
  REQUIRE(s.driver.ReplaceText(Driver::VisibleDescendant(editor, IDC_IPTC_CAPTION), "Trip day"));
  REQUIRE(s.driver.Click(GetDlgItem(editor, IDC_IPTC_OK)));
  REQUIRE(s.driver.WaitUntil([&] { return !IsWindow(editor); }, 10s));
  const HWND addIptc = GetDlgItem(dialog, IDC_LT_RENAME_ADD_IPTC);
  // The box can be ticked only once there is IPTC data to add, and it is polled because it may be
  // enabled after the editor has closed.
  REQUIRE(s.driver.WaitUntil([&] { return IsWindowEnabled(addIptc) != FALSE; }));
  REQUIRE(s.driver.Click(addIptc));
  REQUIRE(s.driver.WaitUntil([&] { return IsDlgButtonChecked(dialog, IDC_LT_RENAME_ADD_IPTC); }));

  REQUIRE(s.driver.Click(GetDlgItem(dialog, IDOK)));
  REQUIRE(s.driver.WaitUntil([&] { return !IsWindow(dialog); }, 10s));
  REQUIRE(s.driver.WaitUntil([&] { return fs::exists(out / "Trip02.jpg"); }, 10s));
  const auto bytesOf = [&](const std::string& name) {
    // Binary mode keeps the JPEG bytes unchanged. A file that cannot be opened yet reads as an
    // empty string, so the poll below simply tries again.
    std::ifstream in(out / name, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  // A copy takes its name before its IPTC block is added (aside, then renamed again): the
  // run is over once no file of its own is left beside the copies and both hold the block.
  (void)s.driver.WaitUntil(
      [&] {
        return NamesIn(out) == std::set<std::string>(previewed.begin(), previewed.end()) &&
               std::all_of(previewed.begin(), previewed.end(), [&](const std::string& name) {
                 return bytesOf(name).find("Trip day") != std::string::npos;
               });
      },
      10s);
  // The poll's result was dropped on purpose: after a timeout these checks report which names
  // differ and which copy lacks the caption.
  CHECK(NamesIn(out) == std::set<std::string>(previewed.begin(), previewed.end()));
  for (const std::string& name : previewed) {
    CAPTURE(name);
    CHECK(bytesOf(name).find("Trip day") != std::string::npos);
  }
  CHECK(NamesIn(s.folder) == std::set<std::string>{"a.jpg", "b.jpg"});
  s.End();
}

TEST_CASE("deleting from the overview asks first: No keeps the file, Yes takes it") {
  Session s;
  REQUIRE(s.driver.ClickAt(s.overview, kFirstCell));
  REQUIRE(s.driver.WaitUntilIdle(5s));
  s.Menu(7, "overview_menu_delete");  // "Delete selected"
  const auto no = s.driver.WaitForMessageBox(10s, IDNO);
  REQUIRE(no);
  CHECK(no->find("Do you really want to delete these files ?") != std::string::npos);
  // That nothing was deleted can be judged only after the plug-in has finished acting on the
  // answer.
  REQUIRE(s.driver.WaitUntilIdle(5s));
  CHECK(NamesIn(s.folder) == std::set<std::string>{"a.jpg", "b.jpg"});

  REQUIRE(s.driver.ClickAt(s.overview, kFirstCell));
  s.Menu(7, "overview_menu_delete");
  // "a" is the image open in the main window: the second question asks about it.
  REQUIRE(s.driver.WaitForMessageBox(10s, IDYES));
  const auto open = s.driver.WaitForMessageBox(10s, IDYES);
  REQUIRE(open);
  CHECK(open->find("One of the images is open") != std::string::npos);
  REQUIRE(s.driver.WaitUntil([&] { return !fs::exists(s.folder / "a.jpg"); }, 10s));
  CHECK(NamesIn(s.folder) == std::set<std::string>{"b.jpg"});
  s.End();
}

TEST_CASE("the turn button turns a selected JPEG file on the disk, keeping its time") {
  Session s;
  const fs::path file = s.folder / "a.jpg";
  // Taken before the turn, since rewriting the file would normally give it a new time.
  const auto time = fs::last_write_time(file);
  // Reads the width afresh from the disk on each call. It gives 0 when the file cannot be opened
  // or read, which matches neither 120 nor 80, so a poll during the rewrite goes on.
  const auto width = [&] {
    std::unique_ptr<vq::ImageReader> reader = vq::OpenImageFile(file).ValueOr(nullptr);
    vq::ImageInfo info;
    return reader && reader->ReadInfo(info).IsOk() ? static_cast<int>(info.width) : 0;
  };
  REQUIRE(width() == 120);
  REQUIRE(s.driver.ClickAt(s.overview, kFirstCell));
  REQUIRE(s.driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(500ms);
  REQUIRE(s.driver.Command(s.table, IDC_LIGHT_TABLE_ROTATE));
  // A quarter turn either way makes 120 x 80 into 80 x 120, so the width alone shows it.
  REQUIRE_MESSAGE(s.driver.WaitUntil([&] { return width() == 80; }, 10s), s.driver.Failure());
  CHECK(fs::last_write_time(file) == time);
  REQUIRE(s.driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(500ms);
  vq::test::SaveScreen("turned_in_overview");
  s.End();
}

TEST_CASE("the hidden Load button fills the album from a light-table file the user chooses") {
  Session s;
  // A light-table file of one picture, somewhere else than the albums.
  vq::LightTableEntry entry{};
  // The other elements stay zero from the entry's initialisation.
  entry.thumbRect[2] = entry.thumbRect[3] = 64;
  entry.cellRect[2] = entry.cellRect[3] = 80;
  const std::string picture = (s.folder / "b.jpg").string();
  // copy adds no terminator; the zeroed entry supplies it, and the limit of one less than the
  // array keeps the last byte for it.
  picture.copy(entry.path, sizeof entry.path - 1);
  const fs::path tableFile = s.driver.SettingsRoot() / "trip.ltb";
  REQUIRE(vq::WriteLightTableFile(tableFile.string(), std::span(&entry, 1)).IsOk());
  // Toolbar buttons are not windows of their own, so the marking button's state is asked of the
  // toolbar.
  const HWND toolbar = Driver::Control(s.table, IDC_LIGHT_TABLE_LEFT_TOOLBAR);
  REQUIRE(s.driver.Command(s.table, IDC_LIGHT_TABLE_LOAD));
  const HWND open = s.driver.WaitForWindow(
      [](HWND w) {
        return Driver::Text(w) == "Select file name for light table" && IsWindowVisible(w);
      },
      10s);
  REQUIRE_MESSAGE(open != nullptr, s.driver.Failure());
  // The path is typed to the focused control, so the file dialog gets time to settle first.
  std::this_thread::sleep_for(500ms);
  REQUIRE(s.driver.TypeText(tableFile.string()));
  REQUIRE(s.driver.PressKey(VK_RETURN));
  REQUIRE(s.driver.WaitUntil([&] { return !IsWindow(open); }, 10s));
  // The album holds the file's picture: its marking button is on.
  CHECK(s.driver.WaitUntil(
      [&] { return SendMessageA(toolbar, TB_ISBUTTONENABLED, IDC_LIGHT_TABLE_MARK, 0) != 0; },
      10s));
  REQUIRE(s.driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(500ms);
  vq::test::SaveScreen("light_table_file_loaded");
  s.End();
}
