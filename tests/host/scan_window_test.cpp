// The scan-control window on a real image, driven with real clicks and key strokes: the
// Frame page shows the frame, typed values reach the frame and read back in each unit, the
// lists switch the frame's settings and the buttons pass their commands on.
#include <doctest/doctest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/scratch_folder.h"  // tests/core
#include "host/frame_page_fields.h"
#include "host/scan_window_options.h"
#include "host/resource_ids.h"
#include "host/scan_window.h"
#include "pipeline/frame_init.h"
#include "ui/dialog_driver.h"
#include "ui/gui_input.h"

namespace vq {
namespace {

using test::ClickItem;
using test::ScratchFolder;
using test::Key;

// Waits for `done` while this thread's messages flow, as in the main loop (the window lives
// on this thread).
bool WaitFor(const std::function<bool()>& done, DWORD milliseconds = 5000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > milliseconds) return false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessageA(ScanWindowHandle(), &message)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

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

// The main window's stand-in: it records the commands passed on to it.
std::vector<int> forwarded;
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    forwarded.push_back(LOWORD(wParam));
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeOwner() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = OwnerProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "ScanWindowTestOwner";
  RegisterClassA(&windowClass);
  return CreateWindowA("ScanWindowTestOwner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                       GetModuleHandleA(nullptr), nullptr);
}

struct Fixture {
  ScratchFolder folder;
  SourceImageState source;
  FrameList frames;
  FrameSettings scanSettings{};
  HWND owner = MakeOwner();
  int changes = 0;
  bool swap = false;

  Fixture() {
    REQUIRE(source.OpenSourceImageFile(WriteImage(folder)) == ReaderCode::Ok);
    OptionsRecord& options = ScanOptions();
    std::memset(&options, 0, sizeof options);
    options.General_Q_Factor = 1.5;
    options.Internal_Lock = 1;
    options.Internal_Target[1] = 255;
    options.Internal_Range[1] = 255;
    FrameInitContext context;
    context.options = &options;
    context.sourceWidth = source.ScanExtent().x;
    context.sourceHeight = source.ScanExtent().y;
    context.sourceResolution = source.Steps().maxResolution;
    InitFrameSettings(&scanSettings, false, context);
    scanSettings.lockPixelDimension = 0;
    frames.AppendFrameCopy(scanSettings);
    ScanWindowSession session;
    session.frames = &frames;
    session.source = &source;
    session.scanSettings = &scanSettings;
    session.previewSwapsAxes = [this] { return swap; };
    session.frameChanged = [this] { ++changes; };
    REQUIRE(RunScanWindow(owner, session));
  }
  ~Fixture() {
    CloseScanWindow();
    DestroyWindow(owner);
  }
  FrameSettings& Frame() { return frames.Head(); }
};

// The page that holds the control (the Frame page is a child of the window).
HWND PageWith(int id) {
  struct Search {
    int id;
    HWND page;
  } search{id, nullptr};
  EnumChildWindows(
      ScanWindowHandle(),
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (IsWindowVisible(child) && GetDlgItem(child, s->id) != nullptr &&
            GetParent(child) == ScanWindowHandle()) {
          s->page = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.page;
}

std::string Text(HWND page, int id) {
  char text[256] = {};
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

void TypeInto(HWND page, int id, const char* text) {
  ClickItem(page, id);
  REQUIRE(WaitFor([&] { return GetFocus() == GetDlgItem(page, id); }));
  SendDlgItemMessageA(page, id, EM_SETSEL, 0, -1);
  for (const char* c = text; *c != '\0'; ++c) {
    const SHORT key = VkKeyScanA(*c);
    Key(LOBYTE(key), true);
    Key(LOBYTE(key), false);
  }
  const std::string wanted = text;
  REQUIRE(WaitFor([&] { return Text(page, id) == wanted; }));
}

TEST_CASE("the Frame page shows the frame and takes typed values") {
  Fixture fixture;
  const HWND window = ScanWindowHandle();
  REQUIRE(window != nullptr);
  SetForegroundWindow(window);
  REQUIRE(WaitFor([&] { return GetForegroundWindow() == window; }));
  const HWND page = PageWith(IDC_FRAME_QFACTOR);
  REQUIRE(page != nullptr);
  (void)WaitFor([] { return false; }, 300);
  (void)test::SaveWindowShot(window, "scan_window_frame");

  // The whole image at 72 ppi, shown in inches.
  CHECK(Text(page, IDC_FRAME_UNSCALED_FIRST) == "8.3");
  CHECK(Text(page, IDC_FRAME_UNSCALED_SECOND) == "6.3");
  CHECK(Text(page, IDC_FRAME_LENGTH_UNIT_FIRST) == "inch");
  CHECK_FALSE(Text(page, IDC_FRAME_FILE_SIZE).empty());

  SUBCASE("a typed output width changes both linked scales") {
    TypeInto(page, IDC_FRAME_OUTPUT_FIRST, "4.2");
    CHECK(fixture.Frame().scaleX == doctest::Approx(50.4).epsilon(0.01));
    CHECK(fixture.Frame().scaleY == fixture.Frame().scaleX);
    CHECK(Text(page, IDC_FRAME_SCALE_SECOND) == Text(page, IDC_FRAME_SCALE_FIRST));
    CHECK(fixture.changes > 0);
  }
  SUBCASE("the unit label cycles the unit and the fields follow") {
    ClickItem(page, IDC_FRAME_LENGTH_UNIT_FIRST);
    REQUIRE(WaitFor([&] { return Text(page, IDC_FRAME_LENGTH_UNIT_FIRST) == "cm"; }));
    CHECK(Text(page, IDC_FRAME_UNSCALED_FIRST) == "21.2");
    TypeInto(page, IDC_FRAME_UNSCALED_FIRST, "10.0");
    CHECK(fixture.Frame().unrotatedRect[2] == doctest::Approx(10.0 / 2.54));
    for (const char* unit : {"pica", "point", "pixel"}) {
      Sleep(GetDoubleClickTime() + 50);  // separate clicks, not a double click
      ClickItem(page, IDC_FRAME_LENGTH_UNIT_FIRST);
      REQUIRE(WaitFor([&] { return Text(page, IDC_FRAME_LENGTH_UNIT_FIRST) == unit; }));
    }
    CHECK(Text(page, IDC_FRAME_UNSCALED_FIRST) == "283");
    CHECK(ScanOptions().General_Measure_Units == 4);
  }
  SUBCASE("a Q-factor beyond the limit is stored limited and shown corrected later") {
    TypeInto(page, IDC_FRAME_QFACTOR, "12");
    const double stored = fixture.Frame().qFactor;
    CHECK(stored <= 2.5);
    CHECK(stored > 1.0);
    CHECK(Text(page, IDC_FRAME_QFACTOR) == "12");  // the typing is not overwritten at once
    CHECK(WaitFor([&] { return Text(page, IDC_FRAME_QFACTOR) == FormatDecimal(stored, 1); }, 5000));
  }
  SUBCASE("choosing line art in the list makes the frame line art") {
    SendDlgItemMessageA(page, IDC_FRAME_SCAN_TYPE, CB_SETCURSEL, 2, 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_FRAME_SCAN_TYPE, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_FRAME_SCAN_TYPE)));
    CHECK(fixture.Frame().bitsPerSample == 1);
    CHECK(fixture.Frame().qFactor == 1.0);
    CHECK(Text(page, IDC_FRAME_QFACTOR) == "1.0");
  }
  SUBCASE("with the preview turned, the first row shows the height") {
    fixture.swap = true;
    RefreshFrameTab();
    CHECK(Text(page, IDC_FRAME_UNSCALED_FIRST) == "6.3");
    TypeInto(page, IDC_FRAME_UNSCALED_FIRST, "5.0");
    CHECK(fixture.Frame().unrotatedRect[3] == doctest::Approx(5.0));
  }
}

TEST_CASE("the command buttons reach the main window; unbuilt tools stay disabled") {
  Fixture fixture;
  const HWND window = ScanWindowHandle();
  SetForegroundWindow(window);
  REQUIRE(WaitFor([&] { return GetForegroundWindow() == window; }));
  forwarded.clear();
  ClickItem(window, IDC_SCAN_CANCEL);
  CHECK(WaitFor([] { return !forwarded.empty(); }));
  REQUIRE(!forwarded.empty());
  CHECK(forwarded.front() == IDC_SCAN_CANCEL);
  CHECK(Text(window, IDC_SCAN_CANCEL) == "Quit");
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(window, 1063)));
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_SCAN_OPTION)));

  SendDlgItemMessageA(window, IDC_SCAN_TABS, TCM_SETCURSEL, 0, 0);
  NMHDR header{GetDlgItem(window, IDC_SCAN_TABS), IDC_SCAN_TABS, TCN_SELCHANGE};
  SendMessageA(window, WM_NOTIFY, IDC_SCAN_TABS, reinterpret_cast<LPARAM>(&header));
  const HWND general = PageWith(IDC_GENERAL_SCAN_MODE);
  REQUIRE(general != nullptr);
  (void)WaitFor([] { return false; }, 300);  // let the page paint
  (void)test::SaveWindowShot(window, "scan_window_general");
  CHECK(SendDlgItemMessageA(general, IDC_GENERAL_SCAN_MODE, CB_GETCOUNT, 0, 0) == 4);
  SendDlgItemMessageA(general, IDC_GENERAL_SCAN_MODE, CB_SETCURSEL, 3, 0);
  SendMessageA(general, WM_COMMAND, MAKEWPARAM(IDC_GENERAL_SCAN_MODE, CBN_SELCHANGE), 0);
  CHECK(ScanOptions().SaveFile_Batch == 1);
  CHECK(ScanOptions().SaveFile_To_File == 1);
}

}  // namespace
}  // namespace vq
