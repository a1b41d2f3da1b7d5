// The expert dialog: the current frame's tone settings as a table of numbers that the user
// types into, with a small graph of the four curves. Its neutral mode shows only the
// mid-tone pipette pairs. Every valid edit writes the frame at once; the preview follows at
// most once a second, and only when the frame changed since it was last rendered.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/module_instance.h"
#include "core/win32_handles.h"
#include "tone/curve_points.h"
#include "tone/expert_table.h"
#include "tone/resource_ids.h"
#include "tone/statistics_report_file.h"
#include "tone/tone_curves.h"
#include "tone/tone_dialogs.h"
#include "tone/tone_tool_host.h"
#include "ui/accelerator_ids.h"
#include "ui/dialog_number_field.h"
#include "ui/dialog_items.h"
#include "ui/item_parking.h"
#include "ui/module_resources.h"
#include "ui/tone_buttons.h"
#include "ui/tool_dialog_frame.h"
#include "ui/window_state_store.h"
#include "ui/dib_section.h"

namespace vq {
namespace {

constexpr UINT_PTR kRenderTimer = 5002;
constexpr UINT kRenderTimerMs = 1000;
constexpr DWORD kFlagDelayMs = 2000;  // a flagged field is set right this long after typing
// The value of flagged_ while no field waits to be set right.
constexpr int kNoField = -32000;
// The two modes keep their window positions apart.
constexpr int kSettingsPositionSlot = 1;
constexpr int kNeutralPositionSlot = 31;
constexpr int kFitMargin = 10;
constexpr int kButtonGapDlu = 6;
// The graph starts folded away on screens of at most this height.
constexpr int kSmallScreenHeight = 600;
constexpr int kGraphStep = 3;  // pixels per curve sample
constexpr int kDigitCommands = 10;
constexpr int kColumnHeads[kExpertColumns] = {IDC_EXPERT_HEAD_RED, IDC_EXPERT_HEAD_GREEN,
                                              IDC_EXPERT_HEAD_BLUE, IDC_EXPERT_HEAD_MASTER};
constexpr int kLevelHeads[kExpertColumns] = {IDS_REPORT_HEAD_RED, IDS_REPORT_HEAD_GREEN,
                                             IDS_REPORT_HEAD_BLUE, IDS_REPORT_HEAD_MASTER};
constexpr int kPercentHeads[kExpertColumns] = {IDS_REPORT_HEAD_CYAN, IDS_REPORT_HEAD_MAGENTA,
                                               IDS_REPORT_HEAD_YELLOW, IDS_REPORT_HEAD_MASTER};
// Shown in the settings mode only, beside the table's tone rows.
constexpr int kSettingsOnlyItems[] = {IDC_EXPERT_MOVIE, IDC_EXPERT_GRAPH_TOGGLE, IDC_EXPERT_REPORT,
                                      IDC_EXPERT_GRAPH, IDC_EXPERT_RAMP};

// The rows between the base points and the shadows row are left out, so a digit typed there stays
// in its own column.
bool IsCopiedRow(int row) {
  return (row >= 0 && row < kToneBasePoints) ||
         (row >= static_cast<int>(ExpertRow::Shadows) && row < kExpertToneRows);
}

// The item's rectangle in the dialog's client coordinates, as SetWindowPos needs it for a child;
// the two mapped points are its corners.
RECT ItemRect(HWND dialog, int item) {
  RECT r{};
  HWND control = GetDlgItem(dialog, item);
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void ParkRow(HWND dialog, int row) {
  ParkItem(GetDlgItem(dialog, ExpertRowLabelId(row)), dialog, false);
  for (int column = 0; column < kExpertColumns; ++column)
    ParkItem(GetDlgItem(dialog, ExpertFieldId(row, column)), dialog, false);
}

// A neutral pair is in use when its pipette sits somewhere and any channel has a value.
bool NeutralPairInUse(const FrameSettings& frame, int pair) {
  if (frame.greyPoints[pair][0] == 0.0 && frame.greyPoints[pair][1] == 0.0) return false;
  for (const ToneBlock& block : frame.tone)
    if (block.greyBalance[pair][0] != 0 || block.greyBalance[pair][1] != 0) return true;
  return false;
}

COLORREF GraphBackground() {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Capping at 225 before adding 30 keeps a component within a byte: 212 becomes 242 and 240
  // becomes 255.
  const auto lighten = [](int c) { return std::min(c, 225) + 30; };
  return RGB(lighten(GetRValue(face)), lighten(GetGValue(face)), lighten(GetBValue(face)));
}

// The rectangle is taken by value, so shrinking it for the inner black frame leaves the caller's
// untouched.
void FrameBox(HDC dc, RECT r) {
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  InflateRect(&r, -1, -1);
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// Edits Frame() in place through a grid of number fields. Typing reaches ReadField, which stores a
// valid number or flags the field with a deadline. The timer does the slower work: it mends a
// flagged field once its deadline has passed and renders when Frame() differs from lastRendered_.
// LayOutMode must run before the graph is folded, since folding skips the items it parked. Whether
// levels or percentages are shown is an option of the host, not state of the dialog.
class ExpertDialog final : public ToolDialog {
 public:
  ExpertDialog(HWND owner, ExpertDialogMode mode)
      : ToolDialog(owner, IDD_EXPERT, ReferenceSample::Displayed), mode_(mode) {}

 private:
  bool OnInit() override;
  void ShowSettings() override { Fill(true); }
  void OnCommand(int item, int notifyCode, HWND control) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  bool OnOk() override { return true; }

  // Without host options the dialog shows levels.
  [[nodiscard]] bool Levels() const {
    const OptionsRecord* options = ToneToolHostOf().options ? ToneToolHostOf().options() : nullptr;
    return options == nullptr || options->General_Colour_Model_RGB != 0;
  }
  [[nodiscard]] ToneContext Tone() const {
    return ToneToolHostOf().toneContext ? ToneToolHostOf().toneContext() : ToneContext{};
  }
  // A host without this callback counts as live, but a callback that returns null counts as off.
  [[nodiscard]] bool LivePreview() const {
    const auto& live = ToneToolHostOf().livePreview;
    if (!live) return true;
    const bool* on = live();
    return on != nullptr && *on;
  }
  [[nodiscard]] int PositionSlot() const {
    return mode_ == ExpertDialogMode::Settings ? kSettingsPositionSlot : kNeutralPositionSlot;
  }

  void LayOutMode();
  // Only one field is remembered: a later flag replaces the earlier one and starts the delay anew.
  void Flag(int item) {
    flagged_ = item;
    deadline_ = GetTickCount() + kFlagDelayMs;
  }
  void Fill(bool force);
  void ReadField(int item);
  void CommitEdits();
  void OnRenderTimer();
  void ToggleDisplayMode();
  void TypeDigit(int digit);
  void InitGraphToggle();
  void LayOutGraph();
  void DrawGraph(HDC dc, const RECT& r) const;
  void DrawRamp(HDC dc, const RECT& r) const;
  void ReloadToneEdit() const {
    if (ToneToolHostOf().toneEdit)
      if (ToneEditState* edit = ToneToolHostOf().toneEdit()) LoadEditedToneBlock(edit, Frame());
  }

  ExpertDialogMode mode_;
  FrameSettings lastRendered_{};
  // Above zero while Fill writes the fields. Setting an edit's text sends EN_CHANGE at once, and
  // without this count ReadField would store the shown numbers back into the frame.
  int filling_ = 0;
  int flagged_ = kNoField;
  DWORD deadline_ = 0;
  bool graphShown_ = true;
  // How far the items below the graph move when it folds or unfolds.
  int graphShift_ = 0;
  // The controls only borrow these bitmaps, so the handles must live as long as the dialog shows
  // them.
  GdiObject<HBITMAP> expanded_;
  GdiObject<HBITMAP> collapsed_;
  GdiObject<HBITMAP> report_;
};

GdiObject<HBITMAP> LoadButtonFace(int id) {
  // LR_LOADMAP3DCOLORS replaces the bitmap's standard greys with the system's 3D colours, so the
  // picture blends with the dialog.
  return GdiObject<HBITMAP>(static_cast<HBITMAP>(
      LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS)));
}

bool ExpertDialog::OnInit() {
  HWND w = Window();
  // Starting from the present frame keeps the first timer tick from rendering when nothing was
  // edited.
  lastRendered_ = Frame();
  MoveToSavedPosition(w, PositionSlot());
  SetWindowTextA(w, LoadModuleString(mode_ == ExpertDialogMode::Settings ? IDS_EXPERT_TITLE
                                                                         : IDS_EXPERT_NEUTRAL_TITLE)
                        .c_str());
  expanded_ = LoadButtonFace(IDB_EXPERT_GRAPH_EXPANDED);
  collapsed_ = LoadButtonFace(IDB_EXPERT_GRAPH_COLLAPSED);
  report_ = LoadButtonFace(IDB_EXPERT_REPORT);
  SendDlgItemMessageA(w, IDC_EXPERT_REPORT, BM_SETIMAGE, IMAGE_BITMAP,
                      reinterpret_cast<LPARAM>(report_.Get()));
  EnableItem(w, IDC_EXPERT_REPORT, static_cast<bool>(ToneToolHostOf().statisticsSource));
  LayOutMode();
  if (mode_ == ExpertDialogMode::Settings) InitGraphToggle();
  // The first field takes the focus with its text selected once the dialog is up.
  const int first = ExpertFieldId(mode_ == ExpertDialogMode::Settings ? 0 : 14, 0);
  PostMessageA(w, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(w, first)), TRUE);
  TakeUndoCopy();
  SetTimer(w, kRenderTimer, kRenderTimerMs, nullptr);
  return true;
}

// Hides what the mode does not show and closes the gaps: the neutral pairs not in use (all
// of them in the settings mode) and, in the neutral mode, the graph and the tone rows.
void ExpertDialog::LayOutMode() {
  HWND w = Window();
  const bool neutral = mode_ == ExpertDialogMode::MidTonePipette;
  int lastRow = kExpertToneRows - 1;
  // Pair p takes row FirstNeutral + 2p and the one after it. Pair 0 stays in the neutral mode even
  // when unused, so there is a pair to type into. The pairs run from last to first, and the max
  // keeps lastRow from falling back: with pairs 0 and 2 shown it ends at FirstNeutral + 5.
  for (int pair = kGreyPoints - 1; pair >= 0; --pair) {
    const int sourceRow = static_cast<int>(ExpertRow::FirstNeutral) + 2 * pair;
    const bool shown = neutral && (pair == 0 || NeutralPairInUse(Frame(), pair));
    if (shown) {
      lastRow = std::max(lastRow, sourceRow + 1);
      continue;
    }
    ParkRow(w, sourceRow);
    ParkRow(w, sourceRow + 1);
    CollapseBelowItem(w, ExpertRowLabelId(sourceRow));
  }
  if (neutral) {
    for (int row = 0; row < kExpertToneRows; ++row) ParkRow(w, row);
    for (const int item : kSettingsOnlyItems) ParkItem(GetDlgItem(w, item), w, false);
    CollapseBelowItem(w, ExpertRowLabelId(0));
    CollapseBelowItem(w, IDC_EXPERT_GRAPH_TOGGLE);
  }
  // The buttons keep a little room below the last row.
  RECT gap{0, 0, 0, kButtonGapDlu};
  // Turns dialog units into pixels for the dialog's font: at a base height of 16 pixels, 6 units
  // are 6 * 16 / 8 = 12.
  MapDialogRect(w, &gap);
  ShiftItemsBelow(w, ExpertRowLabelId(lastRow), -gap.bottom);
  FitWindowToItems(w, true, false, kFitMargin, nullptr);
}

void ExpertDialog::Fill(bool force) {
  HWND w = Window();
  ++filling_;
  const bool levels = Levels();
  for (int column = 0; column < kExpertColumns; ++column) {
    const int head = (levels ? kLevelHeads : kPercentHeads)[column];
    SetDlgItemTextA(w, kColumnHeads[column], (LoadModuleString(head) + ":").c_str());
  }
  SetDlgItemTextA(w, IDC_EXPERT_CMY_SWITCH, levels ? "RGB" : "CMY");
  const ExpertValues values = ExpertShownValues(Frame(), levels, Tone());
  for (int row = 0; row < kExpertRows; ++row) {
    for (int column = 0; column < kExpertColumns; ++column) {
      const int item = ExpertFieldId(row, column);
      // A field for which UpdateItemInt answers false is flagged, so the timer comes back to it;
      // of several, the last in table order is kept.
      if (!UpdateItemInt(w, item, static_cast<UINT>(values[row][column]), true, force)) Flag(item);
    }
  }
  // Both pictures cover their whole area when drawn, so erasing them first would only add flicker.
  InvalidateRect(GetDlgItem(w, IDC_EXPERT_RAMP), nullptr, FALSE);
  InvalidateRect(GetDlgItem(w, IDC_EXPERT_GRAPH), nullptr, FALSE);
  --filling_;
}

// Only the field typed into is written, so that the others keep their exact levels.
void ExpertDialog::ReadField(int item) {
  const auto cell = ExpertCellOfField(item);
  if (filling_ > 0 || !cell) return;
  const bool levels = Levels();
  const ToneContext tone = Tone();
  const int shown = ExpertShownValues(Frame(), levels, tone)[cell->row][cell->column];
  bool invalid = false;
  bool empty = false;
  const double typed = ReadNumberField(Window(), item, shown, &invalid, &empty);
  // Text that is no number (yet) keeps the value in force.
  const bool inRange = !invalid && !empty && StoreExpertValue(&Frame(), *cell, typed, levels, tone);
  // Typing -5 shows the cycle: the lone minus is no number, so the field is flagged; the 5
  // completes the number and, if StoreExpertValue accepts it, lifts the flag before the deadline.
  // A number it refuses is flagged in the same way. A valid entry does not lift the flag of
  // another field.
  if (!inRange) {
    Flag(item);
  } else if (flagged_ == item) {
    flagged_ = kNoField;
  }
  // One value can change what other fields show, so the table is refreshed, but not while a field
  // is flagged: its unfinished text is left to the timer.
  if (flagged_ == kNoField) Fill(false);
  ReloadToneEdit();
}

void ExpertDialog::CommitEdits() {
  if (LivePreview()) RefreshPreview();
  // OnRenderTimer compares the frames right after this call; recording the frame here keeps it
  // from rendering the same state twice.
  lastRendered_ = Frame();
  if (flagged_ == kNoField) return;
  const int item = flagged_;
  // Cleared before Fill, which may itself flag a field. The forced fill then puts the value in
  // force back in place of the bad text.
  flagged_ = kNoField;
  Fill(true);
  // WM_NEXTDLGCTL moves the focus through the dialog manager, which keeps the default button
  // right; SetFocus alone would not.
  SendMessageA(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(Window(), item)), TRUE);
  SendDlgItemMessageA(Window(), item, EM_SETSEL, 0, -1);
  MessageBeep(0);
}

void ExpertDialog::OnRenderTimer() {
  HWND w = Window();
  // The timer stops during the work and starts anew after it, so a slow render is followed by a
  // full interval of rest rather than by the next tick at once.
  KillTimer(w, kRenderTimer);
  // The signed difference survives the tick count's wrap to zero: a flag set at 0xFFFFFF00 has its
  // deadline at 0x6D0, and at 0xFFFFFF80 the difference is -1872, so the field still has time.
  if (flagged_ != kNoField && static_cast<LONG>(GetTickCount() - deadline_) >= 0) CommitEdits();
  if (std::memcmp(&lastRendered_, &Frame(), sizeof lastRendered_) != 0) {
    // Moves on even with the live preview off, so turning that on later does not by itself cause a
    // render here.
    lastRendered_ = Frame();
    if (LivePreview()) RefreshPreview();
  }
  SetTimer(w, kRenderTimer, kRenderTimerMs, nullptr);
}

void ExpertDialog::ToggleDisplayMode() {
  OptionsRecord* options = ToneToolHostOf().options ? ToneToolHostOf().options() : nullptr;
  if (options == nullptr) return;
  TakeUndoCopy();
  options->General_Colour_Model_RGB = options->General_Colour_Model_RGB != 0 ? 0 : 1;
  // The frame keeps its settings; they are only shown in the other units, so the whole table and
  // its headings have to be rewritten.
  Fill(true);
}

// Alt+digit types the digit into the focused field; a number in a curve or correction row
// is then copied to the same row of the other columns.
void ExpertDialog::TypeDigit(int digit) {
  HWND focus = GetFocus();
  const int item = focus != nullptr ? GetDlgCtrlID(focus) : 0;
  const auto cell = ExpertCellOfField(item);
  if (!cell) return;
  // Sent, not posted: the edit has taken the digit, and ReadField has run through EN_CHANGE,
  // before the text is read below.
  SendMessageA(focus, WM_CHAR, static_cast<WPARAM>('0' + digit), 0);
  BOOL number = FALSE;
  (void)GetDlgItemInt(Window(), item, &number, TRUE);
  if (!number || !IsCopiedRow(cell->row)) return;
  char text[64] = {};
  GetDlgItemTextA(Window(), item, text, sizeof text);
  // Setting the text raises EN_CHANGE, so ReadField checks and stores the copy in each other
  // column as if it had been typed there. With the caret behind a 1, Alt+2 makes 12 in this field
  // and then in the rest of the row.
  for (int column = 0; column < kExpertColumns; ++column)
    if (column != cell->column) SetDlgItemTextA(Window(), ExpertFieldId(cell->row, column), text);
}

void ExpertDialog::InitGraphToggle() {
  graphShown_ = GetSystemMetrics(SM_CYSCREEN) > kSmallScreenHeight;
  // Has to be measured while the graph is still unfolded. With the graph's bottom at 180 and the
  // toggle's at 30, folding moves the items below up by 150.
  graphShift_ = ItemRect(Window(), IDC_EXPERT_GRAPH).bottom -
                ItemRect(Window(), IDC_EXPERT_GRAPH_TOGGLE).bottom;
  SendDlgItemMessageA(Window(), IDC_EXPERT_GRAPH_TOGGLE, STM_SETIMAGE, IMAGE_BITMAP,
                      reinterpret_cast<LPARAM>(expanded_.Get()));
  // An unfolded start needs no move, since the items already stand that way.
  if (!graphShown_) LayOutGraph();
}

// Folds the graph and its ramp away, or shows them again, moving the table with them.
void ExpertDialog::LayOutGraph() {
  HWND w = Window();
  SendDlgItemMessageA(w, IDC_EXPERT_GRAPH_TOGGLE, STM_SETIMAGE, IMAGE_BITMAP,
                      reinterpret_cast<LPARAM>((graphShown_ ? expanded_ : collapsed_).Get()));
  HWND graph = GetDlgItem(w, IDC_EXPERT_GRAPH);
  HWND ramp = GetDlgItem(w, IDC_EXPERT_RAMP);
  HWND toggle = GetDlgItem(w, IDC_EXPERT_GRAPH_TOGGLE);
  // The pictures are hidden before other items move up into their place, and shown again below
  // only after those items have moved away.
  if (!graphShown_) {
    ShowWindow(graph, SW_HIDE);
    ShowWindow(ramp, SW_HIDE);
  }
  const LONG toggleTop = ItemRect(w, IDC_EXPERT_GRAPH_TOGGLE).top;
  // The shift is relative to where the items stand now, so this must run once per change of
  // graphShown_; a second call in the same state would move them again.
  const int distance = graphShown_ ? graphShift_ : -graphShift_;
  for (HWND child = GetWindow(w, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    // Parked items belong to rows that this mode does not show; moving them could bring them out
    // of their parking place.
    if (child == graph || child == ramp || child == toggle || IsItemParked(child, w)) continue;
    RECT r = ItemRect(w, GetDlgCtrlID(child));
    if (r.top <= toggleTop) continue;
    SetWindowPos(child, nullptr, r.left, r.top + distance, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (graphShown_) {
    ShowWindow(graph, SW_SHOW);
    ShowWindow(ramp, SW_SHOW);
  }
  FitWindowToItems(w, true, false, kFitMargin, nullptr);
  InvalidateRect(w, nullptr, TRUE);
  Fill(false);
}

// The four curves with their pipette corrections, master on top. In levels mode input rises
// to the right and output upwards; in percentages both axes run the other way.
void ExpertDialog::DrawGraph(HDC dc, const RECT& r) const {
  const GdiObject<HBRUSH> background(CreateSolidBrush(GraphBackground()));
  FillRect(dc, &r, background.Get());
  FrameBox(dc, r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  // A width of 300 gives 100 samples. Fewer than two make no line, and the box stays empty.
  const int n = width / kGraphStep;
  if (n < 2 || height <= 0) return;
  const bool levels = Levels();
  const ToneContext tone = Tone();
  CurvePointSet pipettes(kGreyPoints);
  LoadCurvePoints(Frame(), &pipettes);
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(n));
  const std::int16_t colourMode = static_cast<std::int16_t>(Frame().colorMode);
  for (const int channel : {3, 2, 1, 0}) {
    ToneBlock block = Frame().tone[channel];
    BuildToneLutFromPoints(samples, block);
    CurveApplication how;
    how.lo = 0;
    how.hi = n - 1;
    how.outputMinimum = 0.0;
    how.outputMaximum = 255.0;
    how.channel = channel;
    how.frame = &Frame();
    how.context = &tone;
    (void)pipettes.ApplyToCurve(std::span<std::uint8_t>(samples), 256, how);
    if (levels) {
      // Reversing and inverting together turn both axes: with 100 samples, a 10 at index 0 ends as
      // 245 at index 99. The buffer serves all four channels, so each pass has to build its curve
      // before this step.
      std::reverse(samples.begin(), samples.end());
      for (std::uint8_t& s : samples) s = static_cast<std::uint8_t>(255 - s);
    }
    const ChannelRgb colour = ChannelColor(channel, levels, colourMode);
    const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, RGB(colour.red, colour.green, colour.blue)));
    // Declared after the pen and so ended before it, because GDI does not delete a pen that is
    // still selected into a device context.
    const UniqueSelection selected = SelectInto(dc, pen.Get());
    const auto y = [&](int i) {
      // Dividing by 256 keeps the largest sample inside the box: at a height of 128, 255 lands on
      // row 127.
      return static_cast<int>(r.top + static_cast<long long>(samples[i]) * height / 256);
    };
    // Sample 0 sits at the right end and index i lies 3 * (i + 1) pixels from the right edge, so a
    // box 300 wide is drawn from 297 down to 0.
    MoveToEx(dc, r.right - kGraphStep, y(0), nullptr);
    for (int i = 1; i < n; ++i) LineTo(dc, r.right - kGraphStep * (i + 1), y(i));
  }
}

// White to black from left to right, the other way round in levels mode.
void ExpertDialog::DrawRamp(HDC dc, const RECT& r) const {
  std::array<std::uint32_t, 256> row{};
  const bool levels = Levels();
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t v = levels ? static_cast<std::uint32_t>(i) : 255u - i;
    // The same byte in all three colours gives a grey: 0x80 becomes 0x808080.
    row[i] = v * 0x010101u;
  }
  const BITMAPINFO info = TopDownBitmapInfo(256, 1);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, 256, 1, row.data(),
                &info, DIB_RGB_COLORS, SRCCOPY);
  FrameBox(dc, r);
}

void ExpertDialog::OnCommand(int item, int notifyCode, HWND) {
  if (IsExpertField(item)) {
    // Taken when a field gains the focus, before typing there changes the frame, rather than at
    // each keystroke.
    if (notifyCode == EN_SETFOCUS) TakeUndoCopy();
    if (notifyCode == EN_CHANGE) ReadField(item);
    return;
  }
  // An accelerator's WM_COMMAND carries the notify code 1, so this test has to come before the one
  // for BN_CLICKED.
  if (item >= IDM_ACCEL_ALT_DIGIT && item < IDM_ACCEL_ALT_DIGIT + kDigitCommands) {
    TypeDigit(item - IDM_ACCEL_ALT_DIGIT);
    return;
  }
  if (notifyCode != BN_CLICKED) return;  // the graph toggle also tells of double clicks
  switch (item) {
    case IDC_EXPERT_OK:
      EndDialog(Window(), IDOK);
      break;
    case IDC_EXPERT_CANCEL:
      EndDialog(Window(), IDCANCEL);
      break;
    case IDC_EXPERT_RESET:
      // The undo copy comes first, while the frame still holds the edits that the reset discards.
      // Dropping the flag keeps the timer from returning to a field typed before the reset, and
      // setting lastRendered_ leaves it no difference to render.
      TakeUndoCopy();
      flagged_ = kNoField;
      ReplaceFrame(CancelCopy());
      lastRendered_ = Frame();
      break;
    case IDC_EXPERT_CMY_SWITCH:
      ToggleDisplayMode();
      break;
    case IDC_EXPERT_GRAPH_TOGGLE:
      graphShown_ = !graphShown_;
      LayOutGraph();
      break;
    case IDC_EXPERT_REPORT:
      if (const auto& source = ToneToolHostOf().statisticsSource)
        (void)WriteStatisticsReport(Window(), source());
      break;
    case IDC_EXPERT_MOVIE:
      if (const auto& help = ToneToolHostOf().helpMenu) help(IDD_EXPERT);
      break;
    default:
      break;
  }
}

bool ExpertDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  switch (message) {
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlID == IDC_EXPERT_GRAPH) {
        // Drawn aside and copied in one piece, so that a redraw does not flicker.
        const RECT& target = draw->rcItem;
        const int width = target.right - target.left;
        const int height = target.bottom - target.top;
        const UniqueCreatedDc memory(CreateCompatibleDC(draw->hDC));
        const GdiObject<HBITMAP> picture(CreateCompatibleBitmap(draw->hDC, width, height));
        // If the off-screen picture cannot be made, the graph is drawn straight to the target;
        // DrawGraph takes its positions from the rectangle it is given, so it works either way.
        if (memory.Get() == nullptr || picture.Get() == nullptr) {
          DrawGraph(draw->hDC, target);
        } else {
          const UniqueSelection selected = SelectInto(memory.Get(), picture.Get());
          DrawGraph(memory.Get(), RECT{0, 0, width, height});
          BitBlt(draw->hDC, target.left, target.top, width, height, memory.Get(), 0, 0, SRCCOPY);
        }
      } else if (draw->CtlID == IDC_EXPERT_RAMP) {
        DrawRamp(draw->hDC, draw->rcItem);
      } else {
        return false;
      }
      *result = TRUE;
      return true;
    }
    case WM_TIMER:
      if (wParam != kRenderTimer) return false;
      OnRenderTimer();
      return true;
    case WM_WINDOWPOSCHANGED:
      SavePositionIfMoved(PositionSlot(), lParam);
      return false;
    case WM_DESTROY:
      // The preview shows what the dialog leaves; a flagged field has nothing left to mend.
      KillTimer(Window(), kRenderTimer);
      // With no flag set, CommitEdits ends after the preview, so it neither moves the focus nor
      // beeps in a window being destroyed. Text that was refused never reached the frame, which
      // keeps its last valid value.
      flagged_ = kNoField;
      CommitEdits();
      return false;
    default:
      return false;
  }
}

}  // namespace

bool RunExpertDialog(HWND owner, ExpertDialogMode mode) {
  ExpertDialog dialog(owner, mode);
  // True says that the dialog ran, not that its edits were confirmed: ending with IDOK or with
  // IDCANCEL both differ from -1.
  return dialog.Run() != -1;
}

}  // namespace vq
