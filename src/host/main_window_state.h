#pragma once
// What the main window keeps while it runs: the loop's end, how the run was left, the busy
// state that gates commands, the mouse mode and the action the next click starts, the zoom
// menu's cache and the palette table.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "color/calibration_combo.h"
#include "core/win32_handles.h"
#include "filters/descreen_preview.h"
#include "host/disable_nesting.h"
#include "host/extreme_point.h"
#include "host/fixed_pipette_state.h"
#include "host/main_window_frames.h"
#include "host/preview_overlays.h"
#include "host/scan_window_session.h"
#include "host/source_selection_state.h"
#include "pipeline/frame_lifecycle.h"
#include "pipeline/frame_list.h"
#include "pipeline/prescan.h"
#include "pipeline/preview_store.h"
#include "host/tool_palette_layout.h"
#include "host/zoom_steps.h"
#include "tone/histogram_display.h"
#include "tone/tone_curves.h"

namespace vq {

class GuidedWorkflowPalette;

enum class BusyState : std::int32_t {
  Idle = 0,
  Prescan = 1,                 // may be cancelled
  PrescanCancelRequested = 2,  // the prescan polls this
  LongOperation = 3,           // saving all frames, printing: commands are ignored
};

// Mouse modes of the preview; the scan-control window's tools use 1 to 8.
enum class MouseMode : std::int32_t {
  Normal = 0,
  HighlightShadowPick = 8,
  FocusLine = 9,
  FilmStripOffset = 12,
  ColorCheckerPick = 13,
};

// What the next click on the preview starts, chosen by the cursor logic.
enum class PendingAction : std::int16_t {
  None = 0,
  DrawFrame = 1,
  MoveFrame = 2,
  SelectFrame = 3,
  ResizeFrame = 4,
  RotateFrame = 6,
  PickShadow = 301,  // the set-point pipettes' kinds
  PickHighlight = 302,
  PickMidtone = 303,
  FilmStripStart = 1001,
  FilmStripEnd = 1002,
  ZoomIn = 2001,
  ZoomOut = 2002,
  FullView = 2003,
};

// The zoom a click into the preview asked for during a prescan, and where it was; kept until
// the prescan has ended.
struct PrescanZoomRequest {
  PrescanZoomMode mode = PrescanZoomMode::None;
  POINT controlPoint{};
};

// What the main window does between two bands of a prescan: whether to stop, and the zoom
// that a click into the preview asked for meanwhile, forgotten when a prescan starts and
// applied after one was interrupted (false when none was asked for).
struct PrescanInterruption {
  bool (*check)() = nullptr;
  void (*forgetZoomRequest)() = nullptr;
  bool (*applyZoomRequest)(HWND window) = nullptr;
};

// Made by RunMainWindow for the window's run and kept in the main window's DWLP_USER while the
// window exists; the run hands it to what it calls before the window is made and after it is
// gone.
struct MainWindowSession {
  bool loopDone = false;
  bool userCancelled = false;
  BusyState busy = BusyState::Idle;
  MouseMode mouseMode = MouseMode::Normal;
  PendingAction pendingAction = PendingAction::None;
  int frameUnderCursor = 0;           // 1-based list position that a select would pick
  int settingsTransferTarget = 0;     // the frame the held Alt and button last copied into
  std::int16_t buttonHalfCursor = 0;  // brightest or darkest half of the frame-info button
  std::int16_t pipetteZone = 0;       // the highlight-and-shadow button's zone last chosen
  bool findFramesNotice = false;
  bool foregroundOnce = false;
  bool sizeChangeGuard = false;
  bool initialising = false;
  bool placesStored = false;  // the windows stand where the user left them, not built in
  bool popupMenuActive = false;
  bool extremeShownByButton = false;  // the frame-information button shows an extreme point
  std::int32_t smallestZoomPercent = kZoomPercentUnknown;
  std::int32_t largestZoomPercent = 1000;
  std::int32_t cachedZoomPercent = 0;
  std::int32_t cachedSmallestPercent = 0;
  double previewScale = 1.0;     // display pixels per source pixel
  std::int32_t extraWidth = 16;  // margins right of and below the preview
  std::int32_t extraHeight = 24;
  // Set while the window is fitted to the zoom box: its size change needs no second read
  // of the preview, which the fitting's caller does.
  bool fittingToZoom = false;
  HeldFrameArea heldFrameArea;
  PrescanZoomRequest prescanZoom;
  PrescanInterruption prescanInterruption;  // handed over when the preview is connected
  WNDPROC previewProc = nullptr;
  // Paints the preview control while the dust dialog shows its detail there; true: painted.
  std::function<bool(HDC dc, const RECT& client)> dustPreviewPainter;
  WNDPROC zoomButtonProc = nullptr;
  WNDPROC frameInfoProc = nullptr;
  HWND lastActivePopup = nullptr;
  DisableNesting ownWindowsDisabled;  // the modal dialogs' brackets around the own windows
  SourceSelectionState sourceSelection;
  KernelHandle resizeWatcher;
  std::map<int, UniqueCursor> cursors;  // the preview's cursors by resource id, loaded on use
  PaletteTable palette;
  // The run's frames; the head is the frame every window edits. The settings area's current
  // frame receives it when the run is left with Scan.
  FrameList frames;
  ScanWindowSession scanSession;
  // The frame edits of the run: the edited tone block and the one-step undo copy.
  ToneEditState toneEdit;
  HistogramDisplayState histogramDisplay;  // how the tone dialogs show histograms
  FrameSnapshot undo;
  bool toolDialogRunning = false;  // a modal tool dialog edits the current frame
  // The global colour correction's sensitivity switch, kept from one opening to the next.
  std::uint8_t globalCorrectionSensitivity = 0;
  // The tone tools show levels 0..255 (set) or ink percentages, for the run.
  bool rgbCurveDisplay = true;
  // The film palette while negatives are converted through film profiles.
  HWND filmPalette = nullptr;
  ExtremePointMarker extremeMarker;  // the current frame's darkest or brightest point shown
  // The fixed measuring points' palette, and the hover point of the tone edit that a tool
  // dialog keeps while it runs.
  FixedPipettePaletteState fixedPipettes;
  std::int16_t heldHoverPoint = kNoHoverPoint;
  // The sharpening dialog's descreening preview finds the screen by itself until the user
  // sets a ruling; not kept between runs.
  bool screenDetection = true;
  // The area the sharpening dialog last read for descreening and its descreened forms,
  // kept for the next opening.
  DescreenPreviewState descreenPreview;
  // The tool palette's pictures by id and their pale grey copies for disabled tools, loaded
  // when the window is made and freed when it is destroyed.
  std::map<std::int32_t, GdiObject<HBITMAP>> paletteBitmaps;
  std::map<std::int32_t, GdiObject<HBITMAP>> paletteGreyBitmaps;
  // The calibration files that the options offer, read once while the window lasts.
  CalibrationFileList calibrationFiles;
  // The guided-workflow palette, made before the window and destroyed after it.
  std::unique_ptr<GuidedWorkflowPalette> guide;
  // The preview's images and environment, connected while the window exists.
  PreviewContext preview;
  // The frame code's view of the frames on the preview, and the preview's drop target, which
  // works on it (declared after it, so that it goes first).
  FramePreview framePreview;
  PreviewView frameView;
  PreviewDropRegistration dropRegistration;

  MainWindowSession();
  ~MainWindowSession();
  MainWindowSession(const MainWindowSession&) = delete;
  MainWindowSession& operator=(const MainWindowSession&) = delete;
};

// The session of the main window that exists now, found through its DWLP_USER; null while
// there is no main window.
[[nodiscard]] MainWindowSession* RunningMainWindow();
// The preview of the main window that exists now; null while there is no main window.
[[nodiscard]] PreviewContext* RunningPreview();
// The frame being edited: the head of the run's frames, or the settings area's current
// frame while there is no main window.
[[nodiscard]] FrameSettings& MainCurrentFrame();

}  // namespace vq
