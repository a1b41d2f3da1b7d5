// The global colour correction's dialog: three trackbars, a colour circle that sets all three,
// the zone switches, the sensitivity switch, the value fields and a graph of the curves. The
// shift itself is computed by colorcorrect/global_correction.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "colorcorrect/colour_correction_dialogs.h"
#include "colorcorrect/colour_tool_host.h"
#include "colorcorrect/global_correction.h"
#include "colorcorrect/resource_ids.h"
#include "core/module_instance.h"
#include "core/win32_handles.h"
#include "ui/dialog_items.h"
#include "ui/tool_dialog_frame.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

constexpr int kPositionPage = 5;
constexpr int kPositionSlot = static_cast<int>(PositionSlotId::GlobalColour);
constexpr UINT_PTR kNudgeTimer = 10000;
constexpr UINT kNudgeTimerMs = 20;
constexpr UINT_PTR kStepTimer = 10001;
constexpr UINT kStepTimerMs = 60;
constexpr UINT_PTR kSettleTimer = 5022;
constexpr UINT kSettleTimerMs = 1000;
constexpr ULONGLONG kSettleAfterMs = 1000;  // a drag at rest this long gets the full render
constexpr int kStepRepeatDelayTicks = 5;    // a held step button repeats after about 300 ms
constexpr int kCircleWidth = 158;           // the circle bitmap's size, which its radii follow
constexpr int kCircleHeight = 128;
constexpr double kCircleRadius = 50;

// The index in this table and the two step tables is the colour: 0 red, 1 green, 2 blue. It also
// indexes positions_, and plus one it picks the frame's tone block.
constexpr int kTrackbars[3] = {IDC_GLOBAL_RED_CYAN, IDC_GLOBAL_GREEN_MAGENTA,
                               IDC_GLOBAL_BLUE_YELLOW};
// The step buttons by colour: one down, one up.
constexpr int kStepDown[3] = {IDC_GLOBAL_RED_CYAN_SLIDER, IDC_GLOBAL_GREEN_MAGENTA_SLIDER,
                              IDC_GLOBAL_BLUE_YELLOW_SLIDER};
constexpr int kStepUp[3] = {IDC_GLOBAL_RED_CYAN_VALUE, IDC_GLOBAL_GREEN_MAGENTA_VALUE,
                            IDC_GLOBAL_BLUE_YELLOW_VALUE};
constexpr int kZoneButtons[3] = {IDC_GLOBAL_QUARTER_TONES, IDC_GLOBAL_HALF_TONES,
                                 IDC_GLOBAL_THREE_QUARTER_TONES};
constexpr int kZoneMarks[3] = {IDC_GLOBAL_QUARTER_TONES_MARK, IDC_GLOBAL_HALF_TONES_MARK,
                               IDC_GLOBAL_THREE_QUARTER_TONES_MARK};
// One index picks a zone's button, its mark and its bit, so the three tables must keep the same
// order.
constexpr std::uint8_t kZoneBits[3] = {kGlobalZoneHighlights, kGlobalZoneMidtones,
                                       kGlobalZoneShadows};

// The -1 for an id outside the table is what lets OnCommand pass from one group of controls to the
// next.
int IndexOf(const int (&ids)[3], int id) {
  for (int i = 0; i < 3; ++i) {
    if (ids[i] == id) return i;
  }
  return -1;
}

// The result is in the dialog's client coordinates, like the mouse messages, so Press can test the
// cursor against it directly. MapWindowPoints takes the RECT as two points. A missing control
// gives an empty rectangle, which PtInRect never hits.
RECT ItemRect(HWND dialog, int id) {
  RECT rect{};
  if (const HWND item = GetDlgItem(dialog, id)) {
    GetWindowRect(item, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  }
  return rect;
}

// Holds the positions, the zones and the sensitivity, and writes each edit into the frame's curves
// at once. positions_ stands for the shift in the zones that are on; a zone that is off keeps its
// own shift in the curves and is not described by it.
class GlobalCorrectionDialog final : public ToolDialog {
 public:
  explicit GlobalCorrectionDialog(HWND owner)
      : ToolDialog(owner, IDD_GLOBAL_COLOUR_DIALOG, ReferenceSample::CorrectedBase) {
    // The host may offer a byte that keeps the sensitivity between openings. Follow writes through
    // the same pointer later, so the byte must stay valid as long as the dialog. A stored value
    // above 2 leaves the sensitivity at Full.
    if (const auto& kept = ColourToolHostOf().globalSensitivity) sensitivitySlot_ = kept();
    if (sensitivitySlot_ != nullptr && *sensitivitySlot_ <= 2)
      sensitivity_ = static_cast<GlobalSensitivity>(*sensitivitySlot_);
  }

 private:
  bool OnInit() override {
    MoveToSavedPosition(Window(), kPositionSlot);
    char caption[128] = {};
    if (LoadStringA(ModuleInstance(), IDS_GLOBAL_COLOUR_CAPTION, caption, sizeof caption) > 0)
      SetWindowTextA(Window(), caption);
    for (const int id : kTrackbars) {
      SendDlgItemMessageA(Window(), id, TBM_SETRANGE, TRUE, MAKELPARAM(0, kGlobalPositionMax));
      SendDlgItemMessageA(Window(), id, TBM_SETPAGESIZE, 0, kPositionPage);
    }
    circle_.Reset(
        static_cast<HBITMAP>(LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(IDB_GLOBAL_CIRCLE),
                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    // The order matters: the shift is measured against the base, and FollowFrame reads it at the
    // first of the zones, so both must be set before it runs.
    PrepareGlobalCorrectionBase(Frame());
    zones_ = GlobalZonesOf(Frame());
    FollowFrame();
    // Taken after the opening values are in place, so that an Undo before any edit finds valid
    // zones and positions.
    TakeDialogUndo();
    // These two timers run for the dialog's whole life, while the nudge timer runs only during a
    // drag outside the ellipse.
    SetTimer(Window(), kStepTimer, kStepTimerMs, nullptr);
    SetTimer(Window(), kSettleTimer, kSettleTimerMs, nullptr);
    return true;
  }

  // Setting a trackbar or a check mark from code sends no WM_HSCROLL or BN_CLICKED, so this does
  // not come back as an edit. The owner-drawn items are only invalidated here and read the state
  // when WM_DRAWITEM arrives.
  void ShowSettings() override {
    for (int c = 0; c < 3; ++c)
      SendDlgItemMessageA(Window(), kTrackbars[c], TBM_SETPOS, TRUE, positions_[c]);
    for (int z = 0; z < 3; ++z) {
      CheckDlgButton(Window(), kZoneButtons[z],
                     (zones_ & kZoneBits[z]) != 0 ? BST_CHECKED : BST_UNCHECKED);
      RedrawItem(Window(), kZoneMarks[z]);
    }
    SetDlgItemTextA(Window(), IDC_GLOBAL_ALL_TONES, zones_ == kGlobalZonesAll ? "All" : "All...");
    RedrawItem(Window(), IDC_GLOBAL_SENSITIVITY);
    ShowFields();
    RedrawItem(Window(), IDC_GLOBAL_CIRCLE);
    RedrawItem(Window(), IDC_GLOBAL_CURVES);
  }

  bool OnOk() override {
    // The edits already stand in the frame's curves; what is added on OK is the record of shift
    // and zones that the next opening starts from.
    StoreGlobalCorrection(Frame(), zones_);
    return true;
  }

  // Swapping instead of copying keeps the present zones and positions, so a second Undo brings
  // them back.
  void Undo() override {
    std::swap(zones_, undoZones_);
    std::swap(positions_, undoPositions_);
    ToolDialog::Undo();
    CurvesChanged();
  }

  void OnCommand(int item, int notifyCode, HWND) override {
    if (const int zone = IndexOf(kZoneButtons, item); zone >= 0) {
      if (notifyCode == BN_CLICKED || notifyCode == BN_DOUBLECLICKED) {
        // The high bit of GetKeyState tells that Shift is down, which separates a toggle from a
        // plain press.
        const ZonePress press = notifyCode == BN_DOUBLECLICKED     ? ZonePress::All
                                : (GetKeyState(VK_SHIFT) & 0x8000) ? ZonePress::Toggle
                                                                   : ZonePress::Only;
        ChangeZones(PressGlobalZone(zones_, kZoneBits[zone], press));
      }
      return;
    }
    if (const int mark = IndexOf(kZoneMarks, item); mark >= 0) {
      const ZonePress press =
          (GetKeyState(VK_SHIFT) & 0x8000) != 0 ? ZonePress::Toggle : ZonePress::Only;
      ChangeZones(PressGlobalZone(zones_, kZoneBits[mark], press));
      return;
    }
    if (IndexOf(kStepDown, item) >= 0 || IndexOf(kStepUp, item) >= 0) {
      // A button held long enough has already stepped through RepeatHeldStep, so the click sent on
      // release must not add another step. Held for 10 ticks, it steps at ticks 5 to 10, six
      // times, and the click is dropped.
      if (notifyCode == BN_CLICKED && heldTicks_ < kStepRepeatDelayTicks) Step(item);
      heldTicks_ = 0;
      return;
    }
    switch (item) {
      case IDC_GLOBAL_ALL_TONES:
        // Unlike ChangeZones, this keeps the trackbars where they are and spreads their shift over
        // all zones, instead of reading the positions back from the frame.
        TakeDialogUndo();
        zones_ = kGlobalZonesAll;
        ApplyGlobalPositions(Frame(), positions_, zones_, sensitivity_);
        Changed(false);
        break;
      case IDC_GLOBAL_MOVIE:
        if (const auto& help = ColourToolHostOf().helpMenu) help(IDD_GLOBAL_COLOUR_DIALOG);
        break;
      case IDC_GLOBAL_RESET:
        TakeDialogUndo();
        ResetGlobalCorrection(Frame());
        zones_ = kGlobalZonesAll;
        // The centre is the position without a shift, so the trackbars agree with the curves just
        // reset.
        positions_ = {kGlobalPositionCentre, kGlobalPositionCentre, kGlobalPositionCentre};
        Changed(false);
        break;
      default:
        break;
    }
  }

  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    switch (message) {
      case WM_HSCROLL:
        Tracked(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
        return true;
      case WM_DRAWITEM:
        *result = Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return true;
      case WM_LBUTTONDOWN:
        Press(POINT{GET_X(lParam), GET_Y(lParam)});
        return true;
      case WM_MOUSEMOVE:
        if (drag_ != Drag::None) Follow(POINT{GET_X(lParam), GET_Y(lParam)});
        return true;
      case WM_LBUTTONUP:
      // Losing the capture to another window ends a drag just as releasing the button does.
      case WM_CAPTURECHANGED:
        Release();
        return true;
      case WM_SETCURSOR:
        return SetCircleCursor(result);
      case WM_WINDOWPOSCHANGED:
        SavePositionIfMoved(kPositionSlot, lParam);
        return false;
      case WM_TIMER:
        if (wParam == kNudgeTimer) Nudge();
        if (wParam == kStepTimer) RepeatHeldStep();
        if (wParam == kSettleTimer) SettleDrag();
        // Timers with other ids are reported as not handled.
        return wParam == kNudgeTimer || wParam == kStepTimer || wParam == kSettleTimer;
      case WM_DESTROY:
        KillTimer(Window(), kNudgeTimer);
        KillTimer(Window(), kStepTimer);
        KillTimer(Window(), kSettleTimer);
        return false;
      default:
        return false;
    }
  }

  // The cast to short keeps the sign: while the mouse is captured the cursor can be left of or
  // above the client area, and 0xFFF6 must read as -10, not 65526.
  static int GET_X(LPARAM l) { return static_cast<short>(LOWORD(l)); }
  static int GET_Y(LPARAM l) { return static_cast<short>(HIWORD(l)); }

  // --- the frame and the controls ---

  void TakeDialogUndo() {
    // Call this before the change. The dialog's own state is copied together with the frame's, so
    // that Undo gets back a set that belongs together.
    TakeUndoCopy();
    undoZones_ = zones_;
    undoPositions_ = positions_;
  }

  // The positions from the frame's shift at the first zone that is on, applied again so that
  // every point of the zones that are on follows.
  void FollowFrame() {
    // Reads zones_ and sensitivity_, so a caller that changes the zones has to store them first,
    // as ChangeZones does.
    positions_ = GlobalPositionsFromFrame(Frame(), zones_, sensitivity_);
    ApplyGlobalPositions(Frame(), positions_, zones_, sensitivity_);
  }

  void ChangeZones(std::uint8_t zones) {
    TakeDialogUndo();
    zones_ = zones;
    FollowFrame();
    Changed(false);
  }

  void CurvesChanged() const {
    if (const auto& changed = ColourToolHostOf().curvesChanged) changed();
  }

  // After a change: the controls show it and the preview follows (quick while dragging).
  void Changed(bool quick) {
    ShowSettings();
    // During a drag the host is not told of every movement; Release, the end of tracking or
    // SettleDrag catches up.
    if (!quick) CurvesChanged();
    Render(quick);
  }

  // A quick render notes the time, so that a drag that rests gets its full render.
  void Render(bool quick) {
    if (quick) {
      lastQuickRender_ = GetTickCount64();
    } else {
      // Zero also stops SettleDrag from repeating the full render until another quick one has
      // happened.
      lastQuickRender_ = 0;
    }
    RefreshPreview(quick);
  }

  // A trackbar or circle drag that has rested a while is shown in full once.
  void SettleDrag() {
    // With a 1000 ms timer and a rest of more than 1000 ms required, the full picture comes
    // roughly one to two seconds after the last movement. A drag on the sensitivity switch is left
    // out because its changes are rendered in full at once.
    const bool dragging = trackDrag_ || drag_ == Drag::Circle || drag_ == Drag::Outside;
    if (!dragging || lastQuickRender_ == 0 || GetTickCount64() - lastQuickRender_ <= kSettleAfterMs)
      return;
    CurvesChanged();
    Render(false);
  }

  void ShowFields() {
    for (int c = 0; c < 3; ++c) {
      for (int column = 0; column < 3; ++column) {
        const int level = Frame().tone[c + 1].outputPoints[GlobalZonePoint(column)];
        // The nine fields need consecutive ids, three per colour: blue (2) in column 1 is the
        // first id plus 7.
        SetItemIntIfChanged(Window(), IDC_GLOBAL_FIRST_VALUE + 3 * c + column,
                            static_cast<UINT>(GlobalFieldValue(level, true)), true);
      }
    }
  }

  void SetPosition(int colour, int position) {
    // Callers may pass a value beyond the ends: a step up from 100 asks for 101 and stays at 100.
    positions_[colour] = std::clamp(position, 0, kGlobalPositionMax);
    ApplyGlobalPosition(Frame(), colour, positions_[colour], zones_, sensitivity_);
  }

  void Tracked(HWND bar, int code) {
    const int colour = IndexOf(kTrackbars, GetDlgCtrlID(bar));
    if (colour < 0) return;
    // The end of tracking changes no position; it replaces the last quick preview by a full one
    // and lets the next movement take a new undo copy.
    if (code == TB_ENDTRACK) {
      trackDrag_ = false;
      CurvesChanged();
      Render(false);
      return;
    }
    // Only the first message of a drag takes the undo copy. Taking it at each movement would make
    // Undo go back a single notch instead of to the start of the drag.
    if (!trackDrag_) {
      TakeDialogUndo();
      trackDrag_ = true;
    }
    // The position is asked from the control because WM_HSCROLL carries it only for the thumb
    // codes, not for page or arrow steps.
    SetPosition(colour, static_cast<int>(SendMessageA(bar, TBM_GETPOS, 0, 0)));
    ShowFields();
    RedrawItem(Window(), IDC_GLOBAL_CIRCLE);
    RedrawItem(Window(), IDC_GLOBAL_CURVES);
    Render(true);
  }

  void Step(int item) {
    // The item must be in one of the two step tables, as OnCommand has checked; otherwise colour
    // would be -1 and index outside positions_.
    const int down = IndexOf(kStepDown, item);
    const int colour = down >= 0 ? down : IndexOf(kStepUp, item);
    TakeDialogUndo();
    SetPosition(colour, positions_[colour] + (down >= 0 ? -1 : +1));
    Changed(false);
  }

  // A step button held down repeats its step.
  void RepeatHeldStep() {
    for (const auto* ids : {&kStepDown, &kStepUp}) {
      for (const int id : *ids) {
        // A button sends no message while it is merely held, so its pushed state is polled on each
        // tick.
        const auto state = SendDlgItemMessageA(Window(), id, BM_GETSTATE, 0, 0);
        if ((state & BST_PUSHED) == 0) continue;
        if (++heldTicks_ >= kStepRepeatDelayTicks) {
          const int colour = IndexOf(*ids, id);
          SetPosition(colour, positions_[colour] + (ids == &kStepDown ? -1 : +1));
          ShowSettings();
          Render(true);
        }
        // One button is enough per tick; going on could count heldTicks_ twice.
        return;
      }
    }
  }

  // --- the circle and the sensitivity switch ---

  enum class Drag { None, Circle, Outside, Sensitivity };

  struct Radii {
    double x, y;
  };
  // The radii follow the control's size, which changes with the dialog's scaling. At 158 by 128
  // both are 50; at 237 by 192 both are 75.
  Radii CircleRadii() const {
    const RECT rect = ItemRect(Window(), IDC_GLOBAL_CIRCLE);
    return {std::round((rect.right - rect.left) * kCircleRadius / kCircleWidth),
            std::round((rect.bottom - rect.top) * kCircleRadius / kCircleHeight)};
  }

  CirclePoint CircleAt(POINT point) const {
    const RECT rect = ItemRect(Window(), IDC_GLOBAL_CIRCLE);
    const Radii radii = CircleRadii();
    // Dividing by 2.0 keeps the half pixel of an odd size: edges at 10 and 169 give a centre of
    // 89.5.
    return CirclePointAt(point.x - (rect.left + rect.right) / 2.0,
                         point.y - (rect.top + rect.bottom) / 2.0, radii.x, radii.y);
  }

  void Press(POINT point) {
    const RECT circle = ItemRect(Window(), IDC_GLOBAL_CIRCLE);
    const RECT switchRect = ItemRect(Window(), IDC_GLOBAL_SENSITIVITY);
    if (PtInRect(&circle, point)) {
      TakeDialogUndo();
      SetCapture(Window());
      // The kind of drag is settled by where the button went down and stays so until release, even
      // if the cursor crosses the edge of the ellipse.
      drag_ = CircleAt(point).radius <= 1 ? Drag::Circle : Drag::Outside;
      Follow(point);
      // Started after Follow, which has stored lastPoint_ by then for the first Nudge.
      if (drag_ == Drag::Outside) SetTimer(Window(), kNudgeTimer, kNudgeTimerMs, nullptr);
    } else if (PtInRect(&switchRect, point)) {
      TakeDialogUndo();
      SetCapture(Window());
      drag_ = Drag::Sensitivity;
      Follow(point);
    }
  }

  void Follow(POINT point) {
    switch (drag_) {
      case Drag::Circle: {
        const GlobalPositions positions = CirclePositions(CircleAt(point));
        // All three positions are set before the one Changed, so no preview shows a half-set
        // colour.
        for (int c = 0; c < 3; ++c) SetPosition(c, positions[c]);
        Changed(true);
        break;
      }
      case Drag::Outside:
        // Only the point is kept; the timer does the moving, so the positions go on changing while
        // the mouse is still.
        lastPoint_ = point;
        break;
      case Drag::Sensitivity: {
        const RECT rect = ItemRect(Window(), IDC_GLOBAL_SENSITIVITY);
        const GlobalSensitivity chosen =
            SensitivityAtHeight(point.y - rect.top, rect.bottom - rect.top);
        // Without this test each mouse movement within the same field would cause another full
        // render.
        if (chosen == sensitivity_) break;
        sensitivity_ = chosen;
        if (sensitivitySlot_ != nullptr) *sensitivitySlot_ = static_cast<std::uint8_t>(chosen);
        // The trackbars stay where they are, so the same positions now mean a larger or smaller
        // shift and have to be applied again.
        ApplyGlobalPositions(Frame(), positions_, zones_, sensitivity_);
        Changed(false);
        break;
      }
      case Drag::None:
        break;
    }
  }

  // Outside the ellipse the positions move towards the hue of the cursor's direction.
  void Nudge() {
    if (drag_ != Drag::Outside) return;
    const GlobalPositions step = CircleNudge(CircleAt(lastPoint_).hue);
    // Runs on every tick of the nudge timer until release; SetPosition stops each channel at 0 or
    // 100 while the others can go on.
    for (int c = 0; c < 3; ++c) SetPosition(c, positions_[c] + step[c]);
    Changed(true);
  }

  void Release() {
    if (drag_ == Drag::None) return;
    const Drag ended = drag_;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED and so calls Release again;
    // that inner call then returns at the first test.
    drag_ = Drag::None;
    KillTimer(Window(), kNudgeTimer);
    if (GetCapture() == Window()) ReleaseCapture();
    if (ended != Drag::Sensitivity) Changed(false);
  }

  bool SetCircleCursor(INT_PTR* result) const {
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(Window(), &point);
    const RECT rect = ItemRect(Window(), IDC_GLOBAL_CIRCLE);
    // Returning false leaves the cursor to the default handling, also in the corners between the
    // ellipse and the control's edge.
    if (!PtInRect(&rect, point) || CircleAt(point).radius > 1) return false;
    SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_CROSS)));
    // A dialog procedure hands a message's result back through DWLP_MSGRESULT; TRUE ends the
    // cursor handling here.
    SetWindowLongPtrA(Window(), DWLP_MSGRESULT, TRUE);
    *result = TRUE;
    return true;
  }

  // --- drawing ---

  BOOL Draw(const DRAWITEMSTRUCT& draw) const {
    const RECT& r = draw.rcItem;
    switch (draw.CtlID) {
      case IDC_GLOBAL_CIRCLE:
        DrawCircle(draw.hDC, r);
        return TRUE;
      case IDC_GLOBAL_CURVES:
        DrawCurves(draw.hDC, r);
        return TRUE;
      case IDC_GLOBAL_SENSITIVITY:
        DrawSensitivity(draw.hDC, r);
        return TRUE;
      default:
        break;
    }
    if (const int mark = IndexOf(kZoneMarks, static_cast<int>(draw.CtlID)); mark >= 0) {
      const bool on = (zones_ & kZoneBits[mark]) != 0;
      const GdiObject<HBRUSH> brush(CreateSolidBrush(on ? RGB(255, 140, 0) : RGB(200, 200, 200)));
      FillRect(draw.hDC, &r, brush.Get());
      return TRUE;
    }
    return FALSE;
  }

  // The circle is drawn in a back buffer, so that the mark does not flicker during a drag.
  void DrawCircle(HDC target, const RECT& r) const {
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    const UniqueCreatedDc buffer(CreateCompatibleDC(target));
    const GdiObject<HBITMAP> back(CreateCompatibleBitmap(target, width, height));
    // Declared after the bitmap and the device context, so it is destroyed before them; GDI does
    // not delete a bitmap that is still selected.
    const UniqueSelection backSelected = SelectInto(buffer.Get(), back.Get());
    FillRect(buffer.Get(), &r, GetSysColorBrush(COLOR_BTNFACE));
    if (circle_.Get() != nullptr) {
      const UniqueCreatedDc source(CreateCompatibleDC(target));
      const UniqueSelection selected = SelectInto(source.Get(), circle_.Get());
      SetStretchBltMode(buffer.Get(), HALFTONE);
      // Windows asks for the brush origin to be set again after HALFTONE is chosen, or the brush
      // pattern can be misaligned.
      SetBrushOrgEx(buffer.Get(), 0, 0, nullptr);
      StretchBlt(buffer.Get(), 0, 0, width, height, source.Get(), 0, 0, kCircleWidth, kCircleHeight,
                 SRCCOPY);
    }
    const Radii radii = CircleRadii();
    int x = 0;
    int y = 0;
    if (CircleMarkOffset(positions_, radii.x, radii.y, &x, &y)) {
      // The mark is a square of 4 pixels around the offset from the centre. In a control 158 wide,
      // x = 50 gives 127 to 131.
      const RECT mark{width / 2 + x - 2, height / 2 + y - 2, width / 2 + x + 2, height / 2 + y + 2};
      FrameRect(buffer.Get(), &mark, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    BitBlt(target, r.left, r.top, width, height, buffer.Get(), 0, 0, SRCCOPY);
  }

  // The red, green and blue curves through their seven points.
  void DrawCurves(HDC dc, const RECT& r) const {
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    const int width = r.right - r.left - 6;
    const int height = r.bottom - r.top - 6;
    // Maps levels 0 to 255 into the graph with a margin of 3 pixels, output growing upwards. In a
    // graph 261 wide, input 128 lands 131 pixels from the left edge.
    const auto at = [&](int input, int output) {
      return POINT{r.left + 3 + input * width / 255, r.bottom - 3 - output * height / 255};
    };
    {
      const GdiObject<HPEN> grid(CreatePen(PS_DOT, 1, RGB(190, 190, 190)));
      const UniqueSelection selected = SelectInto(dc, grid.Get());
      // The grid lines stand at levels 63, 127 and 191, the quarters of 255 rounded down.
      for (int q = 1; q < 4; ++q) {
        const POINT v = at(q * 255 / 4, 0);
        const POINT h = at(0, q * 255 / 4);
        MoveToEx(dc, v.x, r.top + 3, nullptr);
        LineTo(dc, v.x, r.bottom - 3);
        MoveToEx(dc, r.left + 3, h.y, nullptr);
        LineTo(dc, r.right - 3, h.y);
      }
    }
    constexpr COLORREF kColours[3] = {RGB(220, 0, 0), RGB(0, 170, 0), RGB(0, 0, 230)};
    for (int c = 0; c < 3; ++c) {
      const ToneBlock& block = Frame().tone[c + 1];
      std::array<POINT, kToneBasePoints> points{};
      for (int p = 0; p < kToneBasePoints; ++p)
        points[p] = at(std::clamp<int>(block.inputPoints[p], 0, 255),
                       std::clamp<int>(block.outputPoints[p], 0, 255));
      const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, kColours[c]));
      const UniqueSelection selected = SelectInto(dc, pen.Get());
      Polyline(dc, points.data(), kToneBasePoints);
    }
  }

  // Three stacked fields: full, half and quarter steps; the chosen one is pressed in.
  void DrawSensitivity(HDC dc, const RECT& r) const {
    constexpr const char* kLabels[3] = {"1", "1/2", "1/4"};
    const int height = r.bottom - r.top;
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < 3; ++i) {
      // Multiplying before dividing makes each field end where the next begins and the last end at
      // the bottom: a height of 50 is cut at 16 and 33.
      RECT cell{r.left, r.top + height * i / 3, r.right, r.top + height * (i + 1) / 3};
      const bool chosen = static_cast<int>(sensitivity_) == i;
      DrawFrameControl(dc, &cell, DFC_BUTTON, DFCS_BUTTONPUSH | (chosen ? DFCS_PUSHED : 0));
      DrawTextA(dc, kLabels[i], -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }

  std::uint8_t* sensitivitySlot_ = nullptr;
  GlobalSensitivity sensitivity_ = GlobalSensitivity::Full;
  std::uint8_t zones_ = kGlobalZonesAll;
  GlobalPositions positions_{kGlobalPositionCentre, kGlobalPositionCentre, kGlobalPositionCentre};
  std::uint8_t undoZones_ = kGlobalZonesAll;
  // Initialised from positions_, which therefore has to be declared above it.
  GlobalPositions undoPositions_ = positions_;
  GdiObject<HBITMAP> circle_;
  Drag drag_ = Drag::None;
  POINT lastPoint_{};
  bool trackDrag_ = false;
  int heldTicks_ = 0;
  ULONGLONG lastQuickRender_ = 0;  // 0: the last render was the full one
};

}  // namespace

bool RunGlobalColourCorrection(HWND owner) {
  GlobalCorrectionDialog dialog(owner);
  // Any result of Run that is not negative counts as true, 0 included.
  return dialog.Run() >= 0;
}

}  // namespace vq
