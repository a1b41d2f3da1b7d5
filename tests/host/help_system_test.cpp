/*
 * Sets up a small installed help system and checks the paths found in it and the dialog shown for
 * a missing file. InstalledHelp writes the two indexes, one movie file and the registry values,
 * and then has the help system reload. In the dialog cases a DialogDriver is set up before the
 * call that opens the box; its callback copies texts and positions into local variables, which are
 * checked once the call has returned. The registry values go under HKEY_LOCAL_MACHINE, so the test
 * process needs the right to write there.
 */
#include "host/help_system.h"

#include <doctest/doctest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/scratch_folder.h"
#include "core/win32_handles.h"
#include "ui/dialog_driver.h"
#include "ui/resource_ids.h"

using namespace vq;

namespace {

// The buffer starts zeroed, so an item that does not exist reads as an empty string; longer texts
// are cut at 511 characters.
std::string ItemText(HWND dialog, int item) {
  char text[512] = {};
  GetDlgItemTextA(dialog, item, text, sizeof text);
  return text;
}

// Creates the key or opens an existing one. The size passed for the value counts the terminating
// zero, as REG_SZ data requires.
void SetFolderValue(const char* key, const std::string& folder) {
  UniqueRegistryKey handle;
  REQUIRE(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE, nullptr, handle.Out(),
                          nullptr) == ERROR_SUCCESS);
  RegSetValueExA(handle.Get(), "path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                 static_cast<DWORD>(folder.size() + 1));
}

// The indexes beside the test program (the plug-in's folder) and the folders in the registry.
struct InstalledHelp {
  test::ScratchFolder folder;
  std::filesystem::path beside;
  InstalledHelp() {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    beside = std::filesystem::path(exe).parent_path();
    // The stream is a temporary, so the file is complete and closed at the end of the statement,
    // before the reload below. MovieGone is listed, but no gone.mov is written, which makes it the
    // missing movie.
    std::ofstream(beside / "Movies.xml")
        << "<HelpPathList><DEFAULT><MovieMain>intro.mov</MovieMain>"
           "<MovieGone>gone.mov</MovieGone></DEFAULT></HelpPathList>\n";
    std::ofstream(beside / "Docs.xml")
        << "<HelpPathList><DEFAULT><GuideGuide>quick.pdf</GuideGuide></DEFAULT></HelpPathList>\n";
    std::ofstream(folder.File("intro.mov")) << "not really a movie";
    // File("") serves to get the folder itself; its last character, the separator, is cut off
    // before the path is stored.
    const std::string root = folder.File("");
    SetFolderValue("Software\\Morvellan Imaging\\Movie", root.substr(0, root.size() - 1));
    SetFolderValue("Software\\Morvellan Imaging\\Documentation", root.substr(0, root.size() - 1));
    // This comes last, since the indexes and registry values must be in place when they are read.
    ReloadHelpSystem();
  }
  ~InstalledHelp() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove(beside / "Movies.xml", ignored);
    std::filesystem::remove(beside / "Docs.xml", ignored);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Morvellan Imaging\\Movie");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Morvellan Imaging\\Documentation");
  }
};

}  // namespace

TEST_CASE("help keys lead to the installed files, and a missing one to where to get it") {
  InstalledHelp help;
  CHECK(HelpMoviePath("MovieMain") == help.folder.File("intro.mov"));
  // No quick.pdf was written, so this lookup gives a path without asking whether the file exists.
  // Only a key that the index lacks gives an empty path.
  CHECK(HelpPdfPath("GuideGuide") == help.folder.File("quick.pdf"));
  CHECK(HelpMoviePath("Unknown").empty());

  std::string title, firstCaption, firstLink, secondCaption, secondLink;
  test::DialogDriver driver(
      [&](HWND dialog) {
        title = ItemText(dialog, IDC_LINK_MESSAGE_TEXT);
        firstCaption = ItemText(dialog, IDC_LINK_MESSAGE_FIRST_CAPTION);
        firstLink = ItemText(dialog, IDC_LINK_MESSAGE_FIRST_LINK);
        secondCaption = ItemText(dialog, IDC_LINK_MESSAGE_SECOND_CAPTION);
        secondLink = ItemText(dialog, IDC_LINK_MESSAGE_SECOND_LINK);
        test::SaveWindowShot(dialog, "help_missing");
        return true;
      },
      IDOK);
  OpenMovie("MovieGone");  // in the index, not installed
  CHECK(title == "File not found !");
  // rfind with position 0 tests only the beginning, so the rest of the sentence may change freely.
  CHECK(firstCaption.rfind("The QuickTime-Movie couldn't be found", 0) == 0);
  CHECK(firstLink == "https://www.morvellan-imaging.example/help/movie/gone.mov");
  CHECK(secondCaption.rfind("Alternatively, you can install all movies", 0) == 0);
  CHECK(secondLink == "https://www.morvellan-imaging.example/downloads/movies#installer");
}

TEST_CASE("a missing request whose key the index lacks shows only the installer") {
  InstalledHelp help;
  // The start values are the opposite of what is expected. If the dialog never appeared, "unset"
  // and true would fail the checks, where an empty string and false would pass them.
  std::string firstLink = "unset", secondCaption;
  bool firstShown = true;
  RECT second{}, title{}, ok{}, client{}, window{};
  test::DialogDriver driver(
      [&](HWND dialog) {
        firstLink = ItemText(dialog, IDC_LINK_MESSAGE_FIRST_LINK);
        secondCaption = ItemText(dialog, IDC_LINK_MESSAGE_SECOND_CAPTION);
        firstShown = IsWindowVisible(GetDlgItem(dialog, IDC_LINK_MESSAGE_FIRST_CAPTION)) != 0;
        GetWindowRect(GetDlgItem(dialog, IDC_LINK_MESSAGE_TEXT), &title);
        GetWindowRect(GetDlgItem(dialog, IDC_LINK_MESSAGE_SECOND_CAPTION), &second);
        GetWindowRect(GetDlgItem(dialog, IDC_LINK_MESSAGE_OK), &ok);
        GetClientRect(dialog, &client);
        // The client rectangle comes in the dialog's own coordinates, while GetWindowRect gives
        // screen ones. Mapping its two corners to the screen makes them comparable.
        MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
        GetWindowRect(dialog, &window);
        return true;
      },
      IDOK);
  const HelpLink link = InitHelpLink(HelpType::Guide, "GuideNowhere", 0, 0, true);
  ShowHelpMenu(std::span<const HelpLink>(&link, 1), POINT{10, 10}, nullptr);
  CHECK(firstLink.empty());
  CHECK(secondCaption.rfind("Alternatively, you can install all PDF", 0) == 0);
  // The empty rows go: the installer's text follows the title, and the box ends below OK.
  CHECK_FALSE(firstShown);
  // The limits are measured in heights of the title and the button, not in pixels, so they still
  // hold with another font size.
  CHECK(second.top - title.bottom < title.bottom - title.top);
  CHECK(client.bottom - ok.bottom < 2 * (ok.bottom - ok.top));
  // Without an owner it stands in the middle of the screen.
  const int screenX = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int screenY = GetSystemMetrics(SM_CYSCREEN) / 2;
  // Halving whole numbers can shift each centre by a pixel, hence the tolerance of 2.
  CHECK(std::abs((window.left + window.right) / 2 - screenX) <= 2);
  CHECK(std::abs((window.top + window.bottom) / 2 - screenY) <= 2);
}
