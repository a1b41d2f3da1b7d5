// The job manager opened from the main window under the stand-in host: a new job is named
// "Untitled-1", takes a pasted entry, is saved, closed and opened again from its menu; a
// reading stopped at a missing source leaves the job on disk, and after the plug-in is
// loaded anew a new job does not take the name of the saved one.
#include <doctest/doctest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>
#include <string>

#include "host/resource_ids.h"
#include "jobs/job_clipboard.h"
#include "jobs/job_file.h"
#include "jobs/resource_ids.h"
#include "testhost/driver.h"
#include "job_window_driving.h"
#include "ui/resource_ids.h"

namespace {

using namespace std::chrono_literals;
using vq::test::Caption;
using vq::test::IsJobManager;
using vq::test::IsMainWindow;
using vq::test::OpenJobManager;
using vq::testhost::Driver;

using vq::test::IsMissingSourceQuestion;
using vq::test::kFileNameBox;

std::filesystem::path FindJobFile(const std::filesystem::path& root, const std::string& name) {
  std::error_code error;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root, error)) {
    if (item.path().filename() == name + ".qzj") return item.path();
  }
  return {};
}

bool JobFileExists(const std::filesystem::path& root, const std::string& name) {
  return !FindJobFile(root, name).empty();
}

LRESULT EntryCount(HWND jobs) {
  return SendDlgItemMessageA(jobs, IDC_JOBS_ENTRIES, LB_GETCOUNT, 0, 0);
}

// Puts on the job clipboard an entry of the image file, made for the device of the job file.
void CopyEntryOfJob(const std::filesystem::path& jobFile, const std::filesystem::path& image) {
  std::ifstream in(jobFile, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  const vq::Result<vq::JobDescription> description = vq::ReadJobDescription(bytes);
  REQUIRE(description.IsOk());
  vq::ImageFileJobItem entry;
  entry.imagePath = image.string();
  entry.settings.hasName = 1;
  std::snprintf(entry.settings.name, sizeof entry.settings.name, "%s", "Sky");
  const std::vector<const vq::JobItem*> entries = {&entry};
  const vq::Result<std::vector<std::uint8_t>> block =
      vq::BuildJobClipboard(*description, 1, entries);
  REQUIRE(block.IsOk());
  REQUIRE(vq::PutJobClipboard(nullptr, *block));
}

constexpr int kOpenMenu = 1;
constexpr int kDeleteMenu = 7;

HMENU JobSubmenu(HWND jobs, int position) {
  return GetSubMenu(GetSubMenu(GetMenu(jobs), 0), position);
}

std::vector<std::string> MenuTexts(HWND jobs, int position) {
  const HMENU menu = JobSubmenu(jobs, position);
  std::vector<std::string> texts;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    texts.emplace_back(text);
  }
  return texts;
}

// A click into the list gives the window the keys; a window just closed may still hold the
// front for a moment.
bool ClickList(Driver& driver, HWND jobs) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (driver.Click(GetDlgItem(jobs, IDC_JOBS_ENTRIES))) return true;
    Sleep(300);
  }
  return false;
}

// Keeps the window up for a look from outside when the run asks for it.
void HoldForLook() {
  if (const char* hold = std::getenv("VQ_GUI_HOLD_MS")) Sleep(static_cast<DWORD>(std::atoi(hold)));
}

}  // namespace

TEST_CASE("job manager: a job is saved, closed and opened again; saved jobs are never lost") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  HWND jobs = OpenJobManager(driver, main);
  CHECK(Caption(jobs) == "Untitled-1");
  CHECK(EntryCount(jobs) == 0);
  CHECK(IsWindowEnabled(GetDlgItem(jobs, IDC_JOBS_START)));
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(jobs, IDC_JOBS_STOP)));
  CHECK(Driver::Text(GetDlgItem(jobs, IDC_JOBS_NAME_PREVIEW)).starts_with("Name preview: "));
  HoldForLook();
  // No job file of the device yet: Open and Delete offer a single disabled "No Job".
  for (int position : {kOpenMenu, kDeleteMenu}) {
    const std::vector<std::string> items = MenuTexts(jobs, position);
    CHECK(items == std::vector<std::string>{"No Job"});
    CHECK((GetMenuState(JobSubmenu(jobs, position), 0, MF_BYPOSITION) & MF_GRAYED) != 0);
  }

  // Ctrl+S in the window asks for the name of a job that has no file yet.
  REQUIRE_MESSAGE(ClickList(driver, jobs), driver.Failure());
  // The first Ctrl of a run tells that the keys changed.
  REQUIRE(driver.PressKey(VK_CONTROL));
  if (HWND note = driver.WaitForWindow([](HWND w) { return Driver::Text(w) == "Note"; }, 3s)) {
    REQUIRE(driver.PressKey(VK_RETURN));
    REQUIRE(driver.WaitUntil([&] { return !IsWindow(note); }));
    REQUIRE_MESSAGE(ClickList(driver, jobs), driver.Failure());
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

  CHECK(MenuTexts(jobs, kOpenMenu) == std::vector<std::string>{"Untitled-1"});
  CHECK(MenuTexts(jobs, kDeleteMenu) == std::vector<std::string>{"All Jobs", "Untitled-1"});

  // Ctrl+V takes a copied entry into the job, which is then modified.
  const std::filesystem::path jobFile = FindJobFile(driver.SettingsRoot(), "Untitled-1");
  const std::filesystem::path source = driver.SettingsRoot() / "source.tif";
  { std::ofstream(source) << "picture"; }
  CopyEntryOfJob(jobFile, source);
  REQUIRE_MESSAGE(ClickList(driver, jobs), driver.Failure());
  REQUIRE(driver.PressKey('V', {VK_CONTROL}));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return EntryCount(jobs) == 1; }), driver.Failure());
  CHECK(driver.WaitUntil([&] { return Caption(jobs) == "Untitled-1 *"; }));
  HoldForLook();

  // A scan first offers the modified job for saving; Cancel keeps the run and the job.
  REQUIRE(driver.Command(main, IDC_MAIN_SCAN));
  const std::optional<std::string> question = driver.WaitForMessageBox(10s, IDCANCEL);
  REQUIRE_MESSAGE(question.has_value(), driver.Failure());
  CHECK(question->find("has been changed") != std::string::npos);
  REQUIRE(driver.WaitUntilIdle());
  CHECK(IsWindowVisible(main));
  CHECK(Caption(jobs) == "Untitled-1 *");

  // The output settings: the save dialog with the job's base name; the chosen folder is the
  // job's, which is then modified.
  REQUIRE(driver.Click(GetDlgItem(jobs, IDC_JOBS_OUTPUT)));
  HWND save = driver.WaitForWindow([jobs](HWND w) {
    return w != jobs && IsWindowVisible(w) && Driver::ClassName(w) == "#32770" &&
           Driver::Control(w, kFileNameBox) != nullptr;
  });
  REQUIRE_MESSAGE(save != nullptr, driver.Failure());
  CHECK(Driver::Text(Driver::Control(save, kFileNameBox)).find("Batch Pict") != std::string::npos);
  const std::string night = (driver.SettingsRoot() / "Night").string();
  SendMessageA(Driver::Control(save, kFileNameBox), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(night.c_str()));
  REQUIRE(driver.Command(save, IDOK));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(save); }));
  // The naming rows give the name; the folder is the one chosen.
  std::string root = driver.SettingsRoot().string();
  while (!root.empty() && (root.back() == '\\' || root.back() == '/')) root.pop_back();
  CHECK(driver.WaitUntil(
      [&] { return Driver::Text(GetDlgItem(jobs, IDC_JOBS_OUTPUT_FOLDER)) == root; }));
  CHECK(Caption(jobs) == "Untitled-1 *");

  // Save, then Save as under the same name: a plain save both times, the folder kept.
  REQUIRE(driver.PressKey('S', {VK_CONTROL}));
  REQUIRE(driver.WaitUntil([&] { return Caption(jobs) == "Untitled-1"; }));
  REQUIRE(driver.Command(jobs, IDM_JOBS_SAVE_AS));
  prompt = driver.WaitForWindow(
      [](HWND w) { return IsWindowVisible(w) && GetDlgItem(w, IDC_NAME_PROMPT_FIELD) != nullptr; });
  REQUIRE_MESSAGE(prompt != nullptr, driver.Failure());
  REQUIRE(driver.PressKey(VK_RETURN));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(prompt); }));
  CHECK(std::filesystem::exists(jobFile));

  // Close empties the window; the Open menu brings the job back with its entry.
  REQUIRE(driver.Command(jobs, IDM_JOBS_CLOSE));
  REQUIRE(driver.WaitUntil([&] { return Caption(jobs).empty(); }));
  CHECK(EntryCount(jobs) == 0);
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(jobs, IDC_JOBS_START)));
  REQUIRE(driver.Command(jobs, IDM_JOBS_OPEN_FIRST + 1));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Caption(jobs) == "Untitled-1"; }),
                  driver.Failure());
  CHECK(EntryCount(jobs) == 1);
  CHECK(IsWindowEnabled(GetDlgItem(jobs, IDC_JOBS_START)));

  // Select all, Ctrl+C and Ctrl+V: the copy goes in after the selection, renamed as a copy.
  REQUIRE(driver.Command(jobs, IDC_JOBS_SELECT_ALL));
  REQUIRE_MESSAGE(ClickList(driver, jobs), driver.Failure());
  REQUIRE(driver.PressKey('C', {VK_CONTROL}));
  REQUIRE(driver.PressKey('V', {VK_CONTROL}));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return EntryCount(jobs) == 2; }), driver.Failure());
  CHECK(driver.WaitUntil([&] { return Caption(jobs) == "Untitled-1 *"; }));

  // Closing the modified job asks; No drops the change and keeps the saved job as it was.
  REQUIRE(driver.Command(jobs, IDM_JOBS_CLOSE));
  const std::optional<std::string> closing = driver.WaitForMessageBox(10s, IDNO);
  REQUIRE_MESSAGE(closing.has_value(), driver.Failure());
  CHECK(closing->find("has been changed") != std::string::npos);
  REQUIRE(driver.WaitUntil([&] { return Caption(jobs).empty(); }));
  REQUIRE(driver.Command(jobs, IDM_JOBS_OPEN_FIRST + 1));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Caption(jobs) == "Untitled-1"; }),
                  driver.Failure());
  CHECK(EntryCount(jobs) == 1);

  // With its source gone, a reading that is not carried on opens nothing and leaves the
  // saved job on disk.
  REQUIRE(driver.Command(jobs, IDM_JOBS_CLOSE));
  REQUIRE(driver.WaitUntil([&] { return Caption(jobs).empty(); }));
  std::filesystem::remove(source);
  REQUIRE(driver.Command(jobs, IDM_JOBS_OPEN_FIRST + 1));
  HWND missing = driver.WaitForWindow(IsMissingSourceQuestion);
  REQUIRE_MESSAGE(missing != nullptr, driver.Failure());
  CHECK(Driver::Text(GetDlgItem(missing, IDC_MISSING_SOURCE_TEXT)) ==
        "Couldn't find the file \"" + source.filename().string() + "\" !");
  GUITHREADINFO focus{};
  focus.cbSize = sizeof focus;
  REQUIRE(GetGUIThreadInfo(GetWindowThreadProcessId(missing, nullptr), &focus));
  CHECK(focus.hwndFocus == GetDlgItem(missing, IDC_MISSING_SOURCE_CANCEL));
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(missing, IDC_MISSING_SOURCE_CHANGE)));
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(missing, IDC_MISSING_SOURCE_CHANGE_ALL)));
  CHECK_FALSE(IsWindowVisible(GetDlgItem(missing, IDC_MISSING_SOURCE_CHANGE_HELP)));
  REQUIRE(driver.Click(GetDlgItem(missing, IDC_MISSING_SOURCE_CANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(missing); }));
  REQUIRE(driver.WaitUntilIdle());
  CHECK(Caption(jobs).empty());
  CHECK(std::filesystem::exists(jobFile));
  // Escape and the close box cancel as well.
  REQUIRE(driver.Command(jobs, IDM_JOBS_OPEN_FIRST + 1));
  missing = driver.WaitForWindow(IsMissingSourceQuestion);
  REQUIRE_MESSAGE(missing != nullptr, driver.Failure());
  REQUIRE(driver.PressKey(VK_ESCAPE));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(missing); }));
  REQUIRE(driver.WaitUntilIdle());
  CHECK(Caption(jobs).empty());
  CHECK(std::filesystem::exists(jobFile));

  // Deleting a job asks first (here none is open, so the job is named); No keeps it.
  REQUIRE(driver.Command(jobs, IDM_JOBS_DELETE_FIRST + 1));
  const std::optional<std::string> deleting = driver.WaitForMessageBox(10s, IDNO);
  REQUIRE_MESSAGE(deleting.has_value(), driver.Failure());
  CHECK(*deleting == "Are you sure to delete the Job \"Untitled-1\" ?");
  CHECK(std::filesystem::exists(jobFile));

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
