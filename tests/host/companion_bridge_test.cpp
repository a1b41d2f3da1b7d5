// The companion library bridge against a stand-in library placed beside the test program.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <filesystem>
#include <string>

#include "core/win32_handles.h"
#include "host/basic_mode_commands.h"
#include "host/companion_bridge.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window.h"
#include "host/scan_window_options.h"
#include "host/scan_window_state.h"
#include "pipeline/frame_init.h"
#include "ui/tooltips.h"
#include "pipeline/frame_list.h"
#include "pipeline/preview_store.h"
#include "ui/silent_alerts.h"

namespace vq {
namespace {

struct FakeCompanionState {
  int applicationRuns;
  int quitCalls;
  int basicCreated;
  int messages;
  CompanionMessage lastMessage;
  BasicModeRecord lastBasic;
  int wizardsCreated;
  PrinterWizardRecord lastWizard;
  int labCount;
  bool labZeroed;
};

// Builds the path from the running program's own folder, not the current directory, so the result
// does not depend on where the tests are started.
std::filesystem::path Beside(const char* name) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  return std::filesystem::path(exe).parent_path() / name;
}

// The thread is stopped first because it runs code inside the library, which must not be unmapped
// under it. Clearing the whole record afterwards drops the stale entry pointers and also resets
// what the bridge keeps beside them, such as posNegRequests and basicDialogOpen.
void UnloadCompanion() {
  CompanionEntryPoints& binding = PluginState().companion;
  StopCompanionThread();
  UniqueModule(binding.library).Reset();
  binding = CompanionEntryPoints{};
}

// Installs the stand-in as the companion library, of the given version, for one test.
struct InstalledCompanion {
  // Initialized before the constructor's body runs, which already copies to this path.
  std::filesystem::path installed = Beside("vvxqd.dll");
  explicit InstalledCompanion(const char* version) {
    // Overwriting replaces a copy that an interrupted run may have left behind.
    std::filesystem::copy_file(Beside("fake_companion.dll"), installed,
                               std::filesystem::copy_options::overwrite_existing);
    // Set before the test calls LoadCompanionLibrary, which acts on the version the library
    // reports.
    SetEnvironmentVariableA("VQ_COMPANION_VERSION", version);
  }
  // The library is unloaded before its file is removed, since Windows does not delete a module
  // that is still mapped. The error_code overload keeps a failed removal from throwing out of the
  // destructor.
  ~InstalledCompanion() {
    UnloadCompanion();
    SetEnvironmentVariableA("VQ_COMPANION_VERSION", nullptr);
    std::error_code ignored;
    std::filesystem::remove(installed, ignored);
  }
  // Needs a loaded library, as the entry is looked up in the current module at each call. The
  // reference it returns points into that module and dies with it, so it must not be used after
  // UnloadCompanion.
  [[nodiscard]] FakeCompanionState& State() const {
    using StateFn = FakeCompanionState*(__cdecl*)();
    auto fn = reinterpret_cast<StateFn>(reinterpret_cast<void*>(
        GetProcAddress(PluginState().companion.library, "fakeCompanionState")));
    // The comparison is made outside the macro, so doctest receives a plain bool and not a
    // function pointer to print.
    const bool found = fn != nullptr;
    REQUIRE(found);
    return *fn();
  }
};

// Polls for at most 500 rounds of 10 ms, about five seconds. The volatile reference forces a fresh
// read each round, because the companion thread changes the value. The final comparison also
// catches a change made during the last sleep.
[[nodiscard]] bool WaitFor(const volatile int& value, int wanted) {
  for (int i = 0; i < 500 && value != wanted; ++i) Sleep(10);
  return value == wanted;
}

// Counts the entries that are bound only for a matching version. getVersion is left out, so a
// library of another version counts as 0 and a complete one as 14.
[[nodiscard]] int CountBoundEntries() {
  const CompanionEntryPoints& b = PluginState().companion;
  const void* entries[] = {reinterpret_cast<const void*>(b.createApplication),
                           reinterpret_cast<const void*>(b.quitApplication),
                           reinterpret_cast<const void*>(b.createVVXQD),
                           reinterpret_cast<const void*>(b.initVVXQD),
                           reinterpret_cast<const void*>(b.signalToVVXQD),
                           reinterpret_cast<const void*>(b.createHotFolderDialog),
                           reinterpret_cast<const void*>(b.signalToHotFolderDialog),
                           reinterpret_cast<const void*>(b.signalImageToHotFolderDialog),
                           reinterpret_cast<const void*>(b.VVXQSaveFileAsPSD),
                           reinterpret_cast<const void*>(b.createPrinterWizard),
                           reinterpret_cast<const void*>(b.signalAnswerIT8StatusToPrinterWizard),
                           reinterpret_cast<const void*>(b.signalIT8CalibIsFinishedToPrinterWizard),
                           reinterpret_cast<const void*>(b.signalScanIsFinishedToPrinterWizard),
                           reinterpret_cast<const void*>(b.sentLabToPrinterWizard)};
  int bound = 0;
  for (const void* entry : entries) bound += entry != nullptr;
  return bound;
}

}  // namespace

TEST_CASE("without the library nothing is bound, started or shown") {
  // The binding is global to the process, so this test clears it itself and does not rely on the
  // order in which tests run.
  UnloadCompanion();
  std::error_code ignored;
  std::filesystem::remove(Beside("vvxqd.dll"), ignored);
  CHECK(LoadCompanionLibrary() == 0);
  CHECK(PluginState().companion.library == nullptr);
  const bool versionBound = PluginState().companion.getVersion != nullptr;
  CHECK_FALSE(versionBound);
  CHECK(CountBoundEntries() == 0);
  StartCompanionThread();
  CHECK(PluginState().companion.companionThread == nullptr);
  // Both calls have to return quietly here, although every entry they could use is null.
  SendCompanionText(CompanionCode::CancelLabel, "Quit");
  OpenBasicDialogGuarded();
  CHECK(PluginState().companion.basicDialogOpen == 0);
  CHECK_FALSE(IsPrinterWizardAvailable());
}

TEST_CASE("a library of another version binds only its version entry") {
  InstalledCompanion companion("3");
  // A nonzero result does not mean that the library can be used: it is 1 here with no working
  // entry bound. The bound entries are what tells the two situations apart.
  CHECK(LoadCompanionLibrary() == 1);
  const bool versionBound = PluginState().companion.getVersion != nullptr;
  CHECK(versionBound);
  CHECK(CountBoundEntries() == 0);
  StartCompanionThread();
  CHECK(PluginState().companion.companionThread == nullptr);
}

TEST_CASE("version 2: the thread runs the library's loop and stops on request") {
  // doctest runs the whole body again for each subcase, so each of the three starts with a fresh
  // load and a thread that has already been started and stopped.
  InstalledCompanion companion("2");
  PluginState().companion.posNegRequests = 3;  // kept across a load
  CHECK(LoadCompanionLibrary() != 0);
  CHECK(CountBoundEntries() == 14);
  CHECK(IsPrinterWizardAvailable());
  CHECK(PluginState().companion.posNegRequests == 3);
  PluginState().companion.posNegRequests = 0;

  StartCompanionThread();
  HANDLE thread = PluginState().companion.companionThread;
  REQUIRE(thread != nullptr);
  // The thread starts asynchronously. Waiting until it is inside the library's loop makes sure
  // that the stop below ends a running loop and not one still to begin.
  CHECK(WaitFor(companion.State().applicationRuns, 1));
  StartCompanionThread();  // already running: the same thread
  CHECK(PluginState().companion.companionThread == thread);
  StopCompanionThread();
  CHECK(companion.State().quitCalls == 1);
  CHECK(PluginState().companion.companionThread == nullptr);

  SUBCASE("a 255-character Cancel label fills the payload and keeps its terminator") {
    // The label is longer than the payload can take: of its 300 characters 255 arrive, at indexes
    // 0 to 254, and index 255 holds the null.
    const std::string label(300, 'x');
    SendCompanionText(CompanionCode::CancelLabel, label);
    const CompanionMessage& sent = companion.State().lastMessage;
    CHECK(sent.code == static_cast<std::int32_t>(CompanionCode::CancelLabel));
    CHECK(std::string(reinterpret_cast<const char*>(sent.payload)) == std::string(255, 'x'));
    CHECK(sent.payload[255] == 0);
  }
  SUBCASE("the state record reaches the library by address, filled") {
    SendBasicModeRecord();
    const BasicModeRecord& record = companion.State().lastBasic;
    CHECK(companion.State().lastMessage.code ==
          static_cast<std::int32_t>(CompanionCode::BasicModeState));
    // The inner parentheses make doctest see one bool; without them it would split the comparison
    // and try to print the function pointers.
    CHECK((record.callback == &CompanionCallback));
    CHECK(record.kind == 8);
    // Compares the ten letters only, so this check says nothing about what follows them in the
    // title.
    CHECK(std::strncmp(record.title, "Vornaquill", 10) == 0);
    CHECK(record.fixedFive == 5);
    CHECK(record.firstUnitCode == 7);
    CHECK(record.secondUnitCode == 8);
    CHECK(record.resolutions.count == 3);
  }
  SUBCASE("opening the Basic dialog hands over the record and marks it open") {
    OpenBasicDialogGuarded();
    CHECK(companion.State().basicCreated == 1);
    CHECK(PluginState().companion.basicDialogOpen == 1);
  }
}

namespace {

// The scan-control window's object without a window, for the requests' stand-in pages.
struct StandInScanWindow {
  // Must stay declared before scan, which is constructed from it and is destroyed first.
  ScanWindowSession session;
  ScanControlWindow scan{session, nullptr};
};

// A General page stand-in with its positive/negative list, taking the posted commands.
struct PosNegPage : StandInScanWindow {
  // Created before list, which needs it as its parent. As a window of the test's own thread, it
  // has its posted commands collected in that thread's message queue.
  HWND page = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                              nullptr);
  // For a child window the menu argument carries the control's identifier, by which a dialog item
  // is found on its page.
  HWND list = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 150, 100, page,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_GENERAL_POS_NEG)),
                              nullptr, nullptr);
  // Starts on the second entry, so that a move to the first or the third is visible. With a single
  // entry, index 1 is out of range and the list is left with no selection. CB_SETCURSEL sends no
  // CBN_SELCHANGE, so a change command found later comes from the request.
  explicit PosNegPage(int entries) {
    for (int i = 0; i < entries; ++i)
      SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("entry"));
    SendMessageA(list, CB_SETCURSEL, 1, 0);  // the second entry
    scan.generalPage = page;
  }
  // Destroying the page destroys its child list as well.
  ~PosNegPage() { DestroyWindow(page); }
  // Counts from one. CB_GETCURSEL gives -1 when nothing is selected, which becomes 0 here.
  [[nodiscard]] int Selected() const {
    return static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0)) + 1;
  }
  // Empties the page's queue of WM_COMMAND messages and tells whether at least one of them was the
  // list's selection change. A second call therefore reports only what was posted since the first.
  [[nodiscard]] bool TakeSelectionChange() const {
    MSG message;
    bool posted = false;
    while (PeekMessageA(&message, page, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
      posted |=
          LOWORD(message.wParam) == IDC_GENERAL_POS_NEG && HIWORD(message.wParam) == CBN_SELCHANGE;
    }
    return posted;
  }
};

// A request as the windows' thread serves it.
void Request(ScanControlWindow& scan, std::int32_t code) {
  // The value bytes stay zero, as the requests sent through this helper are told apart by their
  // code alone.
  LibraryRequest request{};
  request.code = code;
  HandleCompanionRequest(scan, request);
}

}  // namespace

TEST_CASE("positive and negative requests choose the list's entries") {
  struct Case {
    int entries;
    std::int32_t code;
    int selected;
    bool changed;
  };
  // With three entries, 100 and 101 choose the first and 102 the third. Where the third is absent,
  // 102 leaves the second selected, and a list of one entry is not touched even by 100. Code 150
  // matches no choice and changes nothing.
  const Case cases[] = {
      {3, 100, 1, true},  {3, 101, 1, true},  {3, 102, 3, true},
      {2, 102, 2, false}, {3, 150, 2, false}, {1, 100, 0, false},
  };
  for (const Case& c : cases) {
    CAPTURE(c.code);
    CAPTURE(c.entries);
    PosNegPage page(c.entries);
    // The counter is global and would otherwise carry over from the case before.
    PluginState().companion.posNegRequests = 0;
    Request(page.scan, c.code);
    CHECK(page.Selected() == c.selected);
    CHECK(page.TakeSelectionChange() == c.changed);
    // Only a request that really moved the selection is counted, because each counted one is later
    // answered through AnswerBasicModeSelection.
    CHECK(PluginState().companion.posNegRequests == (c.changed ? 1 : 0));
  }
}

TEST_CASE("cancel during a long operation asks it to stop instead of posting") {
  StandInScanWindow standIn;
  ScanControlWindow& scan = standIn.scan;
  scan.commandBusy = kCommandRunning;
  Request(scan, 2);
  CHECK(scan.commandBusy == kCommandStopAsked);
  // A repeated cancel leaves the state as it is; it neither toggles it nor returns it to running.
  Request(scan, 2);
  CHECK(scan.commandBusy == kCommandStopAsked);
}

TEST_CASE("a request from the library's thread waits for the windows' thread") {
  InstalledCompanion companion("2");
  REQUIRE(LoadCompanionLibrary() != 0);
  // This window receives the posted request, while the page below holds the control that the
  // request changes. Both belong to the test's thread, which plays the windows' thread.
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                                nullptr, nullptr);
  HWND page = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                              nullptr);
  HWND scale = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 80, 20, page,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FRAME_SCALE_FIRST)),
                               nullptr, nullptr);
  StandInScanWindow standIn;
  standIn.scan.window = window;
  standIn.scan.framePage = page;
  PluginState().scanWindow = window;  // where the library's thread posts
  LibraryRequest request{};
  request.code = 9;
  // Chosen with a second decimal, so that the text expected below, 123.4, also shows the rounding
  // to one.
  const double value = 123.44;
  std::memcpy(request.value, &value, sizeof value);
  using Arm = void(__cdecl*)(CompanionEntry, const LibraryRequest*);
  auto arm = reinterpret_cast<Arm>(reinterpret_cast<void*>(
      GetProcAddress(PluginState().companion.library, "fakeCompanionRequestOnQuit")));
  const bool armable = arm != nullptr;
  REQUIRE(armable);
  arm(&CompanionCallback, &request);

  StartCompanionThread();
  // The request is sent only on the way out of the loop, so the loop must have been entered before
  // the stop.
  REQUIRE(WaitFor(companion.State().applicationRuns, 1));
  StopCompanionThread();  // the library asks while it quits
  char text[32] = {};
  GetWindowTextA(scale, text, sizeof text);
  CHECK(std::string(text).empty());  // nothing was touched from the library's thread
  MSG message;
  // The request is waiting as a posted message. It is taken off the queue by hand, since the test
  // runs no message loop, and its lParam goes to the function that serves it.
  REQUIRE(PeekMessageA(&message, window, kCompanionRequestMessage, kCompanionRequestMessage,
                       PM_REMOVE));
  ServePostedCompanionRequest(standIn.scan, message.lParam);
  GetWindowTextA(scale, text, sizeof text);
  CHECK(std::string(text) == "123.4");
  // Writing the text is followed by a command posted to the page, which lets the page react as it
  // would to typing.
  CHECK(PeekMessageA(&message, page, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  CHECK(LOWORD(message.wParam) == IDC_FRAME_SCALE_FIRST);

  SUBCASE("a window being destroyed frees what waits for it") {
    LibraryRequest cancel{};
    cancel.code = 2;
    // Called from the test's own thread this time; the callback posts the request all the same.
    CompanionCallback(&cancel);
    DropWaitingCompanionRequests(window);
    CHECK_FALSE(PeekMessageA(&message, window, kCompanionRequestMessage, kCompanionRequestMessage,
                             PM_NOREMOVE));
  }
  // Cleared before the window goes, so that no later callback posts to a destroyed handle.
  PluginState().scanWindow = nullptr;
  DestroyWindow(page);
  DestroyWindow(window);
}

TEST_CASE("the state record snaps the frame to what the Basic dialog offers") {
  struct Case {
    std::int16_t resolution;
    std::int16_t snapped;
    std::int32_t code;
    float scaleX, scaleY;
    double scale;
  };
  // The resolutions lie on both sides of the limits at 111 and 225. The expected scales agree with
  // the mean of the two axes held between 25 and 400: 10 and 20 give 15, raised to 25; 100 and 200
  // give 150; 500 and 900 give 700, lowered to 400.
  const Case cases[] = {{110, 72, 4, 10.0f, 20.0f, 25.0},
                        {224, 150, 5, 100.0f, 200.0f, 150.0},
                        {225, 300, 6, 500.0f, 900.0f, 400.0}};
  for (const Case& c : cases) {
    CAPTURE(c.resolution);
    FrameList frames;
    FrameSettings frame{};
    frame.outputResolution = c.resolution;
    frame.scaleX = c.scaleX;
    frame.scaleY = c.scaleY;
    // Set to 1 so that the 0 found afterwards proves that the lock was cleared.
    frame.lockPixelDimension = 1;
    frame.quarterTurns = 3;
    frame.areaWidth = 4.0;
    frame.areaHeight = 6.0;
    frames.AppendFrameCopy(frame);
    auto record = std::make_unique<BasicModeRecord>();
    // Fills the record and also changes the frame it is given. The results are therefore read from
    // the list's own frame, not from the local one that was copied into it.
    BuildBasicModeRecord(*record, &frames.Head());
    const FrameSettings& after = frames.Head();
    CHECK(record->resolutions.selectedCode == c.code);
    CHECK(after.outputResolution == c.snapped);
    CHECK(record->currentScale == doctest::Approx(c.scale));
    CHECK(after.scaleX == doctest::Approx(c.scale));
    CHECK(after.scaleY == doctest::Approx(c.scale));
    CHECK(after.lockPixelDimension == 0);
    CHECK(after.qFactor == 1.0);
    CHECK(record->quarterTurns == 3);
    CHECK(record->frameSize[0] == 4.0);
    CHECK(record->frameSize[1] == 6.0);
  }
}

TEST_CASE("a target whose patch count exceeds its rows and columns is refused") {
  // Sends one layout word as request 15 and returns what the bridge stored. The stored word is
  // global and is zeroed first, so a refused word comes back as 0.
  auto measure = [](std::uint32_t word) {
    PluginState().companion.targetLayoutWord = 0;
    LibraryRequest request{};
    request.code = 15;
    std::memcpy(request.value, &word, sizeof word);
    StandInScanWindow standIn;
    HandleCompanionRequest(standIn.scan, request);
    return PluginState().companion.targetLayoutWord;
  };
  // The patch count sits in the upper 16 bits, the rows in the next 8 and the columns in the
  // lowest 8, which gives 0x00180406. Exactly 6 times 4 patches is still accepted; the word below
  // asks for one more.
  const std::uint32_t fits = (24u << 16) | (4u << 8) | 6u;  // 6 x 4, 24 patches
  const std::uint32_t tooMany = (25u << 16) | (4u << 8) | 6u;
  CHECK(measure(fits) == fits);
  CHECK(measure(tooMany) == 0);
  CHECK(measure(0) == 0);
}

namespace {

// The scan-control window of a run, in the Basic mode or not, on one frame of defaults.
struct ScanWindowRun {
  // Declared before the session, which keeps a pointer to it, so the list outlives the session.
  FrameList frames;
  ScanWindowSession session;  // the window refers to it while it is open
  HWND owner = CreateWindowExA(0, "STATIC", "Owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
  explicit ScanWindowRun(bool basicMode) {
    OptionsRecord& options = ScanOptions();
    options = OptionsRecord{};
    // The mode must be set before RunScanWindow, because the opening window already decides by it
    // whether the library's dialog is shown instead.
    options.Internal_IsInVVXQDMode = basicMode ? 1 : 0;
    FrameSettings frame{};
    FrameInitContext context;
    context.options = &options;
    context.sourceWidth = 4.0;
    context.sourceHeight = 3.0;
    context.sourceResolution = 300;
    InitFrameSettings(&frame, false, context);
    frames.AppendFrameCopy(frame);
    session.frames = &frames;
    (void)CreateTooltipWindow(owner);
    // Returns with the window still open, so the tests can go on working with it.
    REQUIRE(RunScanWindow(owner, session));
  }
  // The scan window is closed while its session, frames and owner still exist. The options are
  // global and go back to their defaults for the next test.
  ~ScanWindowRun() {
    CloseScanWindow();
    DestroyTooltipWindow(owner);
    DestroyWindow(owner);
    ScanOptions() = OptionsRecord{};
  }
};

// SendMessage returns only after the window has handled the command, so its effect can be checked
// at once.
void Send(int command) {
  SendMessageA(ScanWindowHandle(), WM_COMMAND, static_cast<WPARAM>(command), 0);
}

}  // namespace

TEST_CASE("a long operation serves the library's requests between two bands, and a stop ends it") {
  InstalledCompanion companion("2");
  REQUIRE(LoadCompanionLibrary() != 0);
  // Declared after companion and so destroyed before it: the window closes while the library is
  // still loaded.
  ScanWindowRun run(false);
  ScanControlWindow* const scan = RunningScanWindow();
  REQUIRE(scan != nullptr);
  {
    PreviewEnvironment env;
    // While this guard lives, the scan window counts as busy and env.checkInterrupt is the point
    // at which waiting requests are served.
    const PrescanInProgress prescan(env);
    LibraryRequest cancel{};
    cancel.code = 2;
    CompanionCallback(&cancel);  // posted to the window, as from the library's thread
    // Still running: the callback has only posted the cancel and not acted on it.
    CHECK(scan->commandBusy == kCommandRunning);
    // Serves the waiting cancel and returns true, which tells the long operation to end.
    CHECK(env.checkInterrupt());
    CHECK(scan->commandBusy == kCommandStopAsked);
  }
  CHECK(scan->commandBusy == kCommandIdle);
}

TEST_CASE(
    "in the Basic mode the library's dialog stands in for the scan window until the library leaves "
    "it") {
  InstalledCompanion companion("2");
  REQUIRE(LoadCompanionLibrary() != 0);
  // Opened after the load, because opening it in the Basic mode already creates the library's
  // dialog.
  ScanWindowRun run(true);
  FakeCompanionState& library = companion.State();
  CHECK_FALSE(IsWindowVisible(ScanWindowHandle()));
  CHECK(library.basicCreated == 1);
  CHECK(PluginState().companion.basicDialogOpen == 1);

  // A prescan is announced and its end told; the window takes no command meanwhile.
  const int before = library.messages;
  PreviewEnvironment env;
  {
    const PrescanInProgress prescan(env);
    CHECK(library.lastMessage.code == static_cast<std::int32_t>(CompanionCode::PrescanStarts));
    // Sent while the prescan is on, so the mode must remain 1; the same command succeeds in the
    // first subcase, when the window is idle.
    Send(kLeaveBasicModeCommand);
    CHECK(ScanOptions().Internal_IsInVVXQDMode == 1);
  }
  CHECK(library.lastMessage.code == static_cast<std::int32_t>(CompanionCode::PrescanEnded));
  // One message for the start and one for the end, so the refused command sent nothing of its own.
  CHECK(library.messages == before + 2);
  REQUIRE(RunningScanWindow() != nullptr);
  CHECK(RunningScanWindow()->commandBusy == kCommandIdle);

  SUBCASE("leaving shows the window, and nothing more goes to the library") {
    Send(kLeaveBasicModeCommand);
    CHECK(IsWindowVisible(ScanWindowHandle()));
    CHECK(ScanOptions().Internal_IsInVVXQDMode == 0);
    CHECK(SendDlgItemMessageA(ScanWindowHandle(), IDC_SCAN_MODE, CB_GETCURSEL, 0, 0) ==
          1);  // "Standard"
    const int after = library.messages;
    { const PrescanInProgress prescan(env); }
    CHECK(library.messages == after);
  }
  SUBCASE("closing the window closes the library's dialog") {
    CloseScanWindow();
    CHECK(library.lastMessage.code == static_cast<std::int32_t>(CompanionCode::CloseBasicDialog));
    CHECK(PluginState().companion.basicDialogOpen == 0);
  }
}

TEST_CASE(
    "a choice the library asked for is answered with one state record, in the Basic mode only") {
  InstalledCompanion companion("2");
  REQUIRE(LoadCompanionLibrary() != 0);
  FakeCompanionState& library = companion.State();
  std::uint8_t& requests = PluginState().companion.posNegRequests;
  // Gives the message count only if the latest message is a state record, otherwise 0. A result of
  // 1 thus means that exactly one message was sent and that it was the record.
  const auto sentRecords = [&] {
    return library.lastMessage.code == static_cast<std::int32_t>(CompanionCode::BasicModeState)
               ? library.messages
               : 0;
  };
  ScanOptions().Internal_IsInVVXQDMode = 0;
  // Outside the Basic mode the pending request is neither answered nor used up.
  requests = 1;
  AnswerBasicModeSelection();
  CHECK(library.messages == 0);
  CHECK(requests == 1);
  ScanOptions().Internal_IsInVVXQDMode = 1;
  // The count goes from 2 to 1 without a message, then from 1 to 0 with the record. A further call
  // leaves it at 0, where an unchecked decrement of this unsigned byte would wrap to 255.
  requests = 2;  // two choices asked for: only the answer to the last carries a record
  AnswerBasicModeSelection();
  CHECK(library.messages == 0);
  CHECK(requests == 1);
  AnswerBasicModeSelection();
  CHECK(sentRecords() == 1);
  CHECK(requests == 0);
  AnswerBasicModeSelection();  // nothing was asked for
  CHECK(library.messages == 1);
  ScanOptions() = OptionsRecord{};
}

TEST_CASE(
    "the printer wizard starts with its record and gets a zeroed block for the target it asked "
    "for") {
  InstalledCompanion companion("2");
  REQUIRE(LoadCompanionLibrary() != 0);
  FakeCompanionState& library = companion.State();
  {
    // Takes the place of the message box, which would otherwise wait for a click, and counts it.
    const test::SilentAlerts silent;
    RunPrinterWizard(nullptr, true);  // a transparency original is refused
    CHECK(silent.Shown() == 1);
  }
  CHECK(library.wizardsCreated == 0);
  RunPrinterWizard(nullptr, false);
  CHECK(library.wizardsCreated == 1);
  CHECK(library.lastWizard.kind == 8);
  CHECK(std::string(library.lastWizard.title) == "Vornaquill");

  LibraryRequest request{};
  request.code = 15;
  const std::uint32_t layout = (24u << 16) | (4u << 8) | 6u;
  std::memcpy(request.value, &layout, sizeof layout);
  StandInScanWindow standIn;
  // This request stores the layout word that SendWizardTargetMeasurement takes its patch count
  // from, so it has to come first. The 24 in the word's upper half is the labCount seen by the
  // library.
  HandleCompanionRequest(standIn.scan, request);
  SendWizardTargetMeasurement();
  CHECK(library.labCount == 24);
  CHECK(library.labZeroed);
}

}  // namespace vq
