// Runs the real plug-in without a person: opens IN in its main window, presses Scan and
// writes what the host received to OUT. Prints scan_ms (from the press on Scan until the host
// holds the whole image: the plug-in's finish call for it has returned), ready_ms (until the
// plug-in's window is back for the next image), open_mb (the process's peak memory until Scan,
// with the image open and its preview shown) and peak_mb (its peak memory until the window is
// back, the host's copy of the image among it) on success; on failure prints why, exits
// non-zero and leaves no OUT.
//
//   vq_acquire [--depth 8|16] [--plugin MODULE] IN OUT
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/resource_ids.h"
#include "testhost/driver.h"
#include "testhost/image_file.h"

namespace {

using vq::testhost::Driver;
using namespace std::chrono_literals;

constexpr auto kOpenLimit = 60s;
constexpr auto kScanLimit = 30min;

int Fail(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  return 1;
}

// The plug-in's own marks (core/road_marks.h) on the same clock, for one timeline.
void MarkRoad(const char* what, std::chrono::steady_clock::time_point at) {
  if (std::getenv("VQ_ROAD_MARKS") == nullptr) return;
  const std::chrono::duration<double, std::milli> since = at.time_since_epoch();
  std::fprintf(stderr, "road-mark %.1f %s\n", since.count(), what);
}

double PeakMegabytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return double(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

// The plug-in's main window: the visible window of the host thread that takes files.
bool IsMainWindow(HWND window) {
  return IsWindowVisible(window) &&
         (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0 &&
         Driver::ClassName(window) == "QZDialog";
}

// The scan-control window beside it, which holds the Scan button.
bool IsScanWindow(HWND window) {
  return IsWindowVisible(window) && Driver::ClassName(window) != "QZDialog" &&
         Driver::ChildWithText(window, "Scan") != nullptr;
}

BOOL CALLBACK FindImageModeList(HWND child, LPARAM result) {
  if (GetDlgCtrlID(child) != IDC_FRAME_SCAN_TYPE) return TRUE;
  *reinterpret_cast<HWND*>(result) = child;
  return FALSE;
}

// The scan-control window's image-mode list (on its Frame page).
HWND ImageModeList(HWND scanWindow) {
  HWND found = nullptr;
  EnumChildWindows(scanWindow, FindImageModeList, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Chooses the list's entry of that text as a person would, so the page takes it over.
bool ChooseImageMode(HWND scanWindow, const char* text) {
  const HWND list = ImageModeList(scanWindow);
  const LRESULT index = list ? SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(text))
                             : CB_ERR;
  if (index == CB_ERR ||
      SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0) == CB_ERR) {
    return false;
  }
  SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(IDC_FRAME_SCAN_TYPE, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list));
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int depth = 8;
  std::filesystem::path plugin;
  std::filesystem::path in;
  std::filesystem::path out;
  for (int i = 1; i < argc; ++i) {
    const std::wstring argument = argv[i];
    if (argument == L"--depth" && i + 1 < argc) {
      depth = _wtoi(argv[++i]);
    } else if (argument == L"--plugin" && i + 1 < argc) {
      plugin = argv[++i];
    } else if (in.empty()) {
      in = argument;
    } else if (out.empty()) {
      out = argument;
    } else {
      in.clear();
      break;
    }
  }
  if (in.empty() || out.empty() || (depth != 8 && depth != 16)) {
    std::fprintf(stderr, "usage: vq_acquire [--depth 8|16] [--plugin MODULE] IN OUT\n");
    return 2;
  }
  if (!std::filesystem::is_regular_file(in)) {
    return Fail("no such image: " + in.string());
  }
  const std::wstring extension = out.extension().wstring();
  if (extension != L".pam") {
    return Fail("writing " + out.extension().string() +
                " files through the plug-in's save-to-file mode is not available yet");
  }

  vq::testhost::DriverOptions options;
  options.signature = vq::SignatureOf("8BIM");
  options.plugin = plugin;
  Driver driver(options);
  if (!driver.Start()) {
    return Fail(driver.Failure());
  }
  HWND mainWindow = nullptr;
  if (!driver.WaitUntil(
          [&] {
            return driver.Ended() || (mainWindow = driver.FindHostThreadWindow(IsMainWindow));
          },
          kOpenLimit)) {
    return Fail(driver.Failure());
  }
  if (mainWindow == nullptr) {
    return Fail("the plug-in ended without opening its main window (result " +
                std::to_string(driver.Outcome().failedResult) + ")");
  }
  // The dropped image becomes the source in use: the window's title names it. A click while
  // its preview is read would be dropped, so Scan waits until the window takes input again.
  const std::string imageName = in.filename().string();
  if (!driver.DropFile(mainWindow, std::filesystem::absolute(in)) ||
      !driver.WaitUntil(
          [&] { return Driver::Text(mainWindow).find(imageName) != std::string::npos; },
          kOpenLimit) ||
      !driver.WaitUntilIdle(kOpenLimit)) {
    return Fail(driver.Failure());
  }
  HWND scan = nullptr;
  if (!driver.WaitUntil(
          [&] {
            const HWND scanWindow = driver.FindHostThreadWindow(IsScanWindow);
            scan = scanWindow ? Driver::ChildWithText(scanWindow, "Scan") : nullptr;
            return scan != nullptr && IsWindowEnabled(scan) != 0;
          },
          kOpenLimit)) {
    return Fail(driver.Failure());
  }
  // The plug-in delivers 8 bits a sample unless the frame asks for 16.
  if (depth == 16 && !ChooseImageMode(GetAncestor(scan, GA_ROOT), "48 Bit Color")) {
    return Fail("the image mode \"48 Bit Color\" is not offered for this image");
  }
  const double openMegabytes = PeakMegabytes();
  // The press counts from when it has been sent: finding the button and moving the pointer
  // there is the driver's, not the plug-in's.
  if (!driver.Click(scan)) {
    return Fail(driver.Failure());
  }
  const auto scanStart = std::chrono::steady_clock::now();
  MarkRoad("the press on Scan sent", scanStart);
  if (!driver.WaitUntil([&] { return driver.Ended() || IsWindow(mainWindow) == 0; }, kScanLimit)) {
    return Fail(driver.Failure());
  }
  // After delivering, the plug-in opens its window again for the next image unless the user
  // turned that off; this run takes one image, so it leaves that window with Cancel.
  HWND reopened = nullptr;
  if (!driver.WaitUntil(
          [&] { return driver.Ended() || (reopened = driver.FindHostThreadWindow(IsMainWindow)); },
          kScanLimit)) {
    return Fail(driver.Failure());
  }
  const auto readyMs = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - scanStart);
  // Before the file is written, which makes a copy of its own.
  const double peakMegabytes = PeakMegabytes();
  if (reopened != nullptr &&
      (!driver.Command(reopened, IDCANCEL) || !driver.WaitForEnd(kOpenLimit))) {
    return Fail(driver.Failure());
  }

  const vq::testhost::AcquisitionOutcome& outcome = driver.Outcome();
  if (!outcome.protocolError.empty()) {
    return Fail("protocol error: " + outcome.protocolError);
  }
  if (outcome.images.size() != 1) {
    return Fail("the host received " + std::to_string(outcome.images.size()) + " images");
  }
  const vq::testhost::AcquiredImage& image = outcome.images.front();
  if (image.depth != depth) {
    return Fail("the image arrived with " + std::to_string(image.depth) + " bits per sample, not " +
                std::to_string(depth));
  }
  std::string error;
  if (!vq::testhost::SavePam(image, out, &error)) {
    return Fail(error);
  }
  MarkRoad("the host holds the image", image.heldAt);
  const auto scanMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(image.heldAt - scanStart);
  std::printf("scan_ms=%lld ready_ms=%lld open_mb=%.0f peak_mb=%.0f\n",
              static_cast<long long>(scanMs.count()), static_cast<long long>(readyMs.count()),
              openMegabytes, peakMegabytes);
  return 0;
}
