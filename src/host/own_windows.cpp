/*
 * Treats the program's top-level windows as one group. CurrentOwnWindows gathers the handles from
 * the state block, the panels and the running main window, and two pure functions put them into
 * loop order or activation order. Enabling, updating and hit testing go through the loop order,
 * whose entries may be null; placing windows in the z-order goes through the activation order,
 * which has no nulls. The host's palettes are handled apart, as a list that HideHostPalettes
 * returns and the caller gives back to ShowHostPalettes.
 */
#include "host/own_windows.h"

#include <algorithm>
#include <string>

#include "core/win32_callbacks.h"
#include "host/densitometer_panel.h"
#include "host/fixed_pipette_palette.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/scan_window_view.h"
#include "ui/host_signature.h"

namespace vq {
namespace {

constexpr const char* kHostPaletteClass = "PSFloatC";

BOOL HideHostPalette(HWND window, LPARAM hidden) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // Only the host's own palettes: windows of other programs are none of our business.
  if (process != GetCurrentProcessId() || !IsWindowVisible(window)) {
    // TRUE goes on with the enumeration, so a window passed over does not end the search.
    return TRUE;
  }
  char name[32] = {};
  if (GetClassNameA(window, name, sizeof name) > 0 && std::string(name) == kHostPaletteClass) {
    ShowWindow(window, SW_HIDE);
    // Only windows that were visible and are hidden here enter the list, so showing them again
    // does not bring up a palette that was hidden before.
    reinterpret_cast<std::vector<HWND>*>(hidden)->push_back(window);
  }
  return TRUE;
}

BOOL UpdateVisibleChild(HWND window, LPARAM) {
  if (IsWindowVisible(window)) {
    UpdateWindow(window);
  }
  return TRUE;
}

struct DialogSearch {
  DLGPROC proc;
  bool (*accept)(HWND);
  HWND found = nullptr;
};

// `data` points to the search on the stack of FindThreadDialog, which lasts because the
// enumeration ends before that function returns. FALSE stops at the first match.
BOOL MatchDialog(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<DialogSearch*>(data);
  if (reinterpret_cast<DLGPROC>(GetWindowLongPtrA(window, DWLP_DLGPROC)) != search->proc ||
      (search->accept != nullptr && !search->accept(window))) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

bool HostIsImageEditor() {
  const PluginStateBlock& state = PluginState();
  return state.host != nullptr && state.host->hostSig == HostSignature("8BIM");
}

}  // namespace

std::vector<HWND> OwnWindowLoopOrder(const OwnWindowHandles& h) {
  std::vector<HWND> list = {h.main, h.workroster};
  if (h.guide != nullptr) {
    list.push_back(h.guide);
  }
  // These entries go in even when null, so users of the list must test each handle.
  list.insert(list.end(), {h.scanWindow, h.floatingDensitometer, h.fixedPipettes, h.filmPalette,
                           h.pictureSettings});
  if (h.lightTable != nullptr && h.lightTableVisible) {
    list.push_back(h.lightTable);
  }
  return list;
}

std::vector<HWND> OwnWindowActivationOrder(const OwnWindowHandles& h, bool includeMain,
                                           std::size_t capacity) {
  // The order decides which windows are kept when `capacity` is smaller than their number: with 2,
  // and all windows present, the scan window and the floating densitometer remain. A main window
  // left out becomes null and is dropped by the loop below.
  const HWND order[] = {
      h.scanWindow, h.floatingDensitometer, h.guide,           h.fixedPipettes,
      h.workroster, h.filmPalette,          h.pictureSettings, includeMain ? h.main : nullptr,
      h.lightTable};
  std::vector<HWND> list;
  for (HWND w : order) {
    if (w != nullptr && list.size() < capacity) {
      list.push_back(w);
    }
  }
  return list;
}

OwnWindowHandles CurrentOwnWindows() {
  const PluginStateBlock& state = PluginState();
  OwnWindowHandles h;
  h.main = state.mainWindow;
  h.workroster = state.workrosterWindow;
  h.scanWindow = ScanWindowHandle();
  h.floatingDensitometer = GetFloatingDensitometer();
  h.fixedPipettes = FixedPipettePaletteWindow();
  h.guide = state.guideWindow;
  h.pictureSettings = state.pictureSettingsWindow;
  h.lightTable = state.lightTableWindow;
  // The film palette belongs to the main window's session, so its handle stays null while none
  // runs.
  if (const MainWindowSession* const g = RunningMainWindow()) h.filmPalette = g->filmPalette;
  h.lightTableVisible = h.lightTable != nullptr && IsWindowVisible(h.lightTable);
  return h;
}

void SetPictureSettingsHandle(HWND window) { PluginState().pictureSettingsWindow = window; }
void SetGuidedWorkflowHandle(HWND window) { PluginState().guideWindow = window; }

HWND FindThreadDialog(DLGPROC proc, bool (*accept)(HWND)) {
  DialogSearch search{proc, accept};
  EnumThreadWindows(GetCurrentThreadId(), Guarded<"MatchDialog", MatchDialog, FALSE>::Proc,
                    reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> ListOwnWindows() { return OwnWindowLoopOrder(CurrentOwnWindows()); }

std::vector<HWND> CollectOwnWindows(std::size_t capacity, bool includeMain) {
  return OwnWindowActivationOrder(CurrentOwnWindows(), includeMain, capacity);
}

void EnableOwnWindows(DisableNesting& nesting, bool enable) {
  // The nesting counter is moved on each call, even when nothing follows, so each disabling call
  // needs its enabling one.
  if (!(enable ? nesting.Leave() : nesting.Enter())) {
    return;
  }
  for (HWND w : ListOwnWindows()) {
    // Windows already in the wanted state are passed over, so they get no needless EnableWindow
    // call.
    if (w != nullptr && (IsWindowEnabled(w) != FALSE) != enable) {
      EnableWindow(w, enable ? TRUE : FALSE);
    }
  }
}

void EnableOwnWindows(bool enable) {
  if (MainWindowSession* const g = RunningMainWindow()) {
    EnableOwnWindows(g->ownWindowsDisabled, enable);
  }
}

void UpdateOwnWindows() {
  for (HWND w : ListOwnWindows()) {
    if (w != nullptr) {
      UpdateWindow(w);
    }
  }
}

bool IsPointInOwnWindow(POINT screen) {
  const HWND main = PluginState().mainWindow;
  for (HWND w : ListOwnWindows()) {
    RECT r{};
    // The main window is left out, so a point over it counts only if another own window's
    // rectangle holds it.
    if (w != nullptr && w != main && GetWindowRect(w, &r) && PtInRect(&r, screen)) {
      return true;
    }
  }
  return false;
}

bool IsOwnWindowActive() {
  const HWND active = GetActiveWindow();
  // Without this test a null active window would match a null entry of the list and count as an
  // own one.
  if (active == nullptr) {
    return false;
  }
  const std::vector<HWND> list = ListOwnWindows();
  return std::find(list.begin(), list.end(), active) != list.end();
}

int PlaceOwnWindowsBelow(HWND window, bool includeMain) {
  int placed = 0;
  for (HWND w : CollectOwnWindows(kOwnWindowCapacity, includeMain)) {
    if (w != window && IsWindowVisible(w)) {
      // Each window is inserted directly behind `window`, so a later entry of the list pushes the
      // earlier ones further down. Position, size and activation stay as they are.
      SetWindowPos(w, window, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      ++placed;
    }
  }
  return placed;
}

std::vector<HWND> HideHostPalettes() {
  std::vector<HWND> hidden;
  if (HostIsImageEditor()) {
    EnumWindows(Guarded<"HideHostPalette", HideHostPalette, FALSE>::Proc,
                reinterpret_cast<LPARAM>(&hidden));
  }
  return hidden;
}

void ShowHostPalettes(const std::vector<HWND>& hidden) {
  if (!HostIsImageEditor()) {
    return;
  }
  for (HWND w : hidden) {
    // The host may have destroyed a palette since it was hidden.
    if (IsWindow(w)) {
      ShowWindow(w, SW_SHOW);
      UpdateWindow(w);
    }
  }
  EnumChildWindows(GetDesktopWindow(),
                   Guarded<"UpdateVisibleChild", UpdateVisibleChild, FALSE>::Proc, 0);
}

}  // namespace vq
