// The main window as a user meets it: it opens with its tool palette drawn and packed, its
// title and zoom button, keeps its own windows as one group, and ends the acquisition with
// Cancel (result 1) or Scan.
#include <doctest/doctest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "core/app_folders.h"
#include "core/file_handle.h"
#include "core/monitor_info.h"
#include "core/resource_file.h"
#include "host/own_windows.h"
#include "host/update_reminder.h"
#include "pipeline/frame_list.h"
#include "pipeline/sample_image.h"
#include "pipeline/store_names.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/tool_palette_layout.h"
#include "raw/resource_ids.h"
#include "raw/synthetic_dng.h"
#include "testhost/driver.h"
#include "ui/accelerator_ids.h"

namespace {

using vq::testhost::Driver;
using vq::testhost::HostSession;

std::optional<vq::PluginStateBlock> BlockIn(std::intptr_t handle) {
  HGLOBAL block = reinterpret_cast<HGLOBAL>(handle);
  if (block == nullptr || GlobalSize(block) < sizeof(vq::PluginStateBlock)) {
    return std::nullopt;
  }
  vq::PluginStateBlock state{};
  std::memcpy(&state, vq::LockGlobal(block).Get().bytes, sizeof state);
  return state;
}

// A key held down through the system's input queue while the object lives.
class HeldKey {
 public:
  explicit HeldKey(WORD key) : key_(key) { Send(0); }
  ~HeldKey() { Send(KEYEVENTF_KEYUP); }
  HeldKey(const HeldKey&) = delete;
  HeldKey& operator=(const HeldKey&) = delete;

 private:
  void Send(DWORD flags) const {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key_;
    input.ki.dwFlags = flags;
    SendInput(1, &input, sizeof input);
  }
  WORD key_;
};

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

// The main window once it is up, with the scan-control window hidden: it opens over the
// palette, and these tests click the main window's own controls.
// A drop is handled when the host thread reads its queue again; the window's resize that the
// drop causes posts one more preview read, which the second wait lets pass.
void SettleAfterDrop(Driver& driver) {
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
}

HWND WaitForMainWindow(Driver& driver) {
  HWND window = driver.WaitForWindow(IsMainWindow);
  if (window == nullptr) {
    return nullptr;
  }
  // The scan-control window follows the main window, and the floating densitometer with it.
  const auto owned = [window](HWND w) {
    return GetWindow(w, GW_OWNER) == window && IsWindowVisible(w);
  };
  HWND floating = driver.WaitForWindow(owned);
  while (floating != nullptr) {
    ShowWindow(floating, SW_HIDE);
    floating = driver.FindHostThreadWindow(owned);
  }
  return window;
}

RECT ClientRectOf(HWND window, HWND item) {
  RECT r{};
  GetWindowRect(item, &r);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The palette items that are shown, top to bottom.
std::vector<HWND> VisiblePaletteItems(HWND window) {
  std::vector<HWND> items;
  for (const std::int32_t id : vq::PaletteItemOrder()) {
    HWND item = GetDlgItem(window, id);
    if (item != nullptr && IsWindowVisible(item)) {
      items.push_back(item);
    }
  }
  std::sort(items.begin(), items.end(), [window](HWND a, HWND b) {
    return ClientRectOf(window, a).top < ClientRectOf(window, b).top;
  });
  return items;
}

// The picture an item shows: the image set on it (classic look) or the id it draws (themed).
bool HasPicture(HWND item) {
  if (Driver::ClassName(item) == "Static") {
    return SendMessageA(item, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
  }
  return GetWindowLongPtrA(item, GWLP_USERDATA) != 0;
}

// A camera raw file of a smooth picture, 600 by 400 pixels, written where the test can drop it;
// `grain` adds a pattern of that amplitude (a fraction of the range) to every photosite.
bool WriteCameraRawImage(const std::filesystem::path& file, double grain = 0.0) {
  vq::test::TestDng dng;
  dng.width = 600;
  dng.height = 400;
  dng.samples.resize(std::size_t{dng.width} * dng.height);
  constexpr double kBlack = 512;
  constexpr double kWhite = 16383;
  for (std::uint32_t y = 0; y < dng.height; ++y) {
    for (std::uint32_t x = 0; x < dng.width; ++x) {
      const auto colour = dng.cfaPattern[(y % 2) * 2 + x % 2];
      const double level = colour == 0   ? 0.1 + 0.4 * x / dng.width
                           : colour == 1 ? 0.15 + 0.3 * y / dng.height
                                         : 0.3;
      const double noise = grain * (((x * 7919u + y * 104729u) % 97u) / 97.0 - 0.5);
      dng.samples[std::size_t{y} * dng.width + x] =
          static_cast<std::uint16_t>(kBlack + (level + noise) * (kWhite - kBlack));
    }
  }
  dng.rawTags = {vq::test::Shorts(50714, {static_cast<std::int64_t>(kBlack)}),
                 vq::test::Shorts(50717, {static_cast<std::int64_t>(kWhite)})};
  dng.mainTags = {vq::test::SRationals(50721, {0.9, -0.3, -0.1, -0.4, 1.2, 0.2, -0.05, 0.1, 0.6}),
                  vq::test::Shorts(50778, {21}), vq::test::Rationals(50728, {0.5, 1.0, 0.8})};
  const std::vector<std::uint8_t> bytes = vq::test::WriteTestDng(dng);
  const vq::KernelHandle out(
      CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  return out &&
         WriteFile(out.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// The rest between the steps of a drag: a busy machine takes its time to choose the tool
// under the cursor, so each new try moves more slowly.
std::chrono::milliseconds HandPace(int attempt) {
  return std::chrono::milliseconds(40 + 80 * attempt);
}

POINT ScreenPointOf(HWND item, POINT client) {
  ClientToScreen(item, &client);
  return client;
}

SIZE ClientSizeOf(HWND item) {
  RECT r{};
  GetClientRect(item, &r);
  return {r.right, r.bottom};
}

RECT WorkAreaOf(HWND window) {
  vq::MonitorInfo monitor;
  REQUIRE(monitor.FromWindow(window));
  return monitor.workArea;
}

bool InsideWorkArea(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  const RECT work = WorkAreaOf(window);
  return r.left >= work.left && r.top >= work.top && r.right <= work.right &&
         r.bottom <= work.bottom;
}

double ShapeOf(HWND item) {
  const SIZE size = ClientSizeOf(item);
  return size.cy > 0 ? static_cast<double>(size.cx) / size.cy : 0.0;
}

// The sample picture, written where the test can drop it.
std::filesystem::path DroppableSample(const Driver& driver) {
  std::filesystem::path image = driver.SettingsRoot() / "sample.jpg";
  REQUIRE(vq::WriteSampleImage(image) == vq::Status::Ok());
  return image;
}

bool IsPictureSettings(HWND w) {
  return Driver::Text(w) == "Picture Settings" && IsWindowVisible(w);
}

// A Ctrl press tells that the shortcuts changed, until the user asks not to be told again.
void AcknowledgeShortcutNote(Driver& driver) {
  REQUIRE(driver.PressKey(VK_CONTROL));
  HWND note =
      driver.WaitForWindow([](HWND w) { return Driver::Text(w) == "Note" && IsWindowVisible(w); });
  REQUIRE_MESSAGE(note != nullptr, driver.Failure());
  HWND never = Driver::ChildWithText(note, "Do not show this message again");
  REQUIRE(never != nullptr);
  REQUIRE(driver.Click(never));
  REQUIRE(
      driver.WaitUntil([never] { return SendMessageA(never, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
  REQUIRE(driver.Command(note, IDOK));
  REQUIRE(driver.WaitUntil([note] { return !IsWindow(note); }));
}

}  // namespace

TEST_CASE(
    "the main window opens with a packed palette of drawn tools, and Cancel ends with result 1") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND window = WaitForMainWindow(driver);
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());

  CHECK(Driver::Text(window).rfind("Vornaquill", 0) == 0);
  CHECK(Driver::Text(Driver::Control(window, IDC_MAIN_ZOOM)).find('%') != std::string::npos);
  // The image-file source has no device tools: focus, exposure and eject stay hidden.
  for (const int id :
       {IDC_MAIN_FOCUS, IDC_MAIN_AUTO_EXPOSURE, IDC_MAIN_EJECT, IDC_MAIN_HOT_FOLDER}) {
    CHECK_FALSE(IsWindowVisible(GetDlgItem(window, id)));
  }
  CHECK(IsWindowVisible(GetDlgItem(window, IDC_MAIN_ROTATE)));
  CHECK(IsWindowEnabled(GetDlgItem(window, IDC_MAIN_ROTATE)));
  // Printing the frame and showing it full screen are offered.
  CHECK(IsWindowEnabled(GetDlgItem(window, IDC_MAIN_PRINT)));
  CHECK(IsWindowEnabled(GetDlgItem(window, IDC_MAIN_FULL_SCREEN)));

  const std::vector<HWND> items = VisiblePaletteItems(window);
  REQUIRE(items.size() >= 10);
  const RECT preview = ClientRectOf(window, GetDlgItem(window, IDC_MAIN_PREVIEW));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const RECT r = ClientRectOf(window, items[i]);
    CHECK_MESSAGE(HasPicture(items[i]), "item ", GetDlgCtrlID(items[i]), " has no picture");
    CHECK(r.right <= preview.left);
    if (i > 0) {
      // One below the other, without gaps where hidden items were.
      const RECT above = ClientRectOf(window, items[i - 1]);
      CHECK(r.top >= above.bottom);
      CHECK(r.top - ClientRectOf(window, items[0]).top ==
            static_cast<LONG>(i) *
                (ClientRectOf(window, items[1]).top - ClientRectOf(window, items[0]).top));
    }
  }

  REQUIRE(driver.Command(window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  CHECK(driver.Outcome().failedResult == vq::kResultCancelled);
  CHECK(driver.Outcome().images.empty());
}

TEST_CASE("a start whose preferences file another program holds says which file, then ends") {
  Driver driver;
  std::string folder;
  REQUIRE(vq::GetPrefsFolder(folder, vq::FolderBase::ApplicationData));
  const std::string file = folder + vq::AppPreferenceFileName();
  // Held as the other program would: opened without sharing.
  const vq::KernelHandle held(
      CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr));
  REQUIRE(held);
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  const std::optional<std::string> text = driver.WaitForMessageBox();
  REQUIRE_MESSAGE(text.has_value(), driver.Failure());
  CHECK(text->find(vq::AppPreferenceFileName()) != std::string::npos);
  CHECK(text->find("another program") != std::string::npos);
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  CHECK(driver.Outcome().failedResult == vq::kResultCancelled);
  CHECK(driver.Outcome().images.empty());
}

TEST_CASE("a click on the rotate button turns the frame, and Scan leaves the window") {
  Driver driver;
  std::optional<vq::PluginStateBlock> after;
  REQUIRE_MESSAGE(driver.Start([&after](HostSession& session) {
    (void)session.Call(vq::AcquireSelector::Prepare);
    (void)session.Call(vq::AcquireSelector::Start);
    after = BlockIn(session.DataHandle());
  }),
                  driver.Failure());
  HWND window = WaitForMainWindow(driver);
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  // Clicks while the sample picture of the first start is being read would be dropped.
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  // Real clicks: twice clockwise, then once back with Shift. The preview turns with the
  // frame: a quarter turn shows the landscape picture upright, two turns as it was.
  HWND preview = Driver::Control(window, IDC_MAIN_PREVIEW);
  const auto shape = [preview] {
    RECT client{};
    GetClientRect(preview, &client);
    return static_cast<double>(client.right) / client.bottom;
  };
  const double landscape = static_cast<double>(vq::kSampleImageWidth) / vq::kSampleImageHeight;
  const auto shows = [&](double wanted) {
    return driver.WaitUntil([&] { return std::abs(shape() - wanted) < 0.02 * wanted; },
                            std::chrono::seconds(5));
  };
  REQUIRE(shows(landscape));
  REQUIRE_MESSAGE(driver.Click(GetDlgItem(window, IDC_MAIN_ROTATE)), driver.Failure());
  CHECK(shows(1.0 / landscape));
  REQUIRE_MESSAGE(driver.Click(GetDlgItem(window, IDC_MAIN_ROTATE)), driver.Failure());
  CHECK(shows(landscape));
  {
    const HeldKey shift(VK_SHIFT);
    REQUIRE_MESSAGE(driver.Click(GetDlgItem(window, IDC_MAIN_ROTATE)), driver.Failure());
  }
  CHECK(shows(1.0 / landscape));

  // Input is handled in order: once the question that a later click on Delete asks is up,
  // the turns are done. No keeps the frame.
  REQUIRE(driver.Click(GetDlgItem(window, IDC_MAIN_DELETE_FRAME)));
  CHECK(driver.WaitForMessageBox(Driver::Milliseconds::zero(), IDNO) ==
        "Are you sure to delete ALL previews and ALL preview files, and to reset the scan frame?");

  REQUIRE(driver.Command(window, IDC_MAIN_SCAN));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  CHECK_FALSE(IsWindow(window));
  REQUIRE(after);
  CHECK(after->settings.currentSettings.quarterTurns == 1);
}

TEST_CASE(
    "a dropped image fills the preview in its shape, zooms with Ctrl and a click, and Scan hands "
    "it over") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND window = WaitForMainWindow(driver);
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  const std::filesystem::path image = DroppableSample(driver);
  HWND zoom = Driver::Control(window, IDC_MAIN_ZOOM);
  REQUIRE(driver.DropFile(window, image));
  // Shown whole: the preview has the picture's shape (the same as the first start's sample
  // picture, so the zoom button may keep its text).
  SettleAfterDrop(driver);
  HWND preview = Driver::Control(window, IDC_MAIN_PREVIEW);
  RECT client{};
  GetClientRect(preview, &client);
  const double shape = static_cast<double>(client.right) / client.bottom;
  CHECK(shape ==
        doctest::Approx(static_cast<double>(vq::kSampleImageWidth) / vq::kSampleImageHeight)
            .epsilon(0.02));
  const int fullPercent = std::atoi(Driver::Text(zoom).c_str());
  CHECK(fullPercent > 0);

  // The first Ctrl press of a new user tells once that the shortcuts changed.
  REQUIRE(driver.PressKey(VK_CONTROL));
  HWND note =
      driver.WaitForWindow([](HWND w) { return Driver::Text(w) == "Note" && IsWindowVisible(w); });
  REQUIRE_MESSAGE(note != nullptr, driver.Failure());
  REQUIRE(driver.Command(note, IDOK));
  REQUIRE(driver.WaitUntil([note] { return !IsWindow(note); }));

  // Ctrl and a click zoom one step in. The window that the notice gave the focus back to may
  // take the first press for its activation, so a second press is allowed.
  const auto zoomedIn = [&] { return std::atoi(Driver::Text(zoom).c_str()) > fullPercent; };
  bool zoomed = false;
  for (int press = 0; press < 2 && !zoomed; ++press) {
    {
      const HeldKey ctrl(VK_CONTROL);
      REQUIRE(driver.ClickAt(preview, POINT{client.right / 2, client.bottom / 2}));
    }
    zoomed = driver.WaitUntil(zoomedIn, std::chrono::seconds(5));
  }
  REQUIRE(zoomed);

  REQUIRE(driver.Command(window, IDC_MAIN_SCAN));
  // The host takes the image and starts again (the window reopens by default); Cancel there
  // ends the acquisition.
  HWND again = driver.WaitForWindow([window](HWND w) { return w != window && IsMainWindow(w); },
                                    std::chrono::seconds(90));
  REQUIRE_MESSAGE(again != nullptr, driver.Failure());
  REQUIRE(driver.Command(again, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  const vq::testhost::AcquisitionOutcome& outcome = driver.Outcome();
  REQUIRE(outcome.images.size() == 1);
  CHECK(outcome.images[0].columns == static_cast<std::int32_t>(vq::kSampleImageWidth));
  CHECK(outcome.images[0].rows == static_cast<std::int32_t>(vq::kSampleImageHeight));
}

TEST_CASE("own windows are listed in loop order and disabled once for nested modal dialogs") {
  vq::OwnWindowHandles h;
  const auto fake = [](INT_PTR n) { return reinterpret_cast<HWND>(n); };
  h.main = fake(1);
  h.scanWindow = fake(4);
  h.pictureSettings = fake(8);
  h.lightTable = fake(9);
  std::vector<HWND> loop = vq::OwnWindowLoopOrder(h);
  CHECK(loop.size() == 7);  // a hidden light table is offered no messages
  CHECK(loop[0] == h.main);
  CHECK(loop[2] == h.scanWindow);
  h.lightTableVisible = true;
  h.guide = fake(3);
  loop = vq::OwnWindowLoopOrder(h);
  CHECK(loop.size() == 9);
  CHECK(loop.back() == h.lightTable);
  const std::vector<HWND> order = vq::OwnWindowActivationOrder(h, false, 11);
  CHECK(order == std::vector<HWND>{h.scanWindow, h.guide, h.pictureSettings, h.lightTable});
  CHECK(vq::OwnWindowActivationOrder(h, true, 2).size() == 2);

  // The nesting only counts here: no own window exists outside a run.
  vq::DisableNesting nesting;
  vq::EnableOwnWindows(nesting, false);
  vq::EnableOwnWindows(nesting, false);
  CHECK(nesting.Depth() == 2);
  vq::EnableOwnWindows(nesting, true);
  CHECK(nesting.Depth() == 1);
  vq::EnableOwnWindows(nesting, true);
  vq::EnableOwnWindows(nesting, true);  // unmatched: nothing
  CHECK(nesting.Depth() == 0);
  // Without a main window the shell's bracket has nothing to disable and counts nothing.
  vq::EnableOwnWindows(false);
  vq::EnableOwnWindows(true);
}

TEST_CASE(
    "the options dialog edits the options the start call loaded, with the own windows disabled "
    "while it is open") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND window = WaitForMainWindow(driver);
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  HWND scan = driver.FindHostThreadWindow([window](HWND w) {
    return GetWindow(w, GW_OWNER) == window && GetDlgItem(w, IDC_SCAN_OPTION) != nullptr;
  });
  REQUIRE(scan != nullptr);
  REQUIRE(driver.Command(scan, IDC_SCAN_OPTION));
  // Without the start call's options the command only beeps; the bracket disables the main
  // window, which the dialog does not own.
  HWND options = driver.WaitForWindow([window, scan](HWND w) {
    return w != window && w != scan && IsWindowVisible(w) && Driver::ClassName(w) == "#32770" &&
           !IsWindowEnabled(window);
  });
  REQUIRE_MESSAGE(options != nullptr, driver.Failure());
  CHECK(!IsWindowEnabled(scan));
  REQUIRE(driver.Command(options, IDCANCEL));
  REQUIRE(driver.WaitUntil([options] { return !IsWindow(options); }));
  CHECK(driver.WaitUntil(
      [window, scan] { return IsWindowEnabled(window) && IsWindowEnabled(scan); }));
  REQUIRE(driver.Command(window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE(
    "a camera raw image brings the picture settings beside the window, a dragged box zooms to it, "
    "and the window's size comes back at the next start") {
  Driver driver;
  // Two starts in one session: the second finds what the first stored.
  REQUIRE_MESSAGE(driver.Start([](HostSession& session) {
    (void)session.Call(vq::AcquireSelector::Prepare);
    for (int run = 0; run < 2; ++run) {
      (void)session.Call(vq::AcquireSelector::Start);
      (void)session.Call(vq::AcquireSelector::Finish);
    }
    (void)session.Call(vq::AcquireSelector::Finalize);
  }),
                  driver.Failure());
  HWND window = WaitForMainWindow(driver);
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  const std::filesystem::path raw = driver.SettingsRoot() / "shot.dng";
  REQUIRE(WriteCameraRawImage(raw));
  CHECK(driver.FindHostThreadWindow(IsPictureSettings) == nullptr);  // no raw image yet

  HWND zoom = Driver::Control(window, IDC_MAIN_ZOOM);
  std::string before = Driver::Text(zoom);
  REQUIRE(driver.DropFile(window, raw));
  HWND settings = driver.WaitForWindow(IsPictureSettings);
  REQUIRE_MESSAGE(settings != nullptr, driver.Failure());
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(zoom) != before; }));
  RECT main{};
  RECT beside{};
  GetWindowRect(window, &main);
  GetWindowRect(settings, &beside);
  RECT overlap{};
  CHECK_FALSE(IntersectRect(&overlap, &main, &beside));

  // A smaller window of the picture's shape (the window manager does the sizing itself, so
  // the size is set as it would end).
  HWND preview = Driver::Control(window, IDC_MAIN_PREVIEW);
  const SIZE fitted = ClientSizeOf(preview);
  RECT outer{};
  GetWindowRect(window, &outer);
  const SIZE wanted{fitted.cx - 240, (fitted.cx - 240) * 2 / 3};
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left - (fitted.cx - wanted.cx),
               outer.bottom - outer.top - (fitted.cy - wanted.cy),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  REQUIRE(driver.WaitUntil([&] { return ClientSizeOf(preview).cx < fitted.cx - 100; }));
  const SIZE chosen = ClientSizeOf(preview);
  CHECK(std::abs(chosen.cx - wanted.cx) <= 1);
  CHECK(std::abs(chosen.cy - wanted.cy) <= 1);

  // Ctrl and a dragged box a quarter of the view wide zoom four times in.
  AcknowledgeShortcutNote(driver);
  before = Driver::Text(zoom);
  const int fullPercent = std::atoi(before.c_str());
  REQUIRE(fullPercent > 0);
  const SIZE view = ClientSizeOf(preview);
  // The window that the notice gave the focus back to may take the first press for its
  // activation, and a synthetic drag is sometimes lost: each try starts from the window
  // brought to the front.
  bool zoomed = false;
  for (int attempt = 0; attempt < 4 && !zoomed; ++attempt) {
    REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
    SetForegroundWindow(window);
    // A click beside the preview makes the window active, as a hand would.
    REQUIRE(driver.Click(Driver::Control(window, IDC_MAIN_HELP_LINE)));
    {
      const HeldKey ctrl(VK_CONTROL);
      REQUIRE(driver.Drag(preview, POINT{view.cx / 4, view.cy / 4}, POINT{view.cx / 2, view.cy / 2},
                          HandPace(attempt)));
    }
    zoomed =
        driver.WaitUntil([&] { return Driver::Text(zoom) != before; }, std::chrono::seconds(5));
  }
  REQUIRE(zoomed);
  const int zoomedPercent = std::atoi(Driver::Text(zoom).c_str());
  CHECK(zoomedPercent >= fullPercent * 7 / 2);
  CHECK(zoomedPercent <= fullPercent * 9 / 2);

  REQUIRE(driver.Command(window, IDCANCEL));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(window) && !IsWindow(settings); }));
  HWND again = driver.WaitForWindow([window](HWND w) { return w != window && IsMainWindow(w); });
  REQUIRE_MESSAGE(again != nullptr, driver.Failure());
  ShowWindow(
      driver.FindHostThreadWindow([again](HWND w) { return GetWindow(w, GW_OWNER) == again; }),
      SW_HIDE);
  // The start may open the last picture by itself; dropped again, it is shown alike.
  REQUIRE(driver.DropFile(again, raw));
  REQUIRE(driver.WaitForWindow(IsPictureSettings) != nullptr);
  HWND previewAgain = Driver::Control(again, IDC_MAIN_PREVIEW);
  CHECK(driver.WaitUntil([&] {
    const SIZE restored = ClientSizeOf(previewAgain);
    return std::abs(restored.cx - chosen.cx) <= 1 && std::abs(restored.cy - chosen.cy) <= 1;
  }));
  REQUIRE(driver.Command(again, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE(
    "the main window is fitted onto the work area wherever it stood, and takes a dragged zoom "
    "box's shape") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND window = WaitForMainWindow(driver);
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  const std::filesystem::path image = DroppableSample(driver);
  HWND preview = Driver::Control(window, IDC_MAIN_PREVIEW);
  const double imageShape = static_cast<double>(vq::kSampleImageWidth) / vq::kSampleImageHeight;

  // Near the right edge the preview's least width, near the bottom the palette's height
  // would reach past the screen from where the window stands.
  const RECT work = WorkAreaOf(window);
  const POINT places[] = {{work.right - 100, work.top + 20},
                          {work.left + 20, work.bottom - 100},
                          {work.right - 60, work.bottom - 60}};
  for (const POINT place : places) {
    CAPTURE(place.x);
    CAPTURE(place.y);
    SetWindowPos(window, nullptr, place.x, place.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    REQUIRE(driver.DropFile(window, image));
    SettleAfterDrop(driver);
    CHECK(driver.WaitUntil([window] { return InsideWorkArea(window); }, std::chrono::seconds(5)));
    CHECK(ShapeOf(preview) == doctest::Approx(imageShape).epsilon(0.03));
  }
  // The gap between the preview and the edge of its frame shows the window's face, not what
  // the screen held there before (a busy machine may paint it a little after the drops).
  const POINT gap = ScreenPointOf(preview, POINT{-2, ClientSizeOf(preview).cy / 2});
  COLORREF gapColour = CLR_INVALID;
  CAPTURE(gapColour);
  CHECK(driver.WaitUntil(
      [&] {
        gapColour = GetPixel(vq::TakeWindowDc(nullptr).Get(), gap.x, gap.y);
        return gapColour == GetSysColor(COLOR_BTNFACE);
      },
      std::chrono::seconds(5)));

  // Ctrl and a tall box dragged on the picture: the preview takes the box's shape.
  AcknowledgeShortcutNote(driver);
  const SIZE view = ClientSizeOf(preview);
  const double boxShape = (view.cx / 8.0) / (view.cy * 3.0 / 4.0);
  bool tall = false;
  // A synthetic drag is sometimes lost after the answered profile questions of the drops
  // moved the activation; a new try starts from the window brought to the front.
  for (int attempt = 0; attempt < 4 && !tall; ++attempt) {
    // The drag starts once the run has taken everything before it, questions included.
    REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
    SetForegroundWindow(window);
    REQUIRE(driver.Click(Driver::Control(window, IDC_MAIN_HELP_LINE)));
    {
      const HeldKey ctrl(VK_CONTROL);
      REQUIRE(driver.Drag(preview, POINT{view.cx / 2 - view.cx / 16, view.cy / 8},
                          POINT{view.cx / 2 + view.cx / 16, view.cy * 7 / 8}, HandPace(attempt)));
    }
    tall = driver.WaitUntil([&] { return ShapeOf(preview) < 0.5; }, std::chrono::seconds(5));
  }
  REQUIRE(tall);
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  CHECK(ShapeOf(preview) == doctest::Approx(boxShape).epsilon(0.1));
  CHECK(InsideWorkArea(window));

  REQUIRE(driver.Command(window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

namespace {

vq::CalendarTime Today() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  vq::CalendarTime today{};
  std::memcpy(&today, &now, sizeof today);
  return today;
}

// The application's store of the driver's settings folder, as a start finds it.
vq::UniqueFileHandle OpenPreferencesStore(const Driver& driver) {
  const std::filesystem::path folder =
      driver.SettingsRoot() / "User" / "Morvellan Imaging" / "Vornaquill" / "Prefs";
  std::filesystem::create_directories(folder);
  return vq::UniqueFileHandle(
      vq::OpenOrCreateFile((folder / "QZApp (TiffQuibo).prf").string().c_str()));
}

bool IsWelcome(HWND w) { return IsWindowVisible(w) && GetDlgItem(w, IDC_WELCOME_CLOSE) != nullptr; }

}  // namespace

TEST_CASE("a welcome that is due opens as the main window starts, and comes again a month later") {
  Driver driver;
  {
    const vq::UniqueFileHandle file = OpenPreferencesStore(driver);
    REQUIRE(file);
    REQUIRE(vq::SetReminder({file.Get(), vq::StoreKind::Own}, Today(), -1, false, 0));
  }
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND welcome = driver.WaitForWindow(IsWelcome);
  REQUIRE_MESSAGE(welcome != nullptr, driver.Failure());
  CHECK(Driver::Text(Driver::Control(welcome, IDC_WELCOME_REMINDER)) ==
        "This information will appear again in 1 months");
  REQUIRE(driver.Command(welcome, IDC_WELCOME_CLOSE));
  REQUIRE(driver.WaitUntil([welcome] { return !IsWindow(welcome); }));
  HWND window = WaitForMainWindow(driver);
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  REQUIRE(driver.Command(window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());

  const vq::UniqueFileHandle file = OpenPreferencesStore(driver);
  vq::UpdateReminder reminder{};
  REQUIRE(vq::ReadRecord({file.Get(), vq::StoreKind::Own}, vq::kUpdateReminderType,
                         vq::kUpdateReminderId, &reminder, sizeof reminder));
  const vq::CalendarTime expected = vq::ReminderDate(Today(), 1, 0);
  CHECK(reminder.dueFrom.year == expected.year);
  CHECK(reminder.dueFrom.month == expected.month);
  CHECK(reminder.dueFrom.day == expected.day);
}

namespace {

// Presses on the main window that a mouse hook of the host's thread saw: the message and
// the hit-test code of the last one.
std::atomic<int> mainWindowPresses{0};
std::atomic<WPARAM> pressMessage{0};
std::atomic<UINT> pressHitCode{0};
HWND hookedMainWindow = nullptr;

LRESULT CALLBACK CountMainWindowPresses(int code, WPARAM wParam, LPARAM lParam) {
  const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
  if (code == HC_ACTION && (wParam == WM_LBUTTONDOWN || wParam == WM_NCLBUTTONDOWN) &&
      mouse != nullptr &&
      (mouse->hwnd == hookedMainWindow || IsChild(hookedMainWindow, mouse->hwnd))) {
    pressMessage = wParam;
    pressHitCode = mouse->wHitTestCode;
    ++mainWindowPresses;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// The tool dialogs that pick a colour from the preview do it with a mouse hook while the
// main window is disabled under them.
TEST_CASE(
    "a mouse hook of the host's thread sees presses on the disabled main window, as on its frame") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND window = WaitForMainWindow(driver);
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  hookedMainWindow = window;
  vq::UniqueHook hook(
      SetWindowsHookExA(WH_MOUSE, CountMainWindowPresses, nullptr, driver.HostThreadId()));
  REQUIRE(hook);
  // The about box is modal: the main window is disabled while it is open.
  REQUIRE(driver.Command(window, IDC_MAIN_ABOUT));
  REQUIRE(driver.WaitUntil([window] { return !IsWindowEnabled(window); }));
  HWND about = driver.WaitForWindow([window](HWND w) {
    return w != window && IsWindowVisible(w) && Driver::ClassName(w) == "#32770" &&
           !IsWindowEnabled(window);
  });
  REQUIRE_MESSAGE(about != nullptr, driver.Failure());
  // Press on the preview beside the box, where it does not cover the window.
  HWND preview = GetDlgItem(window, IDC_MAIN_PREVIEW);
  RECT area{};
  GetWindowRect(preview, &area);
  RECT box{};
  GetWindowRect(about, &box);
  RECT free = area;
  if (box.left > area.left + 20)
    free.right = box.left - 1;
  else
    free.left = box.right + 1;
  REQUIRE(free.right - free.left > 4);
  const POINT at{(free.left + free.right) / 2, area.bottom - 10};
  SetCursorPos(at.x, at.y);
  REQUIRE(driver.WaitUntil([at] {
    POINT now{};
    return GetCursorPos(&now) && now.x == at.x && now.y == at.y;
  }));
  INPUT clicks[2]{};
  clicks[0].type = clicks[1].type = INPUT_MOUSE;
  clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  REQUIRE(SendInput(2, clicks, sizeof clicks[0]) == 2);
  const bool seen =
      driver.WaitUntil([] { return mainWindowPresses.load() > 0; }, std::chrono::seconds(5));
  hook.Reset();
  CHECK(seen);
  // The disabled window gets the press as one on its frame that hits nothing; the hook has
  // the point, which a tool maps into the preview itself.
  CHECK(pressMessage.load() == WM_NCLBUTTONDOWN);
  CHECK(pressHitCode.load() == static_cast<UINT>(HTERROR));
  REQUIRE(driver.Command(about, IDCANCEL));
  REQUIRE(driver.WaitUntil([about] { return !IsWindow(about); }));
  REQUIRE(driver.Command(window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("Ctrl+Z after a turn gives the preview the frame's shape again") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND window = WaitForMainWindow(driver);
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  // The scan-control window, hidden out of the preview's way, takes the undo command.
  HWND scan = driver.FindHostThreadWindow([window](HWND w) {
    return GetWindow(w, GW_OWNER) == window && GetDlgItem(w, IDC_SCAN_OPTION) != nullptr;
  });
  REQUIRE_MESSAGE(scan != nullptr, driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  HWND preview = Driver::Control(window, IDC_MAIN_PREVIEW);
  const auto shape = [](HWND w) {
    RECT client{};
    GetClientRect(w, &client);
    return static_cast<double>(client.right) / std::max<LONG>(client.bottom, 1);
  };
  const double landscape = shape(preview);
  REQUIRE(landscape > 1.2);
  REQUIRE_MESSAGE(driver.Click(GetDlgItem(window, IDC_MAIN_ROTATE)), driver.Failure());
  REQUIRE(driver.WaitUntil([&] { return shape(preview) < 1.0; }, std::chrono::seconds(5)));
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  REQUIRE(driver.Command(scan, IDM_ACCEL_UNDO));
  CHECK(driver.WaitUntil([&] { return std::abs(shape(preview) - landscape) < 0.02 * landscape; },
                         std::chrono::seconds(5)));
  REQUIRE(driver.Command(window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("the frames as the window leaves them are stored for the next window") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND window = WaitForMainWindow(driver);
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  REQUIRE_MESSAGE(driver.Click(GetDlgItem(window, IDC_MAIN_ROTATE)), driver.Failure());
  // The turn refits the window and reads the preview again, which drops clicks meanwhile.
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  REQUIRE(driver.Click(GetDlgItem(window, IDC_MAIN_DELETE_FRAME)));
  REQUIRE(driver.WaitForMessageBox(Driver::Milliseconds::zero(), IDNO));
  REQUIRE(driver.Command(window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());

  const std::filesystem::path store = driver.SettingsRoot() / "User" / "Morvellan Imaging" /
                                      "Vornaquill" / "Prefs" / "QZ (Quibo QZ_CalImage.jpg).prf";
  const vq::UniqueFileHandle file(vq::OpenOrCreateFile(store.string().c_str()));
  REQUIRE(file);
  vq::FrameSettings stored{};
  REQUIRE(vq::ReadRecord({file.Get(), vq::StoreKind::Own}, vq::MakeFourCC("EFrA"),
                         vq::kFirstFrameRecordId, &stored, sizeof stored));
  CHECK(stored.quarterTurns == 1);
}

TEST_CASE("under the family host 'MXAp' the light table opens in the main window's place") {
  vq::testhost::DriverOptions options;
  options.signature = vq::SignatureOf("MXAp");
  Driver driver(options);
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND table = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w).rfind("Light Table", 0) == 0 && IsWindowVisible(w); });
  REQUIRE_MESSAGE(table != nullptr, driver.Failure());
  // The host's own window is what hides in the family's hosts, and the main window stays
  // behind the light table.
  CHECK(driver.WaitUntil([&] { return !IsWindowVisible(driver.HostWindow()); }));
  for (HWND w : driver.HostThreadWindows()) CHECK_FALSE(IsMainWindow(w));
  // Leaving the light table there ends the run.
  REQUIRE(driver.Command(table, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("Ctrl+C puts the current frame on the clipboard, as its settings and as a picture") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND window = WaitForMainWindow(driver);
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  AcknowledgeShortcutNote(driver);
  const UINT settings = RegisterClipboardFormatA("QZ_ScanParameters");
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  REQUIRE(driver.Click(GetDlgItem(window, IDC_MAIN_HELP_LINE)));  // the main window in front
  REQUIRE(driver.PressKey('C', {VK_CONTROL}));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return IsClipboardFormatAvailable(settings) != 0; }),
                  driver.Failure());
  CHECK(IsClipboardFormatAvailable(CF_DIB));
  // The plug-in's thread may still hold the clipboard while it finishes putting it there.
  REQUIRE(driver.WaitUntil([] { return OpenClipboard(nullptr) != 0; }));
  HANDLE data = GetClipboardData(settings);
  REQUIRE(data != nullptr);
  CHECK(GlobalSize(data) >= sizeof(vq::FrameSettings));
  {
    const vq::UniqueGlobalLock lock = vq::LockGlobal(data);
    REQUIRE(lock);
    vq::FrameSettings frame{};
    std::memcpy(&frame, lock.Get().bytes, sizeof frame);
    CHECK(frame.version == vq::kFrameSettingsVersion);
    CHECK(frame.areaWidth > 0.0);
  }
  CloseClipboard();
  REQUIRE(driver.Command(window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

namespace {

// How far each sample lies from the mean of its left and right neighbours, on average:
// `samples` rows of `width` pixels of `channels` bytes (the first three taken).
double Roughness(const std::uint8_t* samples, int width, int height, int channels,
                 std::ptrdiff_t rowBytes) {
  double sum = 0.0;
  long count = 0;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = samples + y * rowBytes;
    for (int x = 1; x + 1 < width; ++x) {
      for (int c = 0; c < 3; ++c) {
        sum += std::abs(2.0 * row[x * channels + c] - row[(x - 1) * channels + c] -
                        row[(x + 1) * channels + c]);
        ++count;
      }
    }
  }
  return count > 0 ? sum / count : 0.0;
}

// The roughness of the preview's middle as the screen shows it.
double PreviewRoughness(HWND preview) {
  RECT client{};
  GetClientRect(preview, &client);
  const int width = client.right / 2;
  const int height = client.bottom / 2;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
  void* bits = nullptr;
  const vq::GdiObject<HBITMAP> bitmap(
      CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const vq::UniqueWindowDc screen = vq::TakeWindowDc(preview);
  const vq::UniqueCreatedDc memory(CreateCompatibleDC(screen.Get()));
  if (!bitmap || !screen || !memory) return -1.0;
  {
    const vq::UniqueSelection selected = vq::SelectInto(memory.Get(), bitmap.Get());
    BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), client.right / 4, client.bottom / 4,
           SRCCOPY);
  }
  GdiFlush();
  return Roughness(static_cast<const std::uint8_t*>(bits), width, height, 4,
                   std::ptrdiff_t{width} * 4);
}

// Types the strengths into the picture-settings window's two fields, as a user leaving each.
void SetNoiseStrengths(HWND settings, int colour, int luminance) {
  for (const auto& [field, value] : {std::pair{IDC_PICTURE_COLOUR_NOISE_VALUE, colour},
                                     std::pair{IDC_PICTURE_SMOOTHING_VALUE, luminance}}) {
    SetDlgItemTextA(settings, field, std::to_string(value).c_str());
    SendMessageA(settings, WM_COMMAND, MAKEWPARAM(field, EN_KILLFOCUS), 0);
  }
}

}  // namespace

TEST_CASE(
    "the picture settings' noise strengths smooth a camera raw preview and the image the host "
    "gets") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND window = WaitForMainWindow(driver);
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  const std::filesystem::path raw = driver.SettingsRoot() / "grain.dng";
  REQUIRE(WriteCameraRawImage(raw, 0.06));
  // Two scans of the same picture: without the strengths, then with them.
  for (const int strength : {0, 100}) {
    CAPTURE(strength);
    REQUIRE(driver.DropFile(window, raw));
    HWND settings = driver.WaitForWindow(IsPictureSettings);
    REQUIRE_MESSAGE(settings != nullptr, driver.Failure());
    SettleAfterDrop(driver);
    HWND preview = Driver::Control(window, IDC_MAIN_PREVIEW);
    const double before = PreviewRoughness(preview);
    REQUIRE(before > 0.0);
    SetNoiseStrengths(settings, strength, strength);
    if (strength > 0) {
      // The filter pass runs beside the window; its result replaces the preview at a timer.
      CHECK(driver.WaitUntil([&] { return PreviewRoughness(preview) < before * 0.6; },
                             std::chrono::seconds(30)));
    }
    REQUIRE(driver.Command(window, IDC_MAIN_SCAN));
    HWND again = driver.WaitForWindow([window](HWND w) { return w != window && IsMainWindow(w); },
                                      std::chrono::seconds(90));
    REQUIRE_MESSAGE(again != nullptr, driver.Failure());
    window = again;
  }
  REQUIRE(driver.Command(window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  const vq::testhost::AcquisitionOutcome& outcome = driver.Outcome();
  REQUIRE(outcome.images.size() == 2);
  const auto roughness = [](const vq::testhost::AcquiredImage& image) {
    const int channels = image.planes * image.BytesPerSample();
    REQUIRE(image.depth == 8);
    return Roughness(image.samples.data(), image.columns, image.rows, channels,
                     std::ptrdiff_t{image.columns} * channels);
  };
  CHECK(outcome.images[1].columns == outcome.images[0].columns);
  CHECK(roughness(outcome.images[1]) < roughness(outcome.images[0]) / 2);
}
