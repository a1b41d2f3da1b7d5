#pragma once
// What the job manager's GUI tests share: finding the main window and the job manager, and
// opening the job manager from the main window's button, its caption and rows, and the
// small pictures the jobs are made of.
#include <doctest/doctest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/image_writer.h"
#include "host/resource_ids.h"
#include "jobs/resource_ids.h"
#include "testhost/driver.h"

namespace vq::test {

inline bool IsMainWindow(HWND w) {
  return testhost::Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w);
}

inline bool IsJobManager(HWND w) {
  return IsWindowVisible(w) && GetDlgItem(w, IDC_JOBS_ENTRIES) != nullptr;
}

inline bool IsBatchOptions(HWND w) {
  return IsWindowVisible(w) && GetDlgItem(w, IDC_BATCH_SETTING) != nullptr;
}

inline std::string Caption(HWND jobs) {
  return testhost::Driver::Text(GetDlgItem(jobs, IDC_JOBS_CAPTION));
}

inline LRESULT Rows(HWND jobs) {
  return SendDlgItemMessageA(jobs, IDC_JOBS_ENTRIES, LB_GETCOUNT, 0, 0);
}

// A flat 48 x 32 RGB TIFF of one grey.
inline std::filesystem::path WritePicture(const std::filesystem::path& path, std::uint8_t grey) {
  constexpr std::uint32_t kWidth = 48, kHeight = 32;
  std::vector<std::uint8_t> pixels(kWidth * kHeight * 3, grey);
  REQUIRE(WriteRawTiffFile(pixels, path, kWidth, kHeight, 3, kWidth * 3, 72, nullptr) ==
          Status::Ok());
  return path;
}

// The job manager, opened by a click on the main window's button; a press may be taken for
// activation, so the click is tried again.
inline HWND OpenJobManager(testhost::Driver& driver, HWND main) {
  using namespace std::chrono_literals;
  HWND button = testhost::Driver::Control(main, IDC_MAIN_WORKROSTER);
  REQUIRE(button != nullptr);
  HWND found = nullptr;
  for (int attempt = 0; attempt < 3 && found == nullptr; ++attempt) {
    REQUIRE(driver.Click(button));
    found = driver.WaitForWindow(IsJobManager, 3s);
  }
  REQUIRE_MESSAGE(found != nullptr, driver.Failure());
  return found;
}

// Keeps a window up for a look from outside when the run asks for it.
inline void HoldForLook() {
  if (const char* hold = std::getenv("VQ_GUI_HOLD_MS")) Sleep(static_cast<DWORD>(std::atoi(hold)));
}

}  // namespace vq::test
