#pragma once
// Reading and writing the stored window state (window_state_records.h) in the settings
// stores, and placing windows at their stored positions. The position table belongs to the
// shell's application objects, which name it in the shell services; the stores are handed
// in by the caller, which knows the current original.
#include <windows.h>

#include <cstdint>

#include "core/resource_file.h"
#include "ui/window_state_records.h"

namespace vq {

// The application's table of window positions, or null where the shell names none.
[[nodiscard]] DialogPositionTable* DialogPositions();

// The built-in positions, then the stored table over them, then every slot brought back
// onto the work area of its monitor. True when a stored table was read.
bool LoadDialogPositions(DialogPositionTable& positions, ResourceFile preferences,
                         bool companionBound);
bool SaveDialogPositions(const DialogPositionTable& positions, ResourceFile preferences);
// Slot 99 centres the window on the desktop; larger slots, and any slot without a table,
// do nothing.
void MoveToSavedPosition(HWND window, int slot);
// Into the application's table; slots above 99 are ignored.
void SetSavedPosition(int slot, std::int32_t x, std::int32_t y);
// The same for the WINDOWPOS of a WM_WINDOWPOSCHANGED, when the window moved.
void SavePositionIfMoved(int slot, LPARAM windowPos);

// The preview item of the main window whose size is stored.
inline constexpr int kMainPreviewItem = 1047;

// The source area the stored size must fit (scan units; only its proportions count).
struct SourceArea {
  double width = 0;
  double height = 0;
};

// Stores the main window's preview size and margins for the situation; while zoomed also
// the relative zoom size for the new preview size.
bool SaveMainWindowSize(ResourceFile preferences, HWND mainWindow,
                        const OriginalSituation& situation, bool zoomed);
struct MainWindowSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int16_t rightMargin = 16;
  std::int16_t bottomMargin = 24;
};
// `size` starts as the preview item's current size with margins 16 and 24; true when a
// stored size of version 1 that fits the source (outside the zoomed state) replaced it.
bool LoadMainWindowSize(ResourceFile preferences, HWND mainWindow,
                        const OriginalSituation& situation, const SourceArea& source, bool zoomed,
                        MainWindowSize* size);
void DeleteZoomedMainWindowSize(ResourceFile preferences, OriginalSituation situation, bool turned);
void DeleteZoomedMainWindowSizes(ResourceFile preferences, const OriginalSituation& situation);

bool LoadZoomInfo(ResourceFile preferences, bool quarterTurn, double* area, std::int32_t* width,
                  std::int32_t* height);
bool SaveZoomInfo(ResourceFile preferences, bool quarterTurn, const double* area,
                  std::int32_t width, std::int32_t height);
void DeleteZoomInfo(ResourceFile preferences, bool quarterTurn);
[[nodiscard]] float LoadRelativeZoomSize(ResourceFile preferences);
void SaveRelativeZoomSize(ResourceFile preferences, bool quarterTurn, std::int32_t width,
                          std::int32_t height);

// The preview box of the run: four doubles and whether it is set.
struct PreviewBox {
  double box[4] = {};
  bool set = false;
};
// After a successful load the box counts as set whatever was stored.
bool LoadPreviewBox(ResourceFile device, const OriginalSituation& situation, PreviewBox* box);
bool SavePreviewBox(ResourceFile device, const OriginalSituation& situation, const PreviewBox& box);

// Compares the desktop with the last check; when the screen shrank and `dropSizes` is set,
// the stored main-window size of the situation goes. True when the record was written.
bool StoreScreenGeometry(ResourceFile preferences, const OriginalSituation& situation,
                         bool dropSizes);

}  // namespace vq
