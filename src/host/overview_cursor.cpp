/*
 * Chooses the cursor for the main window and turns clicks into zooming, frame edits, measuring
 * points and sorting. UpdateOverviewCursor works from the mouse position, the mouse mode and the
 * modifier keys, and leaves the matching action in the session. In normal mode
 * HandleMainWindowClick carries out that stored action, so a click does what the cursor last
 * promised and needs a cursor update before it. Frame edits end in a common refresh of the other
 * windows. The preview and the frame-information button have message procedures here that pass on
 * to the controls' earlier ones, kept in the session.
 */
#include "host/overview_cursor.h"

#include <windowsx.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>
#include <cmath>
#include <optional>
#include <string>

#include "host/extreme_point_display.h"
#include "host/fixed_pipette_placement.h"
#include "host/set_point_pick.h"
#include "host/main_window_state.h"
#include "host/frame_sorting.h"
#include "host/main_window_frames.h"
#include "host/preview_overlays.h"
#include "host/scan_window_view.h"
#include "pipeline/frame_mouse.h"
#include "pipeline/frame_outlines.h"
#include "pipeline/frame_recompute.h"
#include "pipeline/frame_settings_transfer.h"
#include "core/key_state.h"
#include "host/own_windows.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/tool_palette.h"
#include "pipeline/preview_store.h"
#include "host/zoom_menu.h"
#include "host/main_window_picture_settings.h"
#include "host/main_window_preview.h"
#include "host/main_window_zoom.h"
#include "pipeline/current_source.h"
#include "pipeline/preview_rendering.h"

namespace vq {
namespace {

constexpr int kSizingZone = 4;  // pixels from a window corner where the platform sizes

// The high bit says that the key is down, as of the messages taken from the queue so far; the low
// bit is only the toggle state and is masked out.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

HWND PreviewOf(HWND window) {
  return window != nullptr ? GetDlgItem(window, IDC_MAIN_PREVIEW) : nullptr;
}

// An id of 0 means that no special cursor is wanted, and UpdateOverviewCursor goes on to its
// fallbacks. An id without an action shows a cursor that offers no stored action.
struct CursorChoice {
  int cursorId = 0;
  PendingAction action = PendingAction::None;
};

// Each frame the cursor crosses with Alt and the button held takes the current frame's
// settings once, and shows them.
void TransferSettingsOnce(MainWindowSession& g, int target) {
  // Cursor updates repeat while the mouse stays on a frame. Only the last target is remembered:
  // updates over frames 2, 2, 2 transfer once, over 2, 3, 2 three times.
  if (g.settingsTransferTarget == target) return;
  g.settingsTransferTarget = target;
  FramePreview* const preview = CurrentFramePreview();
  if (preview == nullptr) return;
  TransferSettingsToFrame(g.frames, target, PluginState().deviceStore);
  ToggleFrameOutline(*preview);  // the outlines are drawn inverted: off while the area changes
  (void)RecomputePreview(*preview, g.frames.At(target), RecomputeFlags{});
  ToggleFrameOutline(*preview);
}

CursorChoice ChooseNormalCursor(POINT inControl, bool ctrl, bool shift, bool alt) {
  // The pair of keys is tested before either key alone, or Ctrl with Shift would be taken for
  // zooming in. The key cases come before the test for a source image, so they work without one.
  if (ctrl && shift) {
    return PreviewZoomed() ? CursorChoice{IDCUR_ZOOM_OUT, PendingAction::ZoomOut}
                           : CursorChoice{IDCUR_NO_ZOOM};
  }
  if (ctrl) {
    // Alt counts here only while the preview is zoomed; otherwise Ctrl with Alt goes on to zooming
    // in.
    if (alt && PreviewZoomed()) {
      return {IDCUR_FULL_VIEW, PendingAction::FullView};
    }
    // A step of 0.0 means that there is no further zoom; the cursor then says so and no action is
    // stored.
    return NextZoomInStep() != 0.0 ? CursorChoice{IDCUR_ZOOM_IN, PendingAction::ZoomIn}
                                   : CursorChoice{IDCUR_NO_ZOOM};
  }
  if (shift) {
    return {IDCUR_MEASURE_POINT};
  }
  if (!CurrentSourceImage().HasSource()) {
    return {};
  }
  const FramePreview* const preview = CurrentFramePreview();
  if (preview == nullptr) {
    return {};
  }
  const PreviewHit hit = HitTestPreview(*preview, inControl);
  switch (hit.mode) {
    case PreviewHitMode::RotationHandle:
      return {hit.cursorId, PendingAction::RotateFrame};
    case PreviewHitMode::ResizeHandle:
      return {hit.cursorId, PendingAction::ResizeFrame};
    case PreviewHitMode::OtherFrame:
      if (MainWindowSession* g = RunningMainWindow()) {
        // Kept for the click, when EditFrame hands this number to SelectFrameAndDrag.
        g->frameUnderCursor = hit.clickedFrame;
        if (alt && IsKeyDown(kPrimaryButtonKey)) TransferSettingsOnce(*g, hit.clickedFrame);
      }
      return {IDCUR_SELECT_FRAME, PendingAction::SelectFrame};
    case PreviewHitMode::CurrentFrame:
      return {IDCUR_MOVE, PendingAction::MoveFrame};
    case PreviewHitMode::Outside:
      return {IDCUR_NEW_FRAME, PendingAction::DrawFrame};
    case PreviewHitMode::Nothing:
      break;
  }
  return {};
}

// Over the left half of the frame-information button with Shift: the brightest (upper half)
// or darkest (lower half) cursor, which a click places a measuring point by; else 0.
int FrameInfoHalfWithShift(HWND window, POINT screen) {
  const HWND button = GetDlgItem(window, IDC_MAIN_FRAME_INFO);
  RECT r{};
  // All in screen coordinates. For a button from x 100 to 180 the limit is 100 + 80 / 2 = 140, so
  // 139 is in the left half and 140 is not.
  if (button == nullptr || !KeyDown(VK_SHIFT) || !GetWindowRect(button, &r) ||
      !PtInRect(&r, screen) || screen.x >= r.left + (r.right - r.left) / 2) {
    return 0;
  }
  return screen.y < r.top + (r.bottom - r.top) / 2 ? IDCUR_BRIGHTEST : IDCUR_DARKEST;
}

bool IsChildOfClass(HWND child, const char* className) {
  char name[32] = {};
  return child != nullptr && GetClassNameA(child, name, sizeof name) > 0 &&
         lstrcmpiA(name, className) == 0;
}

bool InSizingZone(HWND window, POINT screen) {
  RECT r{};
  GetWindowRect(window, &r);
  // Both directions must be near an edge, so corners count and plain sides do not. In a window
  // from 0, 0 to 800, 600 the point 797, 598 is in the zone and 797, 300 is not. A point beyond an
  // edge gives a negative distance and counts as near.
  const bool nearX = screen.x - r.left <= kSizingZone || r.right - screen.x <= kSizingZone;
  const bool nearY = screen.y - r.top <= kSizingZone || r.bottom - screen.y <= kSizingZone;
  return nearX && nearY;
}

}  // namespace

// The session keeps the loaded cursor, so callers must not destroy it. A failed load is not
// remembered, and the next call tries again.
HCURSOR OverviewCursor(int cursorId) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return nullptr;
  std::map<int, UniqueCursor>& cursors = g->cursors;
  if (const auto it = cursors.find(cursorId); it != cursors.end()) {
    return it->second.Get();
  }
  // Loaded unshared, so that they go with the main window and not with the process.
  auto* cursor =
      static_cast<HCURSOR>(LoadImageA(PluginState().moduleInstance, MAKEINTRESOURCEA(cursorId),
                                      IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
  if (cursor != nullptr) {
    cursors[cursorId] = UniqueCursor(cursor);
  }
  return cursor;
}

void FreeOverviewCursors() {
  // Handles given out by OverviewCursor must not be used after this.
  if (MainWindowSession* g = RunningMainWindow()) g->cursors.clear();
}

// True means that a cursor was set here; false leaves it to the platform or to another window. The
// early exits also leave the pending action as it was.
bool UpdateOverviewCursor(HWND window) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return false;
  const HWND active = GetActiveWindow();
  if ((active != window && !IsOwnWindowActive()) || IsPopupMenuActive()) {
    return false;
  }
  POINT screen{};
  GetCursorPos(&screen);
  if (IsPointInOwnWindow(screen)) {
    return false;
  }
  g->pendingAction = PendingAction::None;
  // With the button up the target is forgotten, so the next drag can transfer to the same frame
  // again. The 0 matches no frame, as frames are numbered from 1.
  if (!IsKeyDown(kPrimaryButtonKey)) g->settingsTransferTarget = 0;
  CursorChoice choice;
  HWND preview = PreviewOf(window);
  RECT previewRect{};
  const bool overPreview =
      preview != nullptr && GetWindowRect(preview, &previewRect) && PtInRect(&previewRect, screen);
  // A set-point pick goes before the mouse modes. Outside the preview its cursor is dropped but
  // its action is kept.
  if (const std::optional<SetPointPick> pick = SetPointPickUnderCursor(*g)) {
    choice = {overPreview ? pick->cursorId : 0, pick->action};
  } else if (overPreview) {
    POINT inControl = screen;
    ScreenToClient(preview, &inControl);
    if (g->mouseMode == MouseMode::Normal) {
      choice =
          ChooseNormalCursor(inControl, KeyDown(VK_CONTROL), KeyDown(VK_SHIFT), KeyDown(VK_MENU));
    } else if (g->mouseMode == MouseMode::ColorCheckerPick) {
      choice = {IDCUR_COLOR_CHECKER};
    }
  } else if (const int half = FrameInfoHalfWithShift(window, screen); half != 0) {
    choice = {half};
  }
  // Follows the chosen id, and goes back to 0 as soon as neither of the two point cursors is
  // chosen.
  g->buttonHalfCursor = static_cast<std::int16_t>(
      choice.cursorId == IDCUR_BRIGHTEST || choice.cursorId == IDCUR_DARKEST ? choice.cursorId : 0);
  // Stored even when it is None, so that an old action does not outlast the place it was chosen
  // for.
  g->pendingAction = choice.action;
  // A cursor that cannot be loaded is treated like an id of 0 and falls through to the checks
  // below.
  if (HCURSOR cursor = choice.cursorId != 0 ? OverviewCursor(choice.cursorId) : nullptr) {
    SetCursor(cursor);
    return true;
  }
  // Near a corner the platform shows its sizing cursor, which an arrow set here would replace.
  if (InSizingZone(window, screen)) {
    return false;
  }
  POINT inWindow = screen;
  ScreenToClient(window, &inWindow);
  const HWND child = ChildWindowFromPointEx(window, inWindow, CWP_SKIPINVISIBLE);
  // Edit fields and the size grip show cursors of their own, so the arrow is not forced on them.
  if (IsChildOfClass(child, "Edit") ||
      (child != nullptr && GetDlgCtrlID(child) == IDC_MAIN_SIZE_GRIP)) {
    return false;
  }
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  return true;
}

namespace {

// The frame code tracks the press until the button comes up; the other windows follow.
void AfterFrameEdit(HWND window) {
  if (PreviewContext* const preview = RunningPreview()) {
    // The edit may have made another frame current, so the preview's pointer is renewed before the
    // windows are refreshed.
    preview->env.currentFrame = &MainCurrentFrame();
  }
  RefreshScanWindow();
  RefreshToolPaletteIcons(window);
  InvalidateRect(PreviewOf(window), nullptr, FALSE);
}

void EditFrame(HWND window, PendingAction action) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  FramePreview& frames = *CurrentFramePreview();
  switch (action) {
    case PendingAction::DrawFrame:
      // The keys are read again at the click: Alt copies a frame to the cursor, no key draws a new
      // one, and Ctrl alone does neither.
      if (KeyDown(VK_MENU)) {
        DuplicateFrameAtCursor(frames);
      } else if (!KeyDown(VK_CONTROL)) {
        (void)CreateFrameWithMouse(frames);
      }
      break;
    case PendingAction::MoveFrame:
      DragCurrentFrame(frames, MainCurrentFrame());
      break;
    case PendingAction::SelectFrame:
      SelectFrameAndDrag(frames, g->frameUnderCursor);
      break;
    case PendingAction::ResizeFrame:
      ResizeFrameWithMouse(frames);
      break;
    case PendingAction::RotateFrame:
      RotateFrameWithMouse(frames);
      break;
    default:
      // Actions that edit no frame, None among them, leave here without the refresh.
      return;
  }
  AfterFrameEdit(window);
}

}  // namespace

// The order of the tests decides what a click means: a busy window drops it, Shift places a point,
// the pick modes take it next, and only normal mode looks at the pending action.
void HandleMainWindowClick(HWND window) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  if (g->busy != BusyState::Idle) {
    return;
  }
  // Ctrl must be up because Ctrl with Shift stands for zooming out. The two modes named here are
  // kept from placing points: in the first the click goes on to the set-point pipette, in the
  // second it ends at the test for normal mode.
  const bool placesPoint = KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL) &&
                           g->mouseMode != MouseMode::HighlightShadowPick &&
                           g->mouseMode != MouseMode::FilmStripOffset;
  if (placesPoint) {
    PlaceFixedPipette(false, false);
    return;
  }
  if (g->mouseMode == MouseMode::HighlightShadowPick) {
    ApplySetPointPipette(window);
    return;
  }
  if (g->mouseMode == MouseMode::ColorCheckerPick) {
    POINT inPreview{};
    GetCursorPos(&inPreview);
    ScreenToClient(PreviewOf(window), &inPreview);
    PickColourChartAt(window, inPreview);
    return;
  }
  if (g->mouseMode != MouseMode::Normal) {
    return;
  }
  switch (g->pendingAction) {
    case PendingAction::ZoomIn:
      ClickOrDragZoom(window);
      break;
    case PendingAction::ZoomOut:
      ZoomOutToScale(window, 0.0);
      break;
    case PendingAction::FullView:
      LeaveZoom(window);
      break;
    default:
      EditFrame(window, g->pendingAction);
      break;
  }
}

LRESULT PreviewControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(control, &paint);
    RECT client{};
    GetClientRect(control, &client);
    const MainWindowSession* const session = RunningMainWindow();
    // A painter that returns true has taken over the picture, and background and outlines are
    // skipped; false lets the usual painting go on. Either way EndPaint must follow BeginPaint.
    if (session != nullptr && session->dustPreviewPainter &&
        session->dustPreviewPainter(dc, client)) {
      EndPaint(control, &paint);
      return 0;
    }
    if (const PreviewContext* const preview = RunningPreview()) {
      PaintPreviewBackground(*preview, dc, client);
    }
    // After the background, which would otherwise cover the outlines.
    PaintFrameOutlines(dc);
    EndPaint(control, &paint);
    return 0;
  }
  if (message == WM_ERASEBKGND) {
    // Reports the background as erased, since WM_PAINT draws it; erasing first would make the
    // preview flicker.
    return 1;
  }
  const MainWindowSession* const g = RunningMainWindow();
  const WNDPROC previous = g != nullptr ? g->previewProc : nullptr;
  return previous != nullptr ? CallWindowProcA(previous, control, message, wParam, lParam)
                             : DefWindowProcA(control, message, wParam, lParam);
}

void SortFrames(HWND window, FrameSortOrder order) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr || g->frames.CountFrames() < 2) {
    return;
  }
  FrameList& frames = g->frames;
  FramePreview& preview = *CurrentFramePreview();
  std::vector<SortRect> rects;
  for (const FrameSettings& f : frames) {
    // The frames are compared by where they lie in the preview, in the same pixels as the client
    // size passed along below.
    const IntRect r = DisplayedArea(preview, f);
    rects.push_back({r.left, r.top, r.right, r.bottom});
  }
  RECT client{};
  GetClientRect(PreviewOf(window), &client);
  const std::vector<int> sorted = SortedFrameOrder(rects, client.right, client.bottom, order);
  // The list keeps its nodes; their settings take the new order, the first becoming current.
  std::vector<FrameSettings> copies;
  // The sorted order counts from 0 and the frame list from 1. An order of 2, 0, 1 copies frames 3,
  // 1 and 2, which then become frames 1, 2 and 3.
  for (const int index : sorted) {
    copies.push_back(frames.At(index + 1));
  }
  // Starts only when all copies are made; writing during the first loop would overwrite settings
  // still to be read.
  for (std::size_t i = 0; i < copies.size(); ++i) {
    frames.At(static_cast<int>(i) + 1) = copies[i];
  }
  AfterFrameEdit(window);
}

// The right half of the button offers the orders of the frames, with their numbers shown.
static void RunSortMenu(HWND window, POINT screen) {
  static constexpr std::pair<int, int> kEntries[] = {
      {IDM_SORT_LEFT_RIGHT, IDS_SORT_LEFT_RIGHT},
      {IDM_SORT_TOP_BOTTOM, IDS_SORT_TOP_BOTTOM},
      {IDM_SORT_RIGHT_LEFT, IDS_SORT_RIGHT_LEFT},
      {IDM_SORT_BOTTOM_TOP, IDS_SORT_BOTTOM_TOP},
      {IDM_SORT_SIZE, IDS_SORT_SIZE},
      {IDM_SORT_INVERSE, IDS_SORT_INVERSE},
  };
  const UniqueMenu owned(CreatePopupMenu());
  const HMENU menu = owned.Get();
  if (menu == nullptr) {
    return;
  }
  for (const auto& [id, text] : kEntries) {
    char label[128] = {};
    LoadStringA(PluginState().moduleInstance, static_cast<UINT>(text), label, sizeof label);
    AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(id), label);
  }
  AppendMenuA(menu, MF_SEPARATOR, IDM_SORT_SEPARATOR, nullptr);
  char cancel[64] = {};
  LoadStringA(PluginState().moduleInstance, IDS_SORT_CANCEL, cancel, sizeof cancel);
  AppendMenuA(menu, MF_STRING, IDM_SORT_CANCEL, cancel);
  if (FramePreview* const preview = CurrentFramePreview()) DrawFrameNumbers(*preview);
  // Cursor updates stop while this is set, so it must be cleared as soon as the menu returns.
  SetPopupMenuActive(true);
  const int choice = static_cast<int>(
      TrackPopupMenu(menu, TPM_NONOTIFY | TPM_RETURNCMD, screen.x, screen.y, 0, window, nullptr));
  SetPopupMenuActive(false);
  // Lets the sort entries through and drops Cancel. The cast needs the menu ids to run in the
  // order of FrameSortOrder, counted from IDM_SORT_FIRST, so a new entry has to be added to both
  // alike.
  if (choice >= IDM_SORT_LEFT_RIGHT && choice <= IDM_SORT_INVERSE) {
    SortFrames(window, static_cast<FrameSortOrder>(choice - IDM_SORT_FIRST));
  }
  // The numbers go with the next painting of the preview.
  InvalidateRect(PreviewOf(window), nullptr, FALSE);
}

// The left half of the button shows the frame's brightest point (upper half) or darkest
// point (lower half) while it is pressed.
LRESULT FrameInfoButtonMessage(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return DefWindowProcA(button, message, wParam, lParam);
  const WNDPROC previous = g->frameInfoProc;
  // The button's own procedure runs first. After a press it has taken the mouse capture and drawn
  // the button pressed, and the branches below undo both where the press is used for something
  // else.
  const LRESULT result = previous != nullptr
                             ? CallWindowProcA(previous, button, message, wParam, lParam)
                             : DefWindowProcA(button, message, wParam, lParam);
  if (message == WM_LBUTTONDOWN) {
    RECT r{};
    GetClientRect(button, &r);
    if (GET_X_LPARAM(lParam) >= r.right / 2) {
      POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(button, &screen);
      // The menu runs its own message loop and the button would miss the release, so capture and
      // pressed look are given up beforehand.
      ReleaseCapture();
      SendMessageA(button, BM_SETSTATE, FALSE, 0);
      RunSortMenu(GetParent(button), screen);
    } else if (KeyDown(VK_SHIFT)) {
      // With Shift the half places a measuring point on the frame's brightest or darkest
      // pixel instead of showing it.
      ReleaseCapture();
      SendMessageA(button, BM_SETSTATE, FALSE, 0);
      const bool upper = GET_Y_LPARAM(lParam) < r.bottom / 2;
      PlaceFixedPipette(upper, !upper);
    } else if (!g->extremeShownByButton) {
      // Remembers that this press shows the point, so that it is shown once and hidden once.
      g->extremeShownByButton = true;
      ShowExtremePoint(GET_Y_LPARAM(lParam) < r.bottom / 2);
    }
  } else if ((message == WM_LBUTTONUP || message == WM_CAPTURECHANGED || message == WM_DESTROY) &&
             g->extremeShownByButton) {
    // One press can end in several messages. On button up the button's own procedure releases the
    // capture, and the nested WM_CAPTURECHANGED already hides the point; the cleared flag keeps
    // the outer call from hiding it again.
    g->extremeShownByButton = false;
    HideExtremePoint();
  }
  return result;
}

}  // namespace vq
