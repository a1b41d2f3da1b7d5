// A job run through the real plug-in under the stand-in host: a job of COUNT pictures of
// WIDTH x HEIGHT, each written to its own TIFF file (run under Wine with a display).
//
//   job_run_bench COUNT WIDTH HEIGHT
//
// One picture is opened in the main window and added to a job with the batch options; the
// saved job is given COUNT entries of that kind, one a picture, and an output folder. Prints
// "job SECONDS", from the press on Start until every file is written and Start can be
// pressed again.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "formats/image_writer.h"
#include "host/resource_ids.h"
#include "jobs/job_entry.h"
#include "jobs/job_file.h"
#include "jobs/resource_ids.h"
#include "testhost/driver.h"
#include "ui/resource_ids.h"

namespace vq {
namespace {

using namespace std::chrono_literals;
using testhost::Driver;
namespace fs = std::filesystem;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }
bool IsJobManager(HWND w) { return IsWindowVisible(w) && GetDlgItem(w, IDC_JOBS_ENTRIES); }
bool IsBatchOptions(HWND w) { return IsWindowVisible(w) && GetDlgItem(w, IDC_BATCH_SETTING); }
bool IsNamePrompt(HWND w) { return IsWindowVisible(w) && GetDlgItem(w, IDC_NAME_PROMPT_FIELD); }
LRESULT Rows(HWND jobs) { return SendDlgItemMessageA(jobs, IDC_JOBS_ENTRIES, LB_GETCOUNT, 0, 0); }

std::size_t FilesIn(const fs::path& folder) {
  std::error_code error;
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder, error), {}));
}

fs::path FindJobFile(const fs::path& root) {
  std::error_code error;
  for (const auto& item : fs::recursive_directory_iterator(root, error))
    if (item.path().extension() == ".qzj") return item.path();
  return {};
}

// A picture of smooth ramps, different for every `n`.
bool WritePicture(const fs::path& path, std::uint32_t width, std::uint32_t height, int n) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      for (std::uint32_t c = 0; c < 3; ++c)
        pixels[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
            static_cast<std::uint8_t>((x * 255 / width + y * 255 / height + c * 40 + n) & 0xFF);
  return WriteRawTiffFile(pixels, path, width, height, 3, width * 3, 72, nullptr) == Status::Ok();
}

// Clicks a control until the window it opens is there (a press may be taken for activation).
HWND ClickFor(Driver& driver, HWND control, const Driver::WindowMatch& opened) {
  HWND found = nullptr;
  for (int attempt = 0; attempt < 3 && found == nullptr; ++attempt) {
    if (!driver.Click(control)) return nullptr;
    found = driver.WaitForWindow(opened, 3s);
  }
  return found;
}

// The saved job with `count` entries like its first, one for each picture, writing TIFF
// files into `out`.
bool WriteJob(const fs::path& file, const std::vector<fs::path>& pictures, const fs::path& out) {
  std::ifstream stream(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream), {}};
  Result<JobFileContents> read = ParseJobFile(bytes, EntryReadContext{});
  if (!read || read->entries.empty()) return false;
  JobFileContents& job = *read;
  job.description.outputLocation = (out / "").string();
  job.description.outputFormat = OutputFormat::Tiff;
  const auto* first = dynamic_cast<const ImageFileJobItem*>(job.entries.front().get());
  if (first == nullptr) return false;
  std::vector<std::unique_ptr<ImageFileJobItem>> entries;
  for (const fs::path& picture : pictures) {
    entries.push_back(std::make_unique<ImageFileJobItem>(*first));
    entries.back()->imagePath = picture.string();
    // Each entry writes the file named for its frame.
    FrameSettings& settings = entries.back()->settings;
    std::memset(settings.name, 0, sizeof settings.name);
    std::snprintf(settings.name, sizeof settings.name, "%s", picture.stem().string().c_str());
    settings.hasName = 1;
  }
  std::vector<const JobItem*> list;
  for (const auto& entry : entries) list.push_back(entry.get());
  Result<std::vector<std::uint8_t>> written = SerializeJobFile(job.description, list);
  if (!written) return false;
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(written->data()),
             static_cast<std::streamsize>(written->size()));
  return true;
}

// Where the run is, on the error stream: what a failed or stuck run was doing.
void Step(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::fflush(stderr);
}

int Fail(const Driver& driver, const char* what) {
  std::fprintf(stderr, "%s: %s\n", what, driver.Failure().c_str());
  return EXIT_FAILURE;
}

int Run(int count, std::uint32_t width, std::uint32_t height) {
  Driver driver;
  if (!driver.Start()) return Fail(driver, "the plug-in did not start");
  HWND main = driver.WaitForWindow(IsMainWindow);
  if (main == nullptr) return Fail(driver, "no main window");
  const fs::path in = driver.SettingsRoot() / "in";
  const fs::path out = driver.SettingsRoot() / "out";
  fs::create_directories(in);
  fs::create_directories(out);
  std::vector<fs::path> pictures;
  for (int n = 0; n < count; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "p%03d.tif", n);
    pictures.push_back(in / name);
    if (!WritePicture(pictures.back(), width, height, n)) return Fail(driver, "no picture");
  }
  Step("opening the job manager");
  HWND jobs = ClickFor(driver, Driver::Control(main, IDC_MAIN_WORKROSTER), IsJobManager);
  if (jobs == nullptr) return Fail(driver, "no job manager");
  Step("opening the picture");
  if (!driver.DropFile(main, pictures.front()) || !driver.WaitUntilIdle())
    return Fail(driver, "the picture did not open");
  Step("adding it to the job");
  HWND options = ClickFor(driver, GetDlgItem(jobs, IDC_JOBS_ADD_FRAME), IsBatchOptions);
  if (options == nullptr) return Fail(driver, "no batch options");
  // A click lost under load leaves the dialog open: it is pressed again.
  for (int attempt = 0; attempt < 3 && IsWindow(options); ++attempt) {
    if (!driver.Click(GetDlgItem(options, IDOK))) break;
    (void)driver.WaitUntil([&] { return !IsWindow(options); }, 3s);
  }
  if (!driver.WaitUntil([&] { return Rows(jobs) == 1; }))
    return Fail(driver, "the picture was not added");
  Step("saving the job");
  if (!driver.Command(jobs, IDM_JOB_SAVE)) return Fail(driver, "no save");
  if (HWND prompt = driver.WaitForWindow(IsNamePrompt, 3s)) {
    if (!driver.PressKey(VK_RETURN) || !driver.WaitUntil([&] { return !IsWindow(prompt); }))
      return Fail(driver, "the job's name was not taken");
  }
  Step("closing the job");
  // The entry's thumbnail, come after the save, changed the job again: closing keeps it.
  if (!driver.WaitUntilIdle() || !driver.Command(jobs, IDM_JOBS_CLOSE)) {
    return Fail(driver, "the job did not close");
  }
  (void)driver.WaitForMessageBox(3s, IDYES);
  if (!driver.WaitUntil([&] { return Rows(jobs) == 0; }))
    return Fail(driver, "the job did not close");
  Step("giving the job its entries");
  const fs::path file = FindJobFile(driver.SettingsRoot());
  if (file.empty() || !WriteJob(file, pictures, out)) return Fail(driver, "the job was not kept");
  if (!driver.Command(jobs, IDM_JOBS_OPEN_FIRST + 1) ||
      !driver.WaitUntil([&] { return Rows(jobs) == count; }, 60s) || !driver.WaitUntilIdle())
    return Fail(driver, "the job did not open again");

  Step("running the job");
  const auto start = std::chrono::steady_clock::now();
  if (!driver.Click(GetDlgItem(jobs, IDC_JOBS_START))) return Fail(driver, "no start");
  const bool done = driver.WaitUntil(
      [&] {
        return FilesIn(out) == static_cast<std::size_t>(count) &&
               IsWindowEnabled(GetDlgItem(jobs, IDC_JOBS_START)) != 0;
      },
      600s);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  if (!done) return Fail(driver, "the job did not write every file");
  std::printf("job %.3f\n", seconds.count());
  std::fflush(stdout);
  Step("closing");
  // The run changed the entries' states: closing asks to keep them.
  (void)driver.Command(jobs, IDM_JOBS_CLOSE);
  (void)driver.WaitForMessageBox(10s, IDNO);
  (void)driver.Command(main, IDCANCEL);
  (void)driver.WaitForEnd();
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace vq

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: job_run_bench COUNT WIDTH HEIGHT\n");
    return 2;
  }
  return vq::Run(std::atoi(argv[1]), static_cast<std::uint32_t>(std::atoi(argv[2])),
                 static_cast<std::uint32_t>(std::atoi(argv[3])));
}
