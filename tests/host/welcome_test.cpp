#include <windows.h>

#include <doctest/doctest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/file_handle.h"
#include "core/scratch_folder.h"
#include "core/win32_handles.h"
#include "host/about_box.h"
#include "host/module_version.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/update_reminder.h"
#include "host/web_services.h"
#include "host/welcome_dialog.h"
#include "ui/dialog_driver.h"

using namespace vq;

namespace {

// Twenty rounds with a pause of 10 ms give posted messages, painting and timers about 200 ms to
// arrive, where a single pass would miss those that come late.
void PumpMessages() {
  MSG message;
  for (int i = 0; i < 20; ++i) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(10);
  }
}

// Texts longer than 255 characters are cut, and an item that cannot be read gives an empty string.
std::string ItemText(HWND dialog, int item) {
  char text[256] = {};
  GetDlgItemTextA(dialog, item, text, sizeof text);
  return text;
}

RECT ItemRect(HWND dialog, int item) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, item), &r);
  return r;
}

// The time of day stays zero, so the result stands for the start of the local day.
CalendarTime Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  CalendarTime t{};
  t.year = now.wYear;
  t.month = now.wMonth;
  t.day = now.wDay;
  return t;
}

// Lends its file to the global plugin state for the length of a test. The destructor's body runs
// before the members are destroyed, so the state has let go of the handle by the time the file is
// closed.
struct PreferencesFixture {
  test::ScratchFolder folder;
  UniqueFileHandle file{OpenOrCreateFile(folder.File("prefs.prf").c_str())};
  PreferencesFixture() { PluginState().preferencesStore = {file.Get(), StoreKind::Own}; }
  ~PreferencesFixture() { PluginState().preferencesStore = {}; }
  UpdateReminder Reminder() const {
    UpdateReminder r{};
    REQUIRE(ReadRecord(PluginState().preferencesStore, kUpdateReminderType, kUpdateReminderId, &r,
                       sizeof r));
    return r;
  }
};

// The texts of the message boxes shown while it lives, each closed as soon as it is seen.
class MessageBoxCloser {
 public:
  // The timer's callback has no parameter for an object, so it finds this one through the static
  // pointer. That allows one closer at a time, and is why the tests put each in its own scope.
  MessageBoxCloser() {
    active = this;
    // A timer without a window is served by the thread's message loop, and the loop a message box
    // runs while it is open does that too.
    timer_ = SetTimer(nullptr, 0, 50, Tick);
  }
  ~MessageBoxCloser() {
    KillTimer(nullptr, timer_);
    active = nullptr;
  }
  MessageBoxCloser(const MessageBoxCloser&) = delete;
  MessageBoxCloser& operator=(const MessageBoxCloser&) = delete;
  std::vector<std::string> texts;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = test::FindThreadDialog();
    // The timer may fire again before a box has closed; comparing with the last handle keeps its
    // text from being recorded twice.
    if (!active || !box || box == active->last_) return;
    char text[256] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    active->texts.emplace_back(text);
    active->last_ = box;
    // Posting lets this callback return first; the box then handles the OK in its own loop.
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  }
  static inline MessageBoxCloser* active = nullptr;
  UINT_PTR timer_ = 0;
  HWND last_ = nullptr;
};

// The fake web-services library where the system looks for it first: the product folder
// beside the module.
struct FakeLibrary {
  std::filesystem::path installed;
  std::string log;
  // Expects fake_netcourier.dll beside the test program. The copy overwrites one left by an
  // earlier run, and the log goes to the scratch folder, so each test starts with no requests.
  explicit FakeLibrary(const test::ScratchFolder& folder) {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    const std::filesystem::path beside = std::filesystem::path(exe).parent_path();
    installed = beside / "Vornaquill" / kNetcourierFileName;
    std::filesystem::create_directories(installed.parent_path());
    std::filesystem::copy_file(beside / "fake_netcourier.dll", installed,
                               std::filesystem::copy_options::overwrite_existing);
    log = folder.File("requests.bin");
    SetEnvironmentVariableA("VQ_NETCOURIER_LOG", log.c_str());
  }
  // Both variables are cleared, including the answer that the tests set themselves. The error code
  // keeps a failed removal from throwing out of the destructor.
  ~FakeLibrary() {
    SetEnvironmentVariableA("VQ_NETCOURIER_LOG", nullptr);
    SetEnvironmentVariableA("VQ_NETCOURIER_ANSWER", nullptr);
    std::error_code ignored;
    std::filesystem::remove(installed, ignored);
  }
  // The log is a row of whole NetcourierRequest structures, so the fake library must be built with
  // the same layout. A partial one at the end is dropped, and a log that does not exist gives an
  // empty list.
  std::vector<NetcourierRequest> Requests() const {
    std::ifstream in(log, std::ios::binary);
    std::vector<NetcourierRequest> out;
    NetcourierRequest r;
    while (in.read(reinterpret_cast<char*>(&r), sizeof r)) out.push_back(r);
    return out;
  }
};

}  // namespace

TEST_CASE("the splash shows a text and goes when destroyed") {
  PluginState().hostIsMXAp = 1;
  CHECK(ShowAboutBox(true, nullptr, false) == 0);
  // Showing still reports 0 in that host, so the absence of a splash is seen from the failed
  // destroy.
  CHECK_FALSE(DestroySplash());  // no splash in that host
  PluginState().hostIsMXAp = 0;

  CHECK(ShowAboutBox(true, nullptr, false) == 0);
  HWND splash = test::FindThreadDialog();
  REQUIRE(splash != nullptr);
  // Searching backwards from position 0 can match at the very start alone, so this is a test for
  // the prefix.
  CHECK(ItemText(splash, IDC_ABOUT_VERSION).rfind("V ", 0) == 0);
  CHECK(ItemText(splash, IDC_ABOUT_VERSION).find("  ---  Windows") != std::string::npos);
  PumpMessages();
  SetSplashText(kSplashInitializingText);
  // The text line: white, with dark letters, near the foot of the picture.
  bool found = false;
  {
    const UniqueWindowDc dc = TakeWindowDc(splash);
    // Each row has 239 pixels to look at. One row must hold more than 100 pure white and more than
    // 5 dark ones, so neither a plain white strip nor a dark picture passes. The scan stops at the
    // first such row.
    for (int y = 300; y < 360 && !found; ++y) {
      int dark = 0, white = 0;
      for (int x = 161; x < 400; ++x) {
        const COLORREF c = GetPixel(dc.Get(), x, y);
        if (c == RGB(255, 255, 255)) ++white;
        if (GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90) ++dark;
      }
      found = white > 100 && dark > 5;
    }
  }
  CHECK(found);
  test::SaveWindowShot(splash, "splash");
  CHECK(DestroySplash());
  CHECK_FALSE(IsWindow(splash));
  // The first call has already taken the splash down, so a second finds none and says so.
  CHECK_FALSE(DestroySplash());
  SetSplashText(kSplashInitializingText);  // no splash: nothing happens
}

TEST_CASE("forcing the welcome dialog shows it and leaves the reminder where it was") {
  PreferencesFixture prefs;
  REQUIRE(SetReminder(PluginState().preferencesStore, Today(), 9, false, 2));
  const UpdateReminder before = prefs.Reminder();
  bool checked = false;
  long gap = 0;
  // The driver must exist before ShowWelcome, which does not return until the dialog is closed.
  // The handler looks at the open dialog, and the driver then uses the close button.
  test::DialogDriver driver(
      [&](HWND dialog) {
        CHECK(ItemText(dialog, IDC_WELCOME_VERSION) == GetModuleVersionText());
        CHECK_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_WELCOME_REMINDER)));
        CHECK(IsWindowVisible(GetDlgItem(dialog, IDC_WELCOME_UPDATES)));
        CHECK(IsWindowVisible(GetDlgItem(dialog, IDC_WELCOME_FUNCTIONS)));
        CHECK_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_WELCOME_HIDDEN_ITEM)));
        gap = ItemRect(dialog, IDC_WELCOME_FUNCTIONS).top -
              ItemRect(dialog, IDC_WELCOME_UPDATES).bottom;
        test::SaveWindowShot(dialog, "welcome_forced");
        checked = true;
        return true;
      },
      IDC_WELCOME_CLOSE);
  ShowWelcome(true);
  // Without this the test would pass if the dialog never opened, since the checks inside the
  // handler would not run.
  CHECK(checked);
  CHECK(gap == 30);
  const UpdateReminder after = prefs.Reminder();
  // Compares the whole record, so a change to either date would show.
  CHECK(std::memcmp(&before, &after, sizeof before) == 0);
}

TEST_CASE("a due welcome names the next time and moves the reminder a month on") {
  PreferencesFixture prefs;
  ShowWelcome(false);  // a fresh store: the reminder is made, and not due
  CHECK(prefs.Reminder().setOn.year == 0);

  // The -1 puts the due date behind today, so the next unforced call finds the reminder due and
  // shows the dialog.
  REQUIRE(SetReminder(PluginState().preferencesStore, Today(), -1, false, 0));
  std::string reminderText;
  test::DialogDriver driver(
      [&](HWND dialog) {
        reminderText = ItemText(dialog, IDC_WELCOME_REMINDER);
        return true;
      },
      IDC_WELCOME_CLOSE);
  ShowWelcome(false);
  CHECK(reminderText == "This information will appear again in 1 months");
  const UpdateReminder moved = prefs.Reminder();
  // Worked out with ReminderDate so that the test holds at a month's end too, where January 31
  // leads to the last day of February.
  const CalendarTime expected = ReminderDate(Today(), 1, 0);
  CHECK(moved.setOn.day == Today().day);
  CHECK(moved.dueFrom.year == expected.year);
  CHECK(moved.dueFrom.month == expected.month);
  CHECK(moved.dueFrom.day == expected.day);
}

TEST_CASE("a web library beside the host program but outside the product folder is not loaded") {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  const std::filesystem::path beside = std::filesystem::path(exe).parent_path();
  const std::filesystem::path planted = beside / kNetcourierFileName;
  std::filesystem::copy_file(beside / "fake_netcourier.dll", planted,
                             std::filesystem::copy_options::overwrite_existing);
  MessageBoxCloser boxes;
  RunUpdateCheck();
  // The planted copy is removed before the REQUIRE, which leaves the test when it fails and would
  // leave the file behind for later tests.
  std::error_code ignored;
  std::filesystem::remove(planted, ignored);
  // One update check makes two requests, and each reports the absent library on its own.
  REQUIRE(boxes.texts.size() == 2);
  CHECK(boxes.texts[0] == "Library \"Netcourier.dll\" not found");
}

TEST_CASE("without the web library the user's requests say so, each one") {
  MessageBoxCloser boxes;
  RunUpdateCheck();
  REQUIRE(boxes.texts.size() == 2);
  CHECK(boxes.texts[0] == "Library \"Netcourier.dll\" not found");
  CHECK(boxes.texts[1] == boxes.texts[0]);
  // Any value other than 0 would do: it shows that the flag is left alone and not overwritten with
  // the answer.
  std::int32_t flag = 7;
  QueryWelcomeState(&flag);  // quiet; the answer counts as 0, so the flag comes back as given
  CHECK(boxes.texts.size() == 2);
  CHECK(flag == 7);
  CHECK(DownloadReferenceFile("a", "b"));
}

TEST_CASE("the web library gets the requests and its answers are shown") {
  test::ScratchFolder folder;
  FakeLibrary library(folder);
  PreferencesFixture prefs;
  // A real window is needed, because the test watches whether it still exists after the update
  // check.
  HWND mainWindow = CreateWindowExA(0, "STATIC", "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
  PluginState().mainWindow = mainWindow;

  SetEnvironmentVariableA("VQ_NETCOURIER_ANSWER", "10");
  {
    MessageBoxCloser boxes;
    RunUpdateCheck();
    CHECK(boxes.texts.empty());
  }
  auto requests = library.Requests();
  // The fake library logs both requests of the one check, in the order they were made: command 2
  // first, then 3.
  REQUIRE(requests.size() == 2);
  CHECK(requests[0].command == 2);
  CHECK(std::string(requests[0].secondText).size() > 3);  // the module's folder
  CHECK(requests[1].command == 3);
  CHECK(std::string(requests[1].edition) == "TiffQuibo");
  // The request to close takes effect once messages are dispatched, so the window is looked at
  // after pumping.
  PumpMessages();
  CHECK_FALSE(IsWindow(mainWindow));  // the update check asked the main window to close
  PluginState().mainWindow = nullptr;

  SetEnvironmentVariableA("VQ_NETCOURIER_ANSWER", "2");
  {
    MessageBoxCloser boxes;
    ShowProductInfo(NetcourierCommand::AdditionalFunctions);
    REQUIRE(boxes.texts.size() == 1);
    CHECK(boxes.texts[0] == "Invalid scanner");
  }
  // An answer with no text of its own is shown with its number, unlike 2 above, which has a
  // message.
  SetEnvironmentVariableA("VQ_NETCOURIER_ANSWER", "77");
  {
    MessageBoxCloser boxes;
    ShowProductInfo(NetcourierCommand::ProductInfo);
    REQUIRE(boxes.texts.size() == 1);
    CHECK(boxes.texts[0] == "Unknown error:77");
  }

  SetEnvironmentVariableA("VQ_NETCOURIER_ANSWER", "0");
  const FourCC welcomeType = MakeFourCC("Welc");
  // The count so far is the base line: ++asked expects exactly one new request, while plain asked
  // expects none.
  auto asked = library.Requests().size();
  CHECK(CheckWelcomeShown(PluginState().preferencesStore, false));  // asked, and stored
  CHECK(library.Requests().size() == ++asked);
  CHECK(library.Requests().back().welcomeFlag == 1);  // the record was absent
  CHECK(ReadRecord(PluginState().preferencesStore, welcomeType, 128, nullptr, 1));
  CHECK(CheckWelcomeShown(PluginState().preferencesStore, false));  // the record answers
  // The count has not moved, so this answer came from the stored record and not from the library.
  CHECK(library.Requests().size() == asked);
  CHECK(CheckWelcomeShown(PluginState().preferencesStore, true));  // reset asks again
  CHECK(library.Requests().size() == ++asked);
}
