#pragma once
// The scan-control window: the floating tool window beside the main window with the tool
// buttons, the General and Frame pages and the Prescan, Scan, Cancel and Option buttons.
// It shows and edits the current frame (the head of the run's frame list); what it changes
// the run learns through the session's notifications.
#include <windows.h>

#include <functional>

#include "pipeline/frame_list.h"
#include "pipeline/source_image.h"

namespace vq {

// What the window works on and whom it tells. Empty notifications leave the matching
// controls disabled, so nothing claims to act that does not.
struct ScanWindowSession {
  FrameList* frames = nullptr;               // the current frame is the head; never empty
  const SourceImageState* source = nullptr;  // null while no image is open
  FrameSettings* scanSettings = nullptr;     // the settings a frame starts from
  bool editingJob = false;
  // Whether the preview shows the image turned a quarter (the Frame page's rows swap).
  std::function<bool()> previewSwapsAxes;
  // The current frame's settings changed: the preview follows.
  std::function<void()> frameChanged;
  // Takes the undo copy before an edit starts.
  std::function<void()> saveForUndo;
  // Switches the preview's zoom; true when it is zoomed afterwards.
  std::function<bool()> toggleZoom;
  std::function<bool()> previewZoomed;
  // Switches the highlight-and-shadow mouse mode; true when it is on afterwards.
  std::function<bool()> toggleHighlightShadowTool;
  std::function<void()> runOptions;
};

// Creates the window modeless, owned by `owner` (the main window), and shows it; false when
// it could not be created. The session must outlive the window.
[[nodiscard]] bool RunScanWindow(HWND owner, const ScanWindowSession& session);
// Destroys the window; true.
bool CloseScanWindow();
// The window while it exists, else null; the main loop offers it messages.
[[nodiscard]] HWND ScanWindowHandle();

// The commands of the window; true when handled. Commands that belong to the main window
// are passed on to the owner.
bool HandleScanWindowCommand(HWND window, WPARAM wParam, LPARAM lParam);

// Rewrites the pages from the current frame and the options.
void RefreshScanWindow();
void RefreshFrameTab();
void RefreshGeneralTab();
void ResetScanWindowButtons();

// A typed value that waits for its correction is shown now; true when none waited.
[[nodiscard]] bool FlushPendingCorrection();

// While raised, change notifications of the Frame page's fields are the window's own.
void SuppressControlNotifications(bool release);
[[nodiscard]] bool ControlNotificationsAllowed();

}  // namespace vq
