// The gradation dialog: the seven curve points of the edited block, five shaping sliders,
// the midtone mode, the channels, presets and curve files, and the points taken with the
// mouse in the curve graph. Every change goes into the frame at once; the preview follows
// in the quick pass while something is dragged and in full when it is let go or rests.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "colorcorrect/resource_ids.h"
#include "core/key_state.h"
#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "core/win32_handles.h"
#include "tone/curve_file.h"
#include "tone/curve_graph_drawing.h"
#include "tone/curve_point_drag.h"
#include "tone/gradation_presets.h"
#include "tone/resource_ids.h"
#include "tone/tone_dialogs.h"
#include "tone/tone_tool_host.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/dialog_number_field.h"
#include "ui/file_dialogs.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"
#include "ui/record_lists.h"
#include "ui/resource_ids.h"
#include "ui/tone_button_images.h"
#include "ui/tool_dialog_frame.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

constexpr int kSavedPositionSlot = 2;
// Set going in OnInit, stopped and restarted by each tick, and ended in WM_DESTROY.
constexpr UINT_PTR kCommitTimer = 5003;  // pending field values and the preview at rest
constexpr UINT kCommitTimerMs = 1000;
constexpr UINT_PTR kResetTextTimer = 5005;  // "Reset" or, while Alt is held, "Reset All"
constexpr UINT kResetTextTimerMs = 250;
// Counted from the last bad keystroke. The check runs on the one-second timer, so the correction
// comes at the first tick after the delay has passed.
constexpr DWORD kInvalidFieldDelayMs = 2000;
constexpr DWORD kSliderRestMs = 1000;
// Marks "none" both for hover_, which holds a point index from 0, and for pendingField_, which
// holds a control id.
constexpr int kNoPoint = -32000;
// Must equal the number of entries FillPresets appends after the names. HandlePresetCombo finds
// the same entries by counting back from the end of the list.
constexpr int kActionItems = 4;  // the two imports, "Delete..." and "Save..."
// Bit c of a channel mask selects tone[c] of the frame: 0x1 is block 0, and 0xE is blocks 1 to 3.
// Reset walks the blocks by this rule.
constexpr std::uint8_t kMasterChannel = 0x1;
constexpr std::uint8_t kColourChannels = 0xE;
// The point fields are reached by arithmetic on their ids, so the ids must run without a gap, one
// for each base point. The RGB display counts up from the first, the CMY display down from the
// last.
constexpr int kFirstPointField = IDC_GRADATION_POINT_0;
constexpr int kLastPointField = IDC_GRADATION_POINT_100;

// The five shaping values: field, trackbar, range and the trackbar's scale.
enum class Shaping { Contrast, Brightness, Highlights, Midtones, Shadows };
// One row per shaping value. low and high bound what may be typed, and the trackbar runs from 0 to
// sliderMax.
struct ShapingControl {
  Shaping which;
  int field;
  int slider;
  int low;
  int high;
  int sliderMax;
};
// The order of the rows also numbers sliderRenderPosition_, which is sized from this table.
constexpr ShapingControl kShaping[] = {
    {Shaping::Contrast, IDC_GRADATION_CONTRAST, IDC_GRADATION_CONTRAST_SLIDER, -50, 50, 100},
    {Shaping::Brightness, IDC_GRADATION_BRIGHTNESS, IDC_GRADATION_BRIGHTNESS_SLIDER, -100, 100,
     100},
    {Shaping::Highlights, IDC_GRADATION_HIGHLIGHTS, IDC_GRADATION_HIGHLIGHTS_SLIDER, -50, 50, 100},
    {Shaping::Midtones, IDC_GRADATION_MID_TONES, IDC_GRADATION_MID_TONES_SLIDER, -20, 20, 40},
    {Shaping::Shadows, IDC_GRADATION_SHADOWS, IDC_GRADATION_SHADOWS_SLIDER, -50, 50, 100},
};

// Gives a reference into the block, so the same lookup serves for reading a value and for
// assigning it.
std::int16_t& ShapingValue(ToneBlock& b, Shaping which) {
  switch (which) {
    case Shaping::Contrast:
      return b.contrast;
    case Shaping::Brightness:
      return b.brightness;
    case Shaping::Highlights:
      return b.highlightCorrection;
    case Shaping::Midtones:
      return b.midtoneCorrection;
    case Shaping::Shadows:
      return b.shadowCorrection;
  }
  return b.contrast;
}

// Brightness spans twice the trackbar's steps; the others sit at value - low.
int SliderPosition(const ShapingControl& c, int value) {
  // Brightness 30 gives (30 + 100) / 2 = 65, and so does 31. Contrast 10 gives 10 + 50 = 60.
  return c.which == Shaping::Brightness ? (value + 100) / 2 : value - c.low;
}
int SliderValue(const ShapingControl& c, int position) {
  // Brightness comes back in even steps: 65 gives 30. An odd value such as 31 can be typed, and it
  // stays until the slider is moved.
  return c.which == Shaping::Brightness ? 2 * position - 100 : position + c.low;
}

// Null means that the id is not a shaping field. HandleFieldChange then takes it for a point
// field.
const ShapingControl* ShapingByField(int id) {
  for (const ShapingControl& c : kShaping)
    if (c.field == id) return &c;
  return nullptr;
}
const ShapingControl* ShapingBySlider(int id) {
  for (const ShapingControl& c : kShaping)
    if (c.slider == id) return &c;
  return nullptr;
}

constexpr PipetteImageItems kChannelItems{0,
                                          IDC_GRADATION_CHANNEL_ALL,
                                          IDC_GRADATION_CHANNEL_RED,
                                          IDC_GRADATION_CHANNEL_GREEN,
                                          IDC_GRADATION_CHANNEL_BLUE,
                                          0};

// Builds the name and pattern pair that the Windows file dialogs expect, each part ended by a
// null. The string's own terminator adds the second null that closes the list, so the result must
// be passed on with c_str() and not rebuilt from a plain C string.
std::string Filter(int nameId, int patternId) {
  std::string filter = LoadModuleString(nameId);
  filter.push_back('\0');
  filter += LoadModuleString(patternId);
  filter.push_back('\0');
  return filter;
}

// Edits travel one way: a control changes edit_->edited and the frame together through
// StoreToneEdit, then the graph and the dependent fields are redrawn from edit_->edited. When the
// frame itself is replaced, by a preset, a curve file or a reset, LoadEditedToneBlock must run
// first, or the controls would show the old block.
class GradationDialog final : public ToolDialog {
 public:
  explicit GradationDialog(HWND owner)
      : ToolDialog(owner, IDD_GRADATION, ReferenceSample::CorrectedBase) {}

 private:
  // --- state of the run ---
  [[nodiscard]] bool IsRgb() const { return Frame().colorMode == FrameColorMode::Color; }
  [[nodiscard]] bool LineArt() const { return !IsRgb() && Frame().bitsPerSample == 1; }
  // Without a host setting the points are shown as RGB levels.
  [[nodiscard]] bool RgbDisplay() const {
    const auto& get = ToneToolHostOf().rgbCurveDisplay;
    bool* value = get ? get() : nullptr;
    return value == nullptr || *value;
  }
  [[nodiscard]] bool Simplified() const {
    const auto& get = ToneToolHostOf().simplifiedToneMode;
    return get && get();
  }
  // Points at the host's own flag, which LiveSuspended and the graph drag overwrite for a time.
  // Null when the host supplies none, and Live() then counts as on.
  [[nodiscard]] bool* LiveFlag() const {
    const auto& get = ToneToolHostOf().livePreview;
    return get ? get() : nullptr;
  }
  [[nodiscard]] bool Live() const {
    bool* live = LiveFlag();
    return live == nullptr || *live;
  }
  [[nodiscard]] ResourceFile Store() const {
    const auto& get = ToneToolHostOf().preferences;
    return get ? get() : ResourceFile{};
  }
  // The channels on which presets are compared. In a colour frame the master bit is masked out,
  // and any other frame is compared on the master block alone.
  [[nodiscard]] std::uint8_t MatchChannels() const {
    return IsRgb() ? static_cast<std::uint8_t>(edit_->channelMask & kColourChannels)
                   : kMasterChannel;
  }

  // --- the frame's controls ---
  bool OnInit() override;
  void ShowSettings() override;
  void OnCommand(int item, int notifyCode, HWND control) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  // A field still pending does not stop the dialog from closing: CommitEdits puts the value that
  // was taken in its place, and the answer is true either way.
  bool OnOk() override {
    CommitEdits();
    return true;
  }

  void SetEnableStates();
  void ShowPointFields();
  void ShowSliderFields();
  void ShowMidtoneMode();
  void ShowChannelButtons();
  // Draws the graph; with `render` the preview follows when live preview is on.
  void DrawGraph(bool render, HDC target = nullptr);
  void RenderFull();
  void AfterFrameReplaced();

  // --- presets and curve files ---
  void FillPresets();
  void MatchPreset();
  void HandlePresetCombo();
  void SavePreset();
  void ImportPresets();
  void ImportCurveFile();

  // --- fields, sliders and buttons ---
  void HandleFieldChange(int id);
  void MarkPending(int id, bool bad);
  void EditShapingField(const ShapingControl& c);
  void EditPointField(int id);
  void HandleSlider(HWND slider, int code);
  void MoveSlider(const ShapingControl& c, int position);
  void SetShaping(Shaping which, int value);
  void SelectChannel(int index);
  void ToggleDisplayMode();
  void ToggleMidtoneMode();
  void Reset();
  void OnCommitTimer();
  void CommitEdits();

  // --- the graph and its points ---
  [[nodiscard]] CurveGraphState GraphState() const;
  [[nodiscard]] CurveGraphGeometry Geometry() const;
  [[nodiscard]] GraphPoint GraphCursor(LPARAM dialogPoint) const;
  bool SetGraphCursor();
  void PressInGraph(LPARAM point);
  void DragInGraph(LPARAM point);
  void EndGraphDrag();
  void TogglePoint(int point);

  // Belongs to the host. OnInit fails when it is null, and the methods that run after it use it
  // without a check.
  ToneEditState* edit_ = nullptr;
  // The settings at the last full render. A difference from the frame tells the timer and
  // CommitEdits that a change has not been rendered yet.
  FrameSettings lastRendered_{};
  // Above zero while the dialog writes to its own fields. HandleFieldChange ignores notifications
  // during that time.
  int reentry_ = 0;
  GdiObject<HBITMAP> graphBitmap_;
  GdiObject<HBITMAP> midtoneNormal_;
  GdiObject<HBITMAP> midtoneLog_;
  UniqueCursor pointCursor_;
  ToneButtonPictures pictures_;
  ToneButtonState buttons_;
  std::uint32_t lastChannelClick_ = 0;
  bool sliderDrag_ = false;
  // Set once a slider at rest has had its full render and cleared by the next slider message, so a
  // long pause is rendered once.
  bool settled_ = false;
  DWORD lastSliderTick_ = 0;
  // The trackbar position last rendered in the quick pass, per slider. Cleared to 0 when a drag
  // ends.
  std::array<int, std::size(kShaping)> sliderRenderPosition_{};
  // The field whose text was not taken as typed, or kNoPoint. There is one slot, so a bad entry in
  // another field takes the place of the earlier one.
  int pendingField_ = kNoPoint;
  DWORD pendingDeadline_ = 0;
  int hover_ = kNoPoint;
  bool dragging_ = false;
  // The live preview setting as it was before a graph drag cleared the flag. During the drag this
  // copy decides whether the quick pass runs.
  bool savedLive_ = true;
  CurvePointDrag drag_;
  bool hotTrack_ = false;
  // The inner points' own flags during hot-tracking. Entries 1 to 5 are used, because the end
  // points keep theirs in pointLocks.
  std::array<std::uint8_t, kToneBasePoints> hotTrackLocks_{};
};

// A counter raised while the dialog writes its own fields, so that their change
// notifications are not taken for typing.
class Rewriting {
 public:
  // A counter and not a flag, because scopes nest: HandleFieldChange raises it to 1,
  // ShowPointFields inside raises it to 2 and drops it back to 1. A flag would be cleared by the
  // inner scope while the outer one still writes.
  explicit Rewriting(int& counter) : counter_(counter) { ++counter_; }
  ~Rewriting() { --counter_; }
  Rewriting(const Rewriting&) = delete;
  Rewriting& operator=(const Rewriting&) = delete;

 private:
  int& counter_;
};

// Clears the live preview for a scope: the change renders in its own way afterwards.
class LiveSuspended {
 public:
  // Inside the scope a DrawGraph(true) finds Live() off and draws the graph alone. The destructor
  // puts back the value found here, so a preview the user had switched off stays off. A null flag
  // is left alone.
  explicit LiveSuspended(bool* live) : live_(live), was_(live != nullptr && *live) {
    if (live_ != nullptr) *live_ = false;
  }
  ~LiveSuspended() {
    if (live_ != nullptr) *live_ = was_;
  }
  LiveSuspended(const LiveSuspended&) = delete;
  LiveSuspended& operator=(const LiveSuspended&) = delete;

 private:
  bool* live_;
  bool was_;
};

bool GradationDialog::OnInit() {
  const auto& toneEdit = ToneToolHostOf().toneEdit;
  edit_ = toneEdit ? toneEdit() : nullptr;
  // Everything below reads or writes through edit_, so the check has to come first.
  if (edit_ == nullptr) return false;
  HWND w = Window();
  MoveToSavedPosition(w, kSavedPositionSlot);
  SetWindowTextA(w, LoadModuleString(IDS_GRADATION_TITLE).c_str());
  // A colour frame needs at least one colour channel under edit. With none selected, all three are
  // taken.
  if (IsRgb() && (edit_->channelMask & kColourChannels) == 0) edit_->channelMask = kColourChannels;
  // The end points cannot be switched off, so both off means a run's first edit: every point
  // starts active and keeps the value it is given.
  if (edit_->pointLocks[0] == 0 && edit_->pointLocks[kToneBasePoints - 1] == 0) {
    std::fill(std::begin(edit_->pointLocks), std::end(edit_->pointLocks), std::uint8_t{1});
  }
  // Comes after the mask and the locks are settled, since both are part of the state passed in.
  LoadEditedToneBlock(edit_, Frame());
  // The settings found at the start count as rendered, so the first timer tick does not render an
  // unchanged frame.
  lastRendered_ = Frame();

  for (const ShapingControl& c : kShaping) {
    SendDlgItemMessageA(w, c.slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, c.sliderMax));
  }
  SetEnableStates();
  RECT graph{};
  GetClientRect(GetDlgItem(w, IDC_GRADATION_CURVE), &graph);
  {
    const UniqueWindowDc screen = TakeWindowDc(w);
    // Made from the window's DC so that the bitmap has the screen's colour format, and sized to
    // the graph control's client area. The inner block gives the DC back as soon as the bitmap
    // exists.
    graphBitmap_ =
        GdiObject<HBITMAP>(CreateCompatibleBitmap(screen.Get().dc, graph.right, graph.bottom));
  }
  const HINSTANCE module = ModuleInstance();
  midtoneNormal_ = GdiObject<HBITMAP>(
      static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(IDB_HISTOGRAM_MODE_NORMAL),
                                      IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS)));
  midtoneLog_ = GdiObject<HBITMAP>(static_cast<HBITMAP>(LoadImageA(
      module, MAKEINTRESOURCEA(IDB_HISTOGRAM_MODE_LOG), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS)));
  pointCursor_ = UniqueCursor(static_cast<HCURSOR>(
      LoadImageA(module, MAKEINTRESOURCEA(IDCUR_GRADATION_POINT), IMAGE_CURSOR, 0, 0, 0)));
  FillPresets();
  pendingField_ = kNoPoint;
  // The undo copy holds the state before the first edit of this run.
  TakeUndoCopy();
  SetTimer(w, kCommitTimer, kCommitTimerMs, nullptr);
  SetTimer(w, kResetTextTimer, kResetTextTimerMs, nullptr);
  return true;
}

// Brings each control in line with the edit state and the frame, without rendering the preview.
// MatchPreset only picks an entry already in the list, so the list must be filled beforehand.
void GradationDialog::ShowSettings() {
  ShowChannelButtons();
  ShowMidtoneMode();
  ShowSliderFields();
  ShowPointFields();
  SetDlgItemTextA(Window(), IDC_GRADATION_CMY_SWITCH, RgbDisplay() ? "RGB" : "CMY");
  DrawGraph(false);
  MatchPreset();
}

void GradationDialog::SetEnableStates() {
  HWND w = Window();
  const bool simplified = Simplified();
  const bool lineArt = LineArt();
  for (int id = kFirstPointField; id <= kLastPointField; ++id) {
    EnableItem(w, id, !simplified && !lineArt);
  }
  EnableItem(w, IDC_GRADATION_PRESETS, !lineArt);
  // Line art normally keeps brightness alone. In simplified mode the midtones stay on, and
  // brightness joins them for line art: a colour frame in that mode has just the midtones slider,
  // a line art frame has both.
  for (const ShapingControl& c : kShaping) {
    bool on = !lineArt || c.which == Shaping::Brightness;
    if (simplified) {
      on = c.which == Shaping::Midtones || (c.which == Shaping::Brightness && lineArt);
    }
    EnableItem(w, c.field, on);
    EnableItem(w, c.slider, on);
  }
}

void GradationDialog::ShowPointFields() {
  const Rewriting rewriting(reentry_);
  const ToneBlock& b = edit_->edited;
  const bool rgb = RgbDisplay();
  for (int k = 0; k < kToneBasePoints; ++k) {
    // The fields show the evaluated output, with the shaping values applied, and not the stored
    // output point. Moving a shaping slider therefore changes these numbers too.
    const int v = EvaluateTonePoint(k, b.outputPoints[k], b.inputPoints[k], b).output;
    if (rgb) {
      SetItemIntIfChanged(Window(), kFirstPointField + k, static_cast<UINT>(v), true);
    } else {
      // Turns a level into an ink percentage rounded to the nearest whole: 204 gives 51 / 2.55 =
      // 20, and 128 gives 49.8, shown as 50. Level 255 is 0 and level 0 is 100.
      const int ink = static_cast<int>((255 - v) / 2.55 + 0.5);
      // The ink fields run the other way, so point 0, the darkest input, stands in the last field
      // with the highest percentages.
      SetItemIntIfChanged(Window(), kLastPointField - k, static_cast<UINT>(ink), true);
    }
  }
}

void GradationDialog::ShowSliderFields() {
  // Guards the number fields. Setting a trackbar's position by message sends no scroll
  // notification, so the sliders need no guard.
  const Rewriting rewriting(reentry_);
  for (const ShapingControl& c : kShaping) {
    const int value = ShapingValue(edit_->edited, c.which);
    SetItemIntIfChanged(Window(), c.field, static_cast<UINT>(value), true);
    SendDlgItemMessageA(Window(), c.slider, TBM_SETPOS, TRUE, SliderPosition(c, value));
  }
}

void GradationDialog::ShowMidtoneMode() {
  const HBITMAP bitmap =
      edit_->edited.logarithmicMidtone == 1 ? midtoneLog_.Get() : midtoneNormal_.Get();
  SendDlgItemMessageA(Window(), IDC_GRADATION_MID_TONE_MODE, BM_SETIMAGE, IMAGE_BITMAP,
                      reinterpret_cast<LPARAM>(bitmap));
}

void GradationDialog::ShowChannelButtons() {
  buttons_.rgbStyle = RgbDisplay();
  // Outside colour frames the buttons show the master channel, whatever mask edit_ holds. The
  // stored mask is not changed by this.
  buttons_.channelMask = IsRgb() ? edit_->channelMask : kMasterChannel;
  UpdatePipetteImages(Window(), pictures_, kChannelItems, buttons_);
  const bool rgb = IsRgb();
  for (int id :
       {IDC_GRADATION_CHANNEL_RED, IDC_GRADATION_CHANNEL_GREEN, IDC_GRADATION_CHANNEL_BLUE}) {
    EnableItem(Window(), id, rgb);
  }
}

// Gathered anew for each drawing, so the graph follows the host's display setting and selected
// measuring point without being told of a change.
CurveGraphState GradationDialog::GraphState() const {
  CurveGraphState state;
  state.frame = &Frame();
  state.edit = edit_;
  state.rgbDisplay = RgbDisplay();
  // The graph marks the level of the measuring point selected in its palette.
  if (const auto& selected = ToneToolHostOf().selectedFixedPoint) {
    if (const std::optional<MeasuredPoint> point = selected()) state.markerSample = point->colour;
  }
  return state;
}

// Worked out from the control's present client size. Hit tests and the start of a drag use the
// same geometry and so agree with each other.
CurveGraphGeometry GradationDialog::Geometry() const {
  RECT client{};
  GetClientRect(GetDlgItem(Window(), IDC_GRADATION_CURVE), &client);
  return CurveGraphFor(client.right, client.bottom);
}

void GradationDialog::DrawGraph(bool render, HDC target) {
  DrawCurveGraph(Window(), IDC_GRADATION_CURVE, GraphState(), {}, graphBitmap_.Get(), target);
  // A request only: nothing is rendered while live preview is off or suspended.
  if (render && Live()) RenderFull();
}

void GradationDialog::RenderFull() {
  // Recorded together with the full render, so that the timer does not render the same settings a
  // second time.
  lastRendered_ = Frame();
  RefreshPreview(false);
}

void GradationDialog::AfterFrameReplaced() {
  // The graph and the fields below read the edited block, which still holds the values from before
  // the replacement until this call.
  LoadEditedToneBlock(edit_, Frame());
  {
    const LiveSuspended suspended(LiveFlag());
    DrawGraph(true);
  }
  DrawGraph(true);
  ShowMidtoneMode();
  ShowPointFields();
  ShowSliderFields();
}

// --- presets and curve files ---

void GradationDialog::FillPresets() {
  HWND w = Window();
  ComboReset(w, IDC_GRADATION_PRESETS);
  for (const std::string& name : ListGradationPresetNames(Store())) {
    (void)ComboAddString(w, IDC_GRADATION_PRESETS, name.c_str());
  }
  for (int id : {IDS_GRADATION_IMPORT_CURVES, IDS_GRADATION_IMPORT_PRESETS, IDS_DELETE_ENTRY,
                 IDS_GRADATION_SAVE}) {
    (void)ComboInsertStringId(w, IDC_GRADATION_PRESETS, -1, id);
  }
  FitComboDropWidth(w, IDC_GRADATION_PRESETS);
}

void GradationDialog::MatchPreset() {
  HWND w = Window();
  const int count = ComboGetCount(w, IDC_GRADATION_PRESETS);
  std::vector<std::string> names;
  // List positions count from 1. With 10 entries, 1 to 6 are presets and 7 to 10 are the actions.
  for (int position = 1; position <= count - kActionItems; ++position) {
    char text[256] = {};
    ComboGetItemText(w, IDC_GRADATION_PRESETS, position, text);
    names.emplace_back(text);
  }
  const int match = FindMatchingGradationPreset(Store(), Frame(), MatchChannels(), names);
  // The match is an index from 0 into names, hence the + 1. When no preset fits the frame, the
  // last entry, "Save...", is selected, ready for storing the present curve.
  const int selection = match >= 0 ? match + 1 : count;
  if (ComboGetSelection(w, IDC_GRADATION_PRESETS) != selection) {
    ComboSetSelection(w, IDC_GRADATION_PRESETS, selection);
  }
}

void GradationDialog::HandlePresetCombo() {
  HWND w = Window();
  const int count = ComboGetCount(w, IDC_GRADATION_PRESETS);
  const int selected = ComboGetSelection(w, IDC_GRADATION_PRESETS);
  // No entry is selected, so there is nothing to carry out and the list stays as it is.
  if (selected < 1) return;
  // With 10 entries, 10 saves, 9 deletes, 8 imports presets and 7 imports a curve file. Lower
  // positions are preset names.
  if (selected == count) {
    SavePreset();
  } else if (selected == count - 1) {
    DeleteRecordsRequest request;
    request.store = Store();
    request.type = kGradationPresetType;
    RunDeleteRecordsDialog(w, request);
  } else if (selected == count - 2) {
    ImportPresets();
  } else if (selected == count - 3) {
    ImportCurveFile();
  } else {
    char name[256] = {};
    ComboGetItemText(w, IDC_GRADATION_PRESETS, selected, name);
    if (const auto preset = ReadGradationPreset(Store(), name)) {
      // The preset goes into the frame and not into the edited block, so AfterFrameReplaced has to
      // follow to reload that block and redraw. A preset that cannot be read leaves both
      // untouched.
      ApplyGradationPreset(*preset, &Frame());
      AfterFrameReplaced();
    }
  }
  // Runs after every action, even a cancelled one. It picks up names that were added or deleted
  // and moves the selection from the action to the entry that fits the frame.
  FillPresets();
  MatchPreset();
}

bool ConfirmReplace(void* dialog, const std::string&) {
  // Only No keeps the old preset; a suppressed alert (0) replaces it.
  return ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_NAME_TAKEN_REPLACE, true,
                   static_cast<HWND>(dialog)) != IDNO;
}

void GradationDialog::SavePreset() {
  const ResourceFile store = Store();
  // Without a preferences store there is nowhere to save, so the user is not asked for a name.
  if (store.IsNull()) return;
  const std::int32_t id = UniqueRecordId(store, kGradationPresetType);
  std::string prefix = LoadModuleString(IDS_GRADATION_NAME_PREFIX);
  if (prefix.empty()) prefix = "_";
  char name[256] = {};
  // Suggests a name from the prefix and the new id: prefix "_" and id 12 give "_12". The prompt
  // edits this buffer in place, and the preset is saved under what it then holds.
  std::strncpy(name, (prefix + std::to_string(id)).c_str(), kRecordNameCapacity);
  if (!PromptForName(name, Window(), IDS_GRADATION_NAME_PROMPT)) return;
  (void)SaveGradationPreset(store, Frame(), id, name, ConfirmReplace, Window());
}

// Called back for each name during an import. The window pointer is the dialog itself, whose list
// must still show the stored presets at that time. The comparison runs over the whole list, so the
// action texts count as taken names as well.
bool ListedIgnoringCase(void* dialog, const std::string& name) {
  auto* w = static_cast<HWND>(dialog);
  const int count = ComboGetCount(w, IDC_GRADATION_PRESETS);
  for (int position = 1; position <= count; ++position) {
    char text[256] = {};
    ComboGetItemText(w, IDC_GRADATION_PRESETS, position, text);
    if (lstrcmpiA(text, name.c_str()) == 0) return true;
  }
  return false;
}

void GradationDialog::ImportPresets() {
  std::string folder;
  if (const auto& get = ToneToolHostOf().preferencesFolder) folder = get();
  if (folder.empty()) folder = "c:\\";
  char path[MAX_PATH] = {};
  WORD nameOffset = 0;
  const std::string title = LoadModuleString(IDS_SELECT_PREFERENCE_FILE);
  const std::string filter = Filter(IDS_PREFERENCE_FILES, IDS_PREFERENCE_PATTERN);
  if (!RunOpenDialog(Window(), title.c_str(), filter.c_str(), folder.c_str(), path, sizeof path,
                     &nameOffset, true)) {
    return;
  }
  // The device's own store is not accepted as the source. The paths are compared character by
  // character.
  if (const auto& device = ToneToolHostOf().deviceStorePath; device && device() == path) return;
  // The handle is owned here and stays open until the import below has returned.
  const UniqueFileHandle file(OpenExistingFile(path));
  if (!file) return;
  (void)ImportGradationPresets(ResourceFile{file.Get(), StoreKind::UserChosen}, Store(), Frame(),
                               ListedIgnoringCase, Window());
}

void GradationDialog::ImportCurveFile() {
  char path[MAX_PATH] = {};
  WORD nameOffset = 0;
  const std::string title = LoadModuleString(IDS_GRADATION_CURVE_TITLE);
  const std::string filter =
      Filter(IDS_GRADATION_CURVE_FILTER_NAME, IDS_GRADATION_CURVE_FILTER_PATTERN);
  if (!RunOpenDialog(Window(), title.c_str(), filter.c_str(), "c:\\", path, sizeof path,
                     &nameOffset, true)) {
    return;
  }
  CurveFileCurves curves;
  const Status status = LoadCurveFile(path, &curves);
  // A file that fails to load is reported and the frame stays as it was, since the curves are
  // applied only after this check.
  if (!status) {
    (void)ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, status.Message(), false, Window());
    return;
  }
  ApplyCurveFile(curves, &Frame());
  AfterFrameReplaced();
}

// --- fields, sliders and buttons ---

void GradationDialog::HandleFieldChange(int id) {
  // The change comes from the dialog's own writing. Without this return a rewritten field would be
  // taken as typed and stored again.
  if (reentry_ != 0) return;
  // Held for the whole edit, so that writes to the other fields do not come back here as edits.
  const Rewriting rewriting(reentry_);
  if (const ShapingControl* c = ShapingByField(id)) {
    EditShapingField(*c);
  } else {
    EditPointField(id);
  }
  // An edit may leave the selected preset or arrive at another one, so the selection is looked up
  // again after each change.
  MatchPreset();
}

// Each further bad keystroke moves the deadline on, so the text is not corrected while the user is
// still typing. A good value clears the mark only when it belongs to the same field; a bad entry
// elsewhere stays pending.
void GradationDialog::MarkPending(int id, bool bad) {
  if (bad) {
    pendingField_ = id;
    pendingDeadline_ = GetTickCount() + kInvalidFieldDelayMs;
  } else if (pendingField_ == id) {
    pendingField_ = kNoPoint;
  }
}

// The common path for typed and dragged shaping values. It stores without drawing or rendering,
// which the callers do in their own ways, and it does not limit the value: callers pass one
// already in range.
void GradationDialog::SetShaping(Shaping which, int value) {
  StoreToneEdit(edit_, &Frame(), [&](ToneBlock& b) {
    ShapingValue(b, which) = static_cast<std::int16_t>(value);
    // The inner points' inputs are re-derived under the new midtone shaping.
    if (which == Shaping::Midtones) EvaluateEditedTonePoints(edit_);
  });
}

void GradationDialog::EditShapingField(const ShapingControl& c) {
  bool invalid = false;
  const int current = ShapingValue(edit_->edited, c.which);
  const double typed = ReadNumberField(Window(), c.field, current, &invalid, nullptr);
  // The fraction is dropped first, then the range applied. For contrast, 70 becomes 50 and 12.5
  // becomes 12.
  const int value = std::clamp(static_cast<int>(typed), c.low, c.high);
  // Any difference between the text and the value taken counts as bad, so 70 and 12.5 are both
  // marked and later replaced in the field. The value itself takes effect at once.
  MarkPending(c.field, invalid || value != typed);
  SendDlgItemMessageA(Window(), c.slider, TBM_SETPOS, TRUE, SliderPosition(c, value));
  {
    // The one-second timer renders what changed.
    const LiveSuspended suspended(LiveFlag());
    SetShaping(c.which, value);
    DrawGraph(true);
  }
  // The point outputs depend on the shaping values. The typed field itself is not rewritten here,
  // as that would disturb the typing.
  ShowPointFields();
}

// Takes the typed value as the wanted output of one point and stores the output that yields it.
// The other fields are left as they are; the typed field is rewritten by CommitEdits if its text
// was not usable.
void GradationDialog::EditPointField(int id) {
  const bool rgb = RgbDisplay();
  // The reverse of the field order in ShowPointFields: in the ink display the last field is point
  // 0.
  const int k = rgb ? id - kFirstPointField : kLastPointField - id;
  const ToneBlock& b = edit_->edited;
  const int shown = EvaluateTonePoint(k, b.outputPoints[k], b.inputPoints[k], b).output;
  const int shownField = rgb ? shown : static_cast<int>((255 - shown) / 2.55 + 0.5);
  bool invalid = false;
  bool empty = false;
  const double typed = ReadNumberField(Window(), id, shownField, &invalid, &empty);
  // An empty field counts as 0 but is marked pending, so clearing it to type a new number does not
  // bring an immediate correction.
  const int value = empty ? 0 : std::clamp(static_cast<int>(typed), 0, rgb ? 255 : 100);
  MarkPending(id, invalid || empty || value != typed);
  // Turns ink back into a level: 20 gives 80 * 2.55 = 204, 0 gives 255 and 100 gives 0.
  const int wanted = rgb ? value : static_cast<int>((100 - value) * 2.55 + 0.5);
  {
    const LiveSuspended suspended(LiveFlag());
    StoreToneEdit(edit_, &Frame(), [&](ToneBlock& block) {
      // The wanted value is what the curve should show after shaping, while the block stores the
      // value before it. FitTonePoint finds the stored output for this block's own input point and
      // shaping.
      block.outputPoints[k] = static_cast<std::int16_t>(
          FitTonePoint(k, wanted, block.inputPoints[k], block).storedOutput);
    });
    DrawGraph(true);
  }
}

void GradationDialog::HandleSlider(HWND slider, int code) {
  const ShapingControl* c = ShapingBySlider(GetDlgCtrlID(slider));
  if (c == nullptr) return;
  lastSliderTick_ = GetTickCount();
  settled_ = false;
  // The first message of a drag takes the undo copy, so one undo covers the whole movement and not
  // a single step of it.
  if (!sliderDrag_) {
    TakeUndoCopy();
    sliderDrag_ = true;
  }
  MoveSlider(*c, static_cast<int>(SendMessageA(slider, TBM_GETPOS, 0, 0)));
  if (code == TB_ENDTRACK) {
    // The end of the drag leaves nothing for the timer to render again. The preset is looked up
    // only now and not at each step.
    lastRendered_ = Frame();
    sliderRenderPosition_.fill(0);
    sliderDrag_ = false;
    MatchPreset();
  }
}

void GradationDialog::MoveSlider(const ShapingControl& c, int position) {
  const int value = SliderValue(c, position);
  {
    // The guard covers only this write: the value is stored directly below, and the field's
    // notification would store it a second time.
    const Rewriting rewriting(reentry_);
    SetItemIntIfChanged(Window(), c.field, static_cast<UINT>(value), true);
  }
  SetShaping(c.which, value);
  // The row number comes from the address, so c must refer to an element of kShaping and not to a
  // copy.
  int& rendered = sliderRenderPosition_[static_cast<std::size_t>(&c - kShaping)];
  if (position == rendered) {
    // Back where the quick pass rendered (the end of the drag): the full render.
    ShowPointFields();
    DrawGraph(true);
    return;
  }
  {
    const LiveSuspended suspended(LiveFlag());
    ShowPointFields();
    DrawGraph(true);
  }
  // Remembering the position lets the closing message of the drag, which reports the same position
  // again, take the branch above. Dragging to 60 gives a quick pass at 60, and the end of the drag
  // at 60 gives the full render.
  rendered = position;
  if (Live()) RefreshPreview(true);
}

void GradationDialog::SelectChannel(int index) {
  if (IsRgb()) {
    buttons_.channelMask = edit_->channelMask;
    SelectChannelButtons(Window(), pictures_, kChannelItems, index, buttons_,
                         static_cast<std::int16_t>(Frame().colorMode), &lastChannelClick_);
    // The new mask is taken over only if a colour channel is left in it. Otherwise the old one
    // stays, and ShowChannelButtons puts the buttons back to match.
    if ((buttons_.channelMask & kColourChannels) != 0) edit_->channelMask = buttons_.channelMask;
  }
  ShowChannelButtons();
  // Other channels may hold another curve, so the edited block is read again under the new mask
  // before anything is shown.
  LoadEditedToneBlock(edit_, Frame());
  DrawGraph(false);
  ShowPointFields();
  ShowSliderFields();
  ShowMidtoneMode();
  MatchPreset();
}

void GradationDialog::ToggleDisplayMode() {
  if (const auto& get = ToneToolHostOf().rgbCurveDisplay) {
    // Flips the host's own setting, so the choice outlives this dialog object.
    if (bool* rgb = get()) *rgb = !*rgb;
  }
  SetDlgItemTextA(Window(), IDC_GRADATION_CMY_SWITCH, RgbDisplay() ? "RGB" : "CMY");
  ShowChannelButtons();
  LoadEditedToneBlock(edit_, Frame());
  DrawGraph(false);
  // The fields change sides in the other display: all are written afresh.
  {
    const Rewriting rewriting(reentry_);
    for (int id = kFirstPointField; id <= kLastPointField; ++id) SetDlgItemTextA(Window(), id, "");
  }
  ShowPointFields();
}

void GradationDialog::ToggleMidtoneMode() {
  TakeUndoCopy();
  const std::uint8_t mode = edit_->edited.logarithmicMidtone == 1 ? 0 : 1;
  // The mode is set in every block of the frame, not just in the channels being edited.
  for (ToneBlock& b : Frame().tone) b.logarithmicMidtone = mode;
  StoreToneEdit(edit_, &Frame(), [&](ToneBlock& b) {
    b.logarithmicMidtone = mode;
    // The inner points are evaluated again because they depend on the midtone shaping, whose mode
    // has just changed.
    EvaluateEditedTonePoints(edit_);
  });
  ShowMidtoneMode();
  {
    const LiveSuspended suspended(LiveFlag());
    DrawGraph(true);
  }
  DrawGraph(true);
  ShowPointFields();
}

void GradationDialog::Reset() {
  TakeUndoCopy();
  // Alt widens the reset to all channels the frame uses. The mask has to change here, before it is
  // read for the loop below.
  if (IsKeyDown(VK_MENU)) {
    edit_->channelMask = IsRgb() ? kColourChannels : kMasterChannel;
    ShowChannelButtons();
  }
  // Outputs equal to inputs with every shaping value at 0 give the straight curve. The midtone
  // mode and the point locks are not reset.
  constexpr std::int16_t kLevels[kToneBasePoints] = {0, 32, 64, 128, 192, 224, 255};
  ToneBlock& e = edit_->edited;
  for (int i = 0; i < kToneBasePoints; ++i) e.inputPoints[i] = e.outputPoints[i] = kLevels[i];
  for (const ShapingControl& c : kShaping) ShapingValue(e, c.which) = 0;
  FrameSettings& f = Frame();
  const std::uint8_t channels = IsRgb() ? edit_->channelMask : kMasterChannel;
  for (int c = 0; c < kToneChannels; ++c) {
    // Channels outside the mask keep their curves. A mask of 0x6 resets blocks 1 and 2 and leaves
    // 0 and 3 alone.
    if ((channels & (1u << c)) == 0) continue;
    // Saved because the assignment below overwrites the whole block, including the values that
    // must stay the channel's own.
    const ToneBlock kept = f.tone[c];
    for (int p = 1; p <= 5; ++p) f.globalCorrectionOffsets[c][p] = 0;
    f.tone[c] = e;
    // The end points, ranges, gamma and limits stay the channel's own.
    f.tone[c].shadow = kept.shadow;
    f.tone[c].highlight = kept.highlight;
    f.tone[c].outputMinimum = kept.outputMinimum;
    f.tone[c].outputMaximum = kept.outputMaximum;
    f.tone[c].gamma = kept.gamma;
    f.tone[c].compressionLow = kept.compressionLow;
    f.tone[c].compressionHigh = kept.compressionHigh;
  }
  LoadEditedToneBlock(edit_, f);
  {
    const LiveSuspended suspended(LiveFlag());
    DrawGraph(true);
  }
  DrawGraph(true);
  ShowPointFields();
  ShowSliderFields();
  ShowMidtoneMode();
  MatchPreset();
}

void GradationDialog::OnCommitTimer() {
  HWND w = Window();
  // Stopped during the work and started again at the end, so the next tick comes a full interval
  // after the rendering and not in the middle of it.
  KillTimer(w, kCommitTimer);
  // The signed difference stays right when the tick count wraps to 0. With the deadline at 500
  // after the wrap and the count still 100 before it, the result is -600, which is not yet due.
  if (pendingField_ != kNoPoint && static_cast<LONG>(GetTickCount() - pendingDeadline_) >= 0) {
    CommitEdits();
  }
  if (sliderDrag_) {
    // A slider held still for a second gets one full render.
    if (!settled_ && GetTickCount() - lastSliderTick_ > kSliderRestMs && Live()) {
      settled_ = true;
      RefreshPreview(false);
    }
  } else if (std::memcmp(&Frame(), &lastRendered_, sizeof lastRendered_) != 0) {
    lastRendered_ = Frame();
    if (Live()) RefreshPreview(false);
  }
  SetTimer(w, kCommitTimer, kCommitTimerMs, nullptr);
}

void GradationDialog::CommitEdits() {
  // Renders a change that the timer has not reached yet, for instance when OK follows directly
  // after typing.
  if (Live() && std::memcmp(&Frame(), &lastRendered_, sizeof lastRendered_) != 0) RenderFull();
  if (pendingField_ != kNoPoint) {
    const int field = pendingField_;
    // Cleared before the fields are written, so the correction and its beep happen once.
    pendingField_ = kNoPoint;
    // The field shows the value that was taken, selected, with a beep.
    {
      const Rewriting rewriting(reentry_);
      // Emptied first so that the field no longer holds the rejected text when the two calls below
      // fill in the numbers.
      SetDlgItemTextA(Window(), field, "");
    }
    ShowSliderFields();
    ShowPointFields();
    FocusAndSelectItem(Window(), field, 0, -1);
    MessageBeep(0);
  }
}

// --- the graph and its points ---

GraphPoint GradationDialog::GraphCursor(LPARAM dialogPoint) const {
  // The coordinates are signed 16-bit values. While the mouse is captured it can be left of or
  // above the dialog, and 0xFFF6 must then read as -10 and not as 65526.
  POINT p{static_cast<short>(LOWORD(dialogPoint)), static_cast<short>(HIWORD(dialogPoint))};
  MapWindowPoints(Window(), GetDlgItem(Window(), IDC_GRADATION_CURVE), &p, 1);
  return {p.x, p.y};
}

// Sets both the cursor and hover_, the point that a press will take. True means that the cursor
// has been set and the default handling must not replace it.
bool GradationDialog::SetGraphCursor() {
  // During a drag the cursor stays the point cursor even off the curve, and hover_ is not looked
  // up again.
  if (dragging_) {
    SetCursor(pointCursor_.Get());
    return true;
  }
  hover_ = kNoPoint;
  // hover_ is already cleared here, so a press in an inactive dialog or in simplified mode takes
  // no point.
  if (GetActiveWindow() != Window() || Simplified()) return false;
  POINT screen{};
  GetCursorPos(&screen);
  HWND graph = GetDlgItem(Window(), IDC_GRADATION_CURVE);
  RECT bounds{};
  GetWindowRect(graph, &bounds);
  if (!PtInRect(&bounds, screen)) return false;
  ScreenToClient(graph, &screen);
  const auto hit = HitCurvePoint(Geometry(), edit_->edited, {screen.x, screen.y}, RgbDisplay());
  if (!hit || LineArt()) {
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return true;
  }
  hover_ = *hit;
  SetCursor(pointCursor_.Get());
  return true;
}

void GradationDialog::TogglePoint(int point) {
  // The undo copy must come before the toggle, which changes both the edit state and the frame.
  TakeUndoCopy();
  {
    const LiveSuspended suspended(LiveFlag());
    ToggleCurvePointActive(edit_, &Frame(), point);
    DrawGraph(true);
  }
  DrawGraph(true);
  ShowPointFields();
}

void GradationDialog::PressInGraph(LPARAM point) {
  (void)SetGraphCursor();  // the press may come before any cursor message
  if (hover_ == kNoPoint || LineArt()) return;
  hotTrack_ = false;
  // The two end points take neither Ctrl nor Alt, so they can be dragged but not switched.
  const bool inner = hover_ >= 1 && hover_ <= kToneBasePoints - 2;
  // The keys as they were held with this press, not as they are by the time it is handled.
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool alt = GetKeyState(VK_MENU) < 0;
  if (inner && control) {
    // Hot-tracking: the point alone among the inner points shapes the curve while it moves.
    hotTrack_ = true;
    // All inner points are switched off, so the toggle below starts from 0 for the pressed one.
    // EndGraphDrag restores the saved flags.
    for (int i = 1; i <= kToneBasePoints - 2; ++i) {
      hotTrackLocks_[i] = edit_->pointLocks[i];
      edit_->pointLocks[i] = 0;
    }
    TogglePoint(hover_);
  } else if (inner && alt) {
    TogglePoint(hover_);
  }
  // Switched-off points cannot be dragged. Alt on an active point therefore ends here after
  // switching it off, while Alt on an inactive one goes on into a drag.
  if (edit_->pointLocks[hover_] == 0) return;
  TakeUndoCopy();
  drag_ = BeginCurvePointDrag(Geometry(), edit_->edited, hover_, GraphCursor(point), RgbDisplay());
  bool* live = LiveFlag();
  // Read before the flag is cleared on the next line; EndGraphDrag writes it back.
  savedLive_ = live == nullptr || *live;
  if (live != nullptr) *live = false;  // the drag renders in the quick pass itself
  dragging_ = true;
  // With the capture, movement and release reach the dialog even when the mouse leaves it.
  SetCapture(Window());
}

void GradationDialog::DragInGraph(LPARAM point) {
  // Read at each movement, so Shift and Alt can be pressed or let go in the middle of a drag.
  const CurveDragModifiers modifiers{IsKeyDown(VK_SHIFT), IsKeyDown(VK_MENU)};
  if (DragCurvePoint(&drag_, edit_, &Frame(), GraphCursor(point), modifiers)) {
    DrawGraph(false);
    ShowPointFields();
  }
  // The host's flag is cleared during the drag, so the saved setting decides here.
  if (savedLive_) RefreshPreview(true);
}

void GradationDialog::EndGraphDrag() {
  if (!dragging_) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED and so calls this method again.
  // The second call returns at the check above.
  dragging_ = false;
  // The flag must be back before Live() is asked on the next line, or the closing full render
  // would be left out.
  if (bool* live = LiveFlag()) *live = savedLive_;
  if (Live()) RenderFull();
  lastRendered_ = Frame();
  if (GetCapture() == Window()) ReleaseCapture();
  MatchPreset();
  if (hotTrack_) {
    hotTrack_ = false;
    const int point = drag_.point;
    for (int i = 1; i <= kToneBasePoints - 2; ++i) edit_->pointLocks[i] = hotTrackLocks_[i];
    // Set to the opposite of its own flag, because TogglePoint flips it. A point that was active
    // before the press goes 1, 0, 1 and ends active.
    edit_->pointLocks[point] = edit_->pointLocks[point] != 0 ? 0 : 1;
    TogglePoint(point);  // back to its own flag, the curve fitted through the active points
  }
}

void GradationDialog::OnCommand(int item, int notifyCode, HWND) {
  if (item == IDC_GRADATION_CANCEL) {
    EndDialog(Window(), IDCANCEL);
  } else if (item == IDC_GRADATION_PRESETS) {
    if (notifyCode == CBN_SELCHANGE) {
      TakeUndoCopy();
      HandlePresetCombo();
    }
  } else if (item >= IDC_GRADATION_CONTRAST && item <= kLastPointField) {
    // One undo copy as the field gets the focus covers all the typing that follows in it.
    if (notifyCode == EN_SETFOCUS) TakeUndoCopy();
    if (notifyCode == EN_CHANGE) HandleFieldChange(item);
  } else if (item == IDC_GRADATION_CMY_SWITCH) {
    ToggleDisplayMode();
  } else if (item >= IDC_GRADATION_CHANNEL_ALL && item <= IDC_GRADATION_CHANNEL_BLUE) {
    // The offset from the first button is the channel index, so the four ids must stay in the
    // order all, red, green, blue.
    SelectChannel(item - IDC_GRADATION_CHANNEL_ALL);
  } else if (item == IDC_GRADATION_RESET) {
    Reset();
  } else if (item == IDC_GRADATION_MID_TONE_MODE) {
    ToggleMidtoneMode();
  }
}

bool GradationDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  switch (message) {
    case WM_HSCROLL:
      // For a trackbar lParam is its window handle. It is 0 for a window's own scroll bar, which
      // has no slider to look up.
      if (lParam != 0) HandleSlider(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
      return true;
    case WM_TIMER:
      if (wParam == kCommitTimer) {
        OnCommitTimer();
      } else if (wParam == kResetTextTimer) {
        POINT cursor{};
        GetCursorPos(&cursor);
        // The label stays as it is while the cursor is over the graph, where Alt acts on the curve
        // points instead of widening the reset.
        if (!PointInItem(Window(), IDC_GRADATION_CURVE, cursor)) {
          const int text = IsKeyDown(VK_MENU) ? IDS_BUTTON_RESET_ALL : IDS_GRADATION_RESET;
          SetItemTextIfChanged(Window(), IDC_GRADATION_RESET, LoadModuleString(text).c_str());
        }
      } else {
        return false;
      }
      return true;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (wParam != IDC_GRADATION_CURVE || item == nullptr) return false;
      // Paints into the DC supplied with the message and does not render: repainting changes no
      // settings.
      DrawGraph(false, item->hDC);
      *result = TRUE;
      return true;
    }
    case WM_SETCURSOR:
      if (!SetGraphCursor()) return false;
      // A dialog procedure passes the answer to WM_SETCURSOR through DWLP_MSGRESULT. TRUE stops
      // further processing, which would otherwise put the default cursor back.
      SetWindowLongPtrA(Window(), DWLP_MSGRESULT, TRUE);
      *result = TRUE;
      return true;
    case WM_LBUTTONDOWN:
    // The second press of a fast pair arrives as a double click. Handled like a single press, it
    // lets a point be switched or dragged twice in quick succession.
    case WM_LBUTTONDBLCLK:
      PressInGraph(lParam);
      return true;
    case WM_MOUSEMOVE:
      // The button state is checked too, so movement without the left button held does not move
      // the point.
      if (dragging_ && (wParam & MK_LBUTTON) != 0) DragInGraph(lParam);
      return true;
    case WM_LBUTTONUP:
    // Losing the capture to another window ends the drag just as letting go does. When both
    // messages arrive, the second finds dragging_ already false.
    case WM_CAPTURECHANGED:
      EndGraphDrag();
      return true;
    case WM_WINDOWPOSCHANGED:
      SavePositionIfMoved(kSavedPositionSlot, lParam);
      return false;
    case WM_DESTROY:
      // The timers go first, so no further tick follows the last commit. After OK, CommitEdits has
      // already run and finds no pending field here.
      KillTimer(Window(), kCommitTimer);
      KillTimer(Window(), kResetTextTimer);
      dragging_ = false;
      CommitEdits();
      return false;
    default:
      return false;
  }
}

}  // namespace

bool RunGradationDialog(HWND owner) {
  GradationDialog dialog(owner);
  // Only -1 from Run is reported as false. Every other result gives true, so the caller cannot
  // tell OK from Cancel by this value.
  return dialog.Run() != -1;
}

}  // namespace vq
