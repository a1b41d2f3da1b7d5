// The scan-control window's Option and automatic-adjustment buttons under the stand-in host,
// driven with real clicks: the options dialog's changes reach the windows and the next
// start, and the adjustment changes the preview and the delivered image alike.
#include <doctest/doctest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "colorcorrect/resource_ids.h"
#include "core/file_handle.h"
#include "core/resource_file.h"
#include "core/win32_handles.h"
#include "formats/image_reader_factory.h"
#include "host/open_image_request.h"
#include "host/resource_ids.h"
#include "host/scan_tool_buttons.h"
#include "pipeline/frame_list.h"
#include "pipeline/source_image.h"
#include "prefs/resource_ids.h"
#include "testhost/driver.h"
#include "tone/resource_ids.h"
#include "ui/message_ids.h"

namespace {

using vq::AcquireSelector;
using vq::testhost::Driver;
using vq::testhost::HostSession;

constexpr int kImageWidth = 300;
constexpr int kImageHeight = 200;
// A dull picture: every sample lies between these two levels.
constexpr int kDarkest = 0x60;
constexpr int kBrightest = 0xA0;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

struct ChildSearch {
  int id;
  bool shownOnly;
  HWND found;
};

// The shown descendant with the id (pages are child dialogs of their windows), or with
// `shownOnly` clear any one (the options' pages other than the first are hidden).
HWND Descendant(HWND root, int id, bool shownOnly = true) {
  ChildSearch search{id, shownOnly, nullptr};
  EnumChildWindows(
      root,
      [](HWND child, LPARAM data) CALLBACK -> BOOL {
        auto* s = reinterpret_cast<ChildSearch*>(data);
        if (GetDlgCtrlID(child) != s->id || (s->shownOnly && !IsWindowVisible(child))) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND ScanWindowOf(Driver& driver, HWND main) {
  return driver.WaitForWindow([main](HWND w) {
    return GetWindow(w, GW_OWNER) == main && IsWindowVisible(w) &&
           GetDlgItem(w, IDC_SCAN_OPTION) != nullptr;
  });
}

// The darkest and brightest green level shown along three rows of a window (near its top,
// middle and bottom: the preview is read from the top down).
std::pair<int, int> ShownLevels(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  const vq::UniqueWindowDc owned = vq::TakeWindowDc(window);
  const HDC dc = owned.Get();
  int low = 255;
  int high = 0;
  for (const int y : {client.bottom / 10, client.bottom / 2, client.bottom * 9 / 10}) {
    for (int x = client.right / 10; x < client.right * 9 / 10; x += 4) {
      const int green = GetGValue(GetPixel(dc, x, y));
      low = std::min(low, green);
      high = std::max(high, green);
    }
  }
  return {low, high};
}

// The main window (not `previous`) and the scan-control window of a run once both are up
// and the picture of the start is shown: the windows take commands from then on.
std::pair<HWND, HWND> WaitForRun(Driver& driver, HWND previous = nullptr) {
  HWND main = driver.WaitForWindow([previous](HWND w) { return w != previous && IsMainWindow(w); });
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  HWND scan = ScanWindowOf(driver, main);
  REQUIRE_MESSAGE(scan != nullptr, driver.Failure());
  HWND preview = Driver::Control(main, IDC_MAIN_PREVIEW);
  std::pair<int, int> last{-1, -1};
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    const std::pair<int, int> now = ShownLevels(preview);
    return std::exchange(last, now) == now && now.first < 255;
  }),
                  driver.Failure());
  return {main, scan};
}

// Clicks the button until `done` holds: the windows drop every command while the picture is
// read, which the start may still be doing after it is shown.
bool ClickUntil(Driver& driver, HWND button, const std::function<bool()>& done) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!driver.Click(button)) return false;
    if (driver.WaitUntil(done, std::chrono::seconds(3))) return true;
  }
  return false;
}

// The options dialog, opened with the scan-control window's Option button; null when it
// does not open.
HWND OpenOptions(Driver& driver, HWND scan) {
  HWND options = nullptr;
  const auto dialogOpen = [&] {
    options = driver.FindHostThreadWindow(
        [](HWND w) { return Driver::Text(w) == "Options" && IsWindowVisible(w); });
    return options != nullptr;
  };
  return ClickUntil(driver, Driver::Control(scan, IDC_SCAN_OPTION), dialogOpen) ? options : nullptr;
}

// The same for a command the window is sent.
bool CommandUntil(Driver& driver, HWND window, int id, const std::function<bool()>& done) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!driver.Command(window, id)) return false;
    if (driver.WaitUntil(done, std::chrono::seconds(3))) return true;
  }
  return false;
}

bool Titled(HWND window, const char* name) {
  return Driver::Text(window).find(name) != std::string::npos;
}

// One acquisition started, with its windows.
std::pair<HWND, HWND> StartRun(Driver& driver) {
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  return WaitForRun(driver);
}

// One acquisition with two start calls: Quit in the first run opens the second.
std::pair<HWND, HWND> StartTwoRuns(Driver& driver) {
  REQUIRE_MESSAGE(driver.Start([&](HostSession& session) {
    session.Call(AcquireSelector::Start);
    session.Call(AcquireSelector::Start);
  }),
                  driver.Failure());
  return WaitForRun(driver);
}

// Scan hands the frame over, and Cancel in the window that opens again ends the
// acquisition: the samples of the one image handed over.
std::vector<std::uint8_t> ScanAndEnd(Driver& driver, HWND main) {
  REQUIRE(driver.Command(main, IDC_MAIN_SCAN));
  HWND again = driver.WaitForWindow([main](HWND w) { return w != main && IsMainWindow(w); },
                                    std::chrono::seconds(90));
  REQUIRE_MESSAGE(again != nullptr, driver.Failure());
  REQUIRE(driver.Command(again, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  const vq::testhost::AcquisitionOutcome& outcome = driver.Outcome();
  REQUIRE(outcome.images.size() == 1);
  REQUIRE_FALSE(outcome.images[0].samples.empty());
  return outcome.images[0].samples;
}

// A planar RGB picture whose levels rise from left to right within the dull range.
std::filesystem::path WriteDullImage(const std::filesystem::path& folder,
                                     const char* name = "dull.psd", int width = kImageWidth,
                                     int height = kImageHeight) {
  std::vector<std::uint8_t> data;
  vq::WritePsdHeader(&data, 3, height, width, 8);
  for (int plane = 0; plane < 3; ++plane) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        data.push_back(
            static_cast<std::uint8_t>(kDarkest + (kBrightest - kDarkest) * x / (width - 1)));
      }
    }
  }
  const std::filesystem::path path = folder / name;
  FILE* file = _wfopen(path.c_str(), L"wb");
  REQUIRE(file != nullptr);
  fwrite(data.data(), 1, data.size(), file);
  fclose(file);
  return path;
}

// Opens the dull picture in the main window and waits until its preview is read whole: the
// zoom button names the new scale and the dull picture holds still.
HWND OpenDullImage(Driver& driver, HWND main) {
  const std::filesystem::path image = WriteDullImage(driver.SettingsRoot());
  HWND preview = Driver::Control(main, IDC_MAIN_PREVIEW);
  HWND zoom = Driver::Control(main, IDC_MAIN_ZOOM);
  const std::string before = Driver::Text(zoom);
  REQUIRE(driver.DropFile(main, image));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Driver::Text(zoom) != before; }), driver.Failure());
  std::pair<int, int> last{-1, -1};
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    const std::pair<int, int> now = ShownLevels(preview);
    const bool dull = now.first >= kDarkest - 4 && now.second <= kBrightest + 4;
    return std::exchange(last, now) == now && dull;
  }),
                  driver.Failure());
  return preview;
}

}  // namespace

TEST_CASE(
    "the automatic adjustment spreads a dull picture in the preview and in the image handed over") {
  Driver driver;
  const auto [main, scan] = StartRun(driver);
  HWND preview = OpenDullImage(driver, main);

  HWND autoButton = Driver::Control(scan, static_cast<int>(vq::ScanToolButton::AutoAdjust));
  REQUIRE(IsWindowEnabled(autoButton));
  const auto spread = [&] {
    const auto [low, high] = ShownLevels(preview);
    return low < kDarkest - 40 && high > kBrightest + 40;
  };
  REQUIRE_MESSAGE(ClickUntil(driver, autoButton, spread), driver.Failure());
  // Ctrl+Z brings the settings before the adjustment back, a second one the adjustment.
  REQUIRE(driver.Command(scan, IDM_ACCEL_UNDO));
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    const auto [low, high] = ShownLevels(preview);
    return low >= kDarkest - 4 && high <= kBrightest + 4;
  }),
                  driver.Failure());
  REQUIRE(driver.Command(scan, IDM_ACCEL_UNDO));
  REQUIRE_MESSAGE(driver.WaitUntil(spread), driver.Failure());
  // Auto with Alt held undoes the adjustment; Auto alone makes it again.
  const auto alt = [](bool up) {
    INPUT key{};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = VK_MENU;
    key.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return SendInput(1, &key, sizeof key) == 1;
  };
  REQUIRE(alt(false));
  REQUIRE(driver.WaitUntil([] { return (GetAsyncKeyState(VK_MENU) & 0x8000) != 0; }));
  REQUIRE(driver.Command(scan, static_cast<int>(vq::ScanToolButton::AutoAdjust)));
  const bool undone = driver.WaitUntil([&] {
    const auto [low, high] = ShownLevels(preview);
    return low >= kDarkest - 4 && high <= kBrightest + 4;
  });
  REQUIRE(alt(true));
  REQUIRE_MESSAGE(undone, driver.Failure());
  REQUIRE_MESSAGE(
      CommandUntil(driver, scan, static_cast<int>(vq::ScanToolButton::AutoAdjust), spread),
      driver.Failure());

  const std::vector<std::uint8_t> samples = ScanAndEnd(driver, main);
  const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
  CHECK(*low < kDarkest - 40);
  CHECK(*high > kBrightest + 40);
}

TEST_CASE("options changed with Option and OK are shown at once and at the next start") {
  Driver driver;
  const auto [main, scan] = StartTwoRuns(driver);
  HWND unitLabel = Descendant(scan, IDC_FRAME_LENGTH_UNIT_FIRST);
  REQUIRE(unitLabel != nullptr);
  CHECK(Driver::Text(unitLabel) == "inch");

  HWND options = OpenOptions(driver, scan);
  REQUIRE_MESSAGE(options != nullptr, driver.Failure());
  HWND units = nullptr;
  REQUIRE(driver.WaitUntil(
      [&] { return (units = Descendant(options, IDC_GENERAL_UNITS)) != nullptr; }));
  // Pick "cm" as the list would: the selection, then its notice to the page.
  SendMessageA(units, CB_SETCURSEL, 1, 0);
  SendMessageA(GetParent(units), WM_COMMAND, MAKEWPARAM(IDC_GENERAL_UNITS, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(units));
  HWND apply = Driver::Control(options, IDC_OPTIONS_APPLY);
  REQUIRE(driver.WaitUntil([&] { return IsWindowEnabled(apply) != FALSE; }));
  REQUIRE(driver.Click(apply));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Driver::Text(unitLabel) == "cm"; }),
                  driver.Failure());
  REQUIRE(driver.Click(Driver::Control(options, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(options); }));

  // Quit: the second start opens the windows anew with the stored options.
  REQUIRE(driver.Command(main, IDCANCEL));
  const auto [second, secondScan] = WaitForRun(driver, main);
  HWND secondLabel = Descendant(secondScan, IDC_FRAME_LENGTH_UNIT_FIRST);
  REQUIRE(secondLabel != nullptr);
  CHECK(Driver::Text(secondLabel) == "cm");
  REQUIRE(driver.Command(second, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("an option typed in the dialog reaches the current frame at once; Cancel takes it back") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start([&](HostSession& session) { session.Call(AcquireSelector::Start); }),
                  driver.Failure());
  const auto [main, scan] = WaitForRun(driver);
  HWND quality = Descendant(scan, IDC_FRAME_QFACTOR, false);
  HWND resolution = Descendant(scan, IDC_FRAME_RESOLUTION, false);
  REQUIRE(quality != nullptr);
  REQUIRE(resolution != nullptr);
  const std::string qualityBefore = Driver::Text(quality);
  const int resolutionBefore = std::atoi(Driver::Text(resolution).c_str());
  REQUIRE(qualityBefore == "1.0");

  HWND options = OpenOptions(driver, scan);
  REQUIRE_MESSAGE(options != nullptr, driver.Failure());
  HWND field = nullptr;
  REQUIRE(driver.WaitUntil(
      [&] { return (field = Descendant(options, IDC_GENERAL_Q_FACTOR)) != nullptr; }));
  SetWindowTextA(field, "2.0");
  // No Apply: the scan-control window shows the frame's new quality and resolution.
  const bool followed = driver.WaitUntil([&] {
    return Driver::Text(quality) == "2.0" &&
           std::atoi(Driver::Text(resolution).c_str()) == 2 * resolutionBefore;
  });
  CHECK(followed);
  REQUIRE(driver.Click(Driver::Control(options, IDCANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(options); }));
  CHECK(driver.WaitUntil([&] {
    return Driver::Text(quality) == qualityBefore &&
           std::atoi(Driver::Text(resolution).c_str()) == resolutionBefore;
  }));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("the source commands switch between recent images, each keeping its own frames") {
  Driver driver;
  const auto [main, scan] = StartRun(driver);
  // The first start shows the sample picture (recent image 1); the two dropped images follow.
  REQUIRE(driver.DropFile(main, WriteDullImage(driver.SettingsRoot(), "wide.psd", 300, 200)));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Titled(main, "wide.psd"); }), driver.Failure());
  REQUIRE(driver.DropFile(main, WriteDullImage(driver.SettingsRoot(), "tall.psd", 200, 300)));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Titled(main, "tall.psd"); }), driver.Failure());
  constexpr int kWideSource = 10002;
  constexpr int kTallSource = 10003;

  REQUIRE_MESSAGE(CommandUntil(driver, scan, kWideSource, [&] { return Titled(main, "wide.psd"); }),
                  driver.Failure());
  HWND width = Descendant(scan, IDC_FRAME_UNSCALED_FIRST);
  HWND height = Descendant(scan, IDC_FRAME_UNSCALED_SECOND);
  REQUIRE(width != nullptr);
  REQUIRE(height != nullptr);
  const std::string wide = Driver::Text(width);
  const std::string low = Driver::Text(height);
  CHECK(wide != low);
  // The wide image's frame turns a quarter; its rows show the other way round.
  REQUIRE(driver.Command(main, IDC_MAIN_ROTATE));

  REQUIRE_MESSAGE(CommandUntil(driver, scan, kTallSource, [&] { return Titled(main, "tall.psd"); }),
                  driver.Failure());
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return Driver::Text(width) == low && Driver::Text(height) == wide; }),
      driver.Failure());  // an unturned 200 x 300 frame

  REQUIRE_MESSAGE(CommandUntil(driver, scan, kWideSource, [&] { return Titled(main, "wide.psd"); }),
                  driver.Failure());
  // Back on the wide image its stored, turned frame is current again.
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return Driver::Text(width) == low && Driver::Text(height) == wide; }),
      driver.Failure());
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("another program's request opens its image as the current source") {
  Driver driver;
  const auto [main, scan] = StartRun(driver);
  const std::string path = WriteDullImage(driver.SettingsRoot(), "sent.psd").string();
  std::vector<std::uint8_t> data(vq::kOpenImageRequestSize, 0);
  std::memcpy(data.data(), "CSx", 4);
  data[4] = 1;  // kind
  data[8] = 1;  // value
  std::memcpy(data.data() + 16, path.data(), path.size());
  COPYDATASTRUCT copy{0, static_cast<DWORD>(data.size()), data.data()};
  // Refused while the picture of the start is still read; taken once it is.
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    return SendMessageA(scan, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)) == TRUE;
  }),
                  driver.Failure());
  CHECK(Titled(main, "sent.psd"));
  // A record cut short changes nothing.
  copy.cbData = 3;
  CHECK(SendMessageA(scan, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)) == FALSE);
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

bool IsNote(HWND w) { return Driver::Text(w) == "Note" && IsWindowVisible(w); }

TEST_CASE(
    "the keys of the main table: Ctrl+Alt+2 adjusts as its button does, Ctrl+Z undoes, Ctrl+W "
    "quits") {
  Driver driver;
  const auto [main, scan] = StartRun(driver);
  HWND preview = OpenDullImage(driver, main);

  // The first Ctrl of a run tells that the keys changed; left unticked, the note waits for
  // the next run and the keys work meanwhile.
  REQUIRE(driver.PressKey(VK_CONTROL));
  HWND note = driver.WaitForWindow(IsNote);
  REQUIRE_MESSAGE(note != nullptr, driver.Failure());
  REQUIRE(driver.Command(note, IDOK));
  REQUIRE(driver.WaitUntil([note] { return !IsWindow(note); }));

  const auto spread = [&] {
    const auto [low, high] = ShownLevels(preview);
    return low < kDarkest - 40 && high > kBrightest + 40;
  };
  const auto dull = [&] {
    const auto [low, high] = ShownLevels(preview);
    return low >= kDarkest - 4 && high <= kBrightest + 4;
  };
  REQUIRE(driver.PressKey('2', {VK_CONTROL, VK_MENU}));
  REQUIRE_MESSAGE(driver.WaitUntil(spread), driver.Failure());
  CHECK(driver.FindHostThreadWindow(IsNote) == nullptr);
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  REQUIRE_MESSAGE(driver.WaitUntil(dull), driver.Failure());
  // The keypad's digits serve as well.
  REQUIRE(driver.PressKey(VK_NUMPAD2, {VK_CONTROL, VK_MENU}));
  REQUIRE_MESSAGE(driver.WaitUntil(spread), driver.Failure());

  REQUIRE(driver.PressKey('W', {VK_CONTROL}));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  CHECK(driver.Outcome().failedResult == vq::kResultCancelled);
  CHECK(driver.Outcome().images.empty());
}

namespace {

// Answers the Assign Profile question of the open in progress with its default; false when
// the question is not asked.
bool AnswerAssignProfile(Driver& driver) {
  HWND question = driver.WaitForWindow([](HWND w) {
    return Driver::ClassName(w) == "#32770" && IsWindowVisible(w) &&
           Driver::Text(w) == "Assign Profile";
  });
  return question != nullptr && driver.Command(question, IDOK);
}

// Drops the picture on the main window, answers the question about its missing profile and
// waits until the window is titled with its name and `shown` holds for the preview.
void OpenAskedImage(Driver& driver, HWND main, const std::filesystem::path& image,
                    const std::function<bool(std::pair<int, int>)>& shown) {
  REQUIRE(driver.DropFile(main, image));
  REQUIRE_MESSAGE(AnswerAssignProfile(driver), driver.Failure());
  HWND preview = Driver::Control(main, IDC_MAIN_PREVIEW);
  const std::string name = image.filename().string();
  std::pair<int, int> last{-1, -1};
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    const std::pair<int, int> now = ShownLevels(preview);
    return Titled(main, name.c_str()) && std::exchange(last, now) == now && shown(now);
  }),
                  driver.Failure());
}

}  // namespace

TEST_CASE("with \"Auto when opening image\" an image opens adjusted") {
  // The pictures have no profile: the question about it is asked during each open and
  // answered here, so that the adjustment is seen to follow the answer.
  vq::testhost::DriverOptions answeredHere;
  answeredHere.answerAssignProfile = false;
  Driver driver(answeredHere);
  const auto [main, scan] = StartRun(driver);
  // A dull picture first, opened as it is: a spread preview later is the adjustment's work,
  // not a picture shown before.
  OpenAskedImage(driver, main, WriteDullImage(driver.SettingsRoot()), [](auto levels) {
    return levels.first >= kDarkest - 4 && levels.second <= kBrightest + 4;
  });

  HWND options = OpenOptions(driver, scan);
  REQUIRE_MESSAGE(options != nullptr, driver.Failure());
  HWND onOpen = nullptr;
  REQUIRE(driver.WaitUntil(
      [&] { return (onOpen = Descendant(options, IDC_AUTO_ON_OPEN, false)) != nullptr; }));
  SendMessageA(onOpen, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(GetParent(onOpen), WM_COMMAND, MAKEWPARAM(IDC_AUTO_ON_OPEN, BN_CLICKED),
               reinterpret_cast<LPARAM>(onOpen));
  HWND ask = nullptr;
  REQUIRE(driver.WaitUntil(
      [&] { return (ask = Descendant(options, IDC_CMS_ASK_MISSING, false)) != nullptr; }));
  CHECK(SendMessageA(ask, BM_GETCHECK, 0, 0) == BST_CHECKED);
  REQUIRE(driver.Click(Driver::Control(options, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(options); }));

  OpenAskedImage(
      driver, main, WriteDullImage(driver.SettingsRoot(), "second.psd"),
      [](auto levels) { return levels.first < kDarkest - 40 && levels.second > kBrightest + 40; });
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

namespace {

// The files under the run's settings folder whose names contain `part`.
std::vector<std::filesystem::path> FilesNamed(const std::filesystem::path& root,
                                              const std::string& part) {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error)) {
    if (entry.is_regular_file(error) &&
        entry.path().filename().string().find(part) != std::string::npos) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// The Frame page's unscaled width and height fields, and what they showed when taken.
struct FrameSizeFields {
  HWND width;
  HWND height;
  std::string shownWidth;
  std::string shownHeight;
  explicit FrameSizeFields(HWND scan)
      : width(Descendant(scan, IDC_FRAME_UNSCALED_FIRST)),
        height(Descendant(scan, IDC_FRAME_UNSCALED_SECOND)) {
    REQUIRE(width != nullptr);
    REQUIRE(height != nullptr);
    shownWidth = Driver::Text(width);
    shownHeight = Driver::Text(height);
    REQUIRE(shownWidth != shownHeight);
  }
  // The fields show the frame as taken, or turned a quarter.
  [[nodiscard]] bool ShowTurned(bool turned) const {
    return Driver::Text(width) == (turned ? shownHeight : shownWidth) &&
           Driver::Text(height) == (turned ? shownWidth : shownHeight);
  }
};

}  // namespace

TEST_CASE(
    "a dropped image becomes the source with its own device store, and its frames come back") {
  Driver driver;
  const auto [main, scan] = StartRun(driver);
  REQUIRE(driver.DropFile(main, WriteDullImage(driver.SettingsRoot(), "first.psd", 300, 200)));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Titled(main, "first.psd"); }), driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  const FrameSizeFields sizes(scan);
  // The first image's frame is turned a quarter; the turn lives in its own store only.
  REQUIRE(driver.Command(main, IDC_MAIN_ROTATE));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return sizes.ShowTurned(true); }), driver.Failure());

  REQUIRE(driver.DropFile(main, WriteDullImage(driver.SettingsRoot(), "second.psd", 300, 200)));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Titled(main, "second.psd"); }), driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  // The second image starts unturned: the first one's frames went into the first one's store.
  CHECK(sizes.ShowTurned(false));
  CHECK_FALSE(FilesNamed(driver.SettingsRoot(), "first.psd).prf").empty());

  REQUIRE(driver.DropFile(main, driver.SettingsRoot() / "first.psd"));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Titled(main, "first.psd"); }), driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return sizes.ShowTurned(true); }), driver.Failure());
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

namespace {

// The reflective frames a run left in the image's device store, head first.
std::vector<vq::FrameSettings> StoredFrames(const Driver& driver, const std::string& image) {
  const std::vector<std::filesystem::path> stores =
      FilesNamed(driver.SettingsRoot(), image + ").prf");
  REQUIRE(stores.size() == 1);
  const vq::UniqueFileHandle file(vq::OpenExistingFile(stores[0].string().c_str()));
  REQUIRE(file);
  const vq::ResourceFile store{file.Get(), vq::StoreKind::Own};
  const vq::FourCC type = vq::MakeFourCC("EFrA");
  std::vector<vq::FrameSettings> frames(static_cast<std::size_t>(vq::CountRecords(store, type)));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    REQUIRE(vq::ReadRecord(store, type, vq::kFirstFrameRecordId + static_cast<std::int32_t>(i),
                           &frames[i], sizeof frames[i]));
  }
  return frames;
}

SIZE ClientSizeOf(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return {r.right, r.bottom};
}

// Waits until the preview shows the same levels twice in a row: a press while the picture
// is still being read only interrupts the reading.
bool WaitForStillPreview(Driver& driver, HWND preview) {
  std::pair<int, int> last{-1, -1};
  return driver.WaitUntilIdle() && driver.WaitUntil([&] {
    const std::pair<int, int> now = ShownLevels(preview);
    return std::exchange(last, now) == now;
  });
}

// A drag on the main window's preview at a hand's pace until `done` holds: the window may
// take the first press for its activation. The window reads the press point from the cursor
// and follows the held button, so the press goes in only once the activating click has been
// dealt with: a press taken late finds the cursor moved on or the button up.
bool DragUntil(Driver& driver, HWND main, POINT from, POINT to, const std::function<bool()>& done) {
  HWND preview = Driver::Control(main, IDC_MAIN_PREVIEW);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!WaitForStillPreview(driver, preview)) return false;
    if (!driver.Click(Driver::Control(main, IDC_MAIN_HELP_LINE))) return false;
    if (!driver.WaitUntilIdle()) return false;
    // A loaded machine may drop the moves of a quick drag: each retry drags more slowly.
    const std::chrono::milliseconds duration(120 + 400 * attempt);
    if (!driver.Drag(preview, from, to, duration)) return false;
    if (driver.WaitUntil(done, std::chrono::seconds(5))) return true;
  }
  return false;
}

// Clicks a lock button of the Frame page until its picture shows the other state: a press
// that the window took for its activation, or dropped while busy, leaves the lock as it was.
bool ClickLock(Driver& driver, HWND lock) {
  const auto picture = [lock] { return SendMessageA(lock, STM_GETIMAGE, IMAGE_BITMAP, 0); };
  const LRESULT before = picture();
  return ClickUntil(driver, lock, [&] { return picture() != before; });
}

// Esc on the main window, pressed as a hand would once the window is active.
void CloseWithEscape(Driver& driver, HWND main) {
  REQUIRE(driver.Click(Driver::Control(main, IDC_MAIN_HELP_LINE)));
  REQUIRE(driver.PressKey(VK_ESCAPE));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

}  // namespace

TEST_CASE(
    "two frames, one cropped and adjusted, one drawn and turned, come back at the next start") {
  Driver driver;
  const auto [main, scan] = StartRun(driver);
  HWND preview = OpenDullImage(driver, main);
  const FrameSizeFields whole(scan);
  const SIZE view = ClientSizeOf(preview);

  // The frame of the whole picture, cropped to its top-left quarter by its corner.
  REQUIRE_MESSAGE(DragUntil(driver, main, {view.cx - 2, view.cy - 2}, {view.cx / 2, view.cy / 2},
                            [&] { return Driver::Text(whole.width) != whole.shownWidth; }),
                  driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  HWND autoButton = Driver::Control(scan, static_cast<int>(vq::ScanToolButton::AutoAdjust));
  const auto spread = [&] {
    const auto [low, high] = ShownLevels(preview);
    return low < kDarkest - 40 && high > kBrightest + 40;
  };
  REQUIRE_MESSAGE(ClickUntil(driver, autoButton, spread), driver.Failure());

  // A second frame drawn beside the first, then turned a quarter.
  const std::string croppedWidth = Driver::Text(whole.width);
  REQUIRE_MESSAGE(
      DragUntil(driver, main, {view.cx * 5 / 8, view.cy / 8}, {view.cx * 7 / 8, view.cy * 3 / 8},
                [&] { return Driver::Text(whole.width) != croppedWidth; }),
      driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  const FrameSizeFields drawn(scan);
  REQUIRE(driver.Click(Driver::Control(main, IDC_MAIN_ROTATE)));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return drawn.ShowTurned(true); }), driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  CloseWithEscape(driver, main);

  const std::vector<vq::FrameSettings> left = StoredFrames(driver, "dull.psd");
  REQUIRE(left.size() == 2);
  CHECK(left[0].quarterTurns == 1);
  CHECK(left[1].quarterTurns == 0);
  CHECK(left[0].areaWidth < left[1].areaWidth);
  CHECK(std::memcmp(left[0].tone, left[1].tone, sizeof left[0].tone) != 0);
  // The first frame carries the picture's name, which names its output file.
  CHECK(left[1].hasName == 1);
  CHECK(std::string(left[1].name) == "dull");

  // The next start opens the same picture with both frames as they were left.
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  const auto [again, againScan] = WaitForRun(driver);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Titled(again, "dull.psd"); }), driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  HWND width = Descendant(againScan, IDC_FRAME_UNSCALED_FIRST);
  HWND height = Descendant(againScan, IDC_FRAME_UNSCALED_SECOND);
  REQUIRE(width != nullptr);
  REQUIRE(height != nullptr);
  CHECK(Driver::Text(width) == drawn.shownHeight);
  CHECK(Driver::Text(height) == drawn.shownWidth);
  CloseWithEscape(driver, again);

  const std::vector<vq::FrameSettings> back = StoredFrames(driver, "dull.psd");
  REQUIRE(back.size() == 2);
  for (std::size_t i = 0; i < back.size(); ++i) {
    CAPTURE(i);
    CHECK(back[i].quarterTurns == left[i].quarterTurns);
    CHECK(back[i].areaLeft == left[i].areaLeft);
    CHECK(back[i].areaTop == left[i].areaTop);
    CHECK(back[i].areaWidth == left[i].areaWidth);
    CHECK(back[i].areaHeight == left[i].areaHeight);
    CHECK(std::memcmp(back[i].tone, left[i].tone, sizeof back[i].tone) == 0);
    CHECK(back[i].hasName == left[i].hasName);
    CHECK(std::string(back[i].name) == left[i].name);
  }
}

TEST_CASE(
    "deleting the only frame after asking resets it, deletes every cached preview and keeps the "
    "reset on undo") {
  Driver driver;
  const auto [main, scan] = StartRun(driver);
  REQUIRE(driver.DropFile(main, WriteDullImage(driver.SettingsRoot(), "cached.psd", 300, 200)));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Titled(main, "cached.psd"); }), driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  REQUIRE_FALSE(FilesNamed(driver.SettingsRoot(), "QZprev").empty());
  const FrameSizeFields sizes(scan);
  REQUIRE(driver.Command(main, IDC_MAIN_ROTATE));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return sizes.ShowTurned(true); }), driver.Failure());
  // A snapshot of the turned frame: an undo now would bring the turn back.
  HWND autoButton = Driver::Control(scan, static_cast<int>(vq::ScanToolButton::AutoAdjust));
  REQUIRE(driver.Click(autoButton));
  REQUIRE(driver.WaitUntilIdle());

  // No only asks.
  REQUIRE(driver.Command(main, IDC_MAIN_DELETE_FRAME));
  const std::optional<std::string> refused =
      driver.WaitForMessageBox(std::chrono::seconds(10), IDNO);
  REQUIRE_MESSAGE(refused, driver.Failure());
  CHECK(refused->find("delete ALL previews") != std::string::npos);
  REQUIRE(driver.WaitUntilIdle());
  CHECK(sizes.ShowTurned(true));
  CHECK_FALSE(FilesNamed(driver.SettingsRoot(), "QZprev").empty());

  REQUIRE(driver.Command(main, IDC_MAIN_DELETE_FRAME));
  REQUIRE_MESSAGE(driver.WaitForMessageBox(std::chrono::seconds(10), IDYES), driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return sizes.ShowTurned(false); }), driver.Failure());
  CHECK(FilesNamed(driver.SettingsRoot(), "QZprev").empty());
  // The reset is the undo copy: undo leaves the frame as reset.
  constexpr int kUndoCommand = 40001;
  REQUIRE(driver.Command(scan, kUndoCommand));
  REQUIRE(driver.WaitUntilIdle());
  CHECK(sizes.ShowTurned(false));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

namespace {

// The stored value of an option in the options document the run left: the text between its
// tags, without the blanks around it.
std::string StoredOption(const Driver& driver, const std::string& option) {
  const std::vector<std::filesystem::path> documents =
      FilesNamed(driver.SettingsRoot(), "QZApp (TiffQuibo)_DFLT.xpf");
  REQUIRE(documents.size() == 1);
  std::string text;
  if (FILE* file = _wfopen(documents[0].c_str(), L"rb")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    fclose(file);
  }
  const std::string open = "<" + option + ">";
  const std::size_t start = text.find(open);
  const std::size_t end = text.find("</" + option + ">");
  REQUIRE(start != std::string::npos);
  REQUIRE(end != std::string::npos);
  const std::string value = text.substr(start + open.size(), end - start - open.size());
  const std::size_t first = value.find_first_not_of(" \t\r\n");
  const std::size_t last = value.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
}

}  // namespace

TEST_CASE("with both output sizes locked, a corner drag keeps the frame's shape and output size") {
  Driver driver;
  const auto [main, scan] = StartRun(driver);
  HWND preview = OpenDullImage(driver, main);
  REQUIRE_MESSAGE(ClickLock(driver, Descendant(scan, IDC_FRAME_LOCK_FIRST)), driver.Failure());
  REQUIRE_MESSAGE(ClickLock(driver, Descendant(scan, IDC_FRAME_LOCK_SECOND)), driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  HWND outputWidth = Descendant(scan, IDC_FRAME_OUTPUT_FIRST);
  HWND outputHeight = Descendant(scan, IDC_FRAME_OUTPUT_SECOND);
  REQUIRE(outputWidth != nullptr);
  REQUIRE(outputHeight != nullptr);
  const std::string width = Driver::Text(outputWidth);
  const std::string height = Driver::Text(outputHeight);
  const FrameSizeFields whole(scan);
  const double startScale =
      std::atof(Driver::Text(Descendant(scan, IDC_FRAME_SCALE_FIRST)).c_str());
  REQUIRE(startScale > 0.0);

  // The bottom-right corner pulled in to about half the width and a third of the height:
  // the frame keeps the picture's shape, so the height follows the width.
  const SIZE view = ClientSizeOf(preview);
  REQUIRE_MESSAGE(DragUntil(driver, main, {view.cx - 2, view.cy - 2}, {view.cx / 2, view.cy / 3},
                            [&] { return Driver::Text(whole.width) != whole.shownWidth; }),
                  driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  CHECK(Driver::Text(outputWidth) == width);
  CHECK(Driver::Text(outputHeight) == height);
  CloseWithEscape(driver, main);

  const std::vector<vq::FrameSettings> frames = StoredFrames(driver, "dull.psd");
  REQUIRE(frames.size() == 1);
  const vq::FrameSettings& frame = frames[0];
  const double shape = static_cast<double>(kImageWidth) / kImageHeight;
  CHECK(frame.areaWidth / frame.areaHeight == doctest::Approx(shape).epsilon(0.02));
  // The smaller frame is scaled up to the same output: about twice, for half the width.
  CHECK(frame.scaleX > 1.5 * startScale);
  CHECK(frame.scaleY == doctest::Approx(frame.scaleX).epsilon(0.02));
}

TEST_CASE("a reset of all frames frees the output size and links the scales again") {
  Driver driver;
  const auto [main, scan] = StartRun(driver);
  (void)OpenDullImage(driver, main);
  // The output width locked and the scales unlinked on the Frame page.
  REQUIRE_MESSAGE(ClickLock(driver, Descendant(scan, IDC_FRAME_LOCK_FIRST)), driver.Failure());
  REQUIRE_MESSAGE(ClickLock(driver, Descendant(scan, IDC_FRAME_LINK)), driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  REQUIRE(driver.Command(main, IDC_MAIN_DELETE_FRAME));
  REQUIRE_MESSAGE(driver.WaitForMessageBox(std::chrono::seconds(10), IDYES), driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  CHECK(StoredOption(driver, "Internal_Proplock") == "FALSE");
  CHECK(StoredOption(driver, "Internal_Lock") == "TRUE");
}

namespace {

// The green level the preview shows a quarter of the way across its middle row.
int LevelAtQuarter(HWND preview) {
  RECT client{};
  GetClientRect(preview, &client);
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(preview);
  return GetGValue(GetPixel(dc.Get(), client.right / 4, client.bottom / 2));
}

// Picks the list's entry as a hand would: the selection, then its notice, posted so that a
// dialog it opens does not hold this thread.
void PickListEntry(HWND list, int index) {
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  PostMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list));
}

}  // namespace

TEST_CASE("a default settings set chosen in the options corrects the preview once") {
  Driver driver;
  const auto [main, scan] = StartRun(driver);
  HWND preview = OpenDullImage(driver, main);
  HWND autoButton = Driver::Control(scan, static_cast<int>(vq::ScanToolButton::AutoAdjust));
  const auto spread = [&] {
    const auto [low, high] = ShownLevels(preview);
    return low < kDarkest - 40 && high > kBrightest + 40;
  };
  REQUIRE_MESSAGE(ClickUntil(driver, autoButton, spread), driver.Failure());
  REQUIRE(WaitForStillPreview(driver, preview));
  const int once = LevelAtQuarter(preview);

  // The adjusted frame saved as a settings set under the name offered.
  HWND setting = Descendant(scan, IDC_FRAME_SETTING);
  REQUIRE(setting != nullptr);
  PickListEntry(setting, static_cast<int>(SendMessageA(setting, CB_GETCOUNT, 0, 0)) - 1);
  HWND prompt =
      driver.WaitForWindow([](HWND w) { return IsWindowVisible(w) && Driver::Text(w) == "Name"; });
  REQUIRE_MESSAGE(prompt != nullptr, driver.Failure());
  REQUIRE(driver.Command(prompt, IDOK));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(prompt); }));

  // The set becomes the default of the options; then a new prescan.
  HWND options = OpenOptions(driver, scan);
  REQUIRE_MESSAGE(options != nullptr, driver.Failure());
  HWND defaults = nullptr;
  REQUIRE(driver.WaitUntil([&] {
    return (defaults = Descendant(options, IDC_GENERAL_DEFAULT_SETTING, false)) != nullptr;
  }));
  const int named =
      static_cast<int>(SendMessageA(defaults, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>("Setting_128")));
  REQUIRE(named >= 0);
  PickListEntry(defaults, named);
  REQUIRE(driver.WaitUntilIdle());
  REQUIRE(driver.Click(Driver::Control(options, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(options); }));
  REQUIRE(driver.Command(scan, IDC_SCAN_PRESCAN));
  REQUIRE(WaitForStillPreview(driver, preview));
  REQUIRE(driver.WaitUntilIdle());
  REQUIRE(WaitForStillPreview(driver, preview));
  // The frame carries the set's correction once, as before: the preview read for it is not
  // corrected by the set a second time.
  CHECK(std::abs(LevelAtQuarter(preview) - once) <= 6);
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

// The gradation tool: dialog 1565 opened by the scan-control window's button 1063.
namespace {

HWND OpenGradation(Driver& driver, HWND scan) {
  HWND dialog = nullptr;
  const auto open = [&] {
    dialog = driver.FindHostThreadWindow(
        [](HWND w) { return Driver::Text(w) == "Gradation Curves" && IsWindowVisible(w); });
    return dialog != nullptr;
  };
  return ClickUntil(driver, Driver::Control(scan, IDC_SCAN_TOOL_GRADATION), open) ? dialog
                                                                                  : nullptr;
}

bool InsideClient(HWND dialog) {
  RECT client{};
  GetClientRect(dialog, &client);
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    if (r.left < 0 || r.top < 0 || r.right > client.right || r.bottom > client.bottom) return false;
  }
  return true;
}

// Where the graph shows the curve point of an input and output level in the RGB display.
POINT GraphPoint(HWND graph, int input, int output) {
  RECT client{};
  GetClientRect(graph, &client);
  const int w = client.right - 6;
  const int h = client.bottom - 6;
  return {3 + input * 1000 / (256000 / w), 3 + h - output * 1000 / (256000 / h)};
}

int Field(HWND dialog, int id) {
  return std::atoi(Driver::Text(Driver::Control(dialog, id)).c_str());
}

}  // namespace

TEST_CASE(
    "the gradation dialog: brightness, undo, a dragged curve point and Cancel reach the preview; "
    "OK reaches the image handed over") {
  Driver driver;
  const auto [main, scan] = StartRun(driver);
  HWND preview = OpenDullImage(driver, main);
  const auto dull = [&] {
    const auto [low, high] = ShownLevels(preview);
    return low >= kDarkest - 4 && high <= kBrightest + 4;
  };
  const auto brighter = [&] { return ShownLevels(preview).first > kDarkest + 20; };

  HWND dialog = OpenGradation(driver, scan);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  CHECK(InsideClient(dialog));
  CHECK(Field(dialog, IDC_GRADATION_POINT_50) == 128);

  // A typed brightness is rendered within the second; Ctrl+Z takes it back and gives it again.
  SetWindowTextA(Driver::Control(dialog, IDC_GRADATION_BRIGHTNESS), "60");
  REQUIRE_MESSAGE(driver.WaitUntil(brighter), driver.Failure());
  CHECK(SendDlgItemMessageA(dialog, IDC_GRADATION_BRIGHTNESS_SLIDER, TBM_GETPOS, 0, 0) == 80);
  REQUIRE(driver.Command(dialog, IDM_ACCEL_UNDO));
  REQUIRE_MESSAGE(driver.WaitUntil(dull), driver.Failure());
  CHECK(Field(dialog, IDC_GRADATION_BRIGHTNESS) == 0);
  REQUIRE(driver.Command(dialog, IDM_ACCEL_UNDO));
  REQUIRE_MESSAGE(driver.WaitUntil(brighter), driver.Failure());
  REQUIRE(driver.Command(dialog, IDC_GRADATION_RESET));
  REQUIRE_MESSAGE(driver.WaitUntil(dull), driver.Failure());

  // The midpoint taken with the mouse and moved up: its field and the preview follow.
  HWND graph = Driver::Control(dialog, IDC_GRADATION_CURVE);
  const POINT from = GraphPoint(graph, 128, 128);
  bool moved = false;
  for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
    REQUIRE(driver.Drag(graph, from, POINT{from.x, from.y - 40}, std::chrono::milliseconds(60)));
    moved = driver.WaitUntil([&] { return Field(dialog, IDC_GRADATION_POINT_50) > 160; },
                             std::chrono::seconds(3));
  }
  REQUIRE(moved);
  CHECK(Field(dialog, IDC_GRADATION_POINT_25) == 64);  // an active neighbour stays
  REQUIRE_MESSAGE(driver.WaitUntil(brighter), driver.Failure());

  // Cancel gives the frame back as it was when the dialog opened.
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_GRADATION_CANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  REQUIRE_MESSAGE(driver.WaitUntil(dull), driver.Failure());

  dialog = OpenGradation(driver, scan);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  CHECK(Field(dialog, IDC_GRADATION_POINT_50) == 128);
  SetWindowTextA(Driver::Control(dialog, IDC_GRADATION_BRIGHTNESS), "60");
  REQUIRE_MESSAGE(driver.WaitUntil(brighter), driver.Failure());
  REQUIRE(driver.Click(Driver::Control(dialog, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));

  const std::vector<std::uint8_t> samples = ScanAndEnd(driver, main);
  CHECK(*std::min_element(samples.begin(), samples.end()) > kDarkest + 20);
}

TEST_CASE("a gradation preset saved under a name is listed and chosen at the next start") {
  Driver driver;
  const auto [main, scan] = StartTwoRuns(driver);
  HWND dialog = OpenGradation(driver, scan);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  SetWindowTextA(Driver::Control(dialog, IDC_GRADATION_CONTRAST), "20");
  HWND combo = Driver::Control(dialog, IDC_GRADATION_PRESETS);
  // Choose "Save..." as the list would; the name prompt runs from the notice.
  const auto count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  SendMessageA(combo, CB_SETCURSEL, count - 1, 0);
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_GRADATION_PRESETS, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
  HWND prompt = driver.WaitForWindow([](HWND w) {
    return IsWindowVisible(w) && GetDlgItem(w, IDC_NAME_PROMPT_FIELD) != nullptr &&
           GetDlgItem(w, IDC_NAME_PROMPT_TEXT) != nullptr;
  });
  REQUIRE_MESSAGE(prompt != nullptr, driver.Failure());
  CHECK(Driver::Text(Driver::Control(prompt, IDC_NAME_PROMPT_FIELD)).rfind("Curve_", 0) == 0);
  SetWindowTextA(Driver::Control(prompt, IDC_NAME_PROMPT_FIELD), "Punchy");
  REQUIRE(driver.Command(prompt, IDOK));
  // The new preset is the one in force.
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Driver::Text(combo) == "Punchy"; }),
                  driver.Failure());
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_GRADATION_CANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));

  // Quit: at the second start the preset is listed; choosing it brings its contrast.
  REQUIRE(driver.Command(main, IDCANCEL));
  const auto [second, secondScan] = WaitForRun(driver, main);
  dialog = OpenGradation(driver, secondScan);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  combo = Driver::Control(dialog, IDC_GRADATION_PRESETS);
  const auto found = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>("Punchy"));
  REQUIRE(found == 0);
  CHECK(Field(dialog, IDC_GRADATION_CONTRAST) == 0);
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_GRADATION_PRESETS, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
  CHECK(driver.WaitUntil([&] { return Field(dialog, IDC_GRADATION_CONTRAST) == 20; }));
  REQUIRE(driver.Click(Driver::Control(dialog, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  REQUIRE(driver.Command(second, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

namespace {

// Alt-clicks the curve point of field `id` (at its input level) until `done` holds.
bool AltClickPoint(Driver& driver, HWND dialog, int input, int id,
                   const std::function<bool()>& done) {
  HWND graph = Driver::Control(dialog, IDC_GRADATION_CURVE);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!driver.ClickHolding(graph, GraphPoint(graph, input, Field(dialog, id)), {VK_MENU}))
      return false;
    if (driver.WaitUntil(done, std::chrono::seconds(3))) return true;
  }
  return false;
}

// A curve file of one curve for every channel: (output, input) pairs of big-endian words.
std::vector<std::uint8_t> CurveFileBytes(std::initializer_list<std::pair<int, int>> points) {
  std::vector<std::uint8_t> bytes;
  const auto word = [&bytes](int value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  };
  word(4);  // version
  word(1);  // curves
  word(static_cast<int>(points.size()));
  for (const auto& [output, input] : points) {
    word(output);
    word(input);
  }
  return bytes;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  REQUIRE(file != nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

// Chooses the list's curve-file import and opens `path` through the system's open dialog;
// returns the open dialog, which may still be closing.
HWND ImportCurveFile(Driver& driver, HWND dialog, const std::filesystem::path& path) {
  constexpr int kFileNameBox = 1148;
  HWND combo = Driver::Control(dialog, IDC_GRADATION_PRESETS);
  const auto count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  SendMessageA(combo, CB_SETCURSEL, count - 4, 0);  // the first of the four actions
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_GRADATION_PRESETS, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
  HWND open = driver.WaitForWindow([dialog](HWND w) {
    return w != dialog && IsWindowVisible(w) && Driver::ClassName(w) == "#32770" &&
           Driver::Control(w, kFileNameBox) != nullptr;
  });
  REQUIRE_MESSAGE(open != nullptr, driver.Failure());
  SendMessageA(Driver::Control(open, kFileNameBox), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(path.string().c_str()));
  REQUIRE(driver.Command(open, IDOK));
  return open;
}

}  // namespace

TEST_CASE(
    "gradation curve points are switched with Alt-clicks, and a curve file applies while a "
    "damaged one changes nothing and says so") {
  Driver driver;
  const auto [main, scan] = StartRun(driver);
  HWND preview = OpenDullImage(driver, main);
  HWND dialog = OpenGradation(driver, scan);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  HWND graph = Driver::Control(dialog, IDC_GRADATION_CURVE);
  const auto dragMidpoint = [&](int by, const std::function<bool(int)>& reached) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const POINT from = GraphPoint(graph, 128, Field(dialog, IDC_GRADATION_POINT_50));
      REQUIRE(driver.Drag(graph, from, POINT{from.x, from.y - by}, std::chrono::milliseconds(60)));
      if (driver.WaitUntil([&] { return reached(Field(dialog, IDC_GRADATION_POINT_50)); },
                           std::chrono::seconds(3))) {
        return;
      }
    }
    FAIL("the midpoint did not follow the mouse: ", Field(dialog, IDC_GRADATION_POINT_50));
  };

  // The midpoint up: the active quarter point keeps its place.
  dragMidpoint(40, [](int level) { return level > 160; });
  CHECK(Field(dialog, IDC_GRADATION_POINT_25) == 64);
  std::pair<int, int> last{-1, -1};
  REQUIRE(driver.WaitUntil([&] {
    const auto now = ShownLevels(preview);
    return std::exchange(last, now) == now && now.first > kDarkest + 10;
  }));
  const int shadowsBefore = last.first;

  // Alt-clicked it is taken out: it follows the curve through the others, and the preview
  // brightens with it.
  REQUIRE_MESSAGE(AltClickPoint(driver, dialog, 64, IDC_GRADATION_POINT_25,
                                [&] { return Field(dialog, IDC_GRADATION_POINT_25) > 80; }),
                  driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return ShownLevels(preview).first > shadowsBefore + 8; }),
                  driver.Failure());

  // Alt-clicked again it is put back where the curve runs and holds there when the midpoint
  // goes down; an inactive point would go down with it.
  const int kept = Field(dialog, IDC_GRADATION_POINT_25);
  REQUIRE_MESSAGE(driver.ClickHolding(graph, GraphPoint(graph, 64, kept), {VK_MENU}),
                  driver.Failure());
  dragMidpoint(-40, [](int level) { return level < 150; });
  CHECK(Field(dialog, IDC_GRADATION_POINT_25) == kept);

  // A curve file lifting the middle: every channel takes it, the preview too.
  REQUIRE(driver.Command(dialog, IDC_GRADATION_RESET));
  REQUIRE(driver.WaitUntil([&] { return Field(dialog, IDC_GRADATION_POINT_50) == 128; }));
  const std::filesystem::path good = driver.SettingsRoot() / "lift.acv";
  const std::vector<std::uint8_t> lift = CurveFileBytes({{0, 0}, {200, 128}, {255, 255}});
  WriteBytes(good, lift);
  HWND open = ImportCurveFile(driver, dialog, good);
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(open); }));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Field(dialog, IDC_GRADATION_POINT_50) == 200; }),
                  driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return ShownLevels(preview).first > kDarkest + 30; }),
                  driver.Failure());
  last = {-1, -1};
  REQUIRE(driver.WaitUntil([&] {
    const auto now = ShownLevels(preview);
    return std::exchange(last, now) == now;
  }));
  const std::pair<int, int> lifted = last;

  // Cut off inside its points, or with a point count past its end: an alert, and nothing
  // changes.
  const std::filesystem::path bad = driver.SettingsRoot() / "cut.acv";
  for (const std::size_t size : {lift.size() - 3, std::size_t{5}}) {
    CAPTURE(size);
    std::vector<std::uint8_t> damaged = CurveFileBytes({{255, 0}, {100, 128}, {0, 255}});
    damaged.resize(size);
    WriteBytes(bad, damaged);
    open = ImportCurveFile(driver, dialog, bad);
    const std::optional<std::string> alert = driver.WaitForMessageBox();
    REQUIRE_MESSAGE(alert.has_value(), driver.Failure());
    REQUIRE(driver.WaitUntil([&] { return !IsWindow(open); }));
    CHECK(alert->find("damaged") != std::string::npos);
    CHECK(Field(dialog, IDC_GRADATION_POINT_50) == 200);
    CHECK(Field(dialog, IDC_GRADATION_CONTRAST) == 0);
    REQUIRE(driver.WaitUntilIdle());
    CHECK(ShownLevels(preview) == lifted);
  }

  REQUIRE(driver.Click(Driver::Control(dialog, IDC_GRADATION_CANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

namespace {

// Scan in save-to-file mode: the frame is written to `path` through the save dialog.
void ScanToFile(Driver& driver, HWND main, const std::filesystem::path& path) {
  constexpr int kFileNameBox = 1148;
  REQUIRE(driver.Command(main, IDC_MAIN_SCAN));
  HWND save = driver.WaitForWindow([](HWND w) {
    return IsWindowVisible(w) && Driver::ClassName(w) == "#32770" &&
           Driver::Control(w, kFileNameBox) != nullptr;
  });
  REQUIRE_MESSAGE(save != nullptr, driver.Failure());
  SendMessageA(Driver::Control(save, kFileNameBox), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(path.string().c_str()));
  REQUIRE(driver.Command(save, IDOK));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(save); }));
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return std::filesystem::exists(path); }, std::chrono::seconds(60)),
      driver.Failure());
  REQUIRE(driver.WaitUntilIdle(std::chrono::seconds(60)));
}

// The samples of an image file, plane after plane.
std::vector<std::uint8_t> FileSamples(const std::filesystem::path& path) {
  std::unique_ptr<vq::ImageReader> reader = vq::OpenImageFile(path).ValueOr(nullptr);
  REQUIRE(reader);
  vq::ImageInfo info;
  REQUIRE(reader->ReadInfo(info) == vq::Status::Ok());
  REQUIRE(info.planes == 3);
  REQUIRE(info.bitsPerSample == 8);
  REQUIRE(reader->StartLineReading() == vq::Status::Ok());
  std::vector<std::uint8_t> samples;
  std::vector<std::uint8_t> line(info.width);
  for (int plane = 0; plane < 3; ++plane) {
    for (std::uint32_t y = 1; y <= info.height; ++y) {
      std::uint32_t count = info.width;
      REQUIRE(reader->ReadLine(y, 0, plane, line.data(), count) == vq::Status::Ok());
      samples.insert(samples.end(), line.begin(), line.begin() + count);
    }
  }
  return samples;
}

}  // namespace

TEST_CASE("a gradation brightness reaches the file written; Cancel leaves the file as before") {
  vq::testhost::DriverOptions options;
  options.signature = vq::SignatureOf("RIZi");  // a host whose scans go to files
  Driver driver(options);
  const auto [main, scan] = StartRun(driver);
  HWND preview = OpenDullImage(driver, main);
  const auto brighter = [&] { return ShownLevels(preview).first > kDarkest + 20; };
  const std::filesystem::path folder = driver.SettingsRoot();
  ScanToFile(driver, main, folder / "plain.tif");
  const std::vector<std::uint8_t> plain = FileSamples(folder / "plain.tif");
  REQUIRE_FALSE(plain.empty());
  CHECK(*std::min_element(plain.begin(), plain.end()) >= kDarkest - 4);

  // A brightness given and cancelled: the file is the same to the sample.
  HWND dialog = OpenGradation(driver, scan);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  SetWindowTextA(Driver::Control(dialog, IDC_GRADATION_BRIGHTNESS), "60");
  REQUIRE_MESSAGE(driver.WaitUntil(brighter), driver.Failure());
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_GRADATION_CANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  ScanToFile(driver, main, folder / "cancelled.tif");
  CHECK(FileSamples(folder / "cancelled.tif") == plain);

  // Kept with OK: every sample of the file is brighter.
  dialog = OpenGradation(driver, scan);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  SetWindowTextA(Driver::Control(dialog, IDC_GRADATION_BRIGHTNESS), "60");
  REQUIRE_MESSAGE(driver.WaitUntil(brighter), driver.Failure());
  REQUIRE(driver.Click(Driver::Control(dialog, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  ScanToFile(driver, main, folder / "bright.tif");
  const std::vector<std::uint8_t> bright = FileSamples(folder / "bright.tif");
  REQUIRE(bright.size() == plain.size());
  for (std::size_t i = 0; i < plain.size(); i += 97) {
    CAPTURE(i);
    REQUIRE(bright[i] > plain[i] + 10);
  }
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

// The global colour correction and the grey conversion dialogs, opened with their buttons.
namespace {

// The average red minus the average green along the middle row of a window.
int ShownRedOverGreen(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  const vq::UniqueWindowDc owned = vq::TakeWindowDc(window);
  int difference = 0;
  int count = 0;
  for (int x = client.right / 10; x < client.right * 9 / 10; x += 4) {
    const COLORREF pixel = GetPixel(owned.Get(), x, client.bottom / 2);
    difference += GetRValue(pixel) - GetGValue(pixel);
    ++count;
  }
  return count > 0 ? difference / count : 0;
}

// The average green level along the middle row of a window (a grey preview: its level).
int ShownLevel(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  const vq::UniqueWindowDc owned = vq::TakeWindowDc(window);
  int sum = 0;
  int count = 0;
  for (int x = client.right / 10; x < client.right * 9 / 10; x += 4) {
    sum += GetGValue(GetPixel(owned.Get(), x, client.bottom / 2));
    ++count;
  }
  return count > 0 ? sum / count : 0;
}

// A picture of one colour, which a grey conversion weights by its channels.
std::filesystem::path WriteColourImage(const std::filesystem::path& folder) {
  constexpr std::uint8_t kPlanes[3] = {200, 40, 100};
  std::vector<std::uint8_t> data;
  vq::WritePsdHeader(&data, 3, kImageHeight, kImageWidth, 8);
  for (const std::uint8_t level : kPlanes)
    data.insert(data.end(), static_cast<std::size_t>(kImageWidth) * kImageHeight, level);
  const std::filesystem::path path = folder / "colour.psd";
  FILE* file = _wfopen(path.c_str(), L"wb");
  REQUIRE(file != nullptr);
  fwrite(data.data(), 1, data.size(), file);
  fclose(file);
  return path;
}

// Sets the current frame's image mode to grey as the Frame page's list would.
void ChooseGreyMode(Driver& driver, HWND scan) {
  HWND mode = Descendant(scan, IDC_FRAME_SCAN_TYPE, false);
  REQUIRE(mode != nullptr);
  constexpr int kGreyEntry = 1;
  SendMessageA(mode, CB_SETCURSEL, kGreyEntry, 0);
  SendMessageA(GetParent(mode), WM_COMMAND, MAKEWPARAM(IDC_FRAME_SCAN_TYPE, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(mode));
  REQUIRE(driver.WaitUntilIdle());
}

// The mean of the samples of the one image the run delivered.
int DeliveredMean(Driver& driver, HWND main) {
  const std::vector<std::uint8_t> samples = ScanAndEnd(driver, main);
  std::uint64_t sum = 0;
  for (const std::uint8_t s : samples) sum += s;
  return static_cast<int>(sum / samples.size());
}

// Opens the grey conversion dialog on the grey frame; its factors page is shown.
HWND OpenGreyDialog(Driver& driver, HWND scan) {
  HWND dialog = nullptr;
  const auto open = [&] {
    dialog = driver.FindHostThreadWindow(
        [](HWND w) { return IsWindowVisible(w) && Titled(w, "Selective Gray Correction"); });
    return dialog != nullptr;
  };
  HWND button = Driver::Control(scan, static_cast<int>(vq::ScanToolButton::SelectiveColour));
  REQUIRE_MESSAGE(ClickUntil(driver, button, open), driver.Failure());
  // The dialog opens on the page of the stored method; the Factors tab shows the weights.
  HWND tabs = Driver::Control(dialog, IDC_GREY_METHOD);
  RECT factorsTab{};
  REQUIRE(SendMessageA(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&factorsTab)) != 0);
  const POINT tab{(factorsTab.left + factorsTab.right) / 2,
                  (factorsTab.top + factorsTab.bottom) / 2};
  const auto factorsShown = [&] {
    return Descendant(dialog, IDC_GREY_FACTORS_DIVIDERS) != nullptr;
  };
  for (int attempt = 0; attempt < 3 && !factorsShown(); ++attempt) {
    REQUIRE(driver.ClickAt(tabs, tab));
    (void)driver.WaitUntil(factorsShown, std::chrono::seconds(2));
  }
  REQUIRE(factorsShown());
  return dialog;
}

}  // namespace

TEST_CASE("the global colour correction shifts red, shows the shift again and resets it") {
  Driver driver;
  const auto [main, scan] = StartRun(driver);
  HWND preview = OpenDullImage(driver, main);
  REQUIRE(std::abs(ShownRedOverGreen(preview)) <= 2);
  HWND button = Driver::Control(scan, static_cast<int>(vq::ScanToolButton::GlobalColour));
  const auto openDialog = [&] {
    HWND dialog = nullptr;
    REQUIRE_MESSAGE(ClickUntil(driver, button,
                               [&] {
                                 dialog = driver.FindHostThreadWindow([](HWND w) {
                                   return IsWindowVisible(w) &&
                                          Titled(w, "Global Colour Correction");
                                 });
                                 return dialog != nullptr;
                               }),
                    driver.Failure());
    return dialog;
  };
  HWND dialog = openDialog();
  HWND red = Driver::Control(dialog, IDC_GLOBAL_RED_CYAN);
  const auto position = [&] { return SendMessageA(red, TBM_GETPOS, 0, 0); };
  REQUIRE(position() == 50);
  // The thumb sits in the middle: a click there takes the focus without moving it.
  bool moved = false;
  for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
    REQUIRE(driver.Click(red));
    REQUIRE(driver.PressKey(VK_END));
    moved = driver.WaitUntil([&] { return position() == 100; }, std::chrono::seconds(3));
  }
  REQUIRE_MESSAGE(moved, driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return ShownRedOverGreen(preview) > 15; }),
                  driver.Failure());
  const auto closedWith = [&](int button) {
    return ClickUntil(driver, Driver::Control(dialog, button), [&] { return !IsWindow(dialog); });
  };
  REQUIRE_MESSAGE(closedWith(IDOK), driver.Failure());
  CHECK(ShownRedOverGreen(preview) > 15);

  // Opened again, the trackbar shows the stored shift; Reset takes it back.
  dialog = openDialog();
  red = Driver::Control(dialog, IDC_GLOBAL_RED_CYAN);
  CHECK(position() == 100);
  REQUIRE_MESSAGE(ClickUntil(driver, Driver::Control(dialog, IDC_GLOBAL_RESET),
                             [&] { return position() == 50; }),
                  driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return std::abs(ShownRedOverGreen(preview)) <= 2; }),
                  driver.Failure());
  REQUIRE_MESSAGE(closedWith(IDOK), driver.Failure());
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("the grey conversion's factor bar changes the grey delivered, also after a restart") {
  Driver driver;
  auto [main, scan] = StartRun(driver);
  const std::filesystem::path image = WriteColourImage(driver.SettingsRoot());
  HWND preview = Driver::Control(main, IDC_MAIN_PREVIEW);
  const auto openColourImage = [&] {
    REQUIRE(driver.DropFile(main, image));
    REQUIRE_MESSAGE(driver.WaitUntil([&] { return Titled(main, "colour.psd"); }), driver.Failure());
    REQUIRE(driver.WaitUntilIdle());
    ChooseGreyMode(driver, scan);
    int last = -1;
    REQUIRE_MESSAGE(driver.WaitUntil([&] {
      const auto [low, high] = ShownLevels(preview);
      const int now = ShownLevel(preview);
      return std::abs(ShownRedOverGreen(preview)) <= 2 && high - low <= 4 &&
             std::exchange(last, now) == now;
    }),
                    driver.Failure());
    return last;
  };
  const int standardGrey = openColourImage();

  HWND dialog = OpenGreyDialog(driver, scan);
  HWND bar = Descendant(dialog, IDC_GREY_FACTORS_DIVIDERS);
  HWND redFactor = Descendant(dialog, IDC_GREY_FACTORS_RED);
  REQUIRE(Driver::Text(redFactor) == "0.30");
  // A click on the disabled main window's preview picks the colour there: the marker points
  // at red, the picture's strongest channel.
  HWND marker = Descendant(dialog, IDC_GREY_SECTOR_MARKER, false);
  REQUIRE(marker != nullptr);
  REQUIRE_FALSE(IsWindowVisible(marker));
  RECT shown{};
  GetClientRect(preview, &shown);
  const auto markerAtRed = [&] {
    RECT markerRect{};
    RECT field{};
    GetWindowRect(marker, &markerRect);
    GetWindowRect(redFactor, &field);
    const int middle = (markerRect.top + markerRect.bottom) / 2;
    return IsWindowVisible(marker) && middle >= field.top && middle <= field.bottom;
  };
  bool picked = false;
  for (int attempt = 0; attempt < 3 && !picked; ++attempt) {
    REQUIRE_MESSAGE(driver.ClickAt(preview, POINT{shown.right / 2, shown.bottom / 2}),
                    driver.Failure());
    picked = driver.WaitUntil(markerAtRed, std::chrono::seconds(3));
  }
  REQUIRE_MESSAGE(picked, driver.Failure());
  RECT barRect{};
  GetClientRect(bar, &barRect);
  // The divider between red and green lies at 30 % of the bar; dragged to 60 %, red weighs
  // twice as much.
  const POINT from{barRect.right * 30 / 100, barRect.bottom / 2};
  const POINT to{barRect.right * 60 / 100, barRect.bottom / 2};
  bool dragged = false;
  for (int attempt = 0; attempt < 3 && !dragged; ++attempt) {
    REQUIRE(driver.Drag(bar, from, to, std::chrono::milliseconds(60 * (attempt + 1))));
    dragged = driver.WaitUntil([&] { return Driver::Text(redFactor) != "0.30"; },
                               std::chrono::seconds(3));
  }
  REQUIRE_MESSAGE(dragged, driver.Failure());
  const std::string chosen = Driver::Text(redFactor);
  CHECK(std::atof(chosen.c_str()) > 0.5);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return ShownLevel(preview) > standardGrey + 15; }),
                  driver.Failure());
  REQUIRE_MESSAGE(
      ClickUntil(driver, Driver::Control(dialog, IDC_GREY_OK), [&] { return !IsWindow(dialog); }),
      driver.Failure());
  const int reweighted = DeliveredMean(driver, main);

  // Started again: the grey frame shows the chosen weights; Reset gives the standard ones.
  std::tie(main, scan) = StartRun(driver);
  preview = Driver::Control(main, IDC_MAIN_PREVIEW);
  CHECK(openColourImage() > standardGrey + 15);
  dialog = OpenGreyDialog(driver, scan);
  redFactor = Descendant(dialog, IDC_GREY_FACTORS_RED);
  CHECK(Driver::Text(redFactor) == chosen);
  REQUIRE_MESSAGE(ClickUntil(driver, Driver::Control(dialog, IDC_GREY_RESET),
                             [&] { return Driver::Text(redFactor) == "0.30"; }),
                  driver.Failure());
  REQUIRE_MESSAGE(
      ClickUntil(driver, Driver::Control(dialog, IDC_GREY_OK), [&] { return !IsWindow(dialog); }),
      driver.Failure());
  const int standard = DeliveredMean(driver, main);
  CHECK(reweighted > standard + 15);
}

TEST_CASE("the colour and grey dialogs open again where they were moved to") {
  Driver driver;
  const auto [main, scan] = StartRun(driver);
  (void)OpenDullImage(driver, main);
  const auto openTitled = [&](vq::ScanToolButton button, const char* title) {
    HWND dialog = nullptr;
    REQUIRE_MESSAGE(ClickUntil(driver, Driver::Control(scan, static_cast<int>(button)),
                               [&] {
                                 dialog = driver.FindHostThreadWindow([title](HWND w) {
                                   return IsWindowVisible(w) && Titled(w, title);
                                 });
                                 return dialog != nullptr;
                               }),
                    driver.Failure());
    return dialog;
  };
  struct Case {
    const char* name;
    std::function<HWND()> open;
  };
  const Case cases[] = {
      {"global colour",
       [&] { return openTitled(vq::ScanToolButton::GlobalColour, "Global Colour Correction"); }},
      {"selective colour",
       [&] {
         return openTitled(vq::ScanToolButton::SelectiveColour, "Selective Colour Correction");
       }},
      {"grey conversion",
       [&] {
         ChooseGreyMode(driver, scan);
         return OpenGreyDialog(driver, scan);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    CAPTURE(c.name);
    HWND dialog = c.open();
    RECT opened{};
    GetWindowRect(dialog, &opened);
    // Somewhere it did not open, a little different for each dialog.
    const POINT moved{opened.left + 97 + 11 * n, opened.top + 43 + 7 * n};
    ++n;
    SetWindowPos(dialog, nullptr, moved.x, moved.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const auto at = [&](HWND w) {
      RECT r{};
      GetWindowRect(w, &r);
      return r.left == moved.x && r.top == moved.y;
    };
    REQUIRE(driver.WaitUntil([&] { return at(dialog); }));
    REQUIRE(driver.Command(dialog, IDCANCEL));
    REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
    dialog = c.open();
    CHECK(driver.WaitUntil([&] { return at(dialog); }, std::chrono::seconds(2)));
    REQUIRE(driver.Command(dialog, IDCANCEL));
    REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  }
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

namespace {

// A calibration file of the product data folder: version 1, one non-zero matrix value.
void WriteCalibrationFile(const std::filesystem::path& root, const std::string& name) {
  const std::filesystem::path folder = root / "User" / "Morvellan Imaging" / "Vornaquill";
  std::filesystem::create_directories(folder);
  std::vector<char> bytes = {'I', 'I', 1, 0, 72, 0, 0, 0, 88, 0, 0, 0, 0x30, 0x06, 0, 0};
  bytes.resize(3504, 0);
  bytes[16] = 20;  // the red sector towards red
  std::FILE* file = std::fopen((folder / (name + ".itp")).string().c_str(), "wb");
  REQUIRE(file != nullptr);
  REQUIRE(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
  std::fclose(file);
}

// Chooses the list's entry as a user would: the selection, then its notice to the page.
void ChooseEntry(HWND combo, int index) {
  SendMessageA(combo, CB_SETCURSEL, index, 0);
  SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
}

// The colour page's input and calibration lists (other pages use the same ids).
bool FindColourPageLists(Driver& driver, HWND options, HWND& input, HWND& calibration) {
  return driver.WaitUntil([&] {
    HWND assign = Descendant(options, IDC_CMS_ASSIGN, false);
    HWND page = assign != nullptr ? GetParent(assign) : nullptr;
    input = page != nullptr ? GetDlgItem(page, IDC_CMS_INPUT) : nullptr;
    calibration = page != nullptr ? GetDlgItem(page, IDC_CMS_CALIBRATION) : nullptr;
    return input != nullptr && calibration != nullptr;
  });
}

std::string SelectedText(HWND combo) {
  const auto index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  char text[256] = {};
  if (index >= 0) SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}

}  // namespace

TEST_CASE("a calibration chosen on the colour page is the input's at the next start") {
  Driver driver;
  WriteCalibrationFile(driver.SettingsRoot(), "QZprof Slides");
  const auto [main, scan] = StartTwoRuns(driver);
  // The IT8 button's picture tells whether the input goes through a calibration.
  const auto it8Picture = [](HWND window) {
    return GetWindowLongPtrA(Driver::Control(window, IDC_MAIN_IT8), GWLP_USERDATA);
  };
  CHECK(it8Picture(main) == IDB_PAL_IT8_OFF);
  HWND options = OpenOptions(driver, scan);
  REQUIRE_MESSAGE(options != nullptr, driver.Failure());
  HWND input = nullptr, calibration = nullptr;
  REQUIRE(FindColourPageLists(driver, options, input, calibration));
  const auto listed = SendMessageA(calibration, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>("QZprof Slides"));
  REQUIRE(listed >= 0);
  // The colour page shown as a user opens it, with its tab.
  HWND tab = Driver::Control(options, IDC_OPTIONS_TAB);
  RECT cmsTab{};
  REQUIRE(SendMessageA(tab, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&cmsTab)) != 0);
  REQUIRE(
      driver.ClickAt(tab, {(cmsTab.left + cmsTab.right) / 2, (cmsTab.top + cmsTab.bottom) / 2}));
  REQUIRE(driver.WaitUntil([&] { return IsWindowVisible(calibration) != FALSE; }));
  ChooseEntry(input, 2);  // "Calibration"
  REQUIRE(driver.WaitUntil([&] { return IsWindowEnabled(calibration) != FALSE; }));
  ChooseEntry(calibration, static_cast<int>(listed));
  REQUIRE(driver.Click(Driver::Control(options, IDOK)));
  CHECK(driver.WaitForMessageBox(std::chrono::seconds(10), IDYES).value_or("") ==
        "Do you want to apply the changes now?");
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(options); }));

  // Quit: the second start reads the calibration again and the page shows it chosen.
  REQUIRE(driver.Command(main, IDCANCEL));
  const auto [second, secondScan] = WaitForRun(driver, main);
  CHECK(it8Picture(second) == IDB_PAL_IT8_ON);
  options = OpenOptions(driver, secondScan);
  REQUIRE_MESSAGE(options != nullptr, driver.Failure());
  REQUIRE(FindColourPageLists(driver, options, input, calibration));
  CHECK(SendMessageA(input, CB_GETCURSEL, 0, 0) == 2);
  CHECK(SelectedText(calibration) == "QZprof Slides");
  CHECK(IsWindowEnabled(calibration) != FALSE);
  REQUIRE(driver.Click(Driver::Control(options, IDCANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(options); }));
  REQUIRE(driver.Command(second, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}
