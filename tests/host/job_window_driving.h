#pragma once
// What the job manager's GUI tests share under the stand-in host: opening the window,
// adding pictures opened in the main window, saving the job and reading its file back.
#include <doctest/doctest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "formats/image_writer.h"
#include "host/resource_ids.h"
#include "jobs/job_file.h"
#include "jobs/resource_ids.h"
#include "testhost/driver.h"
#include "ui/resource_ids.h"
#include "host/screen_capture.h"

namespace vq::test {

using testhost::Driver;

using namespace std::chrono_literals;
namespace fs = std::filesystem;

inline bool IsMainWindow(HWND w) {
  return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w);
}
inline bool IsJobManager(HWND w) { return IsWindowVisible(w) && GetDlgItem(w, IDC_JOBS_ENTRIES); }
inline bool IsBatchOptions(HWND w) {
  return IsWindowVisible(w) && GetDlgItem(w, IDC_BATCH_SETTING);
}

inline std::string Caption(HWND jobs) { return Driver::Text(GetDlgItem(jobs, IDC_JOBS_CAPTION)); }
inline LRESULT Rows(HWND jobs) {
  return SendDlgItemMessageA(jobs, IDC_JOBS_ENTRIES, LB_GETCOUNT, 0, 0);
}

inline fs::path WritePicture(const fs::path& path, std::uint8_t grey) {
  constexpr std::uint32_t kWidth = 48, kHeight = 32;
  std::vector<std::uint8_t> pixels(kWidth * kHeight * 3, grey);
  REQUIRE(vq::WriteRawTiffFile(pixels, path, kWidth, kHeight, 3, kWidth * 3, 72, nullptr) ==
          vq::Status::Ok());
  return path;
}

inline HWND OpenJobManager(Driver& driver, HWND main) {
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

inline fs::path FindJobFile(const fs::path& root) {
  std::error_code error;
  for (const auto& item : fs::recursive_directory_iterator(root, error)) {
    if (item.path().extension() == ".qzj") return item.path();
  }
  return {};
}

inline std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool IsMissingSourceQuestion(HWND w) {
  return IsWindowVisible(w) && GetDlgItem(w, IDC_MISSING_SOURCE_SEARCH) != nullptr;
}

// The file name of the system's open and save dialogs.
constexpr int kFileNameBox = 1148;

// The system's file dialog over `owner`: the path typed into its name and confirmed.
inline void ChooseInFileDialog(Driver& driver, HWND owner, const fs::path& path) {
  HWND dialog = driver.WaitForWindow([owner](HWND w) {
    return w != owner && IsWindowVisible(w) && Driver::ClassName(w) == "#32770" &&
           Driver::Control(w, kFileNameBox) != nullptr;
  });
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  SendMessageA(Driver::Control(dialog, kFileNameBox), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(path.string().c_str()));
  REQUIRE(driver.Command(dialog, IDOK));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
}

// The middle of the n-th row's thumbnail box (from 0).
inline COLORREF ThumbnailCentre(HWND jobs, int item) {
  constexpr int kThumbnailCentre = 6 + 25;
  HWND list = GetDlgItem(jobs, IDC_JOBS_ENTRIES);
  RECT row{};
  SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row));
  const UniqueWindowDc dc = TakeWindowDc(list);
  return GetPixel(dc.Get(), row.left + kThumbnailCentre, row.top + kThumbnailCentre);
}

// Saves the job; the first save asks for its name, which is taken as offered.
inline void SaveJob(Driver& driver, HWND jobs) {
  REQUIRE(driver.Command(jobs, IDM_JOB_SAVE));
  HWND prompt = driver.WaitForWindow(
      [](HWND w) { return IsWindowVisible(w) && GetDlgItem(w, IDC_NAME_PROMPT_FIELD) != nullptr; },
      3s);
  if (prompt != nullptr) {
    REQUIRE(driver.PressKey(VK_RETURN));
    REQUIRE(driver.WaitUntil([&] { return !IsWindow(prompt); }));
  }
  REQUIRE(driver.WaitUntilIdle());
}

inline vq::JobFileContents ReadJob(const fs::path& root) {
  const fs::path file = FindJobFile(root);
  REQUIRE(!file.empty());
  vq::Result<vq::JobFileContents> read = vq::ParseJobFile(ReadAll(file), vq::EntryReadContext{});
  REQUIRE(read);
  return std::move(*read);
}

// The batch options of adding the current picture to the job.
inline HWND OpenBatchOptions(Driver& driver, HWND jobs) {
  // A press may be taken for activation.
  HWND options = nullptr;
  for (int attempt = 0; attempt < 3 && options == nullptr; ++attempt) {
    REQUIRE(driver.Click(GetDlgItem(jobs, IDC_JOBS_ADD_FRAME)));
    options = driver.WaitForWindow(IsBatchOptions, 3s);
  }
  REQUIRE_MESSAGE(options != nullptr, driver.Failure());
  return options;
}

// Opens `count` pictures "a.tif", "b.tif"... in the main window, each added to the job with
// the batch options as they open.
inline void AddPictures(Driver& driver, HWND main, HWND jobs, const fs::path& in, int count) {
  const char* names[] = {"a.tif", "b.tif", "c.tif"};
  for (int i = 0; i < count; ++i) {
    REQUIRE(
        driver.DropFile(main, WritePicture(in / names[i], static_cast<std::uint8_t>(60 * i + 40))));
    REQUIRE(driver.WaitUntilIdle());
    HWND options = OpenBatchOptions(driver, jobs);
    CHECK(IsDlgButtonChecked(options, IDC_BATCH_AUTO_ADJUST) == BST_CHECKED);
    CHECK(IsDlgButtonChecked(options, IDC_BATCH_FIND_FRAMES) == BST_UNCHECKED);
    CHECK(Driver::Text(GetDlgItem(options, IDC_BATCH_SETTING)) == "Current frame");
    CHECK(SendDlgItemMessageA(options, IDC_BATCH_IMAGE_TYPE, CB_GETCURSEL, 0, 0) == 0);
    CHECK(SendDlgItemMessageA(options, IDC_BATCH_IMAGE_TYPE, CB_GETCOUNT, 0, 0) > 1);
    REQUIRE(driver.Click(GetDlgItem(options, IDOK)));
    REQUIRE_MESSAGE(driver.WaitUntil([&] { return Rows(jobs) == i + 1; }), driver.Failure());
    // Until its thumbnail comes the row shows an empty box on the list's white.
    REQUIRE_MESSAGE(driver.WaitUntil(
                        [&] { return ThumbnailCentre(jobs, i) != GetSysColor(COLOR_WINDOW); }, 10s),
                    driver.Failure());
  }
}

// The plug-in started under the stand-in host with its job manager open, and an empty
// folder "in" for the pictures.
struct JobWindows {
  HWND main = nullptr;
  HWND jobs = nullptr;
  fs::path in;
};
inline JobWindows StartWithJobManager(Driver& driver) {
  JobWindows windows;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  windows.main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(windows.main != nullptr, driver.Failure());
  windows.in = driver.SettingsRoot() / "in";
  fs::create_directories(windows.in);
  windows.jobs = OpenJobManager(driver, windows.main);
  return windows;
}

// The first scale field of the scan-control window's Frame page.
inline HWND FrameScaleField(Driver& driver) {
  HWND scan = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w).starts_with("Vornaquill v") && IsWindowVisible(w); });
  REQUIRE(scan != nullptr);
  HWND scale = Driver::VisibleDescendant(scan, IDC_FRAME_SCALE_FIRST);
  REQUIRE(scale != nullptr);
  return scale;
}

// Moves the job manager (which stays above the windows it belongs to) into a corner of its
// screen's work area where it leaves `uncovered` free, the lower right one when no corner
// does; without `uncovered`, into the lower right corner.
inline void MoveJobManagerClear(HWND jobs, HWND uncovered = nullptr) {
  RECT outer{};
  GetWindowRect(jobs, &outer);
  const LONG width = outer.right - outer.left, height = outer.bottom - outer.top;
  MONITORINFO screen{sizeof screen};
  GetMonitorInfoA(MonitorFromWindow(jobs, MONITOR_DEFAULTTONEAREST), &screen);
  const RECT& work = screen.rcWork;
  const LONG right = std::max(work.left, work.right - width);
  const LONG bottom = std::max(work.top, work.bottom - height);
  RECT keep{};
  if (uncovered != nullptr) GetWindowRect(uncovered, &keep);
  POINT place{right, bottom};
  for (const POINT corner : {POINT{right, bottom}, POINT{work.left, bottom}, POINT{right, work.top},
                             POINT{work.left, work.top}}) {
    const RECT at{corner.x, corner.y, corner.x + width, corner.y + height};
    RECT overlap{};
    if (!IntersectRect(&overlap, &at, &keep)) {
      place = corner;
      break;
    }
  }
  SetWindowPos(jobs, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace vq::test
