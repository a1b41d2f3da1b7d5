#include "ui/progress_window.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "core/key_state.h"
#include "core/module_instance.h"
#include "core/platform_rect.h"
#include "core/win32_callbacks.h"
#include "ui/dialog_items.h"
#include "ui/dialog_state.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

constexpr int kTextCapacity = 256;
constexpr COLORREF kBarColour = RGB(186, 186, 239);
constexpr COLORREF kBarBackground = RGB(221, 221, 221);
constexpr int kCompactLift = 5;     // pixels the bar moves up in the compact layout
constexpr int kCompactMargin = 10;  // pixels around Cancel in the compact layout
constexpr int kMouseDrainLimit = 1000;
constexpr int kFullLayoutItems[] = {IDC_PROGRESS_COUNTER, IDC_PROGRESS_PREVIEW,
                                    IDC_PROGRESS_PREVIEW_FRAME, IDC_PROGRESS_ANIMATION};

// Item rectangles in the window's client coordinates, the window in screen coordinates.
struct Layout {
  RECT bar{};
  RECT text{};
  RECT cancel{};
  RECT window{};
};

struct Level {
  bool cancelAllowed = false;
  std::int32_t textId = 0;
  std::int32_t prefixId = 0;
  char text[kTextCapacity] = {};
  bool compact = false;
  Layout saved;  // the layout in force before this level opened
};

enum class Animation { Closed = 1, Loaded = 2, Playing = 3 };

struct ProgressState {
  HWND window = nullptr;
  HWND owner = nullptr;
  int level = 0;
  // Openings beyond the deepest level: counted so that their closings pop nothing.
  int ignoredOpenings = 0;
  bool cancelled = false;
  std::int32_t lastPermille = -1;
  bool visible = true;
  Animation animation = Animation::Closed;
  ProgressTextCallback textCallback = nullptr;
  ProgressFractionCallback fractionCallback = nullptr;
  ProgressPreviewCallback previewCallback = nullptr;
  std::function<bool()> cancelProbe;
  Level levels[kProgressMaxLevels];
};

struct WaitLevel {
  std::int32_t textId = 0;
  char text[kTextCapacity] = {};
};

struct WaitState {
  HWND window = nullptr;
  int level = 0;
  int ignoredOpenings = 0;
  WaitLevel levels[kProgressMaxLevels];
};

Level& CurrentLevel(ProgressState& p) { return p.levels[p.level - 1]; }

// The text a level's id stands for.
void LevelText(std::int32_t textId, const char* literal, char* out) {
  out[0] = '\0';
  if (textId == kProgressTestText) {
    std::snprintf(out, kTextCapacity, "Test...");
  } else if (textId == kProgressLiteralText) {
    std::snprintf(out, kTextCapacity, "%s", literal);
  } else if (textId != 0) {
    LoadResourceText(ModuleInstance(), textId, out, kTextCapacity);
  }
}

RECT ItemRectInClient(HWND window, int itemId) {
  RECT rect{};
  if (ItemWindowRect(window, itemId, &rect))
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

Layout CaptureLayout(HWND window) {
  Layout layout;
  layout.bar = ItemRectInClient(window, IDC_PROGRESS_BAR);
  layout.text = ItemRectInClient(window, IDC_PROGRESS_TEXT);
  layout.cancel = ItemRectInClient(window, IDC_PROGRESS_CANCEL);
  GetWindowRect(window, &layout.window);
  return layout;
}

void PlaceItem(HWND window, int itemId, const RECT& rect) {
  MoveItemToRect(window, itemId, rect, true, false);
}

void ShowFullLayoutItems(HWND window, bool show) {
  for (const int id : kFullLayoutItems)
    ShowWindow(GetDlgItem(window, id), show ? SW_SHOW : SW_HIDE);
}

void CentreAndRedraw(const ProgressState& p, HWND window) {
  CenterOnParent(window, p.owner);
  if (Shell().updateOwnWindows) Shell().updateOwnWindows();
  UpdateWindow(window);
}

void ApplyCompactLayout(const ProgressState& p, HWND window) {
  ShowFullLayoutItems(window, false);
  RECT bar = ItemRectInClient(window, IDC_PROGRESS_BAR);
  RECT text = ItemRectInClient(window, IDC_PROGRESS_TEXT);
  RECT cancel = ItemRectInClient(window, IDC_PROGRESS_CANCEL);
  OffsetRect(&bar, 0, -kCompactLift);
  text.right = bar.right;
  const LONG cancelWidth = RectWidth(cancel);
  const LONG cancelHeight = RectHeight(cancel);
  cancel.left = bar.right + kCompactMargin;
  cancel.right = cancel.left + cancelWidth;
  cancel.bottom = bar.bottom;
  cancel.top = cancel.bottom - cancelHeight;
  PlaceItem(window, IDC_PROGRESS_BAR, bar);
  PlaceItem(window, IDC_PROGRESS_TEXT, text);
  PlaceItem(window, IDC_PROGRESS_CANCEL, cancel);
  // The client area ends 10 pixels beyond Cancel; the frame keeps its own thickness.
  RECT client;
  RECT outer;
  GetClientRect(window, &client);
  GetWindowRect(window, &outer);
  const LONG width = RectWidth(outer) - client.right + cancel.right + kCompactMargin;
  const LONG height = RectHeight(outer) - client.bottom + cancel.bottom + kCompactMargin;
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CentreAndRedraw(p, window);
}

void RestoreLayout(const ProgressState& p, HWND window, const Layout& layout, bool compact) {
  PlaceItem(window, IDC_PROGRESS_BAR, layout.bar);
  PlaceItem(window, IDC_PROGRESS_TEXT, layout.text);
  PlaceItem(window, IDC_PROGRESS_CANCEL, layout.cancel);
  SetWindowPos(window, nullptr, 0, 0, RectWidth(layout.window), RectHeight(layout.window),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowFullLayoutItems(window, !compact);
  CentreAndRedraw(p, window);
}

void RefreshText(ProgressState& p) {
  HWND window = p.window;
  if (!window || p.level == 0) return;
  const Level& level = CurrentLevel(p);
  EnableWindow(GetDlgItem(window, IDC_PROGRESS_CANCEL), level.cancelAllowed);
  char text[kTextCapacity] = {};
  char prefix[kTextCapacity] = {};
  if (level.prefixId > 0) LoadResourceText(ModuleInstance(), level.prefixId, prefix, kTextCapacity);
  char body[kTextCapacity];
  LevelText(level.textId, level.text, body);
  if (prefix[0] != '\0')
    std::snprintf(text, sizeof text, "%s: %s", prefix, body);
  else
    std::snprintf(text, sizeof text, "%s", body);
  SetDlgItemTextA(window, IDC_PROGRESS_TEXT, text);
  if (p.textCallback) p.textCallback(text);
  ShowWindow(window, p.visible ? SW_SHOWNA : SW_HIDE);
  UpdateWindow(window);
}

bool CommonControlsNewerThan470() {
  HMODULE comctl = GetModuleHandleA("comctl32.dll");
  auto getVersion = comctl ? reinterpret_cast<HRESULT(CALLBACK*)(DLLVERSIONINFO*)>(
                                 reinterpret_cast<void*>(GetProcAddress(comctl, "DllGetVersion")))
                           : nullptr;
  DLLVERSIONINFO info{};
  info.cbSize = sizeof info;
  if (!getVersion || FAILED(getVersion(&info))) return false;
  return info.dwMajorVersion > 4 || (info.dwMajorVersion == 4 && info.dwMinorVersion > 70);
}

// Replaces the bar by a smooth one with the same place and styles, in the product's colours.
void MakeSmoothBar(HWND window) {
  HWND bar = GetDlgItem(window, IDC_PROGRESS_BAR);
  if (!bar || !CommonControlsNewerThan470()) return;
  const RECT rect = ItemRectInClient(window, IDC_PROGRESS_BAR);
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(bar, GWL_STYLE)) | PBS_SMOOTH;
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(bar, GWL_EXSTYLE));
  HWND previous = GetWindow(bar, GW_HWNDPREV);
  DestroyWindow(bar);
  bar = CreateWindowExA(exStyle, PROGRESS_CLASSA, "", style, rect.left, rect.top, RectWidth(rect),
                        RectHeight(rect), window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PROGRESS_BAR)),
                        ModuleInstance(), nullptr);
  if (!bar) return;
  SetWindowPos(bar, previous ? previous : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageA(bar, PBM_SETBARCOLOR, 0, kBarColour);
  SendMessageA(bar, PBM_SETBKCOLOR, 0, kBarBackground);
}

INT_PTR ProgressMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ProgressState* p = DialogStateOf<ProgressState>(window, message, lParam);
  if (!p) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      MakeSmoothBar(window);
      CenterOnParent(window, p->owner);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_PROGRESS_CANCEL || LOWORD(wParam) == IDCANCEL) {
        p->cancelled = true;
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

void StartAnimation(ProgressState& p, HWND window) {
  HWND animation = GetDlgItem(window, IDC_PROGRESS_ANIMATION);
  if (!animation) return;
  // The animation is optional: without its resource the item stays empty.
  if (FindResourceA(ModuleInstance(), MAKEINTRESOURCEA(IDR_PROGRESS_ANIMATION), "AVI") &&
      Animate_OpenEx(animation, ModuleInstance(), MAKEINTRESOURCEA(IDR_PROGRESS_ANIMATION))) {
    p.animation = Animation::Loaded;
    if (Animate_Play(animation, 0, -1, -1)) p.animation = Animation::Playing;
  }
}

void StopAnimation(ProgressState& p, HWND window) {
  HWND animation = GetDlgItem(window, IDC_PROGRESS_ANIMATION);
  if (animation && p.animation != Animation::Closed) {
    Animate_Stop(animation);
    Animate_Close(animation);
  }
  p.animation = Animation::Closed;
}

void DestroyProgressWindow(ProgressState& p) {
  StopAnimation(p, p.window);
  DestroyWindow(p.window);
  p.window = nullptr;
}

bool CreateProgressWindow(ProgressState& p, HWND owner, bool compact) {
  p.owner = owner;
  constexpr DLGPROC kProgressProc = DialogProc<"ProgressProc", ProgressMessage>;
  const auto create = [&](HWND parent) {
    return CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_PROGRESS), parent,
                              kProgressProc, DialogStateParameter(p));
  };
  HWND window = create(owner);
  if (!window && owner) {
    p.owner = nullptr;
    window = create(nullptr);
  }
  if (!window) return false;
  p.window = window;
  SendDlgItemMessageA(window, IDC_PROGRESS_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  p.levels[0].saved = CaptureLayout(window);
  p.levels[0].compact = compact;
  if (compact) ApplyCompactLayout(p, window);
  if (p.visible) ShowWindow(window, SW_SHOWNA);
  if (!compact) StartAnimation(p, window);
  p.cancelled = false;
  return true;
}

void SetCounterText(HWND window, std::int32_t index, std::int32_t count) {
  char text[32] = {};
  if (index == 0 || (index == 1 && count == 1)) {
    text[0] = '\0';
  } else if (count == 0) {
    std::snprintf(text, sizeof text, "#%ld", static_cast<long>(index));
  } else {
    std::snprintf(text, sizeof text, "#%ld/#%ld", static_cast<long>(index),
                  static_cast<long>(count));
  }
  SetItemTextIfChanged(window, IDC_PROGRESS_COUNTER, text);
}

// Handles pending mouse messages of one window (and its items), the main accelerators first.
void PumpMouseMessages(HWND window, bool all) {
  if (!window || !IsWindow(window)) return;
  HACCEL accelerators = Shell().mainAccelerators ? Shell().mainAccelerators() : nullptr;
  HWND main = Shell().mainWindow ? Shell().mainWindow() : nullptr;
  MSG message;
  while (PeekMessageA(&message, window, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    if (!(accelerators && main && TranslateAcceleratorA(main, accelerators, &message))) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (!all) break;
  }
}

// Read as the keys are now, not as the queue saw them.
bool CancelKeysDown() {
  return IsKeyDown(VK_CONTROL) && (IsCharKeyDown('.') || IsKeyDown(VK_DECIMAL));
}

// The probe is asked at every update and poll, also when the run has been cancelled, so
// that the calls a run makes after its cancel can be counted.
void AskCancelProbe(ProgressState& p) {
  if (p.cancelProbe && p.cancelProbe()) p.cancelled = true;
}

bool PollCancel(ProgressState& p, bool allMessages) {
  PumpMouseMessages(p.window, allMessages);
  if (Shell().jobManagerWindow) PumpMouseMessages(Shell().jobManagerWindow(), false);
  if (Shell().multiJobWindow) PumpMouseMessages(Shell().multiJobWindow(), false);
  if (p.cancelled) return true;
  p.cancelled = CancelKeysDown();
  return p.cancelled;
}

}  // namespace

struct ProgressWindows::State {
  ProgressState progress;
  WaitState wait;
};

ProgressWindows::ProgressWindows() : state_(std::make_unique<State>()) {}

ProgressWindows::~ProgressWindows() {
  if (state_->progress.window) DestroyProgressWindow(state_->progress);
  if (state_->wait.window) DestroyWindow(state_->wait.window);
}

namespace {

ProgressWindows::State* RunWindows() {
  ProgressWindows* run = Shell().progressWindows ? Shell().progressWindows() : nullptr;
  return run ? &run->Shared() : nullptr;
}

ProgressState* RunProgress() {
  ProgressWindows::State* run = RunWindows();
  return run ? &run->progress : nullptr;
}

}  // namespace

bool OpenProgress(bool cancelAllowed, std::int32_t textId, std::int32_t prefixId, HWND owner,
                  bool compact) {
  ProgressState* run = RunProgress();
  if (!run) return false;
  ProgressState& p = *run;
  p.lastPermille = -1;
  if (p.window) {
    if (p.level >= kProgressMaxLevels) {
      ++p.ignoredOpenings;
      return p.cancelled;
    }
    Level& next = p.levels[p.level];
    next.saved = CaptureLayout(p.window);
    next.compact = compact;
    if (compact != CurrentLevel(p).compact) {
      if (compact)
        ApplyCompactLayout(p, p.window);
      else
        RestoreLayout(p, p.window, p.levels[0].saved, false);
    }
  } else if (!CreateProgressWindow(p, owner, compact)) {
    return p.cancelled;
  }
  ++p.level;
  Level& level = CurrentLevel(p);
  level.cancelAllowed = cancelAllowed;
  level.textId = textId;
  level.prefixId = prefixId;
  level.text[0] = '\0';
  RefreshText(p);
  return UpdateProgress(0, 100, 0, 0, 100, false);
}

bool UpdateProgress(std::int32_t done, std::int32_t total, std::int32_t counterIndex,
                    std::int32_t counterCount, std::int32_t steps, bool force) {
  ProgressState* run = RunProgress();
  if (!run) return false;
  ProgressState& p = *run;
  AskCancelProbe(p);
  // Integers only on the way out: this runs in the inner loops of long operations.
  const std::int32_t permille =
      total == 0 ? 0 : static_cast<std::int32_t>(std::int64_t{done} * 1000 / total);
  const std::int32_t threshold = steps > 0 ? 1000 / steps : 0;
  if (!force && std::abs(permille - p.lastPermille) <= threshold) return p.cancelled;
  p.lastPermille = permille;
  HWND window = p.window;
  if (p.level == 0 || !window) return p.cancelled;
  const double fraction = total == 0 ? 0.0 : static_cast<double>(done) / total;
  if (p.fractionCallback) p.fractionCallback(static_cast<float>(fraction));
  SendDlgItemMessageA(window, IDC_PROGRESS_BAR, PBM_SETPOS,
                      static_cast<WPARAM>(static_cast<int>(fraction * 100 + 0.5)), 0);
  SetCounterText(window, counterIndex, counterCount);
  UpdateWindow(window);
  if (CurrentLevel(p).cancelAllowed) return PollCancel(p, true);
  return p.cancelled;
}

bool PollProgressCancel() {
  ProgressState* p = RunProgress();
  if (!p) return false;
  AskCancelProbe(*p);
  if (!p->window) return p->cancelled;
  return PollCancel(*p, false);
}

void CloseProgress() {
  ProgressState* run = RunProgress();
  if (!run) return;
  ProgressState& p = *run;
  if (p.ignoredOpenings > 0) {
    --p.ignoredOpenings;
    return;
  }
  if (p.level == 0) return;
  --p.level;
  if (p.level > 0) {
    RestoreLayout(p, p.window, p.levels[p.level].saved, CurrentLevel(p).compact);
    RefreshText(p);
    return;
  }
  DestroyProgressWindow(p);
  // Clicks made while the operation ran must not reach other windows.
  MSG message;
  for (int i = 0; i < kMouseDrainLimit &&
                  PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE);
       ++i) {
  }
}

bool ProgressCancelled() {
  const ProgressState* p = RunProgress();
  return p && p->cancelled;
}

void SetProgressCancelled(bool cancelled) {
  if (ProgressState* p = RunProgress()) p->cancelled = cancelled;
}

HWND ProgressWindow() {
  const ProgressState* p = RunProgress();
  return p ? p->window : nullptr;
}

int ProgressLevel() {
  const ProgressState* p = RunProgress();
  return p ? p->level : 0;
}

void SetProgressTextId(std::int32_t textId) {
  ProgressState* p = RunProgress();
  if (!p || p->level == 0) return;
  CurrentLevel(*p).textId = textId;
  RefreshText(*p);
}

void SetProgressText(const char* text) {
  ProgressState* p = RunProgress();
  if (!p || p->level == 0) return;
  Level& level = CurrentLevel(*p);
  level.textId = kProgressLiteralText;
  std::snprintf(level.text, sizeof level.text, "%s", text ? text : "");
  RefreshText(*p);
}

void SetProgressPrefixId(std::int32_t prefixId) {
  ProgressState* p = RunProgress();
  if (!p || p->level == 0) return;
  CurrentLevel(*p).prefixId = prefixId;
  RefreshText(*p);
}

void SetProgressVisible(bool visible) {
  if (ProgressState* p = RunProgress()) p->visible = visible;
}

void SetProgressCancelProbe(std::function<bool()> probe) {
  if (ProgressState* p = RunProgress()) p->cancelProbe = std::move(probe);
}

void SetProgressTextCallback(ProgressTextCallback callback) {
  if (ProgressState* p = RunProgress()) p->textCallback = callback;
}

void SetProgressCallback(ProgressFractionCallback callback) {
  if (ProgressState* p = RunProgress()) p->fractionCallback = callback;
}

void SetProgressPreviewCallback(ProgressPreviewCallback callback) {
  if (ProgressState* p = RunProgress()) p->previewCallback = callback;
}

ProgressPreviewCallback CurrentProgressPreviewCallback() {
  const ProgressState* p = RunProgress();
  return p ? p->previewCallback : nullptr;
}

namespace {
INT_PTR WaitMessage(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

HWND WaitCentreReference(HWND owner) {
  char title[kTextCapacity] = {};
  char calibration[kTextCapacity] = {};
  if (HWND foreground = GetForegroundWindow()) GetWindowTextA(foreground, title, sizeof title);
  LoadResourceText(ModuleInstance(), IDS_IT8_CALIBRATION, calibration, sizeof calibration);
  if (calibration[0] != '\0' && std::strcmp(title, calibration) == 0) return owner;
  return Shell().mainWindow ? Shell().mainWindow() : nullptr;
}
}  // namespace

void OpenWaitWindow(std::int32_t textId, HWND owner) {
  ProgressWindows::State* run = RunWindows();
  if (!run) return;
  WaitState& wait = run->wait;
  if (!wait.window) {
    // Asked before the window exists: creating it may make it the foreground window.
    HWND reference = WaitCentreReference(owner);
    wait.window = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_WAIT), owner,
                                     DialogProc<"WaitProc", WaitMessage>, 0);
    if (!wait.window) return;
    CenterOnParent(wait.window, reference);
    if (run->progress.visible) ShowWindow(wait.window, SW_SHOWNA);
  }
  if (wait.level >= kProgressMaxLevels) {
    ++wait.ignoredOpenings;
    return;
  }
  WaitLevel& level = wait.levels[wait.level++];
  level.textId = textId;
  char text[kTextCapacity];
  LevelText(textId, level.text, text);
  SetDlgItemTextA(wait.window, IDC_WAIT_TEXT, text);
  if (run->progress.textCallback) run->progress.textCallback(text);
  UpdateWindow(wait.window);
}

void CloseWaitWindow() {
  ProgressWindows::State* run = RunWindows();
  if (!run) return;
  WaitState& wait = run->wait;
  if (wait.ignoredOpenings > 0) {
    --wait.ignoredOpenings;
    return;
  }
  if (wait.level == 0) return;
  if (--wait.level > 0) return;
  DestroyWindow(wait.window);
  wait.window = nullptr;
}

HWND WaitWindow() {
  const ProgressWindows::State* run = RunWindows();
  return run ? run->wait.window : nullptr;
}

int ColorModeNameId(bool colour, int bitDepth, int colourMode) {
  if (!colour) return bitDepth == 1 ? IDS_MODE_LINE_ART : IDS_MODE_GRAY;
  if (bitDepth >= 9 && Shell().frameOutputsHdrRaw && Shell().frameOutputsHdrRaw())
    return IDS_MODE_RGB;
  switch (colourMode) {
    case 2:
      return Shell().outputProfileIsRgb && !Shell().outputProfileIsRgb() ? IDS_MODE_CMYK
                                                                         : IDS_MODE_RGB;
    case 3:
    case 5:
      return IDS_MODE_CMYK;
    case 4:
      return IDS_MODE_LAB;
    default:
      return IDS_MODE_RGB;
  }
}

}  // namespace vq
