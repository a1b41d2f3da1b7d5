#pragma once
// The system's own top-level windows as one group: the order in which the message loop
// offers them messages, the order of activation and z-order, disabling them around modal
// dialogs (nested), and hiding the host's floating palettes while the main window runs.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "host/disable_nesting.h"

namespace vq {

// Where each own window stands; null while it does not exist.
struct OwnWindowHandles {
  HWND main = nullptr;
  HWND workroster = nullptr;
  HWND guide = nullptr;
  HWND scanWindow = nullptr;
  HWND floatingDensitometer = nullptr;
  HWND fixedPipettes = nullptr;
  HWND filmPalette = nullptr;
  HWND pictureSettings = nullptr;
  HWND lightTable = nullptr;
  bool lightTableVisible = false;
};

// The loop's order; entries may be null, the light table only while it is visible.
[[nodiscard]] std::vector<HWND> OwnWindowLoopOrder(const OwnWindowHandles& handles);
// The activation order of the existing windows, at most `capacity` of them.
[[nodiscard]] std::vector<HWND> OwnWindowActivationOrder(const OwnWindowHandles& handles,
                                                         bool includeMain, std::size_t capacity);

// The run's windows now.
[[nodiscard]] OwnWindowHandles CurrentOwnWindows();
// The picture-settings window and the guided-workflow palette register their handles in the
// state block while their windows exist.
void SetPictureSettingsHandle(HWND window);
void SetGuidedWorkflowHandle(HWND window);

// A top-level dialog of this thread run by `proc` and taken by `accept` (any when null):
// how a hook or a caller without a handle finds the dialog that keeps its state.
[[nodiscard]] HWND FindThreadDialog(DLGPROC proc, bool (*accept)(HWND) = nullptr);

[[nodiscard]] std::vector<HWND> ListOwnWindows();
[[nodiscard]] std::vector<HWND> CollectOwnWindows(std::size_t capacity, bool includeMain);
inline constexpr std::size_t kOwnWindowCapacity = 11;

// Disables (false) or re-enables (true) every own window; only the outermost pair of the
// brackets `nesting` counts acts.
void EnableOwnWindows(DisableNesting& nesting, bool enable);
// The same with the running main window's count; nothing while no main window runs, when no
// own window exists to be disabled.
void EnableOwnWindows(bool enable);
void UpdateOwnWindows();
[[nodiscard]] bool IsPointInOwnWindow(POINT screen);
[[nodiscard]] bool IsOwnWindowActive();
int PlaceOwnWindowsBelow(HWND window, bool includeMain);

// Hides the host's floating palettes while the main window runs and shows again those it hid;
// only under the image editor's own host (elsewhere none are hidden).
[[nodiscard]] std::vector<HWND> HideHostPalettes();
void ShowHostPalettes(const std::vector<HWND>& hidden);

}  // namespace vq
