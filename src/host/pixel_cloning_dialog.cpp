/*
 * Runs the tool window that paints clone strokes straight onto the preview's display image and
 * stores them with the frame. OnInit renders the frame without strokes, locks the display's pixels
 * and hands them to a PixelCloningSession; TakeMouse turns mouse positions into display pixels and
 * drives that session. OK packs the strokes into a record, while a dialog destroyed without it
 * restores the starting pixels. The thread's `painting` pointer links the open dialog with preview
 * renders: PreparePixelCloningWorkFile passes the dialog's own frame to RefreshCopies and paints
 * other frames from their stored records.
 */
#include "host/pixel_cloning_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "host/main_window_preview.h"
#include "host/main_window_state.h"
#include "host/pixel_cloning_work_file.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "pipeline/current_source.h"
#include "pipeline/frame_preview.h"
#include "pipeline/orientation.h"
#include "pipeline/preview_coordinates.h"
#include "pipeline/preview_rendering.h"
#include "retouch/brush_mask.h"
#include "retouch/clone_strokes.h"
#include "retouch/pixel_cloning_session.h"
#include "retouch/resource_ids.h"
#include "ui/dialog_items.h"
#include "ui/thread_mouse_watch.h"
#include "ui/tool_dialog_frame.h"
#include "ui/window_state_records.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

constexpr int kPositionSlot = static_cast<int>(PositionSlotId::PixelCloning);
constexpr int kSliderMaximum = 100;
constexpr double kDefaultBrushInches = 0.2;
// Shapes are numbered from 1, so the last number is also the count.
constexpr int kShapeCount = kLastBrushShape;
constexpr int kShapeIconSize = 16;
constexpr int kLeastPreviewSide = 20;
// A size typed outside the limits is shown limited after this pause; the timer looks for it.
constexpr DWORD kSizeCorrectionDelayMs = 2000;
constexpr UINT_PTR kSizeCorrectionTimer = 5030;
constexpr UINT kSizeCorrectionTimerMs = 100;

class PixelCloningDialog;
// The dialog that paints on this thread's preview, for the preview's renders.
thread_local PixelCloningDialog* painting = nullptr;

// The frame's whole rectangle on the display image (the picture in its own axes).
std::optional<CloneFrameGeometry> FrameGeometry(const FrameSettings& frame) {
  // No result means there is nothing to paint on: no preview, no view, or a rectangle that Usable
  // rejects.
  const FramePreview* const preview = CurrentFramePreview();
  if (preview == nullptr || preview->view == nullptr) return std::nullopt;
  const ShortRect r = MapScanRectToPreview(CurrentPreviewSpace(*preview), AreaOf(frame), false);
  CloneFrameGeometry geometry{
      {r.left, r.top, r.right, r.bottom}, frame.areaWidth, frame.areaHeight};
  if (!geometry.Usable()) return std::nullopt;
  return geometry;
}

// Where the work file's picture lies on the display image: the frame's rectangle gives the
// display's pixels an inch.
CloneWorkPixels WorkPixelsOf(const CloneWorkFile& file, const CloneFrameGeometry& geometry,
                             const FrameSettings& frame) {
  // An invalid work file or a frame without area gives default pixels; the test also keeps the
  // divisions below from a zero width or height.
  if (!file.Valid() || !(frame.areaWidth > 0 && frame.areaHeight > 0)) return {};
  const CloneWorkFileHead& head = file.Head();
  const double pixelsX = (geometry.frame.right - geometry.frame.left) / frame.areaWidth;
  const double pixelsY = (geometry.frame.bottom - geometry.frame.top) / frame.areaHeight;
  CloneWorkPixels work;
  work.rows = file.Rows();
  work.width = head.width;
  work.height = head.height;
  work.rowBytes = static_cast<std::ptrdiff_t>(head.rowBytes);
  // Going back from the frame by its offset finds the picture's corner. A frame 2 inches wide
  // shown from 100 to 300 has 100 pixels an inch; lying 1 inch from the left, it puts the
  // picture's left at 100 - 100 = 0. On a zoomed preview the corner can be negative, as the
  // picture begins outside the part shown.
  work.shownLeft = geometry.frame.left - frame.areaLeft * pixelsX;
  work.shownTop = geometry.frame.top - frame.areaTop * pixelsY;
  work.shownWidth = head.picture.widthInches * pixelsX;
  work.shownHeight = head.picture.heightInches * pixelsY;
  return work;
}

// Left, top, width, height: the order in which Commit writes `head.area`.
std::array<double, 4> AreaInches(const FrameSettings& frame) {
  return {frame.areaLeft, frame.areaTop, frame.areaWidth, frame.areaHeight};
}

ClonePixels PixelsOf(const DibView& view) {
  return {view.pixels, view.width, view.height, static_cast<std::ptrdiff_t>(view.stride)};
}

void RepaintPreviewItem() {
  if (const FramePreview* preview = CurrentFramePreview(); preview && preview->previewItem) {
    InvalidateRect(preview->previewItem, nullptr, FALSE);
    // The item is painted before the return, so an outline drawn next is inverted over the new
    // pixels and not over the old ones.
    UpdateWindow(preview->previewItem);
  }
}

// The session exists from OnInit until WM_DESTROY, and the methods that work with it return early
// while it is null. Sizes are kept in inches and turned into display pixels by ApplyBrush, so they
// outlast a change of the preview's scale.
class PixelCloningDialog final : public ToolDialog {
 public:
  explicit PixelCloningDialog(HWND owner)
      : ToolDialog(owner, IDD_PIXEL_CLONING, ReferenceSample::Displayed) {}
  // The frame whose strokes the dialog paints itself: the preview renders copies of the
  // frames, so it is known by its place.
  [[nodiscard]] bool Paints(const FrameSettings& frame) const {
    // The comparison is exact, which suits copies that carry the same numbers unchanged.
    const FrameSettings& own = Frame();
    return frame.areaLeft == own.areaLeft && frame.areaTop == own.areaTop &&
           frame.areaWidth == own.areaWidth && frame.areaHeight == own.areaHeight;
  }
  // The preview was rendered anew: the session starts from it and paints its strokes again.
  void RefreshCopies(const PackedDib& display);

 protected:
  bool OnInit() override;
  void ShowSettings() override;
  void OnCommand(int item, int notifyCode, HWND control) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  bool OnOk() override;
  void Undo() override;

 private:
  bool TakeMouse(UINT message, const MOUSEHOOKSTRUCT& mouse);
  [[nodiscard]] std::optional<PixelPoint> DisplayPoint(POINT screen) const;
  void SetSizes(double width, double height);
  void TypeSize(int item);
  void CorrectTypedSize(bool force);
  void ApplyBrush();
  void ShowShapeMenu();
  void DrawBrushPreview(const DRAWITEMSTRUCT& item) const;
  void DrawShapeItem(const DRAWITEMSTRUCT& item) const;
  void Commit();
  void Restore();
  void ShowOutline(POINT client);
  void HideOutline();
  void ToggleOutline() const;

  // Declared before session_, so the members' reverse destruction ends the session before the lock
  // whose pixels it paints on.
  std::unique_ptr<DibLock> lock_;
  std::unique_ptr<PixelCloningSession> session_;
  // While the preview is zoomed, the whole picture for sources past the part shown.
  CloneWorkFile workFile_;
  // The session is given this member's address, so RefreshCopies updates it in place.
  CloneWorkPixels work_;
  CloneFrameGeometry geometry_;
  ThreadMouseWatch mouseWatch_;
  // Limits in inches; OnInit replaces them unless the part shown has no size.
  double minSize_ = 0.01, maxSize_ = 1.0;
  double width_ = kDefaultBrushInches, height_ = kDefaultBrushInches;
  // Holds the settings chosen in the dialog; the size in pixels is filled in on a copy by
  // ApplyBrush, so width and height here are not the ones in use.
  CloneBrush brush_;
  bool linked_ = true;
  GdiObject<HBITMAP> linkedPicture_;
  GdiObject<HBITMAP> unlinkedPicture_;
  // The size field being typed in, whose text is left as typed; and a value typed there
  // outside the limits, shown limited once its time comes.
  int typing_ = 0;
  struct SizeCorrection {
    int item = 0;
    // A GetTickCount value, which wraps around; compare it by signed difference only.
    DWORD due = 0;
  };
  std::optional<SizeCorrection> correction_;
  // The brush's outline on the preview item, drawn inverted (client pixels).
  bool outlineShown_ = false;
  RECT outline_{};
  // Tells WM_DESTROY to keep the painted pixels instead of restoring the starting ones.
  bool committed_ = false;
  // Above zero while ShowSettings writes to the controls. Setting an edit's text sends EN_CHANGE
  // at once, and without the count OnCommand would take that for typing.
  int ownWrites_ = 0;
};

bool PixelCloningDialog::OnInit() {
  MainWindowSession* const g = RunningMainWindow();
  FramePreview* const preview = CurrentFramePreview();
  if (g == nullptr || preview == nullptr || preview->displayImage == nullptr) return false;
  const std::optional<CloneFrameGeometry> geometry = FrameGeometry(Frame());
  if (!geometry) return false;
  geometry_ = *geometry;
  MoveToSavedPosition(Window(), kPositionSlot);
  // The brush is at least a hundredth and at most a third of the smaller side of what the
  // preview shows: the prescan, or the part of it a zoomed preview shows.
  const PointD whole = CurrentSourceImage().ScanExtent();
  const RectD shown = PreviewZoomed() ? ShownSourceArea() : RectD{0, 0, whole.x, whole.y};
  // For a prescan of 8 by 10 inches the side is 8, which allows brushes from 0.08 to about 2.67
  // inches. Zooming in lowers both limits with the part shown.
  const double side = std::min(shown.width, shown.height);
  if (side > 0) {
    minSize_ = side / 100;
    maxSize_ = side / 3;
  }
  std::optional<CloneStrokeList> stored =
      ReadCloneStrokes(PluginState().deviceStore, Frame().pixelCloningRecordId);
  if (stored) {
    // The frame may have been moved or resized since its strokes were stored, so they are brought
    // to its present area before the session gets them.
    MoveCloneStrokesToArea(*stored, AreaInches(Frame()));
    const CloneRecordHead head = stored->head;
    brush_.autoColor = head.autoColor != 0;
    brush_.autoTexture = head.autoTexture != 0;
    brush_.opacity = std::min<std::uint8_t>(head.opacity, 100);
    brush_.hardness = std::min<std::uint8_t>(head.hardness, 100);
    // A stored shape outside the known range is ignored and the brush keeps its default one, as
    // the number goes on to BuildBrushMask.
    if (head.shape >= kFirstBrushShape && head.shape <= kLastBrushShape)
      brush_.shape = static_cast<std::uint8_t>(head.shape);
    const float w = head.brushWidthInches, h = head.brushHeightInches;
    // A NaN from the record would pass through std::clamp, since each comparison with it is false,
    // and then reach the conversion to an integer in ApplyBrush.
    if (std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0) {
      width_ = w;
      height_ = h;
    }
  }
  // The frame shown without its strokes is where the session starts; it paints them again.
  painting = this;
  // `painting` is already set while session_ is still null, so a call of
  // PreparePixelCloningWorkFile for this frame ends in RefreshCopies without painting a stroke.
  // Creating the session first would put strokes into its starting picture.
  RerenderPreview(g->preview, false, true, false);
  // Locked after the render, so that the session starts from the pixels just rendered. The strokes
  // are painted on 32-bit pixels only; another depth ends the dialog's start.
  lock_ = std::make_unique<DibLock>(*preview->displayImage);
  if (!*lock_ || lock_->View().bitsPerPixel != 32) return false;
  session_ = std::make_unique<PixelCloningSession>(PixelsOf(lock_->View()), geometry_,
                                                   stored.value_or(CloneStrokeList{}));
  // A zoomed preview shows part of the picture: sources beyond it come from the work file.
  if (PreviewZoomed()) {
    const std::optional<std::filesystem::path> path = CloneWorkFilePath();
    // Without a work file the tool still runs, with the part shown as its only source.
    if (path && CreateCloneWorkFile(*path, Frame(), &workFile_)) {
      work_ = WorkPixelsOf(workFile_, geometry_, Frame());
      session_->SetWorkPixels(&work_);
    }
  }
  RepaintPreviewItem();
  // The range must be set before ShowSettings places the sliders, because a trackbar limits
  // positions to its range.
  for (const int slider :
       {IDC_CLONE_WIDTH_SLIDER, IDC_CLONE_HEIGHT_SLIDER, IDC_CLONE_OPACITY_SLIDER})
    SendDlgItemMessageA(Window(), slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, kSliderMaximum));
  // Brings the default or stored size within the limits and gives the new session its first brush.
  SetSizes(width_, height_);
  const auto picture = [](int id) {
    return GdiObject<HBITMAP>(static_cast<HBITMAP>(
        LoadImageA(PluginState().moduleInstance, MAKEINTRESOURCEA(static_cast<WORD>(id)),
                   IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS)));
  };
  linkedPicture_ = picture(IDB_SIZE_FIXED);
  unlinkedPicture_ = picture(IDB_SIZE_FREE);
  SetTimer(Window(), kSizeCorrectionTimer, kSizeCorrectionTimerMs, nullptr);
  // The main window is disabled while the dialog runs: its mouse messages arrive as
  // non-client ones, which the hook takes on the preview.
  mouseWatch_.Start(
      [this](UINT message, const MOUSEHOOKSTRUCT& mouse) { return TakeMouse(message, mouse); });
  return true;
}

void PixelCloningDialog::SetSizes(double width, double height) {
  // The limits hold for each source of a size alike: typed, stored, or taken from a slider. A
  // slider at 0 therefore gives the smallest brush, not an empty one.
  width_ = std::clamp(width, minSize_, maxSize_);
  height_ = std::clamp(height, minSize_, maxSize_);
  ApplyBrush();
}

// A size being typed takes effect at once, limited; the field keeps the text as typed until
// the pause after a value outside the limits has passed.
void PixelCloningDialog::TypeSize(int item) {
  char text[32] = {};
  GetDlgItemTextA(Window(), item, text, sizeof text);
  // Text that is no number reads as 0, so it takes the smallest size and starts the correction
  // like a value too small.
  const double value = std::atof(text);
  // While the sizes are linked, a value typed in either field goes to both.
  if (item == IDC_CLONE_WIDTH || linked_) width_ = value;
  if (item == IDC_CLONE_HEIGHT || linked_) height_ = value;
  typing_ = item;
  SetSizes(width_, height_);
  if (value < minSize_ || value > maxSize_) {
    // Each keystroke that leaves the value outside the limits starts the pause again. Typing 0.5
    // passes through "0" and "0.", which both read as 0, and the pause leaves time to finish the
    // number.
    correction_ = SizeCorrection{item, GetTickCount() + kSizeCorrectionDelayMs};
  } else if (correction_ && correction_->item == item) {
    correction_.reset();
  }
  ShowSettings();
}

// A value typed outside the limits, once its pause has passed (or at once with `force`): the
// field shows the limited size, selected, with a beep.
void PixelCloningDialog::CorrectTypedSize(bool force) {
  // The signed difference stays right when the tick count wraps: at 0xFFFFFF00 with a due time of
  // 0x100 it is -512, so the time has not come.
  if (!correction_ || (!force && static_cast<std::int32_t>(GetTickCount() - correction_->due) < 0))
    return;
  const HWND field = GetDlgItem(Window(), correction_->item);
  // Cleared before the focus moves, because the EN_KILLFOCUS of another size field calls this
  // method again and must find nothing left to correct.
  correction_.reset();
  // With no field marked as typed in, ShowSettings may replace the text with the limited size.
  typing_ = 0;
  ShowSettings();
  SetFocus(field);
  SendMessageA(field, EM_SETSEL, 0, -1);
  MessageBeep(0);
}

// The brush in display pixels from its size in inches and the frame's scale.
void PixelCloningDialog::ApplyBrush() {
  if (!session_) return;
  // The scales of the two axes are worked out apart, as rounding to whole pixels can make them
  // differ slightly.
  const double pixelsX = (geometry_.frame.right - geometry_.frame.left) / geometry_.widthInches;
  const double pixelsY = (geometry_.frame.bottom - geometry_.frame.top) / geometry_.heightInches;
  // The size goes into a copy, so brush_ carries only the settings.
  CloneBrush brush = brush_;
  // The size is cut to whole pixels: 0.25 inches at 100 pixels an inch gives 25. A brush of less
  // than one pixel becomes 1, and the upper limit is what 16 bits hold.
  brush.width = static_cast<std::uint16_t>(std::clamp(std::trunc(width_ * pixelsX), 1.0, 65535.0));
  brush.height =
      static_cast<std::uint16_t>(std::clamp(std::trunc(height_ * pixelsY), 1.0, 65535.0));
  session_->SetBrush(brush);
}

// Brings the controls into line with the members after a change. The members are the source;
// nothing is read back here except to see whether a control already shows its value.
void PixelCloningDialog::ShowSettings() {
  ++ownWrites_;
  const HBITMAP link = (linked_ ? linkedPicture_ : unlinkedPicture_).Get();
  // The picture is set only when it changes, which spares the control a redraw on each call.
  if (reinterpret_cast<HBITMAP>(
          SendDlgItemMessageA(Window(), IDC_CLONE_LINK, STM_GETIMAGE, IMAGE_BITMAP, 0)) != link)
    SendDlgItemMessageA(Window(), IDC_CLONE_LINK, STM_SETIMAGE, IMAGE_BITMAP,
                        reinterpret_cast<LPARAM>(link));
  CheckDlgButton(Window(), IDC_CLONE_AUTO_COLOR, brush_.autoColor ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(Window(), IDC_CLONE_AUTO_TEXTURE,
                 brush_.autoTexture ? BST_CHECKED : BST_UNCHECKED);
  // The slider shows a share of the largest size: 0.5 inches with a maximum of 2 gives 25.
  // OnMessage reverses this with 25 * 2 / 100 = 0.5.
  SendDlgItemMessageA(Window(), IDC_CLONE_WIDTH_SLIDER, TBM_SETPOS, TRUE,
                      static_cast<LPARAM>(width_ * kSliderMaximum / maxSize_));
  SendDlgItemMessageA(Window(), IDC_CLONE_HEIGHT_SLIDER, TBM_SETPOS, TRUE,
                      static_cast<LPARAM>(height_ * kSliderMaximum / maxSize_));
  SendDlgItemMessageA(Window(), IDC_CLONE_OPACITY_SLIDER, TBM_SETPOS, TRUE, brush_.opacity);
  const auto setText = [this](int item, const char* text) {
    // The field being typed in is left alone, as replacing "0." with a formatted size would spoil
    // the entry.
    if (item == typing_) return;
    char now[32] = {};
    GetDlgItemTextA(Window(), item, now, sizeof now);
    // Setting the same text again would move the caret and redraw the field for nothing.
    if (std::strcmp(now, text) != 0) SetDlgItemTextA(Window(), item, text);
  };
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", width_);
  setText(IDC_CLONE_WIDTH, text);
  std::snprintf(text, sizeof text, "%.2f", height_);
  setText(IDC_CLONE_HEIGHT, text);
  std::snprintf(text, sizeof text, "%d", brush_.opacity);
  setText(IDC_CLONE_OPACITY, text);
  // ShowSettings may run before the session exists, and the counter then shows 0.
  std::snprintf(text, sizeof text, "%d",
                session_ ? static_cast<int>(session_->Strokes().strokes.size()) : 0);
  setText(IDC_CLONE_COUNTER, text);
  // The brush preview is drawn by its owner, so it follows the new settings only when asked to
  // repaint.
  InvalidateRect(GetDlgItem(Window(), IDC_CLONE_BRUSH), nullptr, FALSE);
  --ownWrites_;
}

// Cases that end in break go on to ShowSettings, which refreshes the controls; those that return
// leave them as they are.
void PixelCloningDialog::OnCommand(int item, int notifyCode, HWND) {
  switch (item) {
    case IDC_CLONE_LINK:
      if (notifyCode != STN_CLICKED) return;
      linked_ = !linked_;
      // Linking again makes the height follow the width: 0.2 by 0.5 becomes 0.2 by 0.2.
      if (linked_) SetSizes(width_, width_);
      break;
    case IDC_CLONE_BRUSH:
    case IDC_CLONE_SHAPE_LABEL:
      ShowShapeMenu();
      break;
    case IDC_CLONE_WIDTH:
    case IDC_CLONE_HEIGHT:
      // The change came from ShowSettings and not from the user; taking it would read the rounded
      // text back into the size.
      if (ownWrites_ > 0) return;
      if (notifyCode == EN_CHANGE) {
        TypeSize(item);
        return;
      }
      if (notifyCode != EN_KILLFOCUS) return;
      // Leaving the field shows the size in use, limited or not.
      CorrectTypedSize(true);
      // Needed also when no correction was waiting, so that ShowSettings formats the text just
      // typed.
      typing_ = 0;
      break;
    case IDC_CLONE_UNDO:
      Undo();
      return;
    case IDC_CLONE_AUTO_COLOR:
      brush_.autoColor = IsDlgButtonChecked(Window(), item) == BST_CHECKED;
      ApplyBrush();
      break;
    case IDC_CLONE_AUTO_TEXTURE:
      brush_.autoTexture = IsDlgButtonChecked(Window(), item) == BST_CHECKED;
      ApplyBrush();
      break;
    case IDC_CLONE_OPACITY: {
      if (notifyCode != EN_CHANGE || ownWrites_ > 0) return;
      // An entry past 100 counts as 100 at once, while the field keeps its text because this case
      // returns before ShowSettings; only the slider is moved.
      const int value =
          std::clamp(static_cast<int>(GetDlgItemInt(Window(), item, nullptr, FALSE)), 0, 100);
      brush_.opacity = static_cast<std::uint8_t>(value);
      ApplyBrush();
      SendDlgItemMessageA(Window(), IDC_CLONE_OPACITY_SLIDER, TBM_SETPOS, TRUE, value);
      return;
    }
    default:
      return;
  }
  ShowSettings();
}

bool PixelCloningDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const HWND slider = reinterpret_cast<HWND>(lParam);
      // The position is asked from the slider itself, since wParam carries it only for some of the
      // scroll notifications.
      const int position = static_cast<int>(SendMessageA(slider, TBM_GETPOS, 0, 0));
      const int id = GetDlgCtrlID(slider);
      const double size = position * maxSize_ / kSliderMaximum;
      if (id == IDC_CLONE_OPACITY_SLIDER) {
        brush_.opacity = static_cast<std::uint8_t>(std::clamp(position, 0, 100));
        ApplyBrush();
      } else if (id == IDC_CLONE_WIDTH_SLIDER) {
        // While linked, either slider sets both sizes; otherwise the other one keeps its value.
        SetSizes(size, linked_ ? size : height_);
      } else if (id == IDC_CLONE_HEIGHT_SLIDER) {
        SetSizes(linked_ ? size : width_, size);
      } else {
        // Scroll messages of other controls are left to the frame of the dialog.
        return false;
      }
      ShowSettings();
      *result = 0;
      return true;
    }
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw == nullptr) return false;
      // The shape menu belongs to this window, so its owner-drawn items arrive here along with the
      // brush button and are told apart by type.
      if (draw->CtlType == ODT_MENU) {
        DrawShapeItem(*draw);
      } else if (wParam == IDC_CLONE_BRUSH) {
        DrawBrushPreview(*draw);
      } else {
        return false;
      }
      *result = TRUE;
      return true;
    }
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure == nullptr || measure->CtlType != ODT_MENU) return false;
      // Room for the icon, a gap of 3 and 24 pixels of label, 43 in all; the height leaves a pixel
      // above and below the icon.
      measure->itemWidth = kShapeIconSize + 3 + 24;
      measure->itemHeight = kShapeIconSize + 2;
      *result = TRUE;
      return true;
    }
    case WM_TIMER:
      if (wParam != kSizeCorrectionTimer) return false;
      // The timer runs all the time and finds nothing to do unless a correction is due, so a
      // limited size appears up to about a tenth of a second after its pause.
      CorrectTypedSize(false);
      *result = 0;
      return true;
    case WM_WINDOWPOSCHANGED:
      SavePositionIfMoved(kPositionSlot, lParam);
      // Only the position is noted here, and the message goes on to its usual handling.
      return false;
    case WM_DESTROY:
      // The order matters. Mouse input stops first so that no stroke reaches a session being taken
      // down, and the outline is removed while the preview still shows it. Restoring needs the
      // session, and the session ends before the work file and the lock whose pixels it was given.
      KillTimer(Window(), kSizeCorrectionTimer);
      mouseWatch_.Stop();
      HideOutline();
      if (session_ && !committed_) Restore();
      session_.reset();
      workFile_.Close();
      lock_.reset();
      // Cleared before the render below, so that the frame's strokes come from its stored record
      // and no longer from this dialog.
      if (painting == this) painting = nullptr;
      if (MainWindowSession* const g = RunningMainWindow())
        RerenderPreview(g->preview, false, true, true);
      return false;
    default:
      return false;
  }
}

bool PixelCloningDialog::OnOk() {
  Commit();
  return true;
}

void PixelCloningDialog::Undo() {
  // Undo can be called without a session and then does nothing.
  if (!session_) return;
  session_->Undo();
  RepaintPreviewItem();
  ShowSettings();
}

// OK: the strokes go with the frame; without strokes the frame's record goes.
void PixelCloningDialog::Commit() {
  if (!session_) return;
  committed_ = true;
  FrameSettings& frame = Frame();
  const ResourceFile store = PluginState().deviceStore;
  CloneStrokeList list = session_->Strokes();
  if (list.strokes.empty()) {
    // Ids below the first clone record do not name a record of this kind, so there is nothing to
    // delete for them.
    if (!store.IsNull() && frame.pixelCloningRecordId >= kFirstCloneRecordId)
      (void)DeleteRecord(store, kCloneRecordType, frame.pixelCloningRecordId);
    frame.pixelCloningOn = 0;
    frame.pixelCloningRecordId = 0;
    return;
  }
  std::int32_t id = frame.pixelCloningRecordId;
  // A frame that already has a valid id keeps it; otherwise the first search result between the
  // first id and the end, which is itself excluded, is taken.
  if ((id < kFirstCloneRecordId || id >= kEndCloneRecordId) &&
      !FindFreeRecordId(store, kCloneRecordType, &id, kFirstCloneRecordId, kEndCloneRecordId)) {
    MessageBeep(0);
    return;
  }
  CloneRecordHead& head = list.head;
  // The area goes along with the strokes as they lie now; on the next opening
  // MoveCloneStrokesToArea gets the area of that time.
  head.area[0] = frame.areaLeft;
  head.area[1] = frame.areaTop;
  head.area[2] = frame.areaWidth;
  head.area[3] = frame.areaHeight;
  const PointD extent = CurrentSourceImage().ScanExtent();
  head.prescanWidth = extent.x;
  head.prescanHeight = extent.y;
  // The size in pixels comes from the session's brush, since brush_ has none; the other settings
  // come from brush_, and the inches are stored beside them for the next opening.
  const CloneBrush& shown = session_->Brush();
  head.brushHeight = shown.height;
  head.brushWidth = shown.width;
  head.autoColor = brush_.autoColor ? 1 : 0;
  head.autoTexture = brush_.autoTexture ? 1 : 0;
  head.opacity = brush_.opacity;
  head.hardness = brush_.hardness;
  head.shape = brush_.shape;
  head.brushWidthInches = static_cast<float>(width_);
  head.brushHeightInches = static_cast<float>(height_);
  const std::vector<std::uint8_t> data = PackCloneStrokes(list);
  char name[32];
  std::snprintf(name, sizeof name, kCloneRecordNameFormat, static_cast<long>(id));
  if (!AddRecord(store, kCloneRecordType, id, data.data(), static_cast<std::uint32_t>(data.size()),
                 name)
           .IsOk()) {
    MessageBeep(0);
    return;
  }
  // The frame is changed only after the record was written, so a failed write leaves its id and
  // switch as they were.
  frame.pixelCloningRecordId = id;
  frame.pixelCloningOn = 1;
}

// Called with a freshly rendered display. Another image than the preview's own only gets the
// strokes painted on; for the preview's own image the whole session moves to the new pixels.
void PixelCloningDialog::RefreshCopies(const PackedDib& display) {
  // During OnInit the session does not exist yet, and the render must come out without strokes.
  if (!session_) return;
  const std::optional<CloneFrameGeometry> geometry = FrameGeometry(Frame());
  if (!geometry) return;
  const FramePreview* const preview = CurrentFramePreview();
  if (preview == nullptr || &display != preview->displayImage) {
    // A turned frame is corrected on a copy first: it shows the strokes too.
    DibLock aside(display);
    if (aside && aside.View().bitsPerPixel == 32)
      (void)PaintCloneStrokesOnDisplay(session_->Strokes(), PixelsOf(aside.View()), *geometry,
                                       workFile_.Valid() ? &work_ : nullptr);
    return;
  }
  auto lock = std::make_unique<DibLock>(display);
  if (!*lock || lock->View().bitsPerPixel != 32) return;
  // The outline is taken away before the pixels and the scale under it change, as it must be drawn
  // again at the same place to vanish.
  HideOutline();
  // The new lock was taken before the old one is released here, so a failure above leaves the
  // session on its old pixels.
  lock_ = std::move(lock);
  geometry_ = *geometry;
  work_ = WorkPixelsOf(workFile_, geometry_, Frame());
  session_->SetWorkPixels(workFile_.Valid() ? &work_ : nullptr);
  session_->Rebase(PixelsOf(lock_->View()), geometry_);
  // The scale may have changed with the geometry, so the brush's size in pixels is worked out
  // again from its inches.
  ApplyBrush();
}

// Cancel: the preview as it was when the dialog opened (the frame itself is restored by the
// frame of the dialog, its record never changed).
void PixelCloningDialog::Restore() { session_->RestoreStart(); }

std::optional<PixelPoint> PixelCloningDialog::DisplayPoint(POINT screen) const {
  const FramePreview* const preview = CurrentFramePreview();
  if (preview == nullptr || preview->previewItem == nullptr || !lock_) return std::nullopt;
  POINT item = screen;
  // The client area is tested first, so a point on its right or bottom edge or beyond gives no
  // result, and callers treat that as off the preview.
  ScreenToClient(preview->previewItem, &item);
  RECT client{};
  GetClientRect(preview->previewItem, &client);
  if (item.x < 0 || item.y < 0 || item.x >= client.right || item.y >= client.bottom)
    return std::nullopt;
  const OrientationSwitches switches = preview->orientation;
  IntRect bounds{0, 0, client.right, client.bottom};
  // The bounds describe the picture before turning, so a quarter turn swaps the client's width and
  // height before the point is turned back.
  if (switches.exchange) std::swap(bounds.right, bounds.bottom);
  const PixelPoint p = UnorientPoint({item.x, item.y}, bounds, switches);
  const DibView& view = lock_->View();
  // Scales from the item to the display image: a client width of 400 showing 800 pixels takes x =
  // 100 to 200.
  return PixelPoint{p.x * view.width / std::max(1, bounds.right),
                    p.y * view.height / std::max(1, bounds.bottom)};
}

// Presses and moves over the preview paint; Alt with a press sets the source.
bool PixelCloningDialog::TakeMouse(UINT message, const MOUSEHOOKSTRUCT& mouse) {
  if (!session_) return false;
  const bool press = message == WM_NCLBUTTONDOWN || message == WM_LBUTTONDOWN;
  const bool release = message == WM_NCLBUTTONUP || message == WM_LBUTTONUP;
  const bool move = message == WM_NCMOUSEMOVE || message == WM_MOUSEMOVE;
  // Handled before any test of window or position, so that letting go outside the preview still
  // ends the stroke.
  if (release && session_->Painting()) {
    session_->Release();
    ShowSettings();
    return true;
  }
  if (!press && !move) return false;
  const HWND main = PluginState().mainWindow;
  // Only windows under the main window count; over a tool window or dialog the outline goes and
  // the message is left alone.
  if (mouse.hwnd == nullptr || main == nullptr || GetAncestor(mouse.hwnd, GA_ROOT) != main) {
    HideOutline();
    return false;
  }
  const std::optional<PixelPoint> at = DisplayPoint(mouse.pt);
  if (!at) {
    HideOutline();
    // The button may have been let go where no release message arrived, so its present state
    // decides whether the stroke goes on.
    if (session_->Painting() && (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0) session_->Release();
    return false;
  }
  SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_CROSS)));
  // The outline must go before anything is repainted. It is removed by inverting the same pixels
  // again, and on freshly painted ones that would draw it instead.
  HideOutline();
  POINT client = mouse.pt;
  ScreenToClient(CurrentFramePreview()->previewItem, &client);
  // The destructor shows the outline again on each way out below, after the strokes have been
  // painted and the item updated.
  struct OutlineAgain {
    PixelCloningDialog* dialog;
    POINT at;
    ~OutlineAgain() { dialog->ShowOutline(at); }
  } again{this, client};
  if (press) {
    if ((GetKeyState(VK_MENU) & 0x8000) != 0) {
      // Setting the source paints nothing, so the preview needs no repaint.
      session_->SetPendingSource(at->x, at->y);
    } else {
      session_->Press(at->x, at->y);
      RepaintPreviewItem();
    }
    return true;
  }
  if (session_->Painting()) {
    // A move with the button up means the release was missed; the stroke ends here instead of
    // following the cursor.
    if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0) {
      session_->Release();
      ShowSettings();
    } else {
      session_->Move(at->x, at->y);
      RepaintPreviewItem();
    }
  }
  return true;
}

// The outline follows the cursor: the old one is drawn again to take it away.
void PixelCloningDialog::ShowOutline(POINT client) {
  HideOutline();
  const FramePreview* const preview = CurrentFramePreview();
  if (!session_ || preview == nullptr || !lock_) return;
  RECT item{};
  GetClientRect(preview->previewItem, &item);
  // Display pixels to client pixels: the item shows the display image at its client size.
  const DibView& view = lock_->View();
  const bool exchange = preview->orientation.exchange;
  const int shownW = exchange ? view.height : view.width,
            shownH = exchange ? view.width : view.height;
  const CloneBrush& b = session_->Brush();
  // A brush 40 pixels wide on a display of 800, shown at 400, is 20 wide on screen. Where the
  // orientation exchanges the axes, the brush's height runs across the screen.
  const int w = (exchange ? b.height : b.width) * item.right / std::max(1, shownW);
  const int h = (exchange ? b.width : b.height) * item.bottom / std::max(1, shownH);
  // The right and bottom edges are counted from the left and top, so an odd size keeps its full
  // extent: 5 at x = 100 runs from 98 to 103.
  outline_ = {client.x - w / 2, client.y - h / 2, client.x - w / 2 + w, client.y - h / 2 + h};
  outlineShown_ = true;
  ToggleOutline();
}

void PixelCloningDialog::HideOutline() {
  if (!outlineShown_) return;
  // The flag goes first and outline_ is left untouched, because the second drawing must cover
  // exactly the pixels of the first.
  outlineShown_ = false;
  ToggleOutline();
}

void PixelCloningDialog::ToggleOutline() const {
  const FramePreview* const preview = CurrentFramePreview();
  if (preview == nullptr || preview->previewItem == nullptr) return;
  const UniqueWindowDc dc = TakeWindowDc(preview->previewItem);
  if (!dc) return;
  RECT item{};
  GetClientRect(preview->previewItem, &item);
  const int saved = SaveDC(dc.Get());
  IntersectClipRect(dc.Get(), item.left, item.top, item.right, item.bottom);
  // R2_NOT inverts the pixels under the pen, so drawing the same ellipse twice restores them; the
  // null brush keeps the inside untouched.
  SetROP2(dc.Get(), R2_NOT);
  {
    const UniqueSelection brush = SelectInto(dc.Get(), GetStockObject(NULL_BRUSH));
    const UniqueSelection pen = SelectInto(dc.Get(), GetStockObject(BLACK_PEN));
    Ellipse(dc.Get(), outline_.left, outline_.top, outline_.right, outline_.bottom);
  }
  // The block above has ended, so the brush and pen objects are gone before the saved state comes
  // back.
  RestoreDC(dc.Get(), saved);
}

void PixelCloningDialog::ShowShapeMenu() {
  UniqueMenu menu(CreatePopupMenu());
  if (!menu) return;
  for (int i = 0; i < kShapeCount; ++i) {
    const UINT flags = MF_OWNERDRAW | (i + 1 == brush_.shape ? MF_CHECKED : 0);
    // For an owner-drawn item the last argument is its data, which comes back in DrawShapeItem as
    // itemData: the shape's number less one.
    AppendMenuA(menu.Get(), flags, IDM_CLONE_SHAPE_FIRST + i,
                reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(i)));
  }
  RECT button{};
  GetWindowRect(GetDlgItem(Window(), IDC_CLONE_BRUSH), &button);
  // TPM_RETURNCMD gives the choice as the result and TPM_NONOTIFY keeps the menu from sending
  // messages about it, so OnCommand has no case for these ids. A menu closed without a choice
  // returns 0.
  const int chosen = TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_NONOTIFY, button.right,
                                    button.top, 0, Window(), nullptr);
  if (chosen >= IDM_CLONE_SHAPE_FIRST && chosen < IDM_CLONE_SHAPE_FIRST + kShapeCount) {
    brush_.shape = static_cast<std::uint8_t>(chosen - IDM_CLONE_SHAPE_FIRST + 1);
    ApplyBrush();
    ShowSettings();
  }
}

// A brush mask drawn as grey on white, centred in `area`.
void DrawMask(HDC dc, const RECT& area, int rows, int columns, int shape, int hardness, int peak) {
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(rows) * columns);
  if (rows <= 0 || columns <= 0 ||
      !BuildBrushMask(mask, rows, columns, shape, hardness / 10.0f, peak))
    return;
  const int left = (area.left + area.right - columns) / 2,
            top = (area.top + area.bottom - rows) / 2;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      // The mask holds coverage, so full strength at 255 becomes black and 0 stays white.
      const int grey = 255 - mask[static_cast<std::size_t>(y) * columns + x];
      SetPixelV(dc, left + x, top + y, RGB(grey, grey, grey));
    }
}

void PixelCloningDialog::DrawBrushPreview(const DRAWITEMSTRUCT& item) const {
  FillRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const int side =
      std::min(item.rcItem.right - item.rcItem.left, item.rcItem.bottom - item.rcItem.top) - 4;
  // The largest size allowed fills the field: with a side of 64, a brush of 0.25 by 0.125 inches
  // and a maximum of 2 gives 8 by 4 pixels.
  int pw = static_cast<int>(width_ / maxSize_ * side),
      ph = static_cast<int>(height_ / maxSize_ * side);
  // A small brush is shown at least 20 pixels across, in its proportions.
  if (const int larger = std::max(pw, ph); larger > 0 && larger < kLeastPreviewSide) {
    // Both sides are scaled by the same factor; 8 by 4 becomes 20 by 10.
    pw = pw * kLeastPreviewSide / larger;
    ph = ph * kLeastPreviewSide / larger;
  }
  pw = std::clamp(pw, 1, side);
  ph = std::clamp(ph, 1, side);
  DrawMask(item.hDC, item.rcItem, ph, pw, brush_.shape, brush_.hardness, BrushPeak(brush_.opacity));
  FrameRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
}

void PixelCloningDialog::DrawShapeItem(const DRAWITEMSTRUCT& item) const {
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  const int shape = static_cast<int>(item.itemData) + 1;
  RECT icon{item.rcItem.left + 2, item.rcItem.top + 1, item.rcItem.left + 2 + kShapeIconSize,
            item.rcItem.top + 1 + kShapeIconSize};
  // The icons take the current hardness but full strength, so a low opacity does not make the
  // shapes hard to tell apart.
  DrawMask(item.hDC, icon, kShapeIconSize, kShapeIconSize, shape, brush_.hardness, 255);
  char text[8];
  // The label counts from 0 while the shapes count from 1.
  std::snprintf(text, sizeof text, "%d", shape - 1);
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  RECT label = item.rcItem;
  label.left = icon.right + 3;
  DrawTextA(item.hDC, text, -1, &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if ((item.itemState & ODS_CHECKED) != 0)
    FrameRect(item.hDC, &icon, GetSysColorBrush(COLOR_MENUTEXT));
}

}  // namespace

void RunPixelCloningDialog(HWND owner) {
  // The tool needs a running main window with a preview and its 16-bit picture; otherwise it beeps
  // and does not open.
  if (CurrentFramePreview() == nullptr || RunningMainWindow() == nullptr ||
      RunningMainWindow()->preview.store.preview16.empty()) {
    MessageBeep(0);
    return;
  }
  // The result of Run is not needed, as OnOk has stored the strokes by then and WM_DESTROY has
  // done the rest.
  PixelCloningDialog dialog(owner);
  (void)dialog.Run();
}

bool IsPixelCloningOpen() { return painting != nullptr; }

void RefreshPixelCloningCopies(const PackedDib& display) {
  if (painting != nullptr) painting->RefreshCopies(display);
}

void PreparePixelCloningWorkFile(const FrameSettings& frame, const PackedDib& display) {
  // Asked before the frame's own switch, because a frame getting its first strokes has
  // pixelCloningOn set only by Commit.
  if (painting != nullptr && painting->Paints(frame)) {
    RefreshPixelCloningCopies(display);
    return;
  }
  if (frame.pixelCloningOn == 0) return;
  std::optional<CloneStrokeList> strokes =
      ReadCloneStrokes(PluginState().deviceStore, frame.pixelCloningRecordId);
  const std::optional<CloneFrameGeometry> geometry = FrameGeometry(frame);
  if (!strokes || strokes->strokes.empty() || !geometry) return;
  // Stored strokes are brought to the frame's present area, as OnInit does for the dialog.
  MoveCloneStrokesToArea(*strokes, AreaInches(frame));
  DibLock lock(display);
  if (!lock || lock.View().bitsPerPixel != 32) return;
  // On a zoomed preview the sources past the part shown come from the work file, when it is
  // there and still shows the picture (the tool writes it; a rendering does not wait for that).
  CloneWorkFile workFile;
  // Stays at its default, which is passed on as null below, unless a matching work file could be
  // opened. The file object lives to the end of the function, past the painting that reads from
  // it.
  CloneWorkPixels work;
  if (const std::optional<std::filesystem::path> path = CloneWorkFilePath();
      PreviewZoomed() && path && workFile.Open(*path, CurrentCloneWorkPicture()))
    work = WorkPixelsOf(workFile, *geometry, frame);
  (void)PaintCloneStrokesOnDisplay(*strokes, PixelsOf(lock.View()), *geometry,
                                   work.Usable() ? &work : nullptr);
}

}  // namespace vq
