// Importing a camera card under the stand-in host, with real input: a card put into the
// removable drive while the light table shows is offered by itself, Import copies its
// pictures into the chosen album, named as the renaming tool was told, and leaves the card
// as it was; the album menu offers the cards again on demand, and a card taken out leaves
// the dialog.
#include <doctest/doctest.h>
#include <windows.h>

#include <shlobj.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "formats/sample_images.h"
#include "host/dialog_checks.h"
#include "host/resource_ids.h"
#include "lighttable/resource_ids.h"
#include "testhost/driver.h"

namespace {

using vq::testhost::Driver;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

const fs::path kCard = "R:\\DCIM";

bool IsImportDialog(HWND w) {
  return Driver::Text(w) == "Unload image media" && IsWindowVisible(w);
}

std::string ComboText(HWND combo) {
  const auto at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  char text[MAX_PATH] = {};
  if (at != CB_ERR)
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  return text;
}

std::vector<unsigned char> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The card's files by their paths below the card, with their bytes.
std::vector<std::pair<std::string, std::vector<unsigned char>>> CardContents() {
  std::vector<std::pair<std::string, std::vector<unsigned char>>> contents;
  for (const auto& entry : fs::recursive_directory_iterator(kCard))
    if (entry.is_regular_file()) contents.emplace_back(entry.path().string(), Bytes(entry.path()));
  return contents;
}

}  // namespace

TEST_CASE("a card put in while the light table shows is offered, and Import copies it") {
  REQUIRE(GetDriveTypeA("R:\\") == DRIVE_REMOVABLE);  // the test prefix's card drive
  std::error_code ignored;
  fs::remove_all(kCard, ignored);
  Driver driver;
  const fs::path shots = driver.SettingsRoot() / "Shots";
  fs::create_directories(shots);
  vq::test::WriteJpeg8(shots / "a.jpg", 120, 80, 3, false);
  const auto [main, table] = vq::test::OpenLightTable(driver, shots / "a.jpg");
  REQUIRE_MESSAGE(table != nullptr, driver.Failure());
  REQUIRE(driver.WaitUntilIdle(10s));
  std::this_thread::sleep_for(2500ms);  // the light table has had its first look at the drives

  fs::create_directories(kCard / "100TEST");
  vq::test::WriteJpeg8(kCard / "100TEST" / "IMG_0001.JPG", 160, 120, 3, false);
  vq::test::WriteJpeg8(kCard / "100TEST" / "IMG_0002.JPG", 120, 160, 3, false);
  const auto card = CardContents();
  HWND dialog = driver.WaitForWindow(IsImportDialog, 15s);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  CHECK(Driver::Text(Driver::Control(dialog, IDC_LT_IMPORT_PROMPT)).rfind("A new medium", 0) == 0);
  CHECK(ComboText(Driver::Control(dialog, IDC_LT_IMPORT_MEDIA)) == "R:\\DCIM\\100TEST\\");
  vq::test::CheckNothingClipped(dialog);

  // Into a new album: the button makes it and chooses it.
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_LT_IMPORT_TO_ALBUM)));
  const HWND albums = Driver::Control(dialog, IDC_LT_IMPORT_ALBUMS);
  const std::string before = ComboText(albums);
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_LT_IMPORT_NEW_ALBUM)));
  REQUIRE(driver.WaitUntil(
      [&] { return ComboText(albums) != before && ComboText(albums).rfind("Untitled-", 0) == 0; },
      5s));
  const std::string name = ComboText(albums);
  const fs::path target = vq::test::AlbumsFolder() / name;
  CAPTURE(target.string());
  std::this_thread::sleep_for(300ms);
  vq::test::SaveScreen("media_import_dialog");

  // Renaming: the renaming tool asks only for the naming, and its OK keeps the pattern.
  const HWND renaming = Driver::Control(dialog, IDC_LT_IMPORT_RENAMING);
  REQUIRE(Driver::ChooseEntry(renaming, 1));
  const HWND tool = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "Rename Files" && IsWindowVisible(w); }, 10s);
  REQUIRE_MESSAGE(tool != nullptr, driver.Failure());
  CHECK(Driver::Text(GetDlgItem(tool, IDOK)) == "OK");
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(tool, IDC_LT_RENAME_MOVE)));  // always copies
  REQUIRE(driver.Click(GetDlgItem(tool, IDC_LT_RENAME_EXPERT)));
  REQUIRE(driver.WaitUntil(
      [&] { return IsWindowEnabled(GetDlgItem(tool, IDC_LT_RENAME_PATTERN)) != FALSE; }));
  REQUIRE(driver.ReplaceText(GetDlgItem(tool, IDC_LT_RENAME_PATTERN), "%nWCard%Ix02-1-01"));
  vq::test::SaveScreen("media_import_renaming");
  REQUIRE(driver.Click(GetDlgItem(tool, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(tool); }, 10s));
  REQUIRE(driver.WaitUntil([&] { return SendMessageA(renaming, CB_GETCURSEL, 0, 0) == 1; }));

  REQUIRE(driver.Click(Driver::Control(dialog, IDC_LT_IMPORT_START)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }, 10s));
  const HWND cancel = Driver::Control(table, IDC_LIGHT_TABLE_CANCEL_IMPORT);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return fs::exists(target / "Card02.JPG"); }, 20s),
                  driver.Failure());
  vq::test::SaveScreen("media_import_end");
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return !IsWindowEnabled(cancel); }, 10s),
                  driver.Failure());
  CHECK(Bytes(target / "Card01.JPG") == card[0].second);
  CHECK(CardContents() == card);
  REQUIRE(driver.WaitUntilIdle(10s));
  std::this_thread::sleep_for(1s);
  vq::test::SaveScreen("media_import_album");

  // On demand the album menu offers the card again; Close imports nothing.
  REQUIRE(driver.Command(table, IDC_LIGHT_TABLE_ALBUM_MENU));
  std::this_thread::sleep_for(500ms);
  REQUIRE(driver.PressKey(VK_DOWN));
  REQUIRE(driver.PressKey(VK_DOWN));
  REQUIRE(driver.PressKey(VK_RETURN));
  dialog = driver.WaitForWindow(IsImportDialog, 10s);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  CHECK(Driver::Text(Driver::Control(dialog, IDC_LT_IMPORT_PROMPT)).rfind("Please select", 0) == 0);
  // The card taken out while the dialog is open leaves it and Import with it.
  fs::remove_all(kCard, ignored);
  REQUIRE(driver.WaitUntil(
      [&] {
        return Driver::Text(Driver::Control(dialog, IDC_LT_IMPORT_PROMPT)) ==
               "No image medium found";
      },
      10s));
  CHECK_FALSE(IsWindowEnabled(Driver::Control(dialog, IDC_LT_IMPORT_START)));
  CHECK(SendMessageA(Driver::Control(dialog, IDC_LT_IMPORT_MEDIA), CB_GETCOUNT, 0, 0) == 0);
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_LT_IMPORT_CLOSE)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }, 10s));

  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  fs::remove_all(kCard, ignored);
  fs::remove_all(target, ignored);
}
