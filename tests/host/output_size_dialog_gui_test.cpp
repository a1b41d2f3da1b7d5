// The Output Size dialog over a real scan-control window: typed sizes reach the frame and the
// Frame page, Cancel puts the frame back, the unit labels cycle, and a correction that waits
// is shown when the dialog closes.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/scratch_folder.h"  // tests/core
#include "host/output_size_dialog.h"
#include "host/resource_ids.h"
#include "host/scan_window.h"
#include "host/scan_window_options.h"
#include "pipeline/frame_init.h"
#include "ui/dialog_driver.h"
#include "ui/tooltips.h"
#include "scan_store_fixture.h"

namespace vq {
namespace {

using test::DialogDriver;
using test::ScratchFolder;

constexpr int kImageWidth = 600;
constexpr int kImageHeight = 450;

std::string WriteImage(const ScratchFolder& folder) {
  std::vector<std::uint8_t> data;
  WritePsdHeader(&data, 3, kImageHeight, kImageWidth, 8);
  data.resize(data.size() + 3u * kImageWidth * kImageHeight, 0x80);
  const std::string path = folder.File("picture.psd");
  FILE* file = std::fopen(path.c_str(), "wb");
  REQUIRE(file != nullptr);
  fwrite(data.data(), 1, data.size(), file);
  fclose(file);
  return path;
}

HWND MakeOwner() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "OutputSizeTestOwner";
  RegisterClassA(&windowClass);
  return CreateWindowA("OutputSizeTestOwner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                       nullptr, GetModuleHandleA(nullptr), nullptr);
}

struct Fixture {
  ScratchFolder folder;
  SourceImageState source;
  FrameList frames;
  FrameSettings scanSettings{};
  ScanWindowSession session;  // the window refers to it while it is open
  HWND owner = MakeOwner();

  Fixture() {
    REQUIRE(source.OpenSourceImageFile(WriteImage(folder)) == Status::Ok());
    OptionsRecord& options = ScanOptions();
    std::memset(&options, 0, sizeof options);
    options.General_Q_Factor = 1.5;
    options.Internal_Lock = 1;
    FrameInitContext context;
    context.options = &options;
    context.sourceWidth = source.ScanExtent().x;
    context.sourceHeight = source.ScanExtent().y;
    context.sourceResolution = source.Steps().maxResolution;
    InitFrameSettings(&scanSettings, false, context);
    scanSettings.lockPixelDimension = 0;
    frames.AppendFrameCopy(scanSettings);
    session.frames = &frames;
    session.source = &source;
    session.scanSettings = &scanSettings;
    (void)CreateTooltipWindow(owner);
    REQUIRE(RunScanWindow(owner, session));
  }
  ~Fixture() {
    CloseScanWindow();
    DestroyTooltipWindow(owner);
    DestroyWindow(owner);
  }
  FrameSettings& Frame() { return frames.Head(); }
};

std::string Text(HWND window, int id) {
  char text[256] = {};
  GetDlgItemTextA(window, id, text, sizeof text);
  return text;
}

void ClickLabel(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, STN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The Frame page of the scan-control window (a child that holds the control).
BOOL CALLBACK MatchFramePage(HWND child, LPARAM data) {
  if (GetDlgItem(child, IDC_FRAME_QFACTOR) != nullptr && GetParent(child) == ScanWindowHandle()) {
    *reinterpret_cast<HWND*>(data) = child;
    return FALSE;
  }
  return TRUE;
}
HWND FramePage() {
  HWND page = nullptr;
  EnumChildWindows(ScanWindowHandle(), MatchFramePage, reinterpret_cast<LPARAM>(&page));
  return page;
}

TEST_CASE("typed sizes reach the frame live; Cancel restores it and OK keeps it") {
  Fixture fixture;
  const FrameSettings before = fixture.Frame();
  const HWND page = FramePage();
  REQUIRE(page != nullptr);
  for (int closeId : {IDCANCEL, IDOK}) {
    CAPTURE(closeId);
    std::string shownWidth;
    int calls = 0;
    DialogDriver driver(
        [&](HWND dialog) {
          if (++calls < 4) return false;  // let it paint before the picture is taken
          (void)test::SaveWindowShot(dialog, "output_size_dialog");
          CHECK(Text(dialog, IDC_OUTPUT_SIZE_LENGTH_UNIT) == "inch");
          CHECK(Text(dialog, IDC_OUTPUT_SIZE_SCREEN_UNIT) == "lpi");
          CHECK(Text(dialog, IDC_OUTPUT_SIZE_SCREEN) ==
                std::to_string(fixture.Frame().screenRuling));
          // An unturned frame: the same size as on the Frame page.
          CHECK(Text(dialog, IDC_OUTPUT_SIZE_FIRST) == Text(page, IDC_FRAME_OUTPUT_FIRST));
          CHECK_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_OUTPUT_SIZE_UNUSED_LIST)));
          SetDlgItemTextA(dialog, IDC_OUTPUT_SIZE_FIRST, "4.2");
          CHECK(fixture.Frame().scaleX < before.scaleX * 0.5f);
          CHECK(fixture.Frame().scaleY == doctest::Approx(fixture.Frame().scaleX));  // linked
          // The other row and the Frame page followed.
          shownWidth = Text(dialog, IDC_OUTPUT_SIZE_SECOND);
          CHECK(shownWidth == Text(page, IDC_FRAME_OUTPUT_SECOND));
          CHECK(Text(page, IDC_FRAME_OUTPUT_FIRST) == "4.2");
          return true;
        },
        closeId);
    RunOutputSizeDialog(fixture.owner);
    REQUIRE(driver.finished);
    CHECK(shownWidth != Text(page, IDC_FRAME_OUTPUT_FIRST));
    if (closeId == IDCANCEL) {
      CHECK(std::memcmp(&fixture.Frame(), &before, sizeof before) == 0);
    } else {
      CHECK(fixture.Frame().scaleX < before.scaleX * 0.5f);
    }
  }
}

TEST_CASE("the length-unit label cycles through the five units and takes the screen unit along") {
  Fixture fixture;
  std::vector<std::string> lengths;
  std::vector<std::string> screens;
  DialogDriver driver([&](HWND dialog) {
    for (int click = 0; click < 5; ++click) {
      ClickLabel(dialog, IDC_OUTPUT_SIZE_LENGTH_UNIT);
      lengths.push_back(Text(dialog, IDC_OUTPUT_SIZE_LENGTH_UNIT));
      screens.push_back(Text(dialog, IDC_OUTPUT_SIZE_SCREEN_UNIT));
    }
    ClickLabel(dialog, IDC_OUTPUT_SIZE_SCREEN_UNIT);
    screens.push_back(Text(dialog, IDC_OUTPUT_SIZE_SCREEN_UNIT));
    return true;
  });
  RunOutputSizeDialog(fixture.owner);
  REQUIRE(driver.finished);
  CHECK(lengths == std::vector<std::string>{"cm", "pica", "point", "pixel", "inch"});
  CHECK(screens == std::vector<std::string>{"lpcm", "lpcm", "lpcm", "lpcm", "lpi", "lpcm"});
}

TEST_CASE("a size beyond the device waits about two seconds for its correction") {
  Fixture fixture;
  const HWND page = FramePage();
  REQUIRE(page != nullptr);
  const FrameSettings initial = fixture.Frame();
  for (bool closeAtOnce : {false, true}) {
    CAPTURE(closeAtOnce);
    fixture.Frame() = initial;
    RefreshFrameTab();
    const std::string pageBefore = Text(page, IDC_FRAME_OUTPUT_FIRST);
    bool typed = false;
    DWORD typedAt = 0;
    DWORD correctedAfter = 0;
    std::string corrected;
    DWORD selection = 0;
    DialogDriver driver(
        [&](HWND dialog) {
          if (!typed) {
            typed = true;
            typedAt = GetTickCount();
            const std::string otherRow = Text(dialog, IDC_OUTPUT_SIZE_SECOND);
            SetDlgItemTextA(dialog, IDC_OUTPUT_SIZE_FIRST, "9000");
            CHECK(Text(dialog, IDC_OUTPUT_SIZE_SECOND) ==
                  otherRow);  // not rewritten while it waits
            CHECK(Text(page, IDC_FRAME_OUTPUT_FIRST) == pageBefore);
            return closeAtOnce;
          }
          if (Text(dialog, IDC_OUTPUT_SIZE_FIRST) == "9000") return false;
          correctedAfter = GetTickCount() - typedAt;
          corrected = Text(dialog, IDC_OUTPUT_SIZE_FIRST);
          selection = static_cast<DWORD>(
              SendDlgItemMessageA(dialog, IDC_OUTPUT_SIZE_FIRST, EM_GETSEL, 0, 0));
          return true;
        },
        IDOK);
    RunOutputSizeDialog(fixture.owner);
    REQUIRE(driver.finished);
    CHECK(fixture.Frame().scaleX < 9000.0f / 8.3f * 100.0f);
    CHECK(fixture.Frame().scaleX == doctest::Approx(fixture.Frame().scaleY));
    // Closing shows the waiting correction on the Frame page too.
    CHECK(Text(page, IDC_FRAME_OUTPUT_FIRST) != pageBefore);
    if (!closeAtOnce) {
      CHECK(correctedAfter >= 1900);
      CHECK(corrected != "9000");
      CHECK(HIWORD(selection) == corrected.size());  // the whole text is selected
      CHECK(Text(page, IDC_FRAME_OUTPUT_FIRST) == corrected);
    }
  }
}

}  // namespace
}  // namespace vq
