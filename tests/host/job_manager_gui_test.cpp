// The job manager opened from the main window under the stand-in host: a new job is named
// "Untitled-1", saved, closed and opened again from its menu, and after the plug-in is
// loaded anew a new job does not take the name of the saved one.
#include <doctest/doctest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "host/resource_ids.h"
#include "jobs/resource_ids.h"
#include "testhost/driver.h"
#include "ui/resource_ids.h"

namespace {

using namespace std::chrono_literals;
using vq::testhost::Driver;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

bool IsJobManager(HWND w) {
  return IsWindowVisible(w) && GetDlgItem(w, IDC_JOBS_ENTRIES) != nullptr;
}

std::string Caption(HWND jobs) { return Driver::Text(GetDlgItem(jobs, IDC_JOBS_CAPTION)); }

// The job manager, opened by a click on the main window's button.
HWND OpenJobManager(Driver& driver, HWND main) {
  HWND button = Driver::Control(main, IDC_MAIN_WORKROSTER);
  REQUIRE(button != nullptr);
  HWND found = nullptr;
  for (int attempt = 0; attempt < 3 && found == nullptr; ++attempt) {
    REQUIRE(driver.Click(button));
    found = driver.WaitForWindow(IsJobManager, 3s);
  }
  REQUIRE_MESSAGE(found != nullptr, driver.Failure());
  return found;
}

bool JobFileExists(const std::filesystem::path& root, const std::string& name) {
  std::error_code error;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root, error)) {
    if (item.path().filename() == name + ".qzj") return true;
  }
  return false;
}

}  // namespace

TEST_CASE("job manager: a new job is saved, closed and opened again; new names pass it") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  HWND jobs = OpenJobManager(driver, main);
  CHECK(Caption(jobs) == "Untitled-1");
  CHECK(SendDlgItemMessageA(jobs, IDC_JOBS_ENTRIES, LB_GETCOUNT, 0, 0) == 0);
  CHECK(IsWindowEnabled(GetDlgItem(jobs, IDC_JOBS_START)));
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(jobs, IDC_JOBS_STOP)));
  CHECK(Driver::Text(GetDlgItem(jobs, IDC_JOBS_NAME_PREVIEW)).starts_with("Name preview: "));

  // Ctrl+S in the window asks for the name of a job that has no file yet.
  REQUIRE(driver.Click(GetDlgItem(jobs, IDC_JOBS_ENTRIES)));
  // The first Ctrl of a run tells that the keys changed.
  REQUIRE(driver.PressKey(VK_CONTROL));
  if (HWND note = driver.WaitForWindow([](HWND w) { return Driver::Text(w) == "Note"; }, 3s)) {
    REQUIRE(driver.PressKey(VK_RETURN));
    REQUIRE(driver.WaitUntil([&] { return !IsWindow(note); }));
    REQUIRE(driver.Click(GetDlgItem(jobs, IDC_JOBS_ENTRIES)));
  }
  REQUIRE(driver.PressKey('S', {VK_CONTROL}));
  HWND prompt = driver.WaitForWindow(
      [](HWND w) { return IsWindowVisible(w) && GetDlgItem(w, IDC_NAME_PROMPT_FIELD) != nullptr; });
  REQUIRE_MESSAGE(prompt != nullptr, driver.Failure());
  CHECK(Driver::Text(GetDlgItem(prompt, IDC_NAME_PROMPT_FIELD)) == "Untitled-1");
  REQUIRE(driver.PressKey(VK_RETURN));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(prompt); }));
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return JobFileExists(driver.SettingsRoot(), "Untitled-1"); }),
      driver.Failure());

  // Close empties the window; the Open menu brings the job back.
  REQUIRE(driver.Command(jobs, IDM_JOBS_CLOSE));
  REQUIRE(driver.WaitUntil([&] { return Caption(jobs).empty(); }));
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(jobs, IDC_JOBS_START)));
  REQUIRE(driver.Command(jobs, IDM_JOBS_OPEN_FIRST + 1));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Caption(jobs) == "Untitled-1"; }),
                  driver.Failure());
  CHECK(IsWindowEnabled(GetDlgItem(jobs, IDC_JOBS_START)));

  // Closing the window with a saved job asks nothing.
  REQUIRE(driver.Command(jobs, IDCANCEL));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(jobs); }));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());

  // Loaded anew, the numbering starts again but passes the saved job's folder.
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  jobs = OpenJobManager(driver, main);
  CHECK(Caption(jobs) == "Untitled-2");
  // Closing the run discards the unsaved job and leaves the saved one on disk.
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  CHECK(JobFileExists(driver.SettingsRoot(), "Untitled-1"));
}
