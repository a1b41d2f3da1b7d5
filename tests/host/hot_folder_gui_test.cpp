// Hot folders under the stand-in host with the companion library beside the plug-in: a
// folder added in the companion's dialog and started turns a picture copied into it into
// an output file once it has settled, and archives the source; a damaged file goes to the
// error folder and is kept; nothing is written into the input folder.
#include <doctest/doctest.h>
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "formats/image_writer.h"
#include "formats/resource_ids.h"
#include "host/resource_ids.h"
#include "red_patch_picture.h"
#include "slide_on_bed.h"
#include "testhost/driver.h"

namespace {

using vq::testhost::Driver;
namespace fs = std::filesystem;

constexpr char kCompanionTitle[] = "Vornaquill Tintdepot";
// The companion's own ids: the list's buttons and the page of one hot folder.
constexpr int kList = 101, kAdd = 102, kEdit = 103, kStart = 105, kStop = 106;
constexpr int kName = 201, kInput = 203, kOutput = 205, kArchive = 207, kError = 209;
constexpr int kJpegOptions = 212, kAutoAdjust = 215;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

HWND CompanionWindow() {
  const HWND window = FindWindowA("QWidget", kCompanionTitle);
  return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

// Every file under the folder, for the message of a failed wait.
std::string Listing(const fs::path& root) {
  std::string text;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    text += fs::relative(entry.path(), root).string() + " ";
  }
  return text;
}

// The hot-folder document as stored in the settings folder; empty before it is.
std::string StoredDocument(const fs::path& root) {
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().filename() == "TintdepotPrefs.xml") {
      std::ifstream file(entry.path());
      return std::string(std::istreambuf_iterator<char>(file), {});
    }
  }
  return {};
}

size_t FilesIn(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// The companion's windows run on a thread of their own: their buttons are pressed by their
// commands, which real clicks across the two threads' input cannot promise.

// The page of a new hot folder, filled in and taken.
void AddFolder(Driver& driver, HWND companion, const fs::path& root, bool autoAdjust = false) {
  REQUIRE(driver.Command(companion, kAdd));
  HWND page = nullptr;
  REQUIRE(driver.WaitUntil([&] {
    page = FindWindowA(nullptr, "Hot Folder");
    return page != nullptr && IsWindowVisible(page) && GetDlgItem(page, kInput) != nullptr;
  }));
  // The page runs on the companion's thread: its fields are filled directly, which typing
  // across two threads' focus cannot promise.
  const std::pair<int, std::string> fields[] = {{kName, "Incoming"},
                                                {kInput, (root / "in").string()},
                                                {kOutput, (root / "out").string()},
                                                {kArchive, (root / "archive").string()},
                                                {kError, (root / "error").string()}};
  for (const auto& [id, text] : fields) {
    REQUIRE(SetDlgItemTextA(page, id, text.c_str()));
  }
  if (autoAdjust) REQUIRE(CheckDlgButton(page, kAutoAdjust, BST_CHECKED));
  REQUIRE(driver.Command(page, IDOK));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(page); }));
}

// The main window, the companion's dialog and the folders of one hot folder, watched.
struct HotFolderRun {
  HWND main = nullptr;
  HWND companion = nullptr;
  fs::path root;
};

HotFolderRun StartHotFolder(Driver& driver, bool autoAdjust) {
  HotFolderRun run;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  run.main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(run.main != nullptr, driver.Failure());
  run.root = driver.SettingsRoot() / "hot";
  for (const char* folder : {"in", "out", "archive", "error"})
    fs::create_directories(run.root / folder);
  REQUIRE(
      driver.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(run.main, IDC_MAIN_HOT_FOLDER)); }));
  REQUIRE(driver.Command(run.main, IDC_MAIN_HOT_FOLDER));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return (run.companion = CompanionWindow()) != nullptr; }),
                  driver.Failure());
  // The companion's dialog is the only window meanwhile.
  REQUIRE(driver.WaitUntil([&] { return !IsWindowVisible(run.main); }));
  AddFolder(driver, run.companion, run.root, autoAdjust);
  REQUIRE(driver.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(run.companion, kStart)); }));
  REQUIRE(driver.Command(run.companion, kStart));
  REQUIRE(driver.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(run.companion, kStop)); }));
  return run;
}

}  // namespace

TEST_CASE("a hot folder writes what arrives, archives the source and keeps a damaged file") {
  Driver driver;
  const HotFolderRun run = StartHotFolder(driver, false);
  const HWND main = run.main;
  HWND companion = run.companion;
  const fs::path& root = run.root;

  vq::testing::WriteRedPatchPicture(root / "in" / "photo.psd", 120, 80,
                                    [](int x, int) { return x < 60; });
  const auto started = std::chrono::steady_clock::now();
  INFO("files: " << Listing(root));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return fs::exists(root / "archive" / "photo.psd"); },
                                   std::chrono::seconds(40)),
                  driver.Failure());
  // Not before the file has stood still for the settling time.
  CHECK(std::chrono::steady_clock::now() - started >= std::chrono::seconds(5));
  CHECK(fs::exists(root / "out" / "photo.tif"));
  CHECK(fs::file_size(root / "out" / "photo.tif") > 120 * 80 * 3);
  CHECK(FilesIn(root / "in") == 0);

  {
    std::ofstream bad(root / "in" / "broken.tif", std::ios::binary);
    bad << "this is no picture at all";
  }
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return fs::exists(root / "error" / "broken.tif"); },
                                   std::chrono::seconds(40)),
                  driver.Failure());
  CHECK(FilesIn(root / "out") == 1);
  CHECK(FilesIn(root / "in") == 0);
  CHECK(fs::file_size(root / "error" / "broken.tif") == 25);

  // Closing the companion's dialog ends the service and brings the windows back.
  REQUIRE(driver.Command(companion, IDCANCEL));
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return CompanionWindow() == nullptr && IsWindowVisible(main); }),
      driver.Failure());

  // Opened again, the folder comes back from the stored document.
  REQUIRE(driver.Command(main, IDC_MAIN_HOT_FOLDER));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return (companion = CompanionWindow()) != nullptr; }),
                  driver.Failure());
  CHECK(SendDlgItemMessageA(companion, kList, LB_GETCOUNT, 0, 0) == 1);

  // The folder's JPEG options are chosen in the system's own dialog, over the companion's.
  REQUIRE(driver.Command(companion, kEdit));
  HWND page = nullptr;
  REQUIRE(driver.WaitUntil([&] {
    page = FindWindowA(nullptr, "Hot Folder");
    return page != nullptr && IsWindowVisible(page);
  }));
  REQUIRE(driver.Command(page, kJpegOptions));
  HWND jpeg = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "JPEG Options" && IsWindowVisible(w); });
  REQUIRE_MESSAGE(jpeg != nullptr, driver.Failure());
  REQUIRE(driver.ReplaceText(GetDlgItem(jpeg, IDC_JPEG_QUALITY), "55"));
  // The dialog takes a typed quality a moment later, and shows it on its slider.
  REQUIRE(driver.WaitUntil(
      [&] { return SendDlgItemMessageA(jpeg, IDC_JPEG_QUALITY_SLIDER, TBM_GETPOS, 0, 0) == 55; }));
  REQUIRE(driver.Click(GetDlgItem(jpeg, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(jpeg); }));
  // The system answers once its dialog has gone.
  REQUIRE(driver.WaitUntilIdle());
  REQUIRE(driver.Command(page, IDOK));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(page); }));
  const std::regex chosenQuality(R"(<jpegOptions_quality>\s*55(\.0+)?\s*<)");
  REQUIRE(driver.WaitUntil(
      [&] { return std::regex_search(StoredDocument(driver.SettingsRoot()), chosenQuality); }));
  REQUIRE(driver.Command(companion, IDCANCEL));
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return CompanionWindow() == nullptr && IsWindowVisible(main); }),
      driver.Failure());
}

TEST_CASE("without the companion the Hot Folder button is off and the main window stays") {
  // The plug-in alone in a folder of its own: no companion beside it.
  const fs::path alone =
      fs::temp_directory_path() / ("vq-alone-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(alone);
  fs::copy_file(vq::testhost::DefaultPluginPath(), alone / "Vornaquill.8ba",
                fs::copy_options::overwrite_existing);
  {
    vq::testhost::DriverOptions options;
    options.plugin = alone / "Vornaquill.8ba";
    Driver driver(options);
    REQUIRE_MESSAGE(driver.Start(), driver.Failure());
    HWND main = driver.WaitForWindow(IsMainWindow);
    REQUIRE_MESSAGE(main != nullptr, driver.Failure());
    REQUIRE(driver.WaitUntilIdle());
    CHECK_FALSE(IsWindowEnabled(GetDlgItem(main, IDC_MAIN_HOT_FOLDER)));
    REQUIRE(driver.Command(main, IDC_MAIN_HOT_FOLDER));
    REQUIRE(driver.WaitUntilIdle());
    CHECK(IsWindowVisible(main));
    CHECK(IsWindowEnabled(main));
    REQUIRE(driver.Command(main, IDCANCEL));
    REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  }
  std::error_code ignored;
  fs::remove_all(alone, ignored);
}

TEST_CASE("a hot folder with automatic adjustment writes the slide it finds, not the bed") {
  Driver driver;
  const HotFolderRun run = StartHotFolder(driver, true);
  // Written aside and moved in whole, as a scanner's software delivers.
  const fs::path aside = run.root / "slide.tif";
  vq::testing::WriteSlideOnDarkBed(aside);
  fs::rename(aside, run.root / "in" / "slide.tif");
  INFO("files: " << Listing(run.root));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return fs::exists(run.root / "archive" / "slide.tif"); },
                                   std::chrono::seconds(40)),
                  driver.Failure());
  vq::testing::CheckSlideAlone(run.root / "out" / "slide.tif");
  REQUIRE(driver.Command(run.companion, IDCANCEL));
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return CompanionWindow() == nullptr && IsWindowVisible(run.main); }),
      driver.Failure());
}
