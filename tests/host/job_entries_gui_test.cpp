// The job list's rows under the stand-in host: pictures added to a job get their thumbnails
// from a thread, the rows show them with the entries' sizes, and the job file keeps them.
#include <doctest/doctest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "job_window_driving.h"
#include "jobs/job_clipboard.h"
#include "jobs/job_entry.h"

namespace {

using vq::testhost::Driver;
using namespace vq::test;

// The pixels of the n-th row's icon column (from 0).
std::vector<COLORREF> IconColumn(HWND jobs, int item) {
  constexpr int kIconLeft = 60, kIconSide = 14;
  HWND list = GetDlgItem(jobs, IDC_JOBS_ENTRIES);
  RECT row{};
  SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row));
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(list);
  std::vector<COLORREF> pixels;
  for (int y = row.top; y < row.bottom; ++y)
    for (int x = row.left + kIconLeft; x < row.left + kIconLeft + kIconSide; ++x)
      pixels.push_back(GetPixel(dc.Get(), x, y));
  return pixels;
}

}  // namespace

TEST_CASE("job list: added pictures get their thumbnails, shown in their rows and saved") {
  Driver driver;
  const auto [main, jobs, in] = StartWithJobManager(driver);
  SetWindowPos(jobs, HWND_TOP, 600, 80, 0, 0, SWP_NOSIZE);

  // Each row shows its thumbnail soon after it was added (see AddPictures).
  AddPictures(driver, main, jobs, in, 3);
  SaveScreen("job_rows");

  SaveJob(driver, jobs);
  const vq::JobFileContents read = ReadJob(driver.SettingsRoot());
  REQUIRE(read.entries.size() == 3);
  for (std::size_t i = 0; i < 3; ++i) {
    CAPTURE(i);
    const vq::JobThumbnail& thumbnail = read.entries[i]->thumbnail;
    // A 48 x 32 picture: 50 x 33, of the picture's own grey.
    REQUIRE(thumbnail.width == 50);
    REQUIRE(thumbnail.height == 33);
    const int grey = static_cast<int>(60 * i + 40);
    CHECK(std::abs(thumbnail.pixels[(16 * 50 + 25) * 4 + 1] - grey) <= 3);
  }
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("job list: moved sources are found again through the missing-file question") {
  Driver driver;
  const auto [main, jobs, in] = StartWithJobManager(driver);
  AddPictures(driver, main, jobs, in, 2);
  SaveJob(driver, jobs);
  REQUIRE(driver.Command(jobs, IDM_JOBS_CLOSE));
  REQUIRE(driver.WaitUntil([&] { return Caption(jobs).empty(); }));
  // Both pictures move to another folder.
  const fs::path moved = driver.SettingsRoot() / "moved";
  fs::create_directories(moved);
  for (const char* name : {"a.tif", "b.tif"}) fs::rename(in / name, moved / name);

  REQUIRE(driver.Command(jobs, IDM_JOBS_OPEN_FIRST + 1));
  HWND missing = driver.WaitForWindow(IsMissingSourceQuestion);
  REQUIRE_MESSAGE(missing != nullptr, driver.Failure());
  CHECK(Driver::Text(GetDlgItem(missing, IDC_MISSING_SOURCE_TEXT)) ==
        "Couldn't find the file \"a.tif\" !");
  SaveScreen("missing_source_asked");
  REQUIRE(driver.Click(GetDlgItem(missing, IDC_MISSING_SOURCE_SEARCH)));
  ChooseInFileDialog(driver, missing, moved / "a.tif");
  // The folder is shown, the help lines come, and last the two buttons are enabled.
  REQUIRE(driver.WaitUntil(
      [&] { return IsWindowEnabled(GetDlgItem(missing, IDC_MISSING_SOURCE_CHANGE_ALL)) != 0; }));
  CHECK(IsWindowVisible(GetDlgItem(missing, IDC_MISSING_SOURCE_CHANGE_ALL_HELP)));
  CHECK(Driver::Text(GetDlgItem(missing, IDC_MISSING_SOURCE_FOUND_FOLDER)) == moved.string());
  SaveScreen("missing_source");
  // Change All: the second picture is looked for in the new folder without a question.
  REQUIRE(driver.Click(GetDlgItem(missing, IDC_MISSING_SOURCE_CHANGE_ALL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(missing); }));
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return Caption(jobs) == "Untitled-1 *" && Rows(jobs) == 2; }),
      driver.Failure());
  CHECK(driver.FindHostThreadWindow(IsMissingSourceQuestion) == nullptr);

  SaveJob(driver, jobs);
  const vq::JobFileContents read = ReadJob(driver.SettingsRoot());
  REQUIRE(read.entries.size() == 2);
  for (std::size_t i = 0; i < 2; ++i) {
    const auto* entry = dynamic_cast<const vq::ImageFileJobItem*>(read.entries[i].get());
    REQUIRE(entry != nullptr);
    CHECK(fs::equivalent(entry->imagePath, moved / (i == 0 ? "a.tif" : "b.tif")));
  }
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

namespace {

POINT RowPoint(HWND jobs, int item) {
  RECT row{};
  SendDlgItemMessageA(jobs, IDC_JOBS_ENTRIES, LB_GETITEMRECT, static_cast<WPARAM>(item),
                      reinterpret_cast<LPARAM>(&row));
  return {row.left + 120, (row.top + row.bottom) / 2};
}

bool Selected(HWND jobs, int item) {
  return SendDlgItemMessageA(jobs, IDC_JOBS_ENTRIES, LB_GETSEL, static_cast<WPARAM>(item), 0) > 0;
}

bool Editing(HWND jobs) { return IsDlgButtonChecked(jobs, IDC_JOBS_EDIT) == BST_CHECKED; }

// A run shows a note about the changed keys at the first press of Ctrl in one of its
// windows: it is pressed once and the note answered, so that it holds up no click later.
void PassKeysNote(Driver& driver, HWND window) {
  REQUIRE(driver.ClickAt(window, POINT{40, 4}));
  REQUIRE(driver.PressKey(VK_CONTROL));
  HWND note = driver.WaitForWindow(
      [](HWND w) { return IsWindowVisible(w) && Driver::Text(w) == "Note"; }, 5s);
  REQUIRE_MESSAGE(note != nullptr, driver.Failure());
  REQUIRE(driver.Click(GetDlgItem(note, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(note); }));
}

// The Frame page's first scale typed and taken.
void SetScale(Driver& driver, HWND scale, const std::string& value) {
  REQUIRE_MESSAGE(driver.ReplaceText(scale, value), driver.Failure());
  REQUIRE(driver.PressKey(VK_TAB));
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(scale) == value; }, 5s));
  REQUIRE(driver.WaitUntilIdle());
}

}  // namespace

TEST_CASE("job list: an entry edited in the main window takes its Scan, keeps its selection") {
  Driver driver;
  const auto [main, jobs, in] = StartWithJobManager(driver);
  AddPictures(driver, main, jobs, in, 2);
  SaveJob(driver, jobs);
  PassKeysNote(driver, jobs);
  MoveJobManagerClear(jobs);
  HWND list = GetDlgItem(jobs, IDC_JOBS_ENTRIES);
  REQUIRE(driver.ClickAt(list, RowPoint(jobs, 0)));
  REQUIRE(driver.WaitUntil([&] { return Selected(jobs, 0); }));
  REQUIRE(driver.Command(jobs, IDC_JOBS_EDIT));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Editing(jobs); }), driver.Failure());
  HWND scale = FrameScaleField(driver);
  MoveJobManagerClear(jobs, scale);
  const std::string original = Driver::Text(scale);
  // The scan window's title tells that a job entry is edited, until the editing ends.
  HWND scan = GetAncestor(scale, GA_ROOT);
  CHECK(driver.WaitUntil([&] { return Driver::Text(scan).ends_with(" Job Editor"); }));

  // Scan stores the changed scale into the entry; the editing and the run go on.
  SetScale(driver, scale, "50");
  REQUIRE(driver.Command(main, IDC_MAIN_SCAN));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Caption(jobs) == "Untitled-1 *"; }),
                  driver.Failure());
  CHECK(Editing(jobs));
  CHECK_FALSE(driver.Ended());

  // A Ctrl-click does not take the edited entry out of the selection.
  REQUIRE_MESSAGE(driver.ClickHolding(list, RowPoint(jobs, 0), {VK_CONTROL}), driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  CHECK(Selected(jobs, 0));

  // Another entry selected alone: the stored entry asks nothing, the editing moves to it.
  REQUIRE(driver.ClickAt(list, RowPoint(jobs, 1)));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Driver::Text(scale) == original; }),
                  driver.Failure());
  CHECK(Editing(jobs));
  // Changed and left without keeping: the question, No; back on the first entry.
  SetScale(driver, scale, "25");
  REQUIRE(driver.ClickAt(list, RowPoint(jobs, 0)));
  const std::optional<std::string> keep = driver.WaitForMessageBox(10s, IDNO);
  REQUIRE_MESSAGE(keep.has_value(), driver.Failure());
  CHECK(*keep == "Save changes ?");
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(scale).starts_with("50"); }));
  SaveScreen("job_entry_editing");

  // The main window's close without changes ends the editing without a question; the run
  // goes on.
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return !Editing(jobs); }), driver.Failure());
  CHECK(driver.WaitUntil([&] { return !Driver::Text(scan).ends_with(" Job Editor"); }));
  REQUIRE(driver.WaitUntilIdle());
  CHECK(driver.FindHostThreadWindow(vq::testhost::IsMessageBox) == nullptr);
  CHECK_FALSE(driver.Ended());
  SaveJob(driver, jobs);
  const vq::JobFileContents read = ReadJob(driver.SettingsRoot());
  REQUIRE(read.entries.size() == 2);
  CHECK(read.entries[0]->settings.scaleX == doctest::Approx(50.0));
  CHECK(read.entries[1]->settings.scaleX == doctest::Approx(std::stod(original)).epsilon(0.01));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE(
    "job list: an entry of the current frame shows the current picture, a stored source "
    "without a picture shows that it has none") {
  Driver driver;
  const auto [main, jobs, in] = StartWithJobManager(driver);
  // An entry of a picture gives the settings the others are made with.
  AddPictures(driver, main, jobs, in, 1);
  SaveJob(driver, jobs);
  const std::vector<std::uint8_t> saved = ReadAll(FindJobFile(driver.SettingsRoot()));
  const vq::Result<vq::JobDescription> description = vq::ReadJobDescription(saved);
  REQUIRE(description.IsOk());
  const vq::FrameSettings settings = ReadJob(driver.SettingsRoot()).entries.at(0)->settings;
  REQUIRE(driver.DropFile(main, WritePicture(in / "current.tif", 200)));
  REQUIRE(driver.WaitUntilIdle());

  // Both come pasted, as from another job of the device.
  vq::JobItem currentFrame;
  currentFrame.settings = settings;
  vq::PlainSourceJobItem storedSource;
  storedSource.settings = settings;
  // Two entries that differ only in the printer profile they convert through: one of the
  // system's RGB profiles and one of its CMYK profiles.
  constexpr std::int16_t kThroughPrinterProfile = 2;
  const std::string colour = "C:\\windows\\system32\\spool\\drivers\\color\\";
  vq::JobItem rgbOutput = currentFrame;
  rgbOutput.internalToOutputMode = kThroughPrinterProfile;
  rgbOutput.printerProfile = colour + "AdobeRGB1998.icc";
  vq::JobItem cmykOutput = rgbOutput;
  cmykOutput.printerProfile = colour + "ps_cmyk.icc";
  REQUIRE(fs::exists(rgbOutput.printerProfile));
  REQUIRE(fs::exists(cmykOutput.printerProfile));
  const std::vector<const vq::JobItem*> entries = {&currentFrame, &storedSource, &rgbOutput,
                                                   &cmykOutput};
  const vq::Result<std::vector<std::uint8_t>> block =
      vq::BuildJobClipboard(*description, 4, entries);
  REQUIRE(block.IsOk());
  REQUIRE(vq::PutJobClipboard(nullptr, *block));
  // The first Ctrl of a run tells that the keys changed; a click may be taken for the
  // window's activation alone.
  for (int attempt = 0; attempt < 4 && Rows(jobs) != 5; ++attempt) {
    if (!driver.Click(GetDlgItem(jobs, IDC_JOBS_ENTRIES))) continue;
    REQUIRE(driver.PressKey(VK_CONTROL));
    if (HWND note = driver.WaitForWindow([](HWND w) { return Driver::Text(w) == "Note"; }, 3s)) {
      REQUIRE(driver.PressKey(VK_RETURN));
      REQUIRE(driver.WaitUntil([&] { return !IsWindow(note); }));
      continue;
    }
    REQUIRE(driver.PressKey('V', {VK_CONTROL}));
    (void)driver.WaitUntil([&] { return Rows(jobs) == 5; }, 5s);
  }
  REQUIRE(Rows(jobs) == 5);
  for (int row : {1, 2}) {
    CAPTURE(row);
    CHECK_MESSAGE(driver.WaitUntil(
                      [&] { return ThumbnailCentre(jobs, row) != GetSysColor(COLOR_WINDOW); }, 10s),
                  driver.Failure());
  }
  // The icon column tells the CMYK profile's output from the RGB one's.
  const HWND list = GetDlgItem(jobs, IDC_JOBS_ENTRIES);
  SendMessageA(list, LB_SETTOPINDEX, 3, 0);
  UpdateWindow(list);
  const std::vector<COLORREF> rgbIcons = IconColumn(jobs, 3);
  CHECK(std::count(rgbIcons.begin(), rgbIcons.end(), CLR_INVALID) == 0);
  CHECK(rgbIcons != IconColumn(jobs, 4));
  SaveScreen("job_rows_without_file");

  SaveJob(driver, jobs);
  const vq::JobFileContents read = ReadJob(driver.SettingsRoot());
  REQUIRE(read.entries.size() == 5);
  // The current picture, 48 x 32 of grey 200, stands for the frame.
  const vq::JobThumbnail& current = read.entries[1]->thumbnail;
  REQUIRE(current.width == 50);
  REQUIRE(current.height == 33);
  CHECK(std::abs(current.pixels[(16 * 50 + 25) * 4 + 1] - 200) <= 3);
  // The built-in picture of a missing preview.
  const vq::JobThumbnail& stored = read.entries[2]->thumbnail;
  CHECK(stored.width == 50);
  CHECK(stored.height == 34);
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}
