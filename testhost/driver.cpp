#include "testhost/driver.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "core/win32_handles.h"
#include "testhost/file_drop.h"
#include "tests/core/scratch_folder.h"

namespace vq::testhost {
namespace {

constexpr int kMessageTextId = 0xFFFF;
constexpr UINT kTextTimeoutMs = 2000;
constexpr std::chrono::milliseconds kFrontLimit{20000};
constexpr DWORD kPollMs = 10;
constexpr auto kEndGrace = std::chrono::seconds(20);

std::string Utf8(const std::wstring& text) {
  if (text.empty()) {
    return {};
  }
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr,
                      nullptr);
  return out;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) {
    return {};
  }
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring out(size_t(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size);
  return out;
}

std::string WithoutMnemonics(std::string text) {
  std::erase(text, '&');
  return text;
}

// Lets the test thread's own windows and hooks work while it waits.
void PumpFor(DWORD milliseconds) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLINPUT);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::filesystem::path NewSettingsRoot() {
  static std::atomic<int> counter{0};
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring name = L"vq-settings-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(GetTickCount64()) + L"-" +
                            std::to_wstring(counter.fetch_add(1));
  std::filesystem::path root = std::filesystem::path(temp) / name;
  std::error_code ignored;
  std::filesystem::create_directories(root, ignored);
  return root;
}

void SetSettingsRoot(const std::filesystem::path& root) {
  SetEnvironmentVariableW(kSettingsRootVariable, root.c_str());
  _wputenv_s(kSettingsRootVariable, root.c_str());
}

bool SendInputs(std::vector<INPUT> inputs) {
  return SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

INPUT MouseButton(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  return input;
}

// A move of the cursor to a screen point, as a mouse reports it.
INPUT MouseMoveTo(POINT screen) {
  INPUT input = MouseButton(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE);
  const int width = std::max(2, GetSystemMetrics(SM_CXSCREEN));
  const int height = std::max(2, GetSystemMetrics(SM_CYSCREEN));
  input.mi.dx = MulDiv(screen.x, 65535, width - 1);
  input.mi.dy = MulDiv(screen.y, 65535, height - 1);
  return input;
}

INPUT Key(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

struct TextSearch {
  const std::string* text;
  HWND found;
};

BOOL CALLBACK MatchChildText(HWND child, LPARAM search) {
  auto* state = reinterpret_cast<TextSearch*>(search);
  if (WithoutMnemonics(Driver::Text(child)) == *state->text) {
    state->found = child;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FirstButton(HWND child, LPARAM found) {
  if (Driver::ClassName(child) == "Button") {
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
  }
  return TRUE;
}

// Presses `preferred` when the box has it, else Cancel, OK or its first button.
void AnswerMessageBox(HWND box, int preferred) {
  HWND button = nullptr;
  for (int id : {preferred, IDCANCEL, IDOK}) {
    if ((button = GetDlgItem(box, id)) != nullptr) {
      break;
    }
  }
  if (button == nullptr) {
    EnumChildWindows(box, FirstButton, reinterpret_cast<LPARAM>(&button));
  }
  const int id = button != nullptr ? GetDlgCtrlID(button) : IDCANCEL;
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The presses and releases of `keys`, and a test of whether all of them are held.
struct KeysHeld {
  std::vector<INPUT> down, up;
  std::function<bool()> held;
};
KeysHeld KeysToHold(std::initializer_list<WORD> keys) {
  KeysHeld result;
  for (WORD key : keys) {
    result.down.push_back(Key(key, false));
    result.up.push_back(Key(key, true));
  }
  result.held = [all = std::vector<WORD>(keys)] {
    return std::all_of(all.begin(), all.end(),
                       [](WORD key) { return (GetAsyncKeyState(key) & 0x8000) != 0; });
  };
  return result;
}

// The pointer moved from one client point of the window to another in eight paced steps.
void MoveInSteps(HWND window, POINT fromClient, POINT toClient, std::chrono::milliseconds pace) {
  POINT from = fromClient, to = toClient;
  ClientToScreen(window, &from);
  ClientToScreen(window, &to);
  constexpr int kSteps = 8;
  for (int step = 1; step <= kSteps; ++step) {
    Sleep(static_cast<DWORD>(pace.count()));
    SendInputs({MouseMoveTo(
        {from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps})});
  }
}

}  // namespace

std::filesystem::path DefaultPluginPath() {
  wchar_t value[MAX_PATH * 4] = {};
  if (GetEnvironmentVariableW(kPluginPathVariable, value, DWORD(std::size(value))) > 0) {
    return value;
  }
  wchar_t program[MAX_PATH * 4] = {};
  GetModuleFileNameW(nullptr, program, DWORD(std::size(program)));
  return std::filesystem::path(program).parent_path() / L"Vornaquill.8ba";
}

bool IsMessageBox(HWND window) {
  if (Driver::ClassName(window) != "#32770") {
    return false;
  }
  HWND text = GetDlgItem(window, kMessageTextId);
  return text != nullptr && Driver::ClassName(text) == "Static";
}

std::string MessageBoxText(HWND box) {
  std::string text = Driver::Text(GetDlgItem(box, kMessageTextId));
  // The plug-in breaks long texts into lines for the box; the lines read as the one text.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

Driver::Driver(DriverOptions options)
    : options_(std::move(options)), settingsRoot_(NewSettingsRoot()) {
  SetSettingsRoot(settingsRoot_);
  startFolder_.resize(GetCurrentDirectoryW(0, nullptr));
  startFolder_.resize(GetCurrentDirectoryW(DWORD(startFolder_.size()), startFolder_.data()));
}

Driver::~Driver() {
  EndRun();
  if (!startFolder_.empty()) SetCurrentDirectoryW(startFolder_.c_str());
  test::RemoveTree(settingsRoot_);
}

HMODULE Driver::PluginHandle() const { return plugin_ ? plugin_->Handle() : nullptr; }

bool Driver::Start(HostScript script) {
  if (hostThread_.joinable()) {
    Fail("the driver runs one host thread at a time");
    return false;
  }
  std::string error;
  const std::filesystem::path path =
      options_.plugin.empty() ? DefaultPluginPath() : options_.plugin;
  // A second start loads the module afresh, as a host that was started again does; only the
  // settings folder is kept.
  plugin_.reset();
  SetEnvironmentVariableW(kNoLightTableAtStartVariable,
                          options_.openLightTableAtStart ? nullptr : L"1");
  plugin_ = PluginModule::Load(path, &error);
  if (!plugin_) {
    Fail(error);
    return false;
  }
  const KernelHandle readyEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const HANDLE ready = readyEvent.Get();
  const PluginEntryProc entry = plugin_->Entry();
  ended_ = false;
  hostThread_ = std::thread([this, entry, ready, script = std::move(script)] {
    hostThreadId_ = GetCurrentThreadId();
    hostWindow_ = CreateHostWindow(L"Vornaquill Test Host", 480, 320);
    SetEvent(ready);
    try {
      HostOptions host;
      host.signature = options_.signature;
      host.offerAdvanceState = options_.offerAdvanceState;
      host.hostWindow = hostWindow_;
      HostSession session(entry, host);
      if (script) {
        script(session);
      } else {
        outcome_ = session.RunAcquisition();
      }
    } catch (...) {
      outcome_.protocolError = "the host script threw";
    }
    DestroyWindow(hostWindow_);
    ended_ = true;
  });
  WaitForSingleObject(ready, INFINITE);
  if (options_.answerAssignProfile) {
    assignProfileAnswerer_ =
        std::jthread([this](std::stop_token stop) { AnswerAssignProfile(stop); });
  }
  return true;
}

HWND Driver::FindAssignProfile() const {
  return FindHostThreadWindow([](HWND w) {
    return ClassName(w) == "#32770" && IsWindowVisible(w) && Text(w) == "Assign Profile";
  });
}

void Driver::AnswerAssignProfile(std::stop_token stop) const {
  while (!stop.stop_requested() && !ended_) {
    if (HWND question = FindAssignProfile()) {
      PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    Sleep(50);
  }
}

bool Driver::WaitForEnd(Milliseconds limit) {
  if (!hostThread_.joinable()) {
    Fail("no host thread was started");
    return false;
  }
  if (!WaitUntil([this] { return ended_.load(); }, limit)) {
    return false;
  }
  hostThread_.join();
  assignProfileAnswerer_ = {};
  return true;
}

void Driver::EndRun() {
  assignProfileAnswerer_ = {};
  if (!hostThread_.joinable()) {
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + kEndGrace;
  while (!ended_ && std::chrono::steady_clock::now() < deadline) {
    for (HWND window : HostThreadWindows()) {
      if (IsMessageBox(window)) {
        AnswerMessageBox(window, IDCANCEL);
      } else if (ClassName(window) == "#32770") {
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      } else {
        PostMessageW(window, WM_CLOSE, 0, 0);
      }
    }
    PumpFor(50);
  }
  if (ended_) {
    hostThread_.join();
  } else {
    // A host thread that will not end keeps the module: unloading it would pull the code
    // out from under the thread.
    hostThread_.detach();
    new PluginModule(std::move(*plugin_));
  }
  plugin_.reset();
}

std::vector<HWND> Driver::HostThreadWindows() const {
  std::vector<HWND> windows;
  if (hostThreadId_ != 0) {
    EnumThreadWindows(hostThreadId_, CollectWindow, reinterpret_cast<LPARAM>(&windows));
  }
  std::erase(windows, hostWindow_);
  return windows;
}

HWND Driver::FindHostThreadWindow(const WindowMatch& match) const {
  for (HWND window : HostThreadWindows()) {
    if (match(window)) {
      return window;
    }
  }
  return nullptr;
}

HWND Driver::WaitForWindow(const WindowMatch& match, Milliseconds limit) {
  HWND found = nullptr;
  if (!WaitUntil([&] { return (found = FindHostThreadWindow(match)) != nullptr; }, limit)) {
    return nullptr;
  }
  return found;
}

HWND Driver::Control(HWND window, int id) { return GetDlgItem(window, id); }

HWND Driver::ChildWithText(HWND window, const std::string& text) {
  TextSearch search{&text, nullptr};
  EnumChildWindows(window, MatchChildText, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND Driver::VisibleDescendant(HWND window, int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM data) CALLBACK -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (GetDlgCtrlID(child) != s->id || !IsWindowVisible(child)) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string Driver::Text(HWND window) {
  if (window == nullptr) {
    return {};
  }
  DWORD_PTR length = 0;
  if (SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kTextTimeoutMs,
                          &length) == 0) {
    return {};
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, kTextTimeoutMs, &copied);
  text.resize(std::min<std::size_t>(copied, length));
  return Utf8(text);
}

std::string Driver::ClassName(HWND window) {
  wchar_t name[256] = {};
  const int length = GetClassNameW(window, name, int(std::size(name)));
  return Utf8(std::wstring(name, std::size_t(std::max(length, 0))));
}

int Driver::ComboIndex(HWND combo, const std::string& text) {
  return static_cast<int>(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text.c_str())));
}

bool Driver::ChooseEntry(HWND combo, int index) {
  if (SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0) == CB_ERR) return false;
  return PostMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo)) != 0;
}

bool Driver::Command(HWND window, int id) {
  return PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(GetDlgItem(window, id))) != 0;
}

bool Driver::BringToFront(HWND window) {
  HWND root = GetAncestor(window, GA_ROOT);
  if (root == nullptr) {
    Fail("no window to bring to the front");
    return false;
  }
  if (!IsWindowEnabled(root)) {
    // A window disabled under a modal dialog is never activated: the window manager hands
    // the activation straight on to the dialog, so the disabled window is in front for a
    // moment at most. The press reaches it where it lies once its run's dialog is in front.
    const DWORD thread = GetWindowThreadProcessId(root, nullptr);
    const auto dialogInFront = [thread] {
      HWND front = GetForegroundWindow();
      return front != nullptr && IsWindowEnabled(front) &&
             GetWindowThreadProcessId(front, nullptr) == thread;
    };
    if (!dialogInFront()) {
      if (HWND popup = GetLastActivePopup(root); popup != root) SetForegroundWindow(popup);
    }
    if (!WaitUntil(dialogInFront, kFrontLimit)) {
      Fail("no window of the disabled window's run came to the front: " + Text(root));
      return false;
    }
    return true;
  }
  if (GetForegroundWindow() != root) {
    SetForegroundWindow(root);
  }
  // A window manager that has just started can take seconds to map and activate a window;
  // the wait ends as soon as the window is in front.
  if (!WaitUntil([root] { return GetForegroundWindow() == root; }, kFrontLimit)) {
    const HWND front = GetForegroundWindow();
    Fail("the window did not come to the front: " + Text(root) + " (in front: " +
         (front != nullptr ? ClassName(front) + " \"" + Text(front) + "\"" : "none") + ")");
    return false;
  }
  return true;
}

bool Driver::Click(HWND control) {
  RECT bounds{};
  if (!GetClientRect(control, &bounds)) {
    Fail("no control to click");
    return false;
  }
  return ClickAt(control, POINT{bounds.right / 2, bounds.bottom / 2});
}

bool Driver::PointAt(HWND window, POINT client) {
  // A palette of the same run that keeps the activation (the densitometer, after a tool
  // dialog closed) does not stop a press: the press lands on the window where it lies, and
  // activates it, as a hand's would.
  const auto paletteOfRunInFront = [window] {
    const HWND front = GetForegroundWindow();
    return front != nullptr && IsWindowEnabled(front) &&
           GetWindowThreadProcessId(front, nullptr) ==
               GetWindowThreadProcessId(GetAncestor(window, GA_ROOT), nullptr);
  };
  if (!BringToFront(window) && !paletteOfRunInFront()) {
    return false;
  }
  POINT screen = client;
  ClientToScreen(window, &screen);
  // The press goes to whatever lies under the cursor: wait until that is the window's own
  // top-level window (the window manager may still be placing it) and the cursor has got
  // there. A disabled or transparent control yields its parent, so the root is compared.
  const HWND root = GetAncestor(window, GA_ROOT);
  int nudge = 0;
  const auto under = [root, screen, &nudge] {
    HWND hit = WindowFromPoint(screen);
    if (hit != nullptr && GetAncestor(hit, GA_ROOT) == root) return true;
    // A tip left up by an earlier hover may cover the point; a real move onto it takes it
    // down, where a warped cursor would leave it standing.
    nudge = 1 - nudge;
    SendInputs({MouseMoveTo(POINT{screen.x + nudge, screen.y})});
    return false;
  };
  if (!WaitUntil(under, kFrontLimit)) {
    Fail("the window is not under the point to click: " + Text(root));
    return false;
  }
  SetCursorPos(screen.x, screen.y);
  if (!WaitUntil(
          [screen] {
            POINT at{};
            return GetCursorPos(&at) && at.x == screen.x && at.y == screen.y;
          },
          kFrontLimit)) {
    Fail("the cursor did not reach the point to click");
    return false;
  }
  return true;
}

bool Driver::ClickAt(HWND window, POINT client, bool rightButton, int clicks) {
  if (!PointAt(window, client)) return false;
  const DWORD down = rightButton ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  const DWORD up = rightButton ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  std::vector<INPUT> inputs;
  for (int i = 0; i < clicks; ++i) {
    inputs.push_back(MouseButton(down));
    inputs.push_back(MouseButton(up));
  }
  if (!SendInputs(inputs)) {
    Fail("the system refused the mouse input");
    return false;
  }
  return true;
}

bool Driver::ClickAtScreen(POINT screen) {
  // The press goes where the cursor is when the run takes it: a move that the display reports
  // late (from before the cursor was placed) would carry it elsewhere, off a menu's row. The
  // cursor is placed again until it still rests on the point once the run has taken its input.
  const auto there = [screen] {
    POINT at{};
    return GetCursorPos(&at) && at.x == screen.x && at.y == screen.y;
  };
  bool placed = false;
  for (int attempt = 0; attempt < 3 && !placed; ++attempt) {
    if (!SetCursorPos(screen.x, screen.y)) {
      Fail("the cursor could not be placed");
      return false;
    }
    placed = WaitUntil(there) && WaitUntilIdle() && there();
  }
  if (!placed) {
    Fail("the cursor did not rest on the point to click");
    return false;
  }
  if (!SendInputs({MouseButton(MOUSEEVENTF_LEFTDOWN), MouseButton(MOUSEEVENTF_LEFTUP)})) {
    Fail("the system refused the mouse input");
    return false;
  }
  return true;
}

bool Driver::ClickHolding(HWND window, POINT client, std::initializer_list<WORD> keys) {
  // The keys go down once the window is in front: its activation takes the keyboard's state
  // from the display again, which knows nothing of keys pressed before.
  // As for a held drag, they go down only once the display has told of the pointer's last
  // move, which sets the keys from its own state.
  if (!PointAt(window, client) || !WaitUntilIdle()) return false;
  const auto [down, up, held] = KeysToHold(keys);
  bool clicked = SendInputs(down) && WaitUntil(held, kFrontLimit) &&
                 SendInputs({MouseButton(MOUSEEVENTF_LEFTDOWN), MouseButton(MOUSEEVENTF_LEFTUP)});
  // The window reads the keys while it takes the click: they stay down until it has.
  clicked = clicked && WaitUntilIdle();
  if (!SendInputs(up)) clicked = false;
  if (!clicked) Fail("the click with keys held did not go through: " + failure_);
  return clicked;
}

bool Driver::DragAndHold(HWND window, POINT fromClient, POINT toClient, Milliseconds pace) {
  if (!PointAt(window, fromClient) || !SendInputs({MouseButton(MOUSEEVENTF_LEFTDOWN)})) {
    Fail("the system refused the mouse input");
    return false;
  }
  MoveInSteps(window, fromClient, toClient, pace);
  return true;
}

bool Driver::ReleaseButton() { return SendInputs({MouseButton(MOUSEEVENTF_LEFTUP)}); }

bool Driver::DragHolding(HWND window, POINT fromClient, POINT toClient,
                         std::initializer_list<WORD> keys, Milliseconds pace) {
  // The keys go down once the pointer rests in the window in front, as for a held click, and
  // the display has told of the pointer's last move (which sets the keys from its own state).
  if (!PointAt(window, fromClient)) return false;
  Sleep(static_cast<DWORD>(pace.count()));
  if (!WaitUntilIdle()) return false;
  const auto [down, up, held] = KeysToHold(keys);
  if (!SendInputs(down) || !WaitUntil(held, kFrontLimit) ||
      !SendInputs({MouseButton(MOUSEEVENTF_LEFTDOWN)})) {
    (void)SendInputs(up);
    Fail("the press with keys held did not go through");
    return false;
  }
  MoveInSteps(window, fromClient, toClient, pace);
  Sleep(static_cast<DWORD>(pace.count()));
  const bool released = SendInputs({MouseButton(MOUSEEVENTF_LEFTUP)});
  return SendInputs(up) && released;
}

bool Driver::Drag(HWND window, POINT fromClient, POINT toClient, Milliseconds pace) {
  if (!BringToFront(window)) {
    return false;
  }
  POINT from = fromClient;
  POINT to = toClient;
  ClientToScreen(window, &from);
  ClientToScreen(window, &to);
  const auto pause = [pace] {
    if (pace > Milliseconds::zero()) Sleep(static_cast<DWORD>(pace.count()));
  };
  const bool paced = pace > Milliseconds::zero();
  SetCursorPos(from.x, from.y);
  if (paced) {
    // A hand comes to the point first: the window chooses its tool while the cursor rests.
    SendInputs({MouseMoveTo({from.x - 8, from.y - 8})});
    pause();
    SendInputs({MouseMoveTo(from)});
    pause();
  }
  if (!SendInputs({MouseButton(MOUSEEVENTF_LEFTDOWN)})) {
    Fail("the system refused the mouse input");
    return false;
  }
  constexpr int kSteps = 8;
  for (int step = 1; step <= kSteps; ++step) {
    pause();
    const POINT at{from.x + (to.x - from.x) * step / kSteps,
                   from.y + (to.y - from.y) * step / kSteps};
    if (paced) {
      SendInputs({MouseMoveTo(at)});
    } else {
      SetCursorPos(at.x, at.y);
      SendInputs({MouseButton(MOUSEEVENTF_MOVE)});
    }
  }
  if (paced) {
    // A hand rests on the end before it lets go: a drag of the system's that the window
    // started late meets the button still held over its target.
    for (int rest = 0; rest < 4; ++rest) {
      pause();
      SendInputs({MouseMoveTo({to.x + (rest % 2 == 0 ? 1 : 0), to.y})});
    }
  }
  pause();
  return SendInputs({MouseButton(MOUSEEVENTF_LEFTUP)});
}

bool Driver::DragThroughScreen(const std::vector<POINT>& path, Milliseconds pace,
                               std::initializer_list<WORD> keys) {
  if (path.empty()) return false;
  const auto pause = [pace] { Sleep(static_cast<DWORD>(pace.count())); };
  SendInputs({MouseMoveTo(path.front())});
  pause();
  if (!SendInputs({MouseButton(MOUSEEVENTF_LEFTDOWN)})) {
    Fail("the system refused the mouse input");
    return false;
  }
  for (const POINT& at : path) {
    pause();
    SendInputs({MouseMoveTo(at)});
  }
  pause();
  // The keys go down after the last move: each move makes the display's modifier state the
  // system's again, which knows nothing of keys sent before.
  std::vector<INPUT> down, up;
  for (WORD key : keys) {
    down.push_back(Key(key, false));
    up.push_back(Key(key, true));
  }
  const auto held = [keys] {
    return std::all_of(keys.begin(), keys.end(),
                       [](WORD key) { return (GetAsyncKeyState(key) & 0x8000) != 0; });
  };
  bool pressed = true;
  if (!down.empty()) {
    pressed = SendInputs(down) && WaitUntil(held, kFrontLimit);
    if (!pressed) Fail("the keys to hold did not go down");
    pause();
  }
  bool released = SendInputs({MouseButton(MOUSEEVENTF_LEFTUP)});
  if (up.empty()) return released;
  // The gesture reads the keys as it ends: they stay down a while after the release.
  pause();
  pause();
  released = SendInputs(up) && released;
  return pressed && released;
}

bool Driver::PressKey(WORD key, std::initializer_list<WORD> modifiers) {
  std::vector<INPUT> inputs;
  for (WORD modifier : modifiers) {
    inputs.push_back(Key(modifier, false));
  }
  inputs.push_back(Key(key, false));
  inputs.push_back(Key(key, true));
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) {
    inputs.push_back(Key(*it, true));
  }
  if (!SendInputs(inputs)) {
    Fail("the system refused the key input");
    return false;
  }
  return true;
}

bool Driver::PressKeypadEnter() {
  std::vector<INPUT> inputs{Key(VK_RETURN, false), Key(VK_RETURN, true)};
  for (INPUT& input : inputs) input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  if (!SendInputs(inputs)) {
    Fail("the system refused the key input");
    return false;
  }
  return true;
}

bool Driver::TypeText(const std::string& text) {
  std::vector<INPUT> inputs;
  for (wchar_t character : Wide(text)) {
    for (DWORD flags : {DWORD{KEYEVENTF_UNICODE}, DWORD{KEYEVENTF_UNICODE | KEYEVENTF_KEYUP}}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = character;
      input.ki.dwFlags = flags;
      inputs.push_back(input);
    }
  }
  if (!SendInputs(inputs)) {
    Fail("the system refused the key input");
    return false;
  }
  return true;
}

bool Driver::ReplaceText(HWND field, const std::string& text) {
  const auto focused = [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // The field's own thread: a companion library's windows run on a thread of their own.
    const DWORD thread = GetWindowThreadProcessId(field, nullptr);
    return GetGUIThreadInfo(thread != 0 ? thread : hostThreadId_, &info) && info.hwndFocus == field;
  };
  bool clicked = false;
  for (int attempt = 0; attempt < 3 && !clicked; ++attempt) {
    if (!Click(field)) return false;
    clicked = WaitUntil(focused, std::chrono::seconds(3));
  }
  if (!clicked) {
    Fail("the field never took the focus");
    return false;
  }
  return PressKey(VK_END) && PressKey(VK_HOME, {VK_SHIFT}) && TypeText(text);
}

bool Driver::DropFile(HWND window, const std::filesystem::path& file) {
  RECT bounds{};
  GetClientRect(window, &bounds);
  if (!PostFileDrop(window, {file}, POINT{bounds.right / 2, bounds.bottom / 2})) {
    Fail("cannot drop " + file.string());
    return false;
  }
  return true;
}

HWND Driver::FindMessageBox() {
  std::erase_if(answered_, [](HWND box) { return !IsWindow(box); });
  return FindHostThreadWindow([this](HWND window) {
    return IsMessageBox(window) &&
           std::find(answered_.begin(), answered_.end(), window) == answered_.end();
  });
}

void Driver::Answer(HWND box, int button) {
  AnswerMessageBox(box, button);
  answered_.push_back(box);
}

namespace {

// A thread message with this value is the marker that WaitUntilIdle posts.
constexpr WPARAM kIdleMarker = 0x51DE;
std::atomic<bool> idleMarkerTaken{false};

LRESULT CALLBACK NoteIdleMarker(int code, WPARAM removal, LPARAM message) {
  const MSG* taken = reinterpret_cast<const MSG*>(message);
  if (code == HC_ACTION && removal == PM_REMOVE && taken->hwnd == nullptr &&
      taken->message == WM_NULL && taken->wParam == kIdleMarker) {
    idleMarkerTaken = true;
  }
  return CallNextHookEx(nullptr, code, removal, message);
}

}  // namespace

bool Driver::WaitUntilIdle(Milliseconds limit) {
  // Only the run's own loop takes a thread message: the prescan peeks at mouse messages alone.
  const vq::UniqueHook hook(
      SetWindowsHookExW(WH_GETMESSAGE, NoteIdleMarker, nullptr, hostThreadId_));
  if (!hook) {
    Fail("cannot watch the host thread's queue");
    return false;
  }
  // A question being answered for the test runs its own loop, which takes the marker too:
  // the run is idle only once no such question remains.
  for (;;) {
    idleMarkerTaken = false;
    const bool idle = PostThreadMessageW(hostThreadId_, WM_NULL, kIdleMarker, 0) != 0 &&
                      WaitUntil([] { return idleMarkerTaken.load(); }, limit);
    if (!idle) return false;
    if (!options_.answerAssignProfile || FindAssignProfile() == nullptr) return true;
    if (!WaitUntil([this] { return FindAssignProfile() == nullptr; }, limit)) return false;
  }
}

bool Driver::WaitUntil(const std::function<bool()>& condition, Milliseconds limit) {
  const Milliseconds allowed = LimitOr(limit);
  const auto deadline = std::chrono::steady_clock::now() + allowed;
  for (;;) {
    if (condition()) {
      return true;
    }
    if (HWND box = FindMessageBox()) {
      Fail("unexpected message box: " + MessageBoxText(box));
      Answer(box, IDCANCEL);
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      Fail("timed out after " + std::to_string(allowed.count()) + " ms");
      return false;
    }
    PumpFor(kPollMs);
  }
}

std::optional<std::string> Driver::WaitForMessageBox(Milliseconds limit, int button) {
  const Milliseconds allowed = LimitOr(limit);
  const auto deadline = std::chrono::steady_clock::now() + allowed;
  for (;;) {
    if (HWND box = FindMessageBox()) {
      std::string text = MessageBoxText(box);
      Answer(box, button);
      return text;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      Fail("no message box within " + std::to_string(allowed.count()) + " ms");
      return std::nullopt;
    }
    PumpFor(kPollMs);
  }
}

void Driver::Fail(std::string text) { failure_ = std::move(text); }

Driver::Milliseconds Driver::LimitOr(Milliseconds limit) const {
  return limit > Milliseconds::zero() ? limit : options_.timeLimit;
}

}  // namespace vq::testhost
