// A job run under the stand-in host: three pictures opened in the main window are added to
// a job after the batch options, the job's output is set in its file, and Start writes one
// file per entry; a second Start writes nothing, and an output that would replace an
// entry's own picture is refused before anything is written.
#include <doctest/doctest.h>
#include <windows.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/image_writer.h"
#include "host/resource_ids.h"
#include "jobs/job_file.h"
#include "jobs/resource_ids.h"
#include "slide_on_bed.h"
#include "testhost/driver.h"
#include "job_window_driving.h"
#include "ui/resource_ids.h"

namespace {

using namespace std::chrono_literals;
using vq::testhost::Driver;
using namespace vq::test;
namespace fs = std::filesystem;

// The saved job with another output: its location, its format and, for the first entry, a
// frame name.
void RewriteJob(const fs::path& file, const std::string& location, vq::OutputFormat format,
                const char* firstName) {
  vq::Result<vq::JobFileContents> read = vq::ParseJobFile(ReadAll(file), vq::EntryReadContext{});
  REQUIRE(read);
  vq::JobFileContents& job = *read;
  job.description.outputLocation = location;
  job.description.outputFormat = format;
  if (firstName != nullptr) {
    vq::FrameSettings& s = job.entries.front()->settings;
    std::memset(s.name, 0, sizeof s.name);
    std::strcpy(s.name, firstName);
    s.hasName = 1;
  }
  std::vector<const vq::JobItem*> entries;
  for (const auto& entry : job.entries) entries.push_back(entry.get());
  vq::Result<std::vector<std::uint8_t>> bytes = vq::SerializeJobFile(job.description, entries);
  REQUIRE(bytes);
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes->data()),
             static_cast<std::streamsize>(bytes->size()));
}

std::size_t FilesIn(const fs::path& folder) {
  std::error_code error;
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder, error), {}));
}

void Reopen(Driver& driver, HWND jobs) {
  REQUIRE(driver.Command(jobs, IDM_JOBS_OPEN_FIRST + 1));
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return Caption(jobs) == "Untitled-1" && Rows(jobs) == 3; }),
      driver.Failure());
}

void Start(Driver& driver, HWND jobs) { REQUIRE(driver.Click(GetDlgItem(jobs, IDC_JOBS_START))); }

// The main window, the job manager and the folders of a run.
struct JobSession {
  HWND main = nullptr;
  HWND jobs = nullptr;
  fs::path in;
  fs::path out;
};

JobSession StartJobSession(Driver& driver) {
  JobSession session;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  session.main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(session.main != nullptr, driver.Failure());
  session.in = driver.SettingsRoot() / "in";
  session.out = driver.SettingsRoot() / "out";
  fs::create_directories(session.in);
  fs::create_directories(session.out);
  session.jobs = OpenJobManager(driver, session.main);
  return session;
}

// The job saved, closed, given the output folder and format in its file and opened again.
void SaveWithOutput(Driver& driver, const JobSession& session, vq::OutputFormat format) {
  SaveJob(driver, session.jobs);
  const fs::path file = FindJobFile(driver.SettingsRoot());
  REQUIRE(!file.empty());
  REQUIRE(driver.Command(session.jobs, IDM_JOBS_CLOSE));
  REQUIRE(driver.WaitUntil([&] { return Caption(session.jobs).empty(); }));
  RewriteJob(file, (session.out / "").string(), format, nullptr);
  REQUIRE(driver.Command(session.jobs, IDM_JOBS_OPEN_FIRST + 1));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return !Caption(session.jobs).empty(); }),
                  driver.Failure());
}

}  // namespace

TEST_CASE("job run: three pictures become three files, once; a source is never replaced") {
  Driver driver;
  const JobSession session = StartJobSession(driver);
  const HWND main = session.main, jobs = session.jobs;
  const fs::path &in = session.in, &out = session.out;
  AddPictures(driver, main, jobs, in, 3);
  SaveWithOutput(driver, session, vq::OutputFormat::Jpeg);
  const fs::path file = FindJobFile(driver.SettingsRoot());
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return Caption(jobs) == "Untitled-1" && Rows(jobs) == 3; }),
      driver.Failure());

  Start(driver, jobs);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return FilesIn(out) == 3; }, 60s), driver.Failure());
  REQUIRE(driver.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(jobs, IDC_JOBS_START)) != 0; }));
  REQUIRE(driver.WaitUntilIdle());
  for (const auto& item : fs::directory_iterator(out)) CHECK(item.path().extension() == ".jpg");

  // Every entry is done: a second Start writes nothing and asks nothing.
  const auto written = fs::last_write_time(*fs::directory_iterator(out));
  Start(driver, jobs);
  REQUIRE(driver.WaitUntilIdle());
  CHECK(FilesIn(out) == 3);
  CHECK(fs::last_write_time(*fs::directory_iterator(out)) == written);

  // Reset, the files are there: the question; No writes nothing.
  REQUIRE(driver.Command(jobs, IDC_JOBS_SELECT_ALL));
  REQUIRE(driver.Command(jobs, IDM_JOBS_RESET_STATUS));
  REQUIRE(driver.WaitUntilIdle());
  Start(driver, jobs);
  const std::optional<std::string> replace = driver.WaitForMessageBox(10s, IDNO);
  REQUIRE_MESSAGE(replace.has_value(), driver.Failure());
  CHECK(replace->find("already exist") != std::string::npos);
  CHECK(fs::last_write_time(*fs::directory_iterator(out)) == written);

  // An output onto the first entry's own picture: refused, nothing written anywhere. The
  // run changed the entries' states: closing asks to save them.
  REQUIRE(driver.Command(jobs, IDM_JOBS_CLOSE));
  REQUIRE_MESSAGE(driver.WaitForMessageBox(10s, IDNO).has_value(), driver.Failure());
  REQUIRE(driver.WaitUntil([&] { return Caption(jobs).empty(); }));
  RewriteJob(file, (in / "").string(), vq::OutputFormat::Tiff, "a");
  Reopen(driver, jobs);
  const auto source = fs::last_write_time(in / "a.tif");
  Start(driver, jobs);
  const std::optional<std::string> refused = driver.WaitForMessageBox(10s, IDOK);
  REQUIRE_MESSAGE(refused.has_value(), driver.Failure());
  CHECK(refused->find("overwrite your source") != std::string::npos);
  CHECK(FilesIn(in) == 3);
  CHECK(fs::last_write_time(in / "a.tif") == source);

  // The same job through Multi Job: refused as well, before anything runs.
  REQUIRE(driver.Command(jobs, IDC_JOBS_MULTI_JOB));
  HWND multi = driver.WaitForWindow(
      [](HWND w) { return IsWindowVisible(w) && GetDlgItem(w, IDC_MULTI_JOB_JOBS) != nullptr; });
  REQUIRE_MESSAGE(multi != nullptr, driver.Failure());
  HWND list = GetDlgItem(multi, IDC_MULTI_JOB_JOBS);
  REQUIRE(SendMessageA(list, LB_GETCOUNT, 0, 0) == 1);
  CHECK(IsDlgButtonChecked(multi, IDC_MULTI_JOB_RESET_STATUS) == BST_CHECKED);
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(multi, IDC_MULTI_JOB_START)));
  // Ctrl+A chooses every job, through the application's keys.
  REQUIRE(driver.PressKey('A', {VK_CONTROL}));
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    return IsWindowEnabled(GetDlgItem(multi, IDC_MULTI_JOB_START)) != 0 &&
           SendMessageA(list, LB_GETSELCOUNT, 0, 0) == 1;
  }),
                  driver.Failure());
  REQUIRE(driver.Click(GetDlgItem(multi, IDC_MULTI_JOB_START)));
  const std::optional<std::string> again = driver.WaitForMessageBox(20s, IDOK);
  REQUIRE_MESSAGE(again.has_value(), driver.Failure());
  CHECK(again->find("overwrite your source") != std::string::npos);
  REQUIRE(driver.WaitUntil(
      [&] { return IsWindowEnabled(GetDlgItem(multi, IDC_MULTI_JOB_START)) != 0; }));
  CHECK(FilesIn(in) == 3);
  CHECK(fs::last_write_time(in / "a.tif") == source);
  // Ctrl+W closes it as Cancel does.
  REQUIRE(driver.PressKey('W', {VK_CONTROL}));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return !IsWindow(multi); }), driver.Failure());

  REQUIRE(driver.Command(jobs, IDM_JOBS_CLOSE));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("job run: copied scale changes the size of the other entries' outputs") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  const fs::path in = driver.SettingsRoot() / "in";
  fs::create_directories(in);
  HWND jobs = OpenJobManager(driver, main);
  AddPictures(driver, main, jobs, in, 2);

  // The second entry is opened for editing and scaled to 50 % in the main window, with the
  // job manager moved off the scan window's fields.
  SendDlgItemMessageA(jobs, IDC_JOBS_ENTRIES, LB_SETSEL, TRUE, 1);
  REQUIRE(driver.Command(jobs, IDC_JOBS_EDIT));
  REQUIRE(driver.WaitUntilIdle());
  HWND scan = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w).starts_with("Vornaquill v") && IsWindowVisible(w); });
  REQUIRE(scan != nullptr);
  HWND scale = Driver::VisibleDescendant(scan, IDC_FRAME_SCALE_FIRST);
  REQUIRE(scale != nullptr);
  MoveJobManagerClear(jobs, scale);
  const std::string before = Driver::Text(scale);
  REQUIRE_MESSAGE(driver.ReplaceText(scale, "50"), driver.Failure());
  REQUIRE(driver.PressKey(VK_TAB));
  REQUIRE(driver.WaitUntilIdle());
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(scale) != before; }, 5s));

  SendDlgItemMessageA(jobs, IDC_JOBS_ENTRIES, LB_SETSEL, TRUE, -1);
  REQUIRE(driver.Command(jobs, IDC_JOBS_COPY_PARAMETERS));
  HWND copy = driver.WaitForWindow(
      [](HWND w) { return IsWindowVisible(w) && GetDlgItem(w, IDC_COPY_ALL_SIZES) != nullptr; });
  REQUIRE_MESSAGE(copy != nullptr, driver.Failure());
  CHECK(IsDlgButtonChecked(copy, IDC_COPY_PICTURE_SETTINGS) == BST_UNCHECKED);
  // The first group is named as the colour mode is. An image file has no exposure, focus or
  // multiple-scan hardware: those rows are gone and the rows below close up.
  CHECK(Driver::Text(GetDlgItem(copy, IDC_COPY_SCAN_TYPE)) == "Image Mode");
  const auto top = [&](int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(copy, id), &r);
    return r.top;
  };
  for (int id : {IDC_COPY_AUTOMATIC_EXPOSURE, IDC_COPY_FOCUS, IDC_COPY_MULTIPLE_SCANS}) {
    CHECK_FALSE(IsWindowVisible(GetDlgItem(copy, id)));
  }
  const LONG pitch = top(IDC_COPY_FILTER) - top(IDC_COPY_SCAN_TYPE);
  CHECK(top(IDC_COPY_DUST_REMOVAL) == top(IDC_COPY_INPUT_CONVERSION) + pitch);
  CHECK(top(IDC_COPY_PICTURE_SETTINGS) == top(IDC_COPY_DUST_REMOVAL) + pitch);
  RECT client{};
  GetClientRect(copy, &client);
  RECT ok{};
  GetWindowRect(GetDlgItem(copy, IDOK), &ok);
  MapWindowPoints(nullptr, copy, reinterpret_cast<POINT*>(&ok), 2);
  CHECK(ok.bottom < client.bottom);
  CHECK(ok.bottom > client.bottom - pitch);
  vq::test::SaveScreen("copy_scan_parameters");
  REQUIRE(driver.Click(GetDlgItem(copy, IDC_COPY_SCALE)));
  REQUIRE(
      driver.WaitUntil([&] { return IsDlgButtonChecked(copy, IDC_COPY_SCALE) == BST_CHECKED; }));
  REQUIRE(driver.Click(GetDlgItem(copy, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(copy); }));

  // Ending the editing keeps the edited entry's change; then the job is saved.
  REQUIRE(driver.Command(jobs, IDC_JOBS_EDIT));
  REQUIRE_MESSAGE(driver.WaitForMessageBox(10s, IDYES).has_value(), driver.Failure());
  REQUIRE(driver.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(jobs, IDC_JOBS_START)) != 0; }));
  SaveJob(driver, jobs);
  const vq::JobFileContents read = ReadJob(driver.SettingsRoot());
  REQUIRE(read.entries.size() == 2);
  const vq::FrameSettings& first = read.entries[0]->settings;
  CHECK(first.scaleX == doctest::Approx(50.0));
  // The copy sized the entry's output anew for the new scale.
  CHECK(first.outputWidth > 0);
  CHECK(read.entries[1]->settings.scaleX == doctest::Approx(50.0));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("job run: an entry that finds its frame writes the slide, not the bed around it") {
  Driver driver;
  const JobSession session = StartJobSession(driver);
  const HWND main = session.main, jobs = session.jobs;

  const fs::path flatbed = session.in / "slide.tif";
  vq::testing::WriteSlideOnDarkBed(flatbed);
  REQUIRE(driver.DropFile(main, flatbed));
  REQUIRE(driver.WaitUntilIdle());
  HWND options = OpenBatchOptions(driver, jobs);
  // Frames found, no automatic adjustment; a press may be taken for activation.
  for (const auto& [id, wanted] : {std::pair<int, UINT>{IDC_BATCH_AUTO_ADJUST, BST_UNCHECKED},
                                   std::pair<int, UINT>{IDC_BATCH_FIND_FRAMES, BST_CHECKED}}) {
    // A press the window manager swallowed while placing the dialog is simply tried again.
    for (int attempt = 0; attempt < 3 && IsDlgButtonChecked(options, id) != wanted; ++attempt) {
      if (!driver.Click(GetDlgItem(options, id))) continue;
      (void)driver.WaitUntil([&] { return IsDlgButtonChecked(options, id) == wanted; }, 1s);
    }
    REQUIRE_MESSAGE(IsDlgButtonChecked(options, id) == wanted, driver.Failure());
  }
  REQUIRE(driver.Click(GetDlgItem(options, IDOK)));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Rows(jobs) == 1; }), driver.Failure());
  // The entry's thumbnail changes the job when it comes: it must be there before the save.
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return ThumbnailCentre(jobs, 0) != GetSysColor(COLOR_WINDOW); }, 10s),
      driver.Failure());

  SaveWithOutput(driver, session, vq::OutputFormat::Tiff);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Rows(jobs) == 1; }), driver.Failure());

  Start(driver, jobs);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return FilesIn(session.out) == 1; }, 60s),
                  driver.Failure());
  REQUIRE(driver.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(jobs, IDC_JOBS_START)) != 0; }));
  REQUIRE(driver.WaitUntilIdle());
  vq::testing::CheckSlideAlone(fs::directory_iterator(session.out)->path());
  // The run changed the job (its entry is done); it is not saved.
  REQUIRE(driver.Command(jobs, IDM_JOBS_CLOSE));
  (void)driver.WaitForMessageBox(5s, IDNO);
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("job run: an entry whose picture cannot be read fails quietly, the others are written") {
  Driver driver;
  const JobSession session = StartJobSession(driver);
  AddPictures(driver, session.main, session.jobs, session.in, 2);
  SaveWithOutput(driver, session, vq::OutputFormat::Jpeg);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Rows(session.jobs) == 2; }), driver.Failure());
  // The first picture is damaged after it was added.
  std::ofstream(session.in / "a.tif", std::ios::binary | std::ios::trunc) << "II*\0damaged";

  Start(driver, session.jobs);
  // No message box interrupts the run (the waiting fails on one): the entry's state tells.
  REQUIRE_MESSAGE(driver.WaitUntil(
                      [&] {
                        return FilesIn(session.out) == 1 &&
                               IsWindowEnabled(GetDlgItem(session.jobs, IDC_JOBS_START)) != 0;
                      },
                      60s),
                  driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  CHECK(fs::exists(session.out / "b.jpg"));
  SaveJob(driver, session.jobs);
  const vq::JobFileContents read = ReadJob(driver.SettingsRoot());
  REQUIRE(read.entries.size() == 2);
  CHECK(read.entries[0]->GetRunState() == vq::JobRunState::Failed);
  CHECK(read.entries[1]->GetRunState() == vq::JobRunState::Done);
  REQUIRE(driver.Command(session.main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}
