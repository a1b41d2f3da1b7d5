// The sharpening, descreening and grain-removal dialog: the frame's filter fields with
// their sliders, presets and Reset, and the Before and After panes showing a small area
// of the image at output resolution, picked on the main preview and kept in a cache file.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/cpu_feature_flags.h"
#include "core/key_state.h"
#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "filters/resource_ids.h"
#include "filters/screen_ruling.h"
#include "filters/sharpen_dialog.h"
#include "filters/sharpen_dialog_layout.h"
#include "filters/sharpen_dialog_links.h"
#include "filters/sharpen_dialog_panes.h"
#include "filters/sharpen_dialog_values.h"
#include "filters/sharpen_presets.h"
#include "filters/sharpen_tool_host.h"
#include "filters/sharpen_zoom_view.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/dialog_number_field.h"
#include "ui/item_parking.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"
#include "ui/progress_window.h"
#include "ui/record_lists.h"
#include "ui/shell_services.h"
#include "ui/thread_mouse_watch.h"
#include "ui/tool_dialog_frame.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

constexpr int kPositionSlot = 10;
constexpr UINT_PTR kRevertTimer = 5006;  // rewrites a rejected entry when its time is up
constexpr UINT kRevertTimerMs = 1000;
constexpr UINT_PTR kReadButtonTimer = 5007;  // "Update" while the read shortcut is held
constexpr UINT kReadButtonTimerMs = 250;
// The deadline is polled by a one-second timer, so a rejected text is replaced roughly two to
// three seconds after the last keystroke that flagged it.
constexpr DWORD kRevertDelayMs = 2000;
// Stands in pendingEdit_ for "no edit is waiting"; it must not equal a control id.
constexpr int kNone = -32000;
constexpr int kMargin = 10;
constexpr int kComboExtraWidth = 20;
constexpr std::int32_t kMainPreviewItem = 1047;
// lParam packs the screen position as two signed 16-bit halves.
constexpr UINT kPickMessage = WM_APP + 0x164;       // a screen point picked on the main preview
// wParam carries the pane's control id in its low word and the mouse message in its high word;
// lParam carries the cursor's screen position.
constexpr UINT kPaneMouseMessage = WM_APP + 0x165;  // a pane's mouse message, passed on
constexpr UINT kDetectionFailedMessage = WM_APP + 0x166;  // told once the pane is drawn
// This window property on the main window holds the dialog's handle. WatchMainWindow is a free
// function without access to the dialog object, so the property's presence is how it learns that
// pick mode is on and where to send the pick.
constexpr const char* kPickTargetProperty = "VqSharpenPickTarget";
constexpr FourCC kDialogSizeRecord = MakeFourCC("DMSU");
constexpr std::int32_t kDialogSizeId = 128;
constexpr UINT_PTR kPaneSubclass = 1;

struct FieldControl {
  SharpenField field;
  int edit;
  int slider;
};
// One row ties a frame field to its edit and its slider. The rows drive the slider ranges,
// ShowFields and both lookups below, so an edit or slider without a row is ignored by EditChanged
// and Slide.
constexpr FieldControl kFields[] = {
    {SharpenField::Intensity, IDC_SHARPEN_INTENSITY, IDC_SHARPEN_INTENSITY_SLIDER},
    {SharpenField::Threshold, IDC_SHARPEN_THRESHOLD, IDC_SHARPEN_THRESHOLD_SLIDER},
    {SharpenField::Oversharpen, IDC_SHARPEN_OVERSHARPENING, IDC_SHARPEN_OVERSHARPENING_SLIDER},
    {SharpenField::SharpenUpTo, IDC_SHARPEN_TONE_LIMIT, IDC_SHARPEN_TONE_LIMIT_SLIDER},
    {SharpenField::LightContour, IDC_SHARPEN_LIGHT_CONTOURS, IDC_SHARPEN_LIGHT_CONTOURS_SLIDER},
    {SharpenField::DarkContour, IDC_SHARPEN_DARK_CONTOURS, IDC_SHARPEN_DARK_CONTOURS_SLIDER},
    {SharpenField::TolvIntensity, IDC_SHARPEN_TOLV_INTENSITY, IDC_SHARPEN_TOLV_INTENSITY_SLIDER},
    {SharpenField::TolvThreshold, IDC_SHARPEN_TOLV_THRESHOLD, IDC_SHARPEN_TOLV_THRESHOLD_SLIDER},
};
// Returns null for ids outside the table, which EditChanged relies on because the default branch
// of Command hands it any control that reports EN_CHANGE.
const FieldControl* FieldByEdit(int id) {
  for (const FieldControl& c : kFields)
    if (c.edit == id) return &c;
  return nullptr;
}
const FieldControl* FieldBySlider(int id) {
  for (const FieldControl& c : kFields)
    if (c.slider == id) return &c;
  return nullptr;
}

bool IsDescreenType(FilterType t) {
  return t == FilterType::Descreen || t == FilterType::DescreenAndSharpen;
}
// Plain Descreen is not among these types, so its After pane gets no sharpening filter, does not
// pan and has no unfiltered view on a press.
bool FiltersAfterPane(FilterType t) {
  return t == FilterType::UnsharpMask || t == FilterType::DescreenAndSharpen ||
         t == FilterType::AdaptiveFilter || t == FilterType::AdaptiveFilterVariant;
}

// Null when the host supplies no options; callers then treat the switches as off and the ruling
// unit as not centimetres.
OptionsRecord* Options() {
  const SharpenToolHost& host = SharpenToolHostOf();
  return host.options ? host.options() : nullptr;
}
bool Negative() {
  const OptionsRecord* o = Options();
  return o != nullptr && o->Internal_Negative != 0;
}
bool ScreenInCentimetres() {
  const OptionsRecord* o = Options();
  return o != nullptr && ScreenUnitOf(*o) == MeasureUnit::Centimetre;
}
DescreenPreviewState* DescreenPreview() {
  const SharpenToolHost& host = SharpenToolHostOf();
  return host.descreenPreview ? host.descreenPreview() : nullptr;
}
ResourceFile Preferences() {
  return Shell().preferencesStore != nullptr ? Shell().preferencesStore() : ResourceFile{};
}
HWND MainWindow() { return Shell().mainWindow != nullptr ? Shell().mainWindow() : nullptr; }

std::string FormatNumber(double value, bool oneDecimal) {
  char text[32];
  std::snprintf(text, sizeof text, oneDecimal ? "%.1f" : "%.0f", value);
  return text;
}

// Texts are written only when they differ, so that a field being typed in keeps its caret.
void SetTextIfChanged(HWND dialog, int id, const std::string& text) {
  // Writing an edit's text raises EN_CHANGE at once, so callers that write number edits raise
  // updateGuard_ first. The comparison sees at most 255 characters.
  char shown[256] = {};
  GetDlgItemTextA(dialog, id, shown, sizeof shown);
  if (text != shown) SetDlgItemTextA(dialog, id, text.c_str());
}
void SetSlider(HWND dialog, int id, std::int32_t position) {
  if (SendDlgItemMessageA(dialog, id, TBM_GETPOS, 0, 0) != position)
    SendDlgItemMessageA(dialog, id, TBM_SETPOS, TRUE, position);
}
std::int32_t SliderPosition(HWND dialog, int id) {
  return static_cast<std::int32_t>(SendDlgItemMessageA(dialog, id, TBM_GETPOS, 0, 0));
}
void Check(HWND dialog, int id, bool on) {
  CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// The main window is disabled under the dialog: a press on it arrives as one on its frame
// that hits nothing. In pick mode a press over the main preview is the pick; the press and
// the moves over the window are swallowed, the moves showing the pick cursor.
bool WatchMainWindow(UINT message, const MOUSEHOOKSTRUCT& mouse) {
  const HWND main = MainWindow();
  // Messages for windows other than the main one and its children are left alone, so the dialog
  // itself keeps working in pick mode.
  if (main == nullptr || (mouse.hwnd != main && !IsChild(main, mouse.hwnd))) return false;
  const auto dialog = static_cast<HWND>(GetPropA(main, kPickTargetProperty));
  if (dialog == nullptr) return false;
  if (message == WM_NCLBUTTONDOWN || message == WM_LBUTTONDOWN) {
    // Posted rather than sent, so the mouse watch returns before the dialog starts to work on the
    // pick.
    if (PointInItem(main, kMainPreviewItem, mouse.pt))
      PostMessageA(dialog, kPickMessage, 0, MAKELPARAM(mouse.pt.x, mouse.pt.y));
    // A press beside the preview is swallowed too and leaves pick mode on, so the user can try
    // again.
    return true;
  }
  if (message == WM_NCMOUSEMOVE || message == WM_MOUSEMOVE) {
    SetCursor(LoadCursorA(ModuleInstance(), MAKEINTRESOURCEA(IDCUR_SHARPEN_PICK)));
    return true;
  }
  return false;
}

// The panes pass their presses, moves and cursor requests to the dialog.
LRESULT PaneMessage(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_MOUSEMOVE ||
      message == WM_SETCURSOR) {
    // The position is asked for instead of taken from lParam, because WM_SETCURSOR carries a
    // hit-test code there and no coordinates.
    POINT screen{};
    GetCursorPos(&screen);
    // A nonzero answer means the dialog has set the cursor; TRUE then stops the default handling
    // from replacing it. PaneMouse answers zero for presses and moves, so those go on to the
    // control.
    if (SendMessageA(GetParent(pane), kPaneMouseMessage, MAKEWPARAM(GetDlgCtrlID(pane), message),
                     MAKELPARAM(screen.x, screen.y)) != 0)
      return TRUE;
  }
  return DefSubclassProc(pane, message, wParam, lParam);
}
// Windows identifies a subclass by procedure and id together, so OnInit and WM_DESTROY must pass
// this same pointer with kPaneSubclass.
constexpr auto kPaneProc = Guarded<"SharpenPaneProc", PaneMessage, 0>::Proc;

// Changes go straight into Frame(); there is no separate apply step in this class. A handler
// typically calls TakeUndoCopy, alters the frame, rewrites the controls while updateGuard_ is
// raised, and ends in Changed, which invalidates the panes and refreshes the preview. The panes
// are then filtered from the frame while they are painted.
class SharpenDialog final : public ToolDialog {
 public:
  explicit SharpenDialog(HWND owner)
      : ToolDialog(owner, IDD_SHARPEN_DIALOG, ReferenceSample::CorrectedBase) {}

  // Must be called before Run: OnInit already compares the frame with these defaults for the Reset
  // button and for the state of the USM group.
  void SetDefaults(const FrameSettings& defaults) { defaults_ = defaults; }

 private:
  bool OnInit() override;
  void ShowSettings() override;
  void OnCommand(int item, int notifyCode, HWND control) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

  // Controls.
  void UpdateSharpenDlg();
  void ShowFields();
  void ShowDescreenFields();
  void UpdateResetButton() {
    EnableItem(Window(), IDC_SHARPEN_RESET, SharpenResetEnabled(Frame(), defaults_));
  }
  void FillCombos();
  void FillUsmPresetList();
  void SelectMatchingUsmPreset();
  void HandleUsmPresetChoice();
  void SaveUsmPresetAs();
  void SelectScreenRulingEntry();
  [[nodiscard]] ScreenRulingLimits RulingLimits(std::vector<std::int16_t>& resolutions) const;
  void StoreRuling(std::int32_t ruling);
  void ShowRetainSwitches();

  // Edits and sliders.
  void EditChanged(int id);
  void RulingChanged();
  void Slide(int id, int code);
  void Flag(int id);
  void CheckPendingRevert();

  // Commands.
  void Command(int item, int notifyCode);
  void ToggleDetection(bool on);
  void SwitchUsm();
  void ToggleGroup(bool usm);
  void Reset();
  void ReadButton();
  void RunPreviewRead();
  void StartPickMode();
  void LeavePickMode();
  void Picked(POINT screen);
  void ShowReadButtonText();
  [[nodiscard]] bool LoupeShortcutHeld() const;

  // Panes and layout.
  void PrevScanUSM(bool read, bool refresh);
  void SetCaptions();
  void CentreCaptions();
  void AllocatePanes();
  void RedrawPanes(bool before, bool after);
  void DrawPane(const DRAWITEMSTRUCT& draw);
  [[nodiscard]] DescreenPreviewContext DescreenContext();
  void ScreenDetected(double ratio);
  bool PaneMouse(int id, UINT message, POINT screen);
  void ApplySharpenDlgLayout();
  void CaptureLayout();
  void RelayoutSharpenDlg(int clientWidth, bool sizeWindow);
  void SizeForDrag(WPARAM edge, RECT* rect) const;
  void SaveDialogSize() const;
  [[nodiscard]] int StoredClientWidth() const;
  void CreateSizeGrip();
  void PlaceSizeGrip();
  void Changed(bool before, bool quick = false);

  // The dialog's state, alive while it runs.
  std::int16_t updateGuard_ = 0;
  // The edit whose text was rejected and is still shown as typed, or kNone. Flag sets it, and a
  // good entry in the same edit or the elapsed deadline clears it.
  int pendingEdit_ = kNone;
  // A GetTickCount time; zero means that no deadline is running.
  DWORD pendingDeadline_ = 0;
  bool pickMode_ = false;
  // True from a successful pick until ReadButton handles the click that Picked posts. It tells
  // that click apart from one by the user, which would start pick mode.
  bool pointPicked_ = false;
  // True while the button is held on the After pane, which then shows the area without the
  // sharpening filter.
  bool unfilteredView_ = false;
  bool panning_ = false;
  POINT panStart_{};
  FrameSettings defaults_{};
  bool usmSimple_ = true;
  bool tolvSimple_ = true;
  SharpenZoomView zoom_;
  SharpenSliderScales scales_;
  SharpenPanes panes_;
  // Between reads x and y are the area's top left corner; ReadButton turns them into its centre
  // just before a read. Zero width or height means no area is known yet.
  PickRecord pick_{};
  MappingRects mapping_{};
  // Positions for the starting width, with the rows that the current type and groups hide.
  // RelayoutSharpenDlg works on a copy, so widening the window never accumulates here.
  std::vector<LayoutEntry> layout_;
  std::string monochromeText_;
  std::string moireText_;
  int rowPitch_ = 0;
  int paneGap_ = 0;
  int leftMargin_ = 0;
  int startClientWidth_ = 0;
  int startPaneWidth_ = 0;
  int startPaneHeight_ = 0;
  double aspect_ = 4.0 / 3.0;
  // Client width of the last layout, zero before the first. WM_SIZE compares with it to skip
  // needless layouts.
  int lastWidth_ = 0;
  GdiObject<HBITMAP> simpleBitmap_;
  GdiObject<HBITMAP> expertBitmap_;
  ThreadMouseWatch mouseWatch_;
  HWND sizeGrip_ = nullptr;
};

// The order matters. CaptureLayout must see the template before ApplySharpenDlgLayout hides rows
// and changes check box texts, and AllocatePanes needs the panes where that layout has put them.
// The stored width is applied after the first layout, since it grows from the measured starting
// size.
bool SharpenDialog::OnInit() {
  const HWND w = Window();
  FrameSettings& f = Frame();
  for (const int slider : {IDC_SHARPEN_SENSITIVITY_SLIDER, IDC_SHARPEN_ADAPTATION_SLIDER}) {
    SendDlgItemMessageA(w, slider, TBM_SETRANGE, TRUE, MAKELPARAM(1, 100));
    SendDlgItemMessageA(w, slider, TBM_SETPOS, TRUE, 50);
  }
  // The adaptive descreener starts from its middle at each opening.
  f.autoDescreenAdaptation = f.autoDescreenSensitivity = 50.0f;
  // Keeping text depends on keeping edges. Clearing it here avoids a ticked text box that
  // ShowRetainSwitches would show disabled.
  if (f.retainEdges == 0) f.retainText = 0;
  ShowRetainSwitches();
  MoveToSavedPosition(w, kPositionSlot);
  SetCaptions();
  CaptureLayout();
  if (const SharpenToolHost& host = SharpenToolHostOf(); host.filterName) {
    SetWindowTextA(w, host.filterName(f.filterType).c_str());
  }
  if (Negative()) {
    SetDlgItemTextA(w, IDC_SHARPEN_TONE_LIMIT_LABEL, LoadModuleString(IDS_SHARPEN_DOWN_TO).c_str());
    SetDlgItemTextA(w, IDC_SHARPEN_PROTECT_SHADOWS_LABEL,
                    LoadModuleString(IDS_SHARPEN_HIGHLIGHTS_SOFT).c_str());
  }
  // Shift held at opening applies automatic sharpening. It runs before the Reset button and
  // usmSimple_ are worked out, so both reflect the values it sets.
  if (IsKeyDown(VK_SHIFT)) (void)ApplyDialogAutoSharpen(f);
  simpleBitmap_.Reset(LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(IDB_SHARPEN_GROUP_SIMPLE)));
  expertBitmap_.Reset(LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(IDB_SHARPEN_GROUP_EXPERT)));
  UpdateResetButton();
  // Decided before the layout, because the layout hides the expert rows of a group that is simple.
  // The other group has no such test and opens simple each time.
  usmSimple_ = UsmGroupSimple(f, defaults_);
  ApplySharpenDlgLayout();
  // All field sliders run 0..100; the wider range of intensity comes from the scales and not from
  // the control.
  for (const FieldControl& c : kFields) {
    SendDlgItemMessageA(w, c.slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  }
  FillCombos();
  FillUsmPresetList();
  AllocatePanes();
  // With the area zeroed first, a cache that yields nothing leaves no area, and holding Shift then
  // does not turn the button into "Update".
  pick_ = {};
  pointPicked_ = false;
  // Opening takes the panes from the cache file and starts no new read.
  PrevScanUSM(false, true);
  for (const int pane : {IDC_SHARPEN_BEFORE, IDC_SHARPEN_AFTER}) {
    SetWindowSubclass(GetDlgItem(w, pane), kPaneProc, kPaneSubclass, 0);
  }
  CreateSizeGrip();
  // The width alone is restored, as the height follows from the panes' shape and the visible rows.
  // Zero means nothing usable was stored.
  if (const int stored = StoredClientWidth(); stored > 0) RelayoutSharpenDlg(stored, true);
  pendingEdit_ = kNone;
  SetTimer(w, kRevertTimer, kRevertTimerMs, nullptr);
  SetTimer(w, kReadButtonTimer, kReadButtonTimerMs, nullptr);
  if (MainWindow() != nullptr) mouseWatch_.Start(WatchMainWindow);
  // Ctrl+Z first goes back to the frame as the dialog found it.
  TakeUndoCopy();
  return true;
}

void SharpenDialog::ShowSettings() {
  // Makes a refresh request harmless when the window does not exist.
  if (!IsWindow(Window())) return;
  UpdateSharpenDlg();
  ShowRetainSwitches();
  UpdateResetButton();
}

void SharpenDialog::ShowRetainSwitches() {
  const HWND w = Window();
  const FrameSettings& f = Frame();
  Check(w, IDC_SHARPEN_KEEP_EDGES, f.retainEdges != 0);
  Check(w, IDC_SHARPEN_KEEP_TEXT, f.retainText != 0);
  // The switches form a chain: the adaptation slider and the text box need edges kept, and the
  // sensitivity slider needs both edges and text kept.
  EnableItem(w, IDC_SHARPEN_ADAPTATION_SLIDER, f.retainEdges != 0);
  EnableItem(w, IDC_SHARPEN_KEEP_TEXT, f.retainEdges != 0);
  EnableItem(w, IDC_SHARPEN_SENSITIVITY_SLIDER, f.retainEdges != 0 && f.retainText != 0);
}

// Other methods convert between list positions and stored values by a fixed offset, so the order
// of the strings matters. Positions count from 1: matrix size 0 sits at position 1, and the first
// entry of the ruling and grain lists is the custom one.
void SharpenDialog::FillCombos() {
  const HWND w = Window();
  ComboReset(w, IDC_SHARPEN_SCREEN);
  ComboAddStringIds(w, IDC_SHARPEN_SCREEN, IDS_SHARPEN_SCREEN_CUSTOM, IDS_SHARPEN_SCREEN_ART_PRINT);
  ComboReset(w, IDC_SHARPEN_MATRIX_SIZE);
  ComboAddStringIds(w, IDC_SHARPEN_MATRIX_SIZE, IDS_SHARPEN_MATRIX_3, IDS_SHARPEN_MATRIX_7);
  ComboReset(w, IDC_SHARPEN_TOLV_PRESETS);
  ComboAddStringIds(w, IDC_SHARPEN_TOLV_PRESETS, IDS_SHARPEN_TOLV_CUSTOM, IDS_SHARPEN_TOLV_HIGH);
  for (const int combo : {IDC_SHARPEN_SCREEN, IDC_SHARPEN_MATRIX_SIZE, IDC_SHARPEN_TOLV_PRESETS}) {
    FitComboDropWidth(w, combo);
    const auto width = SendDlgItemMessageA(w, combo, CB_GETDROPPEDWIDTH, 0, 0);
    SendDlgItemMessageA(w, combo, CB_SETDROPPEDWIDTH, width + kComboExtraWidth, 0);
  }
  SelectScreenRulingEntry();
}

// The raised guard makes EditChanged and RulingChanged ignore the EN_CHANGE notifications these
// writes cause; otherwise refreshing the dialog would count as typing. It is a counter, so a
// refresh inside another guarded step does not lower the guard too early.
void SharpenDialog::UpdateSharpenDlg() {
  const HWND w = Window();
  ++updateGuard_;
  ShowFields();
  ShowDescreenFields();
  const FrameSettings& f = Frame();
  Check(w, IDC_SHARPEN_SHOW_MOIRE, f.moirePreviewOff == 0);
  Check(w, IDC_SHARPEN_PROTECT_SHADOWS, f.usmShadowSoft != 0);
  ComboSetSelection(w, IDC_SHARPEN_MATRIX_SIZE, static_cast<int>(f.usmMatrixSize) + 1);
  ComboSetSelection(w, IDC_SHARPEN_TOLV_PRESETS, MatchingTolvEntry(f) + 1);
  SendDlgItemMessageA(
      w, IDC_SHARPEN_TOLV_MORE, BM_SETIMAGE, IMAGE_BITMAP,
      reinterpret_cast<LPARAM>(tolvSimple_ ? simpleBitmap_.Get() : expertBitmap_.Get()));
  SendDlgItemMessageA(
      w, IDC_SHARPEN_MORE, BM_SETIMAGE, IMAGE_BITMAP,
      reinterpret_cast<LPARAM>(usmSimple_ ? simpleBitmap_.Get() : expertBitmap_.Get()));
  Check(w, IDC_SHARPEN_DESCREEN_USM,
        f.filterType == FilterType::UnsharpMask || f.filterType == FilterType::DescreenAndSharpen);
  --updateGuard_;
}

void SharpenDialog::ShowFields() {
  const HWND w = Window();
  const bool negative = Negative();
  for (const FieldControl& c : kFields) {
    const std::int32_t value = FieldValue(Frame(), c.field);
    SetSlider(w, c.slider, SliderForField(scales_, c.field, value, negative));
    // A rejected text stays visible until its deadline while the frame already holds the corrected
    // value. After 700 typed for intensity, the slider is at 100 and the frame holds 500, but the
    // edit still reads 700. A nested refresh, with the guard above 1, overwrites it anyway.
    if (c.edit != pendingEdit_ || updateGuard_ > 1 || pendingDeadline_ == 0) {
      SetTextIfChanged(w, c.edit,
                       FormatNumber(ShownFieldValue(c.field, value, negative),
                                    c.field == SharpenField::Threshold));
    }
  }
}

void SharpenDialog::ShowDescreenFields() {
  const HWND w = Window();
  const FrameSettings& f = Frame();
  const bool descreen = IsDescreenType(f.filterType);
  const SharpenToolHost& host = SharpenToolHostOf();
  const bool detection =
      host.screenDetection && host.screenDetection() != nullptr && *host.screenDetection();
  const OptionsRecord* o = Options();
  // This one check box has two jobs: for the descreening types it switches screen detection, for
  // the others it chooses a grey preview read. Its text, its state and its click handler must all
  // branch on the type in the same way.
  Check(w, IDC_SHARPEN_MONOCHROME,
        descreen ? detection : o != nullptr && o->Internal_unsharpPrevMonochrome != 0);
  const bool cm = ScreenInCentimetres();
  // The ruling edit is not in kFields, so the rule that protects a pending entry is repeated here.
  if (pendingEdit_ != IDC_SHARPEN_SCREEN_RULING || pendingDeadline_ == 0 || updateGuard_ > 1)
    SetTextIfChanged(w, IDC_SHARPEN_SCREEN_RULING,
                     std::to_string(ShownScreenRuling(f.inputScreen, cm)));
  SetTextIfChanged(w, IDC_SHARPEN_RULING_UNIT,
                   LoadModuleString(cm ? IDS_SCREEN_LPCM : IDS_SCREEN_LPI));
}

// Preset list: the stored presets, then "Delete..." and "Save...".
void SharpenDialog::FillUsmPresetList() {
  const HWND w = Window();
  ComboReset(w, IDC_SHARPEN_PRESETS);
  for (const std::string& name : ListUsmPresetNames(Preferences()))
    ComboAddString(w, IDC_SHARPEN_PRESETS, name.c_str());
  // These two must stay last and in this order, since they are recognised by position. With three
  // presets the count is 5, position 4 deletes and position 5 saves.
  ComboAddString(w, IDC_SHARPEN_PRESETS, LoadModuleString(IDS_DELETE_ENTRY).c_str());
  ComboAddString(w, IDC_SHARPEN_PRESETS, LoadModuleString(IDS_SHARPEN_PRESET_SAVE).c_str());
  FitComboDropWidth(w, IDC_SHARPEN_PRESETS);
  SelectMatchingUsmPreset();
}

void SharpenDialog::SelectMatchingUsmPreset() {
  const HWND w = Window();
  const int count = ComboGetCount(w, IDC_SHARPEN_PRESETS);
  std::vector<std::string> names;
  // The names are read back from the list, so the index of a match translates directly into a list
  // position: index 0 is position 1.
  for (int position = 1; position <= count - 2; ++position) {
    char text[256] = {};
    (void)ComboGetItemText(w, IDC_SHARPEN_PRESETS, position, text);
    names.emplace_back(text);
  }
  const int match = FindMatchingUsmPreset(Preferences(), Frame(), names);
  // Without a match the last entry, "Save...", is selected, as the current settings are not stored
  // under any name. Setting a combo's selection from code sends no CBN_SELCHANGE, so this does not
  // open the save prompt.
  const int position = match >= 0 ? match + 1 : count;
  if (ComboGetSelection(w, IDC_SHARPEN_PRESETS) != position)
    ComboSetSelection(w, IDC_SHARPEN_PRESETS, position);
}

bool ConfirmReplace(void* owner, const std::string&) {
  return ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_NAME_TAKEN_REPLACE, true,
                   static_cast<HWND>(owner)) == IDYES;
}

void SharpenDialog::SaveUsmPresetAs() {
  char name[256] = {};
  // The copy is cut to fit and is terminated even when the default name is longer than the buffer.
  lstrcpynA(name, LoadModuleString(IDS_SHARPEN_PRESET_DEFAULT_NAME).c_str(), sizeof name);
  if (!PromptForName(name, Window(), IDS_SHARPEN_PRESET_PROMPT)) return;
  // ConfirmReplace is passed so that the user decides about a name already taken. The beep is for
  // the Failed result alone.
  if (SaveUsmPreset(Preferences(), Frame(), name, ConfirmReplace, Window()) ==
      UsmSaveResult::Failed)
    MessageBeep(MB_OK);
}

void SharpenDialog::HandleUsmPresetChoice() {
  const HWND w = Window();
  const int count = ComboGetCount(w, IDC_SHARPEN_PRESETS);
  const int position = ComboGetSelection(w, IDC_SHARPEN_PRESETS);
  if (position == count) {
    SaveUsmPresetAs();
  } else if (position == count - 1) {
    DeleteRecordsRequest request;
    request.store = Preferences();
    request.type = kUsmPresetType;
    RunDeleteRecordsDialog(w, request);
  } else if (position >= 1) {
    char text[256] = {};
    (void)ComboGetItemText(w, IDC_SHARPEN_PRESETS, position, text);
    // The preset is looked up by name again at this point; if it cannot be read, the frame keeps
    // its values.
    if (const std::optional<UsmPresetRecord> preset = ReadUsmPreset(Preferences(), text)) {
      TakeUndoCopy();
      ApplyUsmPreset(*preset, Frame());
    }
  }
  // A preset may carry expert values, so whether the group is simple is worked out afresh and the
  // layout follows it.
  usmSimple_ = UsmGroupSimple(Frame(), defaults_);
  ApplySharpenDlgLayout();
  UpdateSharpenDlg();
  // Saving and deleting change the stored names. Refilling also moves the selection off
  // "Delete..." or "Save..." to the preset that matches now, if there is one.
  FillUsmPresetList();
  TakeUndoCopy();
  Changed(true);
}

// The device's resolution list is moved into the caller's vector, and limits.resolutions is set
// from there. Without a device callback the vector is used as the caller passed it and the scale
// limits keep their initial values.
ScreenRulingLimits SharpenDialog::RulingLimits(std::vector<std::int16_t>& resolutions) const {
  ScreenRulingLimits limits;
  limits.sourceResolution = Frame().outputResolution;
  if (const SharpenToolHost& host = SharpenToolHostOf(); host.rulingDevice) {
    ScreenRulingDevice device = host.rulingDevice();
    resolutions = std::move(device.resolutions);
    limits.maxScalePercent = device.maxScalePercent;
    limits.minScalePercent = device.minScalePercent;
    limits.longerSideInches = device.longerSideInches;
  }
  limits.resolutions = resolutions;
  return limits;
}

// Besides choosing the list entry, this recomputes the frame's screen ratio from inputScreen.
// RulingChanged and Reset depend on that, so the call is needed even when the selection would stay
// as it is.
void SharpenDialog::SelectScreenRulingEntry() {
  const HWND w = Window();
  std::vector<std::int16_t> resolutions;
  const ScreenRulingLimits limits = RulingLimits(resolutions);
  int position = 1;
  for (int p = 2; p <= ComboGetCount(w, IDC_SHARPEN_SCREEN); ++p) {
    char text[256] = {};
    (void)ComboGetItemText(w, IDC_SHARPEN_SCREEN, p, text);
    // Each entry is held to the same limits as the stored ruling. If the limits held 200 down to
    // 150, choosing the entry 200 would store 150 and still find that entry here. The first match
    // wins, and position 1 (custom) remains if there is none.
    if (ClampScreenRuling(ParseScreenRuling(text), limits) == Frame().inputScreen) {
      position = p;
      break;
    }
  }
  if (ComboGetSelection(w, IDC_SHARPEN_SCREEN) != position)
    ComboSetSelection(w, IDC_SHARPEN_SCREEN, position);
  (void)SetDialogScreenRatio(Frame(), Frame().inputScreen);
}

void SharpenDialog::StoreRuling(std::int32_t ruling) {
  std::vector<std::int16_t> resolutions;
  const std::int32_t held = ClampScreenRuling(ruling, RulingLimits(resolutions));
  // The second clamp keeps the narrowing to 16 bits from wrapping.
  Frame().inputScreen = static_cast<std::int16_t>(std::clamp<std::int32_t>(held, 0, INT16_MAX));
}

void SharpenDialog::Flag(int id) {
  pendingEdit_ = id;
  // Each rejected keystroke restarts the delay, so nothing is rewritten while the user is still
  // typing.
  pendingDeadline_ = GetTickCount() + kRevertDelayMs;
}

void SharpenDialog::EditChanged(int id) {
  const FieldControl* c = FieldByEdit(id);
  // A raised guard means the text was written by the dialog itself.
  if (c == nullptr || updateGuard_ != 0) return;
  ++updateGuard_;
  bool invalid = false;
  bool empty = false;
  const double typed = ReadNumberField(Window(), id, 0, &invalid, &empty);
  const bool negative = Negative();
  const std::int32_t current = FieldValue(Frame(), c->field);
  // No number and an empty field both arrive as nullopt, which keeps the current value and flags
  // the edit. An out-of-range number is held instead: 700 for intensity stores 500, moves the
  // slider to 100 and is flagged, and CheckPendingRevert later writes 500 into the edit.
  const FieldEntry entry = TakeFieldEntry(
      c->field, invalid || empty ? std::nullopt : std::optional<double>(typed), current, negative);
  TakeUndoCopy();
  SetFieldValue(Frame(), c->field, entry.value);
  SetSlider(Window(), c->slider, SliderForField(scales_, c->field, entry.value, negative));
  if (!entry.accepted) {
    // A good entry clears the flag of its own edit and no other, so a rejected text elsewhere
    // still gets its rewrite.
    Flag(id);
  } else if (pendingEdit_ == id) {
    pendingEdit_ = kNone;
    pendingDeadline_ = 0;
  }
  if (c->field == SharpenField::TolvIntensity || c->field == SharpenField::TolvThreshold)
    ComboSetSelection(Window(), IDC_SHARPEN_TOLV_PRESETS, MatchingTolvEntry(Frame()) + 1);
  SelectMatchingUsmPreset();
  --updateGuard_;
  Changed(false);
}

void SharpenDialog::RulingChanged() {
  if (updateGuard_ != 0) return;
  ++updateGuard_;
  // A ruling entered by hand ends detection; otherwise the next measurement in ScreenDetected
  // could overwrite it.
  ToggleDetection(false);
  bool invalid = false;
  bool empty = false;
  const double typed = ReadNumberField(Window(), IDC_SHARPEN_SCREEN_RULING, 0, &invalid, &empty);
  TakeUndoCopy();
  if (invalid || empty) {
    Flag(IDC_SHARPEN_SCREEN_RULING);
  } else {
    // The typed number is converted from the unit on display to the one the frame keeps, so the
    // comparison below is between like values. A difference after storing means the limits changed
    // the number, and the edit is flagged.
    const std::int32_t wanted = TypedScreenRuling(typed, ScreenInCentimetres());
    StoreRuling(wanted);
    if (Frame().inputScreen != wanted) {
      Flag(IDC_SHARPEN_SCREEN_RULING);
    } else if (pendingEdit_ == IDC_SHARPEN_SCREEN_RULING) {
      pendingEdit_ = kNone;
      pendingDeadline_ = 0;
    }
  }
  SelectScreenRulingEntry();
  --updateGuard_;
  Changed(true);
}

void SharpenDialog::CheckPendingRevert() {
  // The signed difference keeps the comparison right when GetTickCount wraps around to zero
  // between flagging and checking.
  if (pendingEdit_ == kNone || static_cast<LONG>(GetTickCount() - pendingDeadline_) < 0) return;
  const int edit = pendingEdit_;
  // Cleared before the refresh, because ShowFields and ShowDescreenFields skip an edit that is
  // still pending.
  pendingEdit_ = kNone;
  pendingDeadline_ = 0;
  UpdateSharpenDlg();
  // With the whole corrected text selected, the next keystroke replaces it.
  SendDlgItemMessageA(Window(), edit, EM_SETSEL, 0, -1);
  MessageBeep(MB_OK);
}

void SharpenDialog::Slide(int id, int code) {
  FrameSettings& f = Frame();
  const std::int32_t position = SliderPosition(Window(), id);
  const bool ended = code == TB_ENDTRACK || code == TB_THUMBPOSITION;
  if (id == IDC_SHARPEN_ADAPTATION_SLIDER || id == IDC_SHARPEN_SENSITIVITY_SLIDER) {
    // These two sliders take effect when the movement ends, not at each step of a drag, since each
    // change makes the preview descreen again.
    if (!ended) return;
    TakeUndoCopy();
    (id == IDC_SHARPEN_ADAPTATION_SLIDER ? f.autoDescreenAdaptation : f.autoDescreenSensitivity) =
        static_cast<float>(position);
    // A ratio changed in its last digits makes the preview descreen anew.
    f.filterParameter *= 1.001;
    Changed(false);
    return;
  }
  const FieldControl* c = FieldBySlider(id);
  if (c == nullptr) return;
  // TB_ENDTRACK is left out: it reports the end of a movement whose steps have already taken their
  // undo copies.
  if (code == TB_THUMBTRACK || code == TB_LINEDOWN || code == TB_LINEUP || code == TB_PAGEDOWN ||
      code == TB_PAGEUP || code == TB_TOP || code == TB_BOTTOM || code == TB_THUMBPOSITION) {
    TakeUndoCopy();
  }
  SetFieldValue(f, c->field, FieldFromSlider(scales_, c->field, position, Negative()));
  UpdateSharpenDlg();
  // The preset list is compared at the end of a movement, which spares reading the stored presets
  // at each step of a drag.
  if (ended) SelectMatchingUsmPreset();
  // The quick flag is set while the thumb is still moving and cleared for the final refresh.
  Changed(false, !ended);
}

void SharpenDialog::ToggleDetection(bool on) {
  const SharpenToolHost& host = SharpenToolHostOf();
  if (host.screenDetection) {
    if (bool* flag = host.screenDetection()) *flag = on;
  }
  // For other types the same box shows the grey preview option, so detection must not touch it.
  if (IsDescreenType(Frame().filterType)) Check(Window(), IDC_SHARPEN_MONOCHROME, on);
}

// Turns the second filter on or off within a pair: Descreen with DescreenAndSharpen,
// AdaptiveFilter with AdaptiveFilterVariant. The layout is applied first because the visible rows
// depend on the type; the fields and captions are then written for the new type.
void SharpenDialog::SwitchUsm() {
  FrameSettings& f = Frame();
  ToggleDetection(false);
  TakeUndoCopy();
  switch (f.filterType) {
    case FilterType::Descreen:
      f.filterType = FilterType::DescreenAndSharpen;
      break;
    case FilterType::DescreenAndSharpen:
      f.filterType = FilterType::Descreen;
      break;
    case FilterType::AdaptiveFilter:
      f.filterType = FilterType::AdaptiveFilterVariant;
      break;
    case FilterType::AdaptiveFilterVariant:
      f.filterType = FilterType::AdaptiveFilter;
      break;
    default:
      return;
  }
  if (const SharpenToolHost& host = SharpenToolHostOf(); host.filterName)
    SetWindowTextA(Window(), host.filterName(f.filterType).c_str());
  ApplySharpenDlgLayout();
  UpdateSharpenDlg();
  SetCaptions();
  Changed(true);
}

void SharpenDialog::ToggleGroup(bool usm) {
  if (usm) {
    usmSimple_ = !usmSimple_;
    if (usmSimple_) {
      TakeUndoCopy();
      // Closing the USM group restores the defaults of its expert fields, so hidden values do not
      // go on affecting the image. The frame is untouched when the group opens, and the other
      // group changes nothing but visibility.
      RestoreUsmExpertDefaults(Frame(), defaults_);
    }
  } else {
    tolvSimple_ = !tolvSimple_;
  }
  ApplySharpenDlgLayout();
  UpdateSharpenDlg();
  Changed(true);
}

void SharpenDialog::Reset() {
  TakeUndoCopy();
  ApplySharpenReset(Frame(), defaults_);
  const HWND w = Window();
  // These two sliders are not in kFields, so UpdateSharpenDlg does not move them; 50 is the middle
  // that OnInit also starts from.
  for (const int slider : {IDC_SHARPEN_SENSITIVITY_SLIDER, IDC_SHARPEN_ADAPTATION_SLIDER})
    SendDlgItemMessageA(w, slider, TBM_SETPOS, TRUE, 50);
  ShowRetainSwitches();
  UpdateSharpenDlg();
  SelectScreenRulingEntry();
  SelectMatchingUsmPreset();
  Changed(false);
}

bool SharpenDialog::LoupeShortcutHeld() const {
  // Shift means "read the same area again", which needs an area from an earlier read or from the
  // cache.
  return pick_.width != 0 && pick_.height != 0 && IsKeyDown(VK_SHIFT);
}

void SharpenDialog::ShowReadButtonText() {
  // Polled by the 250 ms timer, so the label follows the Shift key even when the dialog gets no
  // key message.
  SetTextIfChanged(Window(), IDC_SHARPEN_READ_PREVIEW,
                   LoadModuleString(LoupeShortcutHeld() ? IDS_SHARPEN_UPDATE : IDS_BUTTON_PREVIEW));
}

// Runs twice for a normal pick: the user's click starts pick mode, and the click posted by Picked
// finds pointPicked_ set and reads. With Shift held and a known area, the first click reads at
// once.
void SharpenDialog::ReadButton() {
  if (LoupeShortcutHeld() || pointPicked_) {
    // Turns the corner into the centre the read expects. For an area 200 wide picked at x = 500,
    // Picked stored 400 and this gives 500 again.
    pick_.x += pick_.width / 2;
    pick_.y += pick_.height / 2;
    pointPicked_ = false;
    RunPreviewRead();
  } else {
    StartPickMode();
  }
}

void SharpenDialog::StartPickMode() {
  pickMode_ = true;
  // From here on WatchMainWindow takes the presses on the main window.
  if (const HWND main = MainWindow()) SetPropA(main, kPickTargetProperty, Window());
  SetCursor(LoadCursorA(ModuleInstance(), MAKEINTRESOURCEA(IDCUR_SHARPEN_PICK)));
}

void SharpenDialog::LeavePickMode() {
  pickMode_ = false;
  // Taking the property away gives the main window its mouse messages back. WM_DESTROY comes
  // through here too, so the handle of a closed dialog does not stay behind.
  if (const HWND main = MainWindow()) RemovePropA(main, kPickTargetProperty);
}

void SharpenDialog::Picked(POINT screen) {
  const SharpenToolHost& host = SharpenToolHostOf();
  // A pick still queued after the mode ended is dropped.
  if (!pickMode_ || !host.previewPoint) return;
  const std::optional<std::array<double, 2>> point = host.previewPoint(screen);
  // Where the host finds no image point, pick mode stays on and the next press is tried.
  if (!point) return;
  // The area keeps its size and is centred on the point; the read takes its centre.
  pick_.x = (*point)[0] - pick_.width / 2;
  pick_.y = (*point)[1] - pick_.height / 2;
  zoom_.Centre();
  pointPicked_ = true;
  LeavePickMode();
  // Posted as a click on the button, so the wait window and the read start after this message has
  // been handled.
  PostMessageA(Window(), WM_COMMAND, MAKEWPARAM(IDC_SHARPEN_READ_PREVIEW, BN_CLICKED), 0);
}

void SharpenDialog::RunPreviewRead() {
  // Needed for the Shift shortcut, which can start a read while pick mode is still on.
  LeavePickMode();
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  OpenWaitWindow(IDS_SHARPEN_SCANNING, Window());
  PrevScanUSM(true, true);
  // Saved after the read, when the panes and the mapping describe the new area; the next opening
  // loads it from there.
  panes_.SaveCache(pick_, mapping_, IsDescreenType(Frame().filterType), Frame());
  CloseWaitWindow();
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

// The Before caption is more than a label. PrevScanUSM reads it back to decide whether the Before
// pane gets a picture and whether the screen may be detected again, so a changed text here changes
// what that method does.
void SharpenDialog::SetCaptions() {
  const HWND w = Window();
  const OptionsRecord* o = Options();
  const bool moire = o != nullptr && o->Auto_Filter_Preview_Moire != 0;
  int after = 0;
  int before = 0;
  switch (Frame().filterType) {
    case FilterType::None:
      break;
    case FilterType::UnsharpMask:
      after = IDS_SHARPEN_SHARPENED;
      before = IDS_SHARPEN_NOT_SHARPENED;
      break;
    case FilterType::Descreen:
      after = IDS_SHARPEN_DESCREENED;
      // With the moire option off, plain descreening has nothing to compare with; the empty
      // caption leaves the Before pane unfilled.
      before = moire ? IDS_SHARPEN_NOT_DESCREENED : 0;
      break;
    case FilterType::DescreenAndSharpen:
      after = IDS_SHARPEN_DESCREENED_SHARPENED;
      before = moire ? IDS_SHARPEN_NOT_DESCREENED : IDS_SHARPEN_NOT_SHARPENED;
      break;
    case FilterType::AdaptiveFilter:
    case FilterType::AdaptiveFilterVariant:
      after = IDS_SHARPEN_GRAIN_REMOVED;
      before = IDS_SHARPEN_GRAIN_VISIBLE;
      break;
    default:
      // Types the Frame page never opens the dialog for show the string of their number.
      after = static_cast<int>(Frame().filterType);
      break;
  }
  const struct {
    int item;
    int text;
  } captions[] = {{IDC_SHARPEN_AFTER_CAPTION, after}, {IDC_SHARPEN_BEFORE_CAPTION, before}};
  for (const auto& c : captions) {
    SetTextIfChanged(w, c.item, c.text != 0 ? LoadModuleString(c.text) : std::string());
  }
  CentreCaptions();
}

// Each caption is as wide as its text and centred over its pane.
void SharpenDialog::CentreCaptions() {
  const HWND w = Window();
  for (const auto& [caption, pane] : {std::pair{IDC_SHARPEN_AFTER_CAPTION, IDC_SHARPEN_AFTER},
                                      std::pair{IDC_SHARPEN_BEFORE_CAPTION, IDC_SHARPEN_BEFORE}}) {
    (void)FitItemWidthToText(w, caption);
    const RECT p = ItemRectInParent(w, pane);
    const RECT c = ItemRectInParent(w, caption);
    // For a pane from 20 to 220 and a text 60 wide, the caption starts at (240 - 60) / 2 = 90. Its
    // top and height stay the same.
    const int width = c.right - c.left;
    MoveWindow(GetDlgItem(w, caption), (p.left + p.right - width) / 2, c.top, width,
               c.bottom - c.top, TRUE);
  }
}

// Both panes get buffers of the After pane's client size. The zoom starts over with them, which is
// why the factor shown goes back to "1x".
void SharpenDialog::AllocatePanes() {
  RECT client{};
  GetClientRect(GetDlgItem(Window(), IDC_SHARPEN_AFTER), &client);
  panes_.Free();
  zoom_.Init({0, 0, client.right, client.bottom});
  SetDlgItemTextA(Window(), IDC_SHARPEN_ZOOM_FACTOR, "1x");
  (void)panes_.Allocate(client.right, client.bottom);
}

// With read set the area is read anew, with refresh alone it is loaded from the cache, and with
// neither just the captions are updated. The captions come first because the Before text is
// consulted further down.
void SharpenDialog::PrevScanUSM(bool read, bool refresh) {
  SetCaptions();
  if (!read && !refresh) return;
  AllocatePanes();
  const bool descreen = IsDescreenType(Frame().filterType);
  if (read) {
    // The read needs settings of its own, so they are changed in a copy and the frame the user is
    // editing stays as it is.
    FrameSettings copy = Frame();
    const OptionsRecord* o = Options();
    copy.bitsPerSample = 8;
    // The descreening types read in colour whatever the option says, because their check box
    // stands for detection and not for grey.
    copy.colorMode = !descreen && o != nullptr && o->Internal_unsharpPrevMonochrome != 0
                         ? FrameColorMode::Grey
                         : FrameColorMode::Color;
    copy.focusMode = FocusMode::Off;
    copy.rawExposureSecond = 0;
    // The panes show the area with neutral curves; the preview filter applies the frame's.
    std::copy(std::begin(defaults_.tone), std::end(defaults_.tone), std::begin(copy.tone));
    DescreenPreviewState* preview = descreen ? DescreenPreview() : nullptr;
    // The descreening state is passed on only while the preview's geometry is in force in the
    // frame.
    if (preview != nullptr && !preview->geometryInForce) preview = nullptr;
    if (!panes_.ReadArea(copy, pick_, mapping_, preview) && Frame().filterType != FilterType::None)
      MessageBeep(MB_OK);
  } else {
    (void)panes_.LoadCache(pick_, mapping_, descreen, Frame());
  }
  char before[256] = {};
  GetDlgItemTextA(Window(), IDC_SHARPEN_BEFORE_CAPTION, before, sizeof before);
  panes_.FillBefore(before[0] != '\0');
  // "not Descreened" shows the area as read: the screen may be measured on it again.
  if (DescreenPreviewState* preview = DescreenPreview();
      preview != nullptr && before == LoadModuleString(IDS_SHARPEN_NOT_DESCREENED)) {
    preview->detectionDone = false;
  }
  RedrawPanes(true, true);
}

void SharpenDialog::RedrawPanes(bool before, bool after) {
  // No background erase is requested, since DrawPane fills the whole rectangle itself; an erase
  // before it would flicker.
  if (before) InvalidateRect(GetDlgItem(Window(), IDC_SHARPEN_BEFORE), nullptr, FALSE);
  if (after) InvalidateRect(GetDlgItem(Window(), IDC_SHARPEN_AFTER), nullptr, FALSE);
}

void SharpenDialog::DrawPane(const DRAWITEMSTRUCT& draw) {
  const bool after = draw.CtlID == IDC_SHARPEN_AFTER;
  FillRect(draw.hDC, &draw.rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Until an area has been read or loaded the pane stays white.
  if (!panes_.Ready()) return;
  const FilterType type = Frame().filterType;
  if (after) {
    DescreenPreviewContext descreen = DescreenContext();
    // Filtering happens here, from the frame as it is at painting time. That is why Changed only
    // has to invalidate the pane after a setting was altered.
    panes_.RenderAfter(Frame(), FiltersAfterPane(type) && !unfilteredView_,
                       IsDescreenType(type) && descreen.state != nullptr ? &descreen : nullptr);
  } else {
    panes_.RenderBefore();
  }
  panes_.Draw(Window(), static_cast<int>(draw.CtlID), after, zoom_.View());
}

DescreenPreviewContext SharpenDialog::DescreenContext() {
  DescreenPreviewContext context;
  context.state = DescreenPreview();
  const SharpenToolHost& host = SharpenToolHostOf();
  // Without a descreening state the context keeps its initial window.
  if (const DescreenState* state = host.descreenState ? host.descreenState() : nullptr)
    context.window = state->filterWindow;
  context.request.detect =
      host.screenDetection && host.screenDetection() != nullptr && *host.screenDetection();
  context.request.path = ChooseSimdPath(CurrentCpuFeatureFlags().sse != 0);
  context.request.detected = [this](double ratio) { ScreenDetected(ratio); };
  // The pane is being drawn: the message waits until it is.
  context.request.detectionFailed = [w = Window()] {
    PostMessageA(w, kDetectionFailedMessage, 0, 0);
  };
  return context;
}

// A detected screen: the ratio and the ruling it stands for, shown in the ruling's rows.
void SharpenDialog::ScreenDetected(double ratio) {
  FrameSettings& f = Frame();
  f.filterParameter = ratio;
  // For an output resolution of 300 and a ratio of 0.4 this gives 300 * 0.4 * 1.25 = 150. The
  // clamp keeps the result within the 16-bit field.
  f.inputScreen = static_cast<std::int16_t>(
      std::clamp(f.outputResolution * ratio * 1.25, 0.0, static_cast<double>(INT16_MAX)));
  // Without the guard the new text in the ruling edit would run RulingChanged, which switches off
  // the very detection that produced it.
  ++updateGuard_;
  ShowDescreenFields();
  --updateGuard_;
  SelectScreenRulingEntry();
  UpdateResetButton();
}

// Answers true when it has set the cursor and false for everything else, so the pane's default
// handling still sees the presses and moves.
bool SharpenDialog::PaneMouse(int id, UINT message, POINT screen) {
  const FilterType type = Frame().filterType;
  const bool afterFilters = id == IDC_SHARPEN_AFTER && FiltersAfterPane(type);
  const bool pans = id == IDC_SHARPEN_BEFORE || afterFilters;
  const bool shift = IsKeyDown(VK_SHIFT);
  switch (message) {
    case WM_SETCURSOR:
      // In pick mode the pane leaves the cursor to the dialog, whose own WM_SETCURSOR handling
      // shows the pick cursor.
      if (GetActiveWindow() != Window() || pickMode_) return false;
      SetCursor(shift && pans ? LoadCursorA(nullptr, IDC_SIZEALL)
                              : LoadCursorA(nullptr, IDC_ARROW));
      return true;
    case WM_LBUTTONDOWN:
      if (shift && pans) {
        panning_ = true;
        panStart_ = screen;
        zoom_.Pan(true, 0, 0);
        // The capture keeps moves and the release coming to the pane when the pointer leaves it
        // during a drag.
        SetCapture(GetDlgItem(Window(), id));
      } else if (afterFilters) {
        unfilteredView_ = true;
        RedrawPanes(false, true);
      }
      return false;
    case WM_MOUSEMOVE:
      if (!panning_) return false;
      // The offset is measured from the press and not from the last move: 10 pixels to the left in
      // total passes +10, however many moves it took.
      zoom_.Pan(false, panStart_.x - screen.x, panStart_.y - screen.y);
      // Both panes share one zoom view, so they are redrawn together and keep showing the same
      // part.
      RedrawPanes(true, true);
      return false;
    case WM_LBUTTONUP:
      if (panning_) {
        panning_ = false;
        ReleaseCapture();
      }
      if (unfilteredView_) {
        unfilteredView_ = false;
        RedrawPanes(false, true);
      }
      return false;
    default:
      return false;
  }
}

// The After pane is redrawn in each case; pass before as true when the Before pane may look
// different too. Quick is handed on to the preview refresh.
void SharpenDialog::Changed(bool before, bool quick) {
  UpdateResetButton();
  RedrawPanes(before, true);
  RefreshPreview(quick);
}

void SharpenDialog::Command(int item, int code) {
  FrameSettings& f = Frame();
  const HWND w = Window();
  switch (item) {
    case IDC_SHARPEN_PRESETS:
      if (code == CBN_SELCHANGE) HandleUsmPresetChoice();
      return;
    case IDC_SHARPEN_SCREEN_RULING:
      if (code == EN_CHANGE) RulingChanged();
      return;
    case IDC_SHARPEN_PROTECT_SHADOWS:
      TakeUndoCopy();
      // The field is flipped instead of being read from the box; UpdateSharpenDlg later sets the
      // box from the field.
      f.usmShadowSoft = f.usmShadowSoft != 0 ? 0 : 1;
      SelectMatchingUsmPreset();
      Changed(false);
      return;
    case IDC_SHARPEN_MATRIX_SIZE:
      if (code != CBN_SELCHANGE) return;
      TakeUndoCopy();
      // List positions count from 1, the stored sizes from 0. The clamp also turns a missing
      // selection into the first size.
      f.usmMatrixSize = static_cast<UsmMatrixSize>(
          std::clamp(ComboGetSelection(w, IDC_SHARPEN_MATRIX_SIZE) - 1, 0, 2));
      SelectMatchingUsmPreset();
      Changed(false);
      return;
    case IDC_SHARPEN_SCREEN: {
      if (code != CBN_SELCHANGE) return;
      char text[256] = {};
      (void)ComboGetItemText(w, IDC_SHARPEN_SCREEN, ComboGetSelection(w, IDC_SHARPEN_SCREEN), text);
      const std::int32_t ruling = std::max(0, ParseScreenRuling(text));
      if (ruling == 0) return;  // "<Custom>" keeps the ruling
      TakeUndoCopy();
      StoreRuling(ruling);
      // As with a typed ruling, an explicit choice ends detection.
      ToggleDetection(false);
      (void)SetDialogScreenRatio(f, f.inputScreen);
      UpdateSharpenDlg();
      SelectScreenRulingEntry();
      Changed(false);
      return;
    }
    case IDC_SHARPEN_TOLV_PRESETS:
      if (code != CBN_SELCHANGE) return;
      TakeUndoCopy();
      ApplyTolvEntry(ComboGetSelection(w, IDC_SHARPEN_TOLV_PRESETS) - 1, f);
      UpdateSharpenDlg();
      Changed(false);
      return;
    case IDC_SHARPEN_READ_PREVIEW:
      ReadButton();
      return;
    case IDC_SHARPEN_MONOCHROME:
      if (IsDescreenType(f.filterType)) {
        // Here the new state is read from the box, while the option below is flipped.
        ToggleDetection(IsDlgButtonChecked(w, IDC_SHARPEN_MONOCHROME) == BST_CHECKED);
      } else if (OptionsRecord* o = Options()) {
        o->Internal_unsharpPrevMonochrome = o->Internal_unsharpPrevMonochrome != 0 ? 0 : 1;
      }
      Changed(true);
      return;
    case IDC_SHARPEN_KEEP_EDGES:
    case IDC_SHARPEN_KEEP_TEXT:
      TakeUndoCopy();
      if (item == IDC_SHARPEN_KEEP_EDGES) {
        f.retainEdges = f.retainEdges != 0 ? 0 : 1;
      } else {
        f.retainText = f.retainText != 0 ? 0 : 1;
      }
      ShowRetainSwitches();
      // The ratio is nudged for the same reason as in Slide: the switches alone would not make the
      // preview descreen anew.
      f.filterParameter *= 1.001;
      if (item == IDC_SHARPEN_KEEP_EDGES) (void)TakeDescreenPreviewGeometry(f);
      Changed(false);
      return;
    case IDC_SHARPEN_MOVIE:
      if (const SharpenToolHost& host = SharpenToolHostOf(); host.helpMenu) {
        host.helpMenu(f.filterType == FilterType::UnsharpMask ||
                          f.filterType == FilterType::DescreenAndSharpen,
                      IsDescreenType(f.filterType));
      }
      return;
    case IDC_SHARPEN_DESCREEN_GUIDE:
      if (const SharpenToolHost& host = SharpenToolHostOf(); host.descreenGuide)
        host.descreenGuide();
      return;
    case IDC_SHARPEN_ZOOM_IN:
    case IDC_SHARPEN_ZOOM_OUT:
      // ZoomBy reports whether anything changed, so at the end of its range the label and the
      // panes are left alone.
      if (zoom_.ZoomBy(item == IDC_SHARPEN_ZOOM_IN ? 1 : -1)) {
        SetDlgItemTextA(w, IDC_SHARPEN_ZOOM_FACTOR, (std::to_string(zoom_.Factor()) + "x").c_str());
        RedrawPanes(true, true);
      }
      return;
    case IDC_SHARPEN_DESCREEN_USM:
      SwitchUsm();
      return;
    case IDC_SHARPEN_RULING_UNIT:
      if (OptionsRecord* o = Options()) {
        // Only the unit on display changes. The frame's ruling stays as stored, and the refresh
        // converts it for the edit.
        o->General_Measure_Units_A = static_cast<std::int8_t>(
            ScreenInCentimetres() ? MeasureUnit::Inch : MeasureUnit::Centimetre);
      }
      UpdateSharpenDlg();
      return;
    case IDC_SHARPEN_SHOW_MOIRE:
      TakeUndoCopy();
      f.moirePreviewOff = f.moirePreviewOff != 0 ? 0 : 1;
      // The window goes both into the frame and into the shared descreening state, because
      // DescreenContext takes the pane's window from that state and not from the frame.
      f.descreenWindow = f.moirePreviewOff == 1 ? 17 : 25;
      if (const SharpenToolHost& host = SharpenToolHostOf(); host.descreenState) {
        if (DescreenState* state = host.descreenState()) state->filterWindow = f.descreenWindow;
      }
      Changed(true);
      return;
    case IDC_SHARPEN_MORE:
    case IDC_SHARPEN_TOLV_MORE:
      ToggleGroup(item == IDC_SHARPEN_MORE);
      return;
    case IDC_SHARPEN_RESET:
      Reset();
      return;
    default:
      // The edits of kFields arrive here; EditChanged ignores ids it does not find in the table.
      if (code == EN_CHANGE) EditChanged(item);
      return;
  }
}

void SharpenDialog::OnCommand(int item, int notifyCode, HWND) {
  Command(item, notifyCode);
  // Some commands return without calling Changed, so the Reset button is brought up to date after
  // each one.
  UpdateResetButton();
}

bool SharpenDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  switch (message) {
    case WM_HSCROLL:
      // A trackbar identifies itself by its window handle in lParam; the low word of wParam is the
      // kind of movement.
      Slide(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), LOWORD(wParam));
      UpdateResetButton();
      return true;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw == nullptr ||
          (draw->CtlID != IDC_SHARPEN_BEFORE && draw->CtlID != IDC_SHARPEN_AFTER))
        return false;
      DrawPane(*draw);
      *result = TRUE;
      return true;
    }
    case WM_TIMER:
      if (wParam == kRevertTimer) CheckPendingRevert();
      if (wParam == kReadButtonTimer) ShowReadButtonText();
      return wParam == kRevertTimer || wParam == kReadButtonTimer;
    case kPickMessage:
      // The halves are signed: on a monitor to the left of or above the primary one, screen
      // coordinates are negative.
      Picked({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return true;
    case kDetectionFailedMessage:
      (void)ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_SHARPEN_DETECTION_FAILED, false,
                      Window());
      return true;
    case kPaneMouseMessage:
      *result = PaneMouse(LOWORD(wParam), HIWORD(wParam),
                          {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      // A dialog procedure hands the result of a sent message back through DWLP_MSGRESULT.
      // PaneMessage tests this value.
      SetWindowLongPtrA(Window(), DWLP_MSGRESULT, *result);
      return true;
    case WM_SETCURSOR:
      if (pickMode_ && GetActiveWindow() == Window()) {
        SetCursor(LoadCursorA(ModuleInstance(), MAKEINTRESOURCEA(IDCUR_SHARPEN_PICK)));
        *result = TRUE;
        SetWindowLongPtrA(Window(), DWLP_MSGRESULT, TRUE);
        return true;
      }
      return false;
    case WM_SIZING:
      SizeForDrag(wParam, reinterpret_cast<RECT*>(lParam));
      *result = TRUE;
      return true;
    case WM_SIZE:
      // The layout table is empty until CaptureLayout has run, and earlier size messages must not
      // lay anything out. Comparing widths also stops the WM_SIZE caused by the layout's own
      // resizing from starting another layout.
      if (wParam != SIZE_MINIMIZED && !layout_.empty() && LOWORD(lParam) != lastWidth_)
        RelayoutSharpenDlg(LOWORD(lParam), false);
      PlaceSizeGrip();
      return true;
    case WM_WINDOWPOSCHANGED:
      SavePositionIfMoved(kPositionSlot, lParam);
      // Returning false keeps the default handling, which is what generates WM_SIZE and WM_MOVE
      // from this message.
      return false;
    // The parent gets WM_DESTROY while its children still exist, so the panes' subclass can still
    // be removed and the client size still be stored.
    case WM_DESTROY:
      KillTimer(Window(), kRevertTimer);
      KillTimer(Window(), kReadButtonTimer);
      LeavePickMode();
      mouseWatch_.Stop();
      SaveDialogSize();
      for (const int pane : {IDC_SHARPEN_BEFORE, IDC_SHARPEN_AFTER})
        RemoveWindowSubclass(GetDlgItem(Window(), pane), kPaneProc, kPaneSubclass);
      panes_.Free();
      return false;
    default:
      return false;
  }
}

// Layout: the table holds every control where the template put it; the group layout hides
// rows and groups in it, and a width places the panes and moves the rest with them.
void SharpenDialog::CaptureLayout() {
  const HWND w = Window();
  layout_.clear();
  for (const std::int32_t id : SharpenDialogItems()) layout_.push_back({id, {}, {}});
  CaptureItemLayout(w, layout_, nullptr);
  LayoutRect a{}, b{};
  if (GetLayoutItemRect(IDC_SHARPEN_TOLV_INTENSITY_LABEL, &a, layout_) &&
      GetLayoutItemRect(IDC_SHARPEN_TOLV_THRESHOLD_LABEL, &b, layout_)) {
    // The distance between two neighbouring labels is the height of one row, which the group
    // layout is given along with the group states.
    rowPitch_ = b.top - a.top;
  }
  const RECT before = ItemRectInParent(w, IDC_SHARPEN_BEFORE);
  const RECT after = ItemRectInParent(w, IDC_SHARPEN_AFTER);
  paneGap_ = after.left - before.right;
  leftMargin_ = before.left;
  startPaneWidth_ = after.right - after.left;
  startPaneHeight_ = after.bottom - after.top;
  // A pane without height falls back to a square shape, which avoids dividing by zero.
  aspect_ = startPaneHeight_ > 0 ? static_cast<double>(startPaneWidth_) / startPaneHeight_ : 1.0;
  // The reverse of the pane width formula in RelayoutSharpenDlg. With margins and gap of 10 and
  // panes of 200 this is 430, and (430 - 30) / 2 gives 200 again.
  startClientWidth_ = leftMargin_ + 2 * startPaneWidth_ + paneGap_ + kMargin;
  char text[256] = {};
  // Both texts are kept before ApplySharpenDlgLayout replaces them for the descreening types, so
  // they can be put back for the others.
  GetDlgItemTextA(w, IDC_SHARPEN_MONOCHROME, text, sizeof text);
  monochromeText_ = text;
  GetDlgItemTextA(w, IDC_SHARPEN_SHOW_MOIRE, text, sizeof text);
  moireText_ = text;
}

void SharpenDialog::ApplySharpenDlgLayout() {
  const HWND w = Window();
  const FilterType type = Frame().filterType;
  ApplySharpenGroupLayout(layout_, {type, usmSimple_, tolvSimple_, rowPitch_});
  const bool descreen = IsDescreenType(type);
  SetTextIfChanged(w, IDC_SHARPEN_MONOCHROME,
                   descreen ? LoadModuleString(IDS_SHARPEN_DETECT_SCREEN) : monochromeText_);
  SetTextIfChanged(w, IDC_SHARPEN_SHOW_MOIRE,
                   descreen ? LoadModuleString(IDS_SHARPEN_INTENSE_MOIRE) : moireText_);
  RECT client{};
  GetClientRect(w, &client);
  // The width reached so far is kept. The window is resized all the same, because hiding or
  // showing rows changes the height it needs.
  RelayoutSharpenDlg(lastWidth_ > 0 ? lastWidth_ : client.right, true);
  InvalidateRect(w, nullptr, TRUE);
}

void SharpenDialog::RelayoutSharpenDlg(int clientWidth, bool sizeWindow) {
  const HWND w = Window();
  const int width = std::max(clientWidth, startClientWidth_);
  // Suppose the start is 430 wide with panes of 200 by 150. At 530 each pane becomes (530 - 30) /
  // 2 = 250 wide and 188 high, so the other controls move down by 38 and right by 50.
  const int paneWidth = (width - paneGap_ - leftMargin_ - kMargin) / 2;
  const int paneHeight = static_cast<int>(std::lround(paneWidth / aspect_));
  const int dy = paneHeight - startPaneHeight_;
  const int dx = (width - startClientWidth_) / 2;
  // Shifts are applied to a copy of the starting positions. Applied to layout_ itself, they would
  // add up with each resize.
  std::vector<LayoutEntry> placed = layout_;
  std::int32_t lowest = 0;
  for (LayoutEntry& e : placed) {
    // Hidden entries do not count towards the lowest edge, so the window closes up below the last
    // visible row.
    if (!IsLayoutEntryUsed(e) || IsLayoutEntryHidden(e)) continue;
    LayoutRect& r = e.current;
    if (e.itemId == IDC_SHARPEN_BEFORE || e.itemId == IDC_SHARPEN_AFTER) {
      r.left = e.itemId == IDC_SHARPEN_BEFORE ? leftMargin_ : leftMargin_ + paneWidth + paneGap_;
      r.right = r.left + paneWidth;
      // The captions are excluded from the shift below: they keep their height on the dialog, and
      // CentreCaptions places them sideways once the panes have moved.
      r.bottom = r.top + paneHeight;
    } else if (e.itemId != IDC_SHARPEN_BEFORE_CAPTION && e.itemId != IDC_SHARPEN_AFTER_CAPTION) {
      r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    }
    lowest = std::max(lowest, r.bottom);
  }
  ApplyItemLayout(w, placed);
  CentreCaptions();
  // Set before the window is resized, so that the WM_SIZE this causes finds its width already laid
  // out.
  lastWidth_ = width;
  if (sizeWindow) {
    RECT frame{0, 0, width, lowest + kMargin};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(w, GWL_EXSTYLE)));
    SetWindowPos(w, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  PlaceSizeGrip();
  // Controls moved without their own repaint: the whole dialog is drawn again once.
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The window may grow at its right and bottom edges only, between its starting width and
// the work area; the panes keep their shape, so the height follows the width.
void SharpenDialog::SizeForDrag(WPARAM edge, RECT* rect) const {
  const HWND w = Window();
  RECT now{};
  GetWindowRect(w, &now);
  // A drag at another edge or corner gets the present rectangle back, which cancels it.
  if (edge != WMSZ_RIGHT && edge != WMSZ_BOTTOM && edge != WMSZ_BOTTOMRIGHT) {
    *rect = now;
    return;
  }
  RECT client{};
  GetClientRect(w, &client);
  // What the borders and the title bar add to the client area; the drag rectangle includes them.
  const int frameWidth = (now.right - now.left) - client.right;
  const int frameHeight = (now.bottom - now.top) - client.bottom;
  int width = rect->right - rect->left - frameWidth;
  if (edge == WMSZ_BOTTOM) {
    const int grownHeight = rect->bottom - rect->top - frameHeight - client.bottom;
    // The two panes share the width, so each pixel of height costs twice the aspect ratio. With
    // 4:3 panes, 30 pixels more height ask for 80 more width, 40 for each pane.
    width = client.right + static_cast<int>(2 * grownHeight * aspect_);
  }
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The inner maximum keeps the upper bound from falling below the lower one on a small work area,
  // where std::clamp would be undefined.
  width = std::clamp(width, startClientWidth_,
                     std::max<int>(startClientWidth_, work.right - work.left - frameWidth));
  const int paneHeight =
      static_cast<int>(std::lround((width - paneGap_ - leftMargin_ - kMargin) / 2 / aspect_));
  // The rows around the panes do not change in height, so the client height changes by exactly the
  // difference in pane height.
  const int height = client.bottom + (paneHeight - (ItemRectInParent(w, IDC_SHARPEN_AFTER).bottom -
                                                    ItemRectInParent(w, IDC_SHARPEN_AFTER).top));
  rect->right = rect->left + width + frameWidth;
  rect->bottom = rect->top + height + frameHeight;
}

void SharpenDialog::SaveDialogSize() const {
  RECT client{};
  GetClientRect(Window(), &client);
  const std::int32_t record[4] = {client.left, client.top, client.right, client.bottom};
  const ResourceFile store = Preferences();
  if (!store.IsNull())
    (void)AddRecord(store, kDialogSizeRecord, kDialogSizeId, record, sizeof record, "");
}

// Returns zero when there is no store, no record, or a record of another size than the four
// integers SaveDialogSize writes; OnInit then keeps the starting width.
int SharpenDialog::StoredClientWidth() const {
  const ResourceFile store = Preferences();
  std::uint32_t size = 0;
  std::int32_t record[4] = {};
  if (store.IsNull() || !GetRecordSize(store, kDialogSizeRecord, kDialogSizeId, &size) ||
      size != sizeof record || !ReadRecord(store, kDialogSizeRecord, kDialogSizeId, record, size)) {
    return 0;
  }
  return record[2] - record[0];
}

void SharpenDialog::CreateSizeGrip() {
  sizeGrip_ = CreateWindowExA(
      0, "ScrollBar", nullptr, WS_CHILD | WS_VISIBLE | SBS_SIZEBOX | SBS_SIZEBOXBOTTOMRIGHTALIGN, 0,
      0, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL), Window(),
      reinterpret_cast<HMENU>(IDC_SHARPEN_SIZE_GRIP), ModuleInstance(), nullptr);
  PlaceSizeGrip();
}

void SharpenDialog::PlaceSizeGrip() {
  // WM_SIZE and the first layouts arrive before the grip has been created.
  if (sizeGrip_ == nullptr) return;
  RECT client{};
  GetClientRect(Window(), &client);
  const int cx = GetSystemMetrics(SM_CXVSCROLL);
  const int cy = GetSystemMetrics(SM_CYHSCROLL);
  SetWindowPos(sizeGrip_, nullptr, client.right - cx, client.bottom - cy, cx, cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Gives the frame its geometry back however the dialog ends.
struct GeometryRestore {
  // The original frame is kept by reference, so it must outlive this object; SharpenDlg declares
  // it first for that reason.
  GeometryRestore(bool switchedNow, const FrameSettings& originalFrame)
      : switched(switchedNow), original(originalFrame) {}
  bool switched = false;
  const FrameSettings& original;
  // Starts as true, so leaving early counts as a cancel unless SharpenDlg has recorded an OK.
  bool cancelled = true;
  GeometryRestore(const GeometryRestore&) = delete;
  GeometryRestore& operator=(const GeometryRestore&) = delete;
  ~GeometryRestore() {
    // When no geometry was switched the frame is left as it is, even after Cancel.
    if (!switched) return;
    const ToolDialogHost& tools = ToolDialogHostOf();
    // The current frame is looked up again instead of being remembered from the start, and nothing
    // is done if there is none any more.
    FrameSettings* now = tools.currentFrame ? tools.currentFrame() : nullptr;
    if (now == nullptr) return;
    (void)RestoreDescreenPreviewGeometry(*now);
    // After Cancel the whole frame goes back, which also undoes the settings edited meanwhile.
    if (cancelled) *now = original;
  }
};

}  // namespace

// The accepted types are the ones SetCaptions has captions for; FilterType::None is refused.
bool SharpenDialogEdits(FilterType type) {
  switch (type) {
    case FilterType::UnsharpMask:
    case FilterType::Descreen:
    case FilterType::DescreenAndSharpen:
    case FilterType::AdaptiveFilter:
    case FilterType::AdaptiveFilterVariant:
      return true;
    default:
      return false;
  }
}

bool SharpenDlg(HWND parent) {
  const ToolDialogHost& tools = ToolDialogHostOf();
  FrameSettings* frame = tools.currentFrame ? tools.currentFrame() : nullptr;
  if (frame == nullptr) return false;
  const SharpenToolHost& host = SharpenToolHostOf();
  OptionsRecord* options = host.options ? host.options() : nullptr;
  // The check box writes this option directly and it is not part of the frame, so it has to be
  // saved here and put back after anything but OK.
  const std::uint8_t monochrome = options != nullptr ? options->Internal_unsharpPrevMonochrome : 0;
  // The descreening types are shown at the resolution their preview descreens at; whatever
  // ends the dialog, the frame gets its own geometry back, and after Cancel all of it.
  const FrameSettings original = *frame;
  // The copy above must be taken before this line alters the frame's geometry. The type test comes
  // first, so other types never have their geometry switched.
  GeometryRestore restore(IsDescreenType(frame->filterType) && TakeDescreenPreviewGeometry(*frame),
                          original);
  SharpenDialog dialog(parent);
  // Without a default frame from the host, the frame as it stands now serves as the default, and
  // Reset leads back to it.
  dialog.SetDefaults(host.defaultFrame ? host.defaultFrame() : *frame);
  const INT_PTR result = dialog.Run();
  if (result != IDOK && options != nullptr) options->Internal_unsharpPrevMonochrome = monochrome;
  restore.cancelled = result != IDOK;
  // Cancel also returns true; -1 is the result that means the dialog could not be run.
  return result != -1;
}

}  // namespace vq
