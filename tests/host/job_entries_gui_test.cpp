// The job list's rows under the stand-in host: pictures added to a job get their thumbnails
// from a thread, the rows show them with the entries' sizes, and the job file keeps them.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "host/job_gui_steps.h"

namespace {

using vq::testhost::Driver;
using namespace vq::testhost::jobs;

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
