// The dust and scratch removal dialog: the frame's parameter sets as correction levels on a
// tab control, the three methods' switches and values, the presets and the masks named by
// the sets. The sets are edited in a working copy that OK writes into the frame.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/key_state.h"
#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "colorcorrect/mask_region.h"
#include "colorcorrect/resource_ids.h"
#include "core/win32_handles.h"
#include "dust/descratch_dialog.h"
#include "dust/descratch_auto.h"
#include "dust/descratch_edit_state.h"
#include "dust/descratch_levels.h"
#include "dust/descratch_preview.h"
#include "dust/descratch_presets.h"
#include "dust/descratch_progress_report.h"
#include "dust/dust_dialog_host.h"
#include "dust/dust_mask_tools.h"
#include "dust/infrared_offset.h"
#include "dust/set_mask_source.h"
#include "dust/resource_ids.h"
#include "ui/alerts.h"
#include "ui/bitmap_menu_item.h"
#include "ui/dialog_items.h"
#include "ui/item_parking.h"
#include "ui/layout_table.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"
#include "ui/record_lists.h"
#include "ui/shell_services.h"
#include "ui/tool_dialog_frame.h"
#include "ui/visual_styles.h"
#include "ui/window_state_records.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

constexpr UINT_PTR kBadEntryTimer = 5024;  // flags an entry that was clamped or unreadable
constexpr UINT kBadEntryTimerMs = 1000;
constexpr UINT_PTR kViewsTimer = 5025;  // the navigator's hover and the end of a comparison
constexpr UINT kViewsTimerMs = 100;
constexpr DWORD kBadEntryDelayMs = 2000;
// Stands in pendingEntry_ when no entry waits. RefreshControls compares it with the fields' edit
// ids, so it must differ from all of them.
constexpr int kNoEntry = -32000;
constexpr int kOffsetLimit = 50;
constexpr int kFitMargin = 10;
constexpr int kHintInset = 5;
// The mask list's own entries before the stored masks (1-based positions).
constexpr int kMaskNone = 1;
// These positions must match the order in which FillMasks adds the entries: the texts from no mask
// to delete, the empty separator, then the stored masks. MaskChosen and MaskEntryApplies decide by
// them.
constexpr int kMaskNew = 2;
constexpr int kMaskInvert = 3;
constexpr int kMaskMove = 4;
constexpr int kMaskDelete = 5;
constexpr int kMaskSeparator = 6;
constexpr int kFirstStoredMask = 7;
// The mask-tool button: a press held this long opens the tool menu.
constexpr DWORD kToolMenuHoldMs = 1000;
constexpr DWORD kToolMenuPollMs = 50;
// The menu's commands are this number plus 0, 1 or 2, and ChooseMaskTool turns them back into
// tools 1 to 3: 10481 is the polygon, tool 2.
constexpr int kToolMenuFirst = 10480;  // lasso, polygon, brush
// Indexed by maskTool_ - 1, which is why OnInit admits only 1 to 3 from the options.
constexpr int kToolBitmaps[] = {IDB_DUST_MASK_LASSO, IDB_DUST_MASK_POLYGON, IDB_DUST_MASK_BRUSH};

RECT ToRect(const IntRect& b) { return RECT{b.left, b.top, b.right, b.bottom}; }

// The presses and moves that came in while a gesture polled the mouse.
void DiscardMouseMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
  // Presses on the title bar and the borders lie outside the range of client mouse messages and
  // are removed on their own. Left in the queue, such a press would start moving the dialog once
  // the gesture is over.
  while (PeekMessageA(&msg, nullptr, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE)) {
  }
}

// Items of the groups and rows that the layout hides, top row first.
constexpr int kInfraredGroup[] = {IDC_DUST_IR_GROUP,
                                  IDC_DUST_INFRARED,
                                  IDC_DUST_IR_THRESHOLD_LABEL,
                                  IDC_DUST_IR_THRESHOLD_SLIDER,
                                  IDC_DUST_IR_THRESHOLD,
                                  IDC_DUST_IR_EXTENSION_LABEL,
                                  IDC_DUST_IR_EXTENSION_SLIDER,
                                  IDC_DUST_IR_EXTENSION,
                                  IDC_DUST_OFFSET_LABEL,
                                  IDC_DUST_OFFSET_X_LABEL,
                                  IDC_DUST_OFFSET_X,
                                  IDC_DUST_OFFSET_X_SPIN,
                                  IDC_DUST_OFFSET_Y_LABEL,
                                  IDC_DUST_OFFSET_Y,
                                  IDC_DUST_OFFSET_Y_SPIN};
constexpr int kInfraredExtensionRow[] = {IDC_DUST_IR_EXTENSION_LABEL, IDC_DUST_IR_EXTENSION_SLIDER,
                                         IDC_DUST_IR_EXTENSION};
constexpr int kOffsetRow[] = {IDC_DUST_OFFSET_LABEL,  IDC_DUST_OFFSET_X_LABEL, IDC_DUST_OFFSET_X,
                              IDC_DUST_OFFSET_X_SPIN, IDC_DUST_OFFSET_Y_LABEL, IDC_DUST_OFFSET_Y,
                              IDC_DUST_OFFSET_Y_SPIN};
constexpr int kExtensionRow[] = {IDC_DUST_EXTENSION_LABEL, IDC_DUST_EXTENSION_SLIDER,
                                 IDC_DUST_EXTENSION};
constexpr int kScratchGroup[] = {IDC_DUST_SCRATCH_GROUP,
                                 IDC_DUST_SCRATCHES,
                                 IDC_DUST_SCRATCH_TYPE_LABEL,
                                 IDC_DUST_SCRATCHES_WHITE,
                                 IDC_DUST_SCRATCHES_BLACK,
                                 IDC_DUST_ORIENTATION_LABEL,
                                 IDC_DUST_HORIZONTAL,
                                 IDC_DUST_VERTICAL,
                                 IDC_DUST_SCRATCH_LENGTH_LABEL,
                                 IDC_DUST_SCRATCH_LENGTH_SLIDER,
                                 IDC_DUST_SCRATCH_LENGTH,
                                 IDC_DUST_SCRATCH_WIDTH_LABEL,
                                 IDC_DUST_SCRATCH_WIDTH_SLIDER,
                                 IDC_DUST_SCRATCH_WIDTH,
                                 IDC_DUST_SCRATCH_CONTRAST_LABEL,
                                 IDC_DUST_SCRATCH_CONTRAST_SLIDER,
                                 IDC_DUST_SCRATCH_CONTRAST,
                                 IDC_DUST_CONTINUITY_LABEL,
                                 IDC_DUST_CONTINUITY_SLIDER,
                                 IDC_DUST_CONTINUITY};
// Distances (dialog units) that a hidden row or group frees: to the next row's top.
constexpr int kInfraredGroupPitch = 64;
// Pitches are in dialog units, as in the dialog template; Collapse converts them to pixels for the
// dialog's font.
constexpr int kInfraredRowPitch = 15;
constexpr int kOffsetRowPitch = 16;
constexpr int kDustRowPitch = 14;
constexpr int kScratchGroupPitch = 102;

// Enabled while their method is on.
constexpr int kDustControls[] = {
    IDC_DUST_DEFECTS_ALL,      IDC_DUST_DEFECTS_WHITE,    IDC_DUST_DEFECTS_BLACK,
    IDC_DUST_DETECTION_SLIDER, IDC_DUST_DETECTION,        IDC_DUST_DEFECT_SIZE_SLIDER,
    IDC_DUST_DEFECT_SIZE,      IDC_DUST_INTENSITY_SLIDER, IDC_DUST_INTENSITY,
    IDC_DUST_EXTENSION_SLIDER, IDC_DUST_EXTENSION};
constexpr int kScratchControls[] = {IDC_DUST_SCRATCHES_WHITE,
                                    IDC_DUST_SCRATCHES_BLACK,
                                    IDC_DUST_HORIZONTAL,
                                    IDC_DUST_VERTICAL,
                                    IDC_DUST_SCRATCH_LENGTH_SLIDER,
                                    IDC_DUST_SCRATCH_LENGTH,
                                    IDC_DUST_SCRATCH_WIDTH_SLIDER,
                                    IDC_DUST_SCRATCH_WIDTH,
                                    IDC_DUST_SCRATCH_CONTRAST_SLIDER,
                                    IDC_DUST_SCRATCH_CONTRAST,
                                    IDC_DUST_CONTINUITY_SLIDER,
                                    IDC_DUST_CONTINUITY};
constexpr int kInfraredControls[] = {IDC_DUST_IR_THRESHOLD_SLIDER, IDC_DUST_IR_THRESHOLD,
                                     IDC_DUST_IR_EXTENSION_SLIDER, IDC_DUST_IR_EXTENSION,
                                     IDC_DUST_OFFSET_X_SPIN,       IDC_DUST_OFFSET_Y_SPIN};

// A level command's picture while it can apply, and while it cannot.
struct TwoStatePicture {
  int item;
  int active;
  int inactive;
};
// The order must match the array of conditions in RefreshSetButtons, which is read with the same
// index.
constexpr TwoStatePicture kLevelPictures[] = {
    {IDC_DUST_LEVEL_NEW, IDB_DUST_LEVEL_NEW, IDB_DUST_LEVEL_NEW_OFF},
    {IDC_DUST_LEVEL_DELETE, IDB_DUST_LEVEL_DELETE, IDB_DUST_LEVEL_DELETE_OFF},
    {IDC_DUST_LEVEL_LEFT, IDB_DUST_LEVEL_LEFT, IDB_DUST_LEVEL_LEFT_OFF},
    {IDC_DUST_LEVEL_RIGHT, IDB_DUST_LEVEL_RIGHT, IDB_DUST_LEVEL_RIGHT_OFF},
    {IDC_DUST_DEFAULTS, IDB_DUST_DEFAULTS, IDB_DUST_DEFAULTS_OFF},
};

ResourceFile Preferences() {
  return Shell().preferencesStore != nullptr ? Shell().preferencesStore() : ResourceFile{};
}
// May be null when the host offers no options, so callers test it and then fall back to defaults
// or skip storing.
OptionsRecord* Options() {
  const DustDialogHost& host = DustDialogHostOf();
  return host.options ? host.options() : nullptr;
}
bool InfraredData() {
  const DustDialogHost& host = DustDialogHostOf();
  return host.infraredData && host.infraredData();
}
bool IsInfraredMode(DustRemovalMode mode) {
  return mode == DustRemovalMode::InfraredAutomatic || mode == DustRemovalMode::InfraredWithSets;
}

// The picture buttons: statics that notify.
bool IsPicture(int item) {
  // A static control reports a quick second press as STN_DBLCLK, whose value 1 means other things
  // for other control classes. OnCommand therefore asks here before it takes that code as a press.
  static constexpr int kPictures[] = {
      IDC_DUST_EXPERT,       IDC_DUST_LEVEL_NEW, IDC_DUST_LEVEL_DELETE,  IDC_DUST_LEVEL_LEFT,
      IDC_DUST_LEVEL_RIGHT,  IDC_DUST_DEFAULTS,  IDC_DUST_VIEW_ORIGINAL, IDC_DUST_VIEW_CORRECTED,
      IDC_DUST_VIEW_DEFECTS, IDC_DUST_MANUAL,    IDC_DUST_MOVIE,         IDC_DUST_REALTIME,
      IDC_DUST_MASK_MODE};
  return std::find(std::begin(kPictures), std::end(kPictures), item) != std::end(kPictures);
}

// Has the signature that SaveDustPreset calls back with; a yes lets the preset of the same name be
// replaced. The name itself does not appear in the alert.
bool ConfirmReplace(void* owner, const std::string&) {
  return ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_NAME_TAKEN_REPLACE, true,
                   static_cast<HWND>(owner)) == IDYES;
}

// Holds the working copy and connects it with the controls and the previews. Handlers change the
// current level through Edit(), and code that reads Sets() calls StoreEdit first so that the
// latest edit is in them. A change by the user usually runs SaveUndo, the edit, then UsualTail or
// AfterSetChange, which bring the preset choice, the render and the controls up to date. The two
// counters updateGuard_ and suppressUndo_ keep the dialog's own control updates and nested steps
// from counting as user changes.
class DescratchDialog final : public ToolDialog {
 public:
  explicit DescratchDialog(HWND owner)
      : ToolDialog(owner, IDD_DUST_REMOVAL, ReferenceSample::CorrectedBase) {}

 protected:
  bool OnInit() override;
  void ShowSettings() override;
  void OnCommand(int item, int notifyCode, HWND control) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  bool OnOk() override;
  void Undo() override;

 private:
  // Valid from the moment OnInit fills levels_. Painting and timer code, which may run outside
  // that span, tests levels_ itself.
  [[nodiscard]] DescratchLevels& Levels() { return *levels_; }
  [[nodiscard]] DescratchEditState& Edit() { return levels_->Edit(); }
  [[nodiscard]] const DescratchEditState& Edit() const { return levels_->Edit(); }
  // Needs both the data and a frame whose removal mode is an infrared one; either alone leaves the
  // infrared method out of the sets.
  [[nodiscard]] bool InfraredApplies() const { return infraredData_ && infraredMode_; }
  [[nodiscard]] FourCC PresetType() const { return DustPresetType(infraredMode_); }

  void SaveUndo();
  void BuildTabs();
  void LevelCommand(int item);
  void AfterSetChange();
  void UsualTail();
  void RefreshControls();
  void RefreshSetButtons();
  void SetPicture(int item, int bitmapId);
  HBITMAP Bitmap(int bitmapId);
  void Layout();
  void CaptureLayout();
  int Collapse(std::span<const int> items, int pitch, int container);
  void FillPresets();
  void SelectMatchingPreset();
  void PresetChosen();
  void SavePresetAs();
  void FillMasks();
  void SelectMaskItem();
  void MaskChosen();
  [[nodiscard]] bool MaskEntryApplies(int position) const;
  [[nodiscard]] std::string MaskName() const { return Edit().maskName; }
  void SetMaskName(const std::string& name);
  [[nodiscard]] std::optional<DustMaskPlace> MaskPlaceAtCursor() const;
  [[nodiscard]] bool WaitForPress(bool newMask, bool add);
  void DrawMask(bool newMask);
  void MoveMask();
  void DeleteMasks();
  // The list, the render (only of what changed since `before`, when given) and both outlines.
  void AfterMaskChange(const DescratchPreview::SetAreas* before = nullptr);
  void MaskToolButton();
  [[nodiscard]] bool ChooseMaskTool();
  void DrawMaskOutline(HDC dc, const DustMaskPlace& place) const;
  [[nodiscard]] bool ArmedForMaskChange() const;
  void ShowMaskCoverage();
  void ShadeOutsideMask();
  void Scrolled(HWND slider, WPARAM code);
  void EditChanged(const DescratchValueField& field);
  void FlagBadEntry();
  void DrawNavigator(const DRAWITEMSTRUCT& item) const;
  void SetViewMode(int mode);
  void ShowViewButtons();
  void Switch(DescratchMethod method, int box);
  void AttachViews();
  bool TabColours(HDC dc, HWND control, INT_PTR* result) const;
  void ShowViews();
  void Render();
  void PreviewScan();
  void AlignInfrared();
  void Automatic();
  void AutomaticInfrared();
  void FillInfraredRun(InfraredPreviewRun& run) const;
  [[nodiscard]] POINT OrientedInfraredOffset() const;
  [[nodiscard]] bool Previewed() const { return preview_.VisibleOpen(); }

  std::optional<DescratchLevels> levels_;
  // A single step: it holds the sets before the last change or, after an undo, the sets that the
  // undo replaced.
  std::optional<DescratchWorkingSets> undo_;
  bool infraredMode_ = false;
  bool infraredData_ = false;
  DustInfraredInputs infrared_;  // the frame's, for the infrared method
  bool automatic_ = false;       // Auto runs: the infrared render chooses its values
  bool expert_ = false;
  int viewMode_ = 1;
  int maskTool_ = 1;  // 1 lasso, 2 polygon, 3 brush
  // True while a mask gesture polls the mouse. It blocks a second gesture, the coverage display
  // and the armed cursor, and the preview asks for it through its maskTracking call.
  bool trackingMask_ = false;
  // Above 0 while code writes to the controls, so that the notifications this causes are not taken
  // for user input. A counter rather than a flag, so that nested updates stay covered until the
  // outermost one ends.
  int updateGuard_ = 0;
  // Above 0 inside an action that has already saved its undo state. Without it, a nested SaveUndo
  // would overwrite that state with a half-finished one.
  int suppressUndo_ = 0;
  int dragged_ = 0;      // the slider of the gesture going on, 0 for none
  int dragStart_ = 0;    // its value when the gesture began
  int typingField_ = 0;  // the edit being typed in since it took the focus
  // The edit whose text was clamped or unreadable; RefreshControls leaves this field's text alone
  // until FlagBadEntry clears the mark.
  int pendingEntry_ = kNoEntry;
  DWORD pendingSince_ = 0;
  std::vector<LayoutEntry> layout_;
  // Owns the pictures by resource id for the dialog's lifetime. Controls only borrow the handles,
  // so an entry must not be removed while a control shows it.
  std::map<int, GdiObject<HBITMAP>> bitmaps_;
  DescratchProgressReport progress_;  // the renders' bar on the main preview
  DescratchPreview preview_;
  HWND navigator_ = nullptr;    // the views' navigator, over the hint's place
  GdiObject<HBRUSH> tabBrush_;  // the tab control's face, under the controls it holds
};

// The order matters: the mode flags decide how the sets are loaded, the levels must exist before
// tabs, lists and previews read them, and the template's places are captured before Layout moves
// anything. The views come last because they take the hint's place as laid out.
bool DescratchDialog::OnInit() {
  const HWND w = Window();
  SetWindowTextA(w, LoadModuleString(IDS_DUST_TITLE).c_str());
  MoveToSavedPosition(w, static_cast<int>(PositionSlotId::DustRemoval));
  if (const auto& open = DustDialogHostOf().dialogOpen) open(true);
  infraredMode_ = IsInfraredMode(Frame().descratchMode);
  infraredData_ = InfraredData();
  if (const OptionsRecord* o = Options()) {
    expert_ = o->Internal_DSC_Expert_Mode_On != 0;
    // A stored value outside 0 to 2 is clamped, as it is later cast to the preview's view mode.
    viewMode_ = std::clamp<int>(o->Internal_DSC_Display_Mode, 0, 2);
    maskTool_ =
        o->Internal_Mask_Mode >= 1 && o->Internal_Mask_Mode <= 3 ? o->Internal_Mask_Mode : 1;
  }
  levels_.emplace(LoadDescratchSets(Frame(), infraredMode_, InfraredApplies()), InfraredApplies());
  if (const auto& inputs = DustDialogHostOf().infraredInputs; inputs && InfraredApplies())
    infrared_ = inputs(Frame());
  // Ranges come before any position is set, because a trackbar confines its position to the range
  // it has at that moment.
  for (const DescratchValueField& f : DescratchValueFields())
    SendDlgItemMessageA(w, f.slider, TBM_SETRANGE, TRUE, MAKELPARAM(f.minimum, f.maximum));
  for (const int spin : {IDC_DUST_OFFSET_X_SPIN, IDC_DUST_OFFSET_Y_SPIN})
    SendDlgItemMessageA(w, spin, UDM_SETRANGE32, static_cast<WPARAM>(-kOffsetLimit), kOffsetLimit);
  SetDlgItemTextA(w, IDC_DUST_IR_THRESHOLD_LABEL, LoadModuleString(IDS_DUST_IR_DETECTION).c_str());
  SetDlgItemTextA(w, IDC_DUST_IR_EXTENSION_LABEL,
                  LoadModuleString(IDS_DUST_IR_DEFECT_SIZE).c_str());
  SetPicture(IDC_DUST_LOGO, infraredData_ ? IDB_DUST_LOGO_INFRARED : IDB_DUST_LOGO);
  SetPicture(IDC_DUST_MASK_MODE, kToolBitmaps[maskTool_ - 1]);
  FillPresets();
  FillMasks();
  BuildTabs();
  // The tab control lies under the groups it holds.
  SetWindowPos(GetDlgItem(w, IDC_DUST_LEVELS), HWND_BOTTOM, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Runs before AttachViews creates the navigator, so that window is not among the captured items
  // and Layout does not move it.
  CaptureLayout();
  Layout();
  AttachViews();
  SetTimer(w, kBadEntryTimer, kBadEntryTimerMs, nullptr);
  SetTimer(w, kViewsTimer, kViewsTimerMs, nullptr);
  return true;
}

// The navigator lies over the hint's place; it shows once the cached images are open.
void DescratchDialog::AttachViews() {
  const HWND w = Window();
  const DustDialogHost& host = DustDialogHostOf();
  const HWND mainPreview = host.mainPreview ? host.mainPreview() : nullptr;
  if (mainPreview == nullptr || !RegisterDescratchPreviewClass(ModuleInstance())) return;
  const RECT place = ItemRectInParent(w, IDC_DUST_NAVIGATOR);
  // Created without WS_VISIBLE; ShowViews decides whether it or the hint is seen.
  navigator_ =
      CreateWindowExA(0, kDescratchPreviewClass, "", WS_CHILD, place.left, place.top,
                      place.right - place.left, place.bottom - place.top, w,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_DUST_NAVIGATOR_VIEW)),
                      ModuleInstance(), nullptr);
  if (navigator_ == nullptr) return;
  SetWindowPos(navigator_, GetDlgItem(w, IDC_DUST_NAVIGATOR), 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The callbacks capture this dialog, so the preview must be detached before the dialog goes,
  // which WM_DESTROY does.
  DescratchPreviewCalls calls;
  calls.frame = [this]() -> const FrameSettings* { return &Frame(); };
  calls.cachePath = host.cachePath;
  // StoreEdit first, or a render would use the sets without the latest edit. The automatic flag
  // travels along and tells the infrared stage to choose its own values.
  calls.renderState = [this] {
    Levels().StoreEdit();
    return DescratchRenderState{Levels().Sets(), expert_, infraredMode_, automatic_};
  };
  calls.infraredOffset = [this] { return OrientedInfraredOffset(); };
  calls.infraredInputs = [this](InfraredPreviewRun& run) { FillInfraredRun(run); };
  // Called back with the values chosen in an automatic render. They are clamped to 1..20 and 1..10
  // and go into the current edit; the controls show them when AutomaticInfrared runs its tail.
  calls.automaticChose = [this](std::int32_t threshold, std::int32_t extension) {
    Edit().infraredThreshold = std::clamp(threshold, 1, 20);
    Edit().infraredExtension = static_cast<std::int16_t>(std::clamp(extension, 1, 10));
  };
  // No value means that the set names no mask. The mask is asked for at the cached image's own
  // width and height, so that it matches that image pixel for pixel.
  calls.maskOf = [this](const DescratchParams& set) -> std::optional<DustMask> {
    if (set.maskName[0] == '\0') return std::nullopt;
    const MappedPreviewImage& cache = preview_.VisibleCache();
    return DustSetMask(set.maskName, cache.Width(), cache.Height());
  };
  // A press with Shift or Alt over a view changes the set's mask.
  calls.maskToolClick = [this](POINT) {
    if (!ArmedForMaskChange()) return false;
    SaveUndo();
    ++suppressUndo_;
    ComboSetSelection(Window(), IDC_DUST_MASKS, kMaskNew);
    DrawMask(false);
    --suppressUndo_;
    return true;
  };
  calls.maskTracking = [this] { return trackingMask_; };
  calls.maskToolCursor = [this] {
    const auto& cursor = DustMaskToolsOf().setCursor;
    return ArmedForMaskChange() && cursor && cursor(maskTool_, false, true);
  };
  calls.drawMaskOutline = [this](HDC dc, const RECT& imageRect) {
    DrawMaskOutline(dc, {Window(), IDC_DUST_NAVIGATOR_VIEW, imageRect});
  };
  calls.saveUndo = [this] { SaveUndo(); };
  calls.previewFinished = [this] { RefreshControls(); };
  calls.progress = &progress_;
  if (!preview_.Attach(w, navigator_, mainPreview, std::move(calls))) return;
  if (host.paintMainPreview) {
    // The host calls this whenever it paints its main preview. False means that nothing was
    // painted here, and the outline is then left out too; otherwise the outline goes over the
    // finished picture.
    host.paintMainPreview([this, mainPreview](HDC dc, const RECT& client) {
      if (!preview_.PaintMainPreview(dc, client)) return false;
      DrawMaskOutline(dc, {GetParent(mainPreview), GetDlgCtrlID(mainPreview),
                           ToRect(ImageRectInDetail(preview_.Frame()))});
      return true;
    });
  }
  (void)preview_.OpenCaches();
  // The stored mode is handed over once the caches have been tried, and ShowViews then picks the
  // navigator or the hint by whether they opened.
  preview_.SetViewMode(static_cast<DescratchViewMode>(viewMode_));
  ShowViews();
}

// Exactly one of the navigator and the hint is shown. The buttons are refreshed as well, since
// Auto depends on the caches being open.
void DescratchDialog::ShowViews() {
  if (navigator_ != nullptr) ShowWindow(navigator_, Previewed() ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(Window(), IDC_DUST_NAVIGATOR), Previewed() ? SW_HIDE : SW_SHOW);
  RefreshSetButtons();
}

// Does nothing without cached images, so callers need not test for them.
void DescratchDialog::Render() {
  if (Previewed()) preview_.Update();
}

// Writes the cached images of the frame and opens them.
void DescratchDialog::PreviewScan() {
  const DustDialogHost& host = DustDialogHostOf();
  if (!host.buildPreviewFiles) return;
  EnableItem(Window(), IDC_DUST_PRESCAN, false);
  // The caches are closed while the host writes their files and opened again whatever the outcome,
  // so a failed scan still shows what can be opened.
  preview_.CloseCaches();
  Levels().StoreEdit();
  // The host gets a copy of the frame carrying the sets as edited. The frame itself must stay as
  // it is until OK, or Cancel could not leave it unchanged.
  FrameSettings frame = Frame();
  WriteDescratchSetsToFrame(Levels().Sets(), &frame);
  if (!host.buildPreviewFiles(frame)) MessageBeep(MB_OK);
  (void)preview_.OpenCaches();
  // Comes after the caches are open, since it measures between the two images, and before Render,
  // which uses the offset found.
  AlignInfrared();
  ShowViews();
  Render();
  // Both lists are filled again after the scan and their selections restored, as filling resets
  // them.
  FillMasks();
  SelectMaskItem();
  FillPresets();
  SelectMatchingPreset();
  EnableItem(Window(), IDC_DUST_PRESCAN, true);
  SaveUndo();
}

// The infrared channel's offset measured between the two cached images and stored.
void DescratchDialog::AlignInfrared() {
  OptionsRecord* options = Options();
  // Without an infrared mode, an options record or both caches there is nothing to measure, and
  // the call ends without a beep.
  if (!infraredMode_ || options == nullptr || !preview_.VisibleOpen() || !preview_.InfraredOpen())
    return;
  MappedPreviewImage& visible = preview_.VisibleCache();
  MappedPreviewImage& infrared = preview_.InfraredCache();
  InfraredPreviewAlignment alignment;
  alignment.visible = visible.File();
  alignment.infrared = infrared.File();
  alignment.width = visible.Width();
  alignment.rows = visible.Height();
  alignment.rowBytes = static_cast<std::ptrdiff_t>(visible.RowBytes());
  alignment.infraredThreshold = Edit().infraredThreshold;
  alignment.infraredExtension = Edit().infraredExtension;
  alignment.window = infrared_.window;
  alignment.negative = options->Internal_Negative != 0;
  // The resolution after scaling: 50 per cent of 2400 gives 1200. A negative scale becomes 0
  // first, because converting a negative float to an unsigned type is undefined.
  alignment.resolution = static_cast<std::uint16_t>(std::max(0.0f, Frame().scaleX) *
                                                    Frame().outputResolution / 100.0f);
  if (!AlignInfraredPreview(alignment, infrared_.orientation, *options)) MessageBeep(MB_OK);
  RefreshControls();
}

POINT DescratchDialog::OrientedInfraredOffset() const {
  const OptionsRecord* o = Options();
  // Without an options record the offset is (0, 0).
  if (o == nullptr) return {};
  std::int16_t x = 0;
  std::int16_t y = 0;
  GetInfraredOffset(*o, true, infrared_.orientation, &x, &y);
  return {x, y};
}

void DescratchDialog::FillInfraredRun(InfraredPreviewRun& run) const {
  const FrameSettings& frame = Frame();
  const OptionsRecord* o = Options();
  run.resolution = frame.outputResolution;
  run.negative = o != nullptr && o->Internal_Negative != 0;
  run.linearOutput = frame.highDynamicRange != 0;
  run.onePlane = frame.colorMode != FrameColorMode::Color;
  // The run only borrows pointers into the tables that infrared_ keeps, so they stay valid as long
  // as the dialog does.
  if (infrared_.curves != nullptr) run.toneTables = infrared_.curves->Pointers();
}

// The infrared method takes precedence when the mode allows it and it is switched on; otherwise
// the dust values are estimated in software. With neither method on, nothing happens and no undo
// state is saved.
void DescratchDialog::Automatic() {
  if (!Previewed()) return;
  if (infraredMode_ && Edit().infraredOn != 0) {
    AutomaticInfrared();
    return;
  }
  if (Edit().dustOn == 0) return;
  // Detection, defect size and intensity from the uncorrected detail at the image's centre.
  SaveUndo();
  ++suppressUndo_;
  // The detail at the image's centre, put back where it was afterwards.
  const NavigatorFrame shown = preview_.Frame();
  // Gives the origin that centres the control in the image, or 0 when the image fits. An image of
  // 4000 in a control of 600 gives 2000 - 300 = 1700, which the scale then divides: 850 at scale
  // 2.
  const auto centre = [](std::int32_t image, std::int32_t control) {
    return control < image ? image / 2 - control / 2 : 0;
  };
  // A scale of 0 or less counts as 1, so the divisions below stay defined.
  const double scale = shown.scale > 0 ? shown.scale : 1.0;
  preview_.SetOrigin(
      static_cast<std::int32_t>(centre(shown.image.width, shown.mainPreview.width) / scale),
      static_cast<std::int32_t>(centre(shown.image.height, shown.mainPreview.height) / scale));
  // The detail must be rendered at the new origin before VisibleDetail is read, or the estimate
  // would measure the part shown before.
  preview_.RenderDetail();
  (void)EstimateDescratchEdit(preview_.VisibleDetail(), Frame().scaleX, Frame().outputResolution,
                              &Edit());
  // The origin goes back before Render, so the user keeps the part of the image that was in view.
  // When the estimate fails the edit is unchanged and the same steps run.
  preview_.SetOrigin(shown.originX, shown.originY);
  RefreshControls();
  Render();
  UsualTail();
  --suppressUndo_;
}

// The infrared values are chosen by the stage in a render of the detail, once the infrared
// detail is known to be usable.
void DescratchDialog::AutomaticInfrared() {
  const DetailPixels detail = preview_.InfraredDetail();
  if (!preview_.InfraredOpen() || detail.red == nullptr) return;
  SaveUndo();
  ++suppressUndo_;
  // Describes the 8-bit detail to a stage object that is used for this one check and then dropped.
  // The three planes lie one plane step apart, at offsets 0, 1 and 2 steps.
  DescratchOffsetJob check;
  check.flags = 1;
  check.infrared.rowBytes = detail.lineStride;
  check.infrared.pixelStride = detail.pixelStep;
  check.infrared.channelOffsets = {0, detail.planeStep, 2 * detail.planeStep};
  check.infrared.bits = 8;
  check.infraredThreePlanes = true;
  check.width = detail.width;
  check.rows = detail.height;
  check.window = infrared_.window;
  DescratchStage stage;
  if (stage.RegisterInfraredBand(check, nullptr, detail.red, detail.height) ==
      DescratchStageResult::kDone) {
    // The flag holds for this single render, in which the stage picks the values and
    // automaticChose stores them. It is cleared before UsualTail, whose own render then uses the
    // stored values instead of choosing again.
    automatic_ = true;
    Render();
    automatic_ = false;
    UsualTail();
  }
  --suppressUndo_;
}

void DescratchDialog::ShowSettings() {
  ShowViewButtons();
  // Comes first among the set's controls because it may clear the name of a missing mask, and
  // SelectMatchingPreset then stores the edit with that change.
  SelectMaskItem();
  SelectMatchingPreset();
  RefreshControls();
  RefreshSetButtons();
  ShowWindow(GetDlgItem(Window(), IDC_DUST_LEGEND), viewMode_ == 1 ? SW_SHOW : SW_HIDE);
}

// This is where the working copy reaches the frame. Expert mode, view and mask tool are not part
// of it: they go into the options record at the moment they change.
bool DescratchDialog::OnOk() {
  Levels().StoreEdit();
  WriteDescratchSetsToFrame(Levels().Sets(), &Frame());
  return true;
}

// Each change saves the levels as they were; an undo exchanges them with the saved ones, so
// a second undo redoes.
void DescratchDialog::SaveUndo() {
  // An outer action has already saved the state to come back to.
  if (suppressUndo_ > 0) return;
  Levels().StoreEdit();
  undo_ = Levels().Sets();
  // The mask the current set names is kept as it is now, for an undo of an edit of it.
  if (const auto& keep = DustMaskToolsOf().keepForUndo; keep && !MaskName().empty())
    keep(MaskName());
}

void DescratchDialog::Undo() {
  if (!undo_) {
    MessageBeep(MB_OK);
    return;
  }
  // The edit in progress belongs to the state being left, so it is stored before the copy is
  // taken; otherwise a redo would lose it.
  Levels().StoreEdit();
  const DescratchWorkingSets now = Levels().Sets();
  // Read before Replace, because MaskName looks into the current edit. The exchange below needs
  // the names of both sides, the one being left and the one coming back.
  const std::string name = MaskName();
  Levels().Replace(*undo_);
  undo_ = now;
  if (const auto& exchange = DustMaskToolsOf().exchangeWithUndo; exchange)
    exchange(name, MaskName());
  // The other state may have a different number of levels or another current one, so the tabs are
  // built anew before the settings are shown.
  BuildTabs();
  ShowSettings();
  Render();
  if (navigator_ != nullptr) InvalidateRect(navigator_, nullptr, FALSE);
}

HBITMAP DescratchDialog::Bitmap(int bitmapId) {
  // Loads a picture on first use and hands out the same handle afterwards. A failed load is kept
  // as null too, so it is not tried again, and SetPicture then leaves the control as it is.
  auto found = bitmaps_.find(bitmapId);
  if (found == bitmaps_.end()) {
    GdiObject<HBITMAP> loaded(static_cast<HBITMAP>(LoadImageA(
        ModuleInstance(), MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS)));
    found = bitmaps_.emplace(bitmapId, std::move(loaded)).first;
  }
  return found->second.Get();
}

// The picture the control gave back is deleted unless it is one of ours.
void DescratchDialog::SetPicture(int item, int bitmapId) {
  const HBITMAP bitmap = Bitmap(bitmapId);
  if (bitmap == nullptr) return;
  const auto previous = reinterpret_cast<HBITMAP>(SendDlgItemMessageA(
      Window(), item, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  if (previous == nullptr || previous == bitmap) return;
  // The previous picture may be one from bitmaps_, still needed for the next change of state.
  // Anything else, such as the bitmap the control made from its template, has no other owner here
  // and is deleted when `dropped` ends.
  for (const auto& [id, owned] : bitmaps_)
    if (owned.Get() == previous) return;
  const GdiObject<HBITMAP> dropped(previous);
}

void DescratchDialog::BuildTabs() {
  const HWND tabs = GetDlgItem(Window(), IDC_DUST_LEVELS);
  // The guard makes WM_NOTIFY ignore the tab control while its tabs are removed and inserted, so
  // no level is selected by accident.
  ++updateGuard_;
  TabCtrl_DeleteAllItems(tabs);
  const std::string layer = LoadModuleString(IDS_DUST_LAYER);
  for (int n = 1; n <= Levels().Count(); ++n) {
    std::string text = layer + std::to_string(n);
    TCITEMA tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = text.data();
    SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(n - 1), reinterpret_cast<LPARAM>(&tab));
  }
  // Tabs count from 0, levels from 1: level 3 is tab 2.
  TabCtrl_SetCurSel(tabs, Levels().Current() - 1);
  --updateGuard_;
}

void DescratchDialog::LevelCommand(int item) {
  SaveUndo();
  // Add, Delete and Move report whether they applied, for instance false at a limit; Reset has no
  // such result, so the default branch leaves this true. A refused command beeps and leaves tabs
  // and render alone.
  bool applied = true;
  switch (item) {
    case IDC_DUST_LEVEL_NEW:
      applied = Levels().Add();
      break;
    case IDC_DUST_LEVEL_DELETE:
      applied = Levels().Delete();
      break;
    case IDC_DUST_LEVEL_LEFT:
      applied = Levels().Move(-1);
      break;
    case IDC_DUST_LEVEL_RIGHT:
      applied = Levels().Move(+1);
      break;
    default:
      Levels().Reset();
      break;
  }
  if (!applied) {
    MessageBeep(MB_OK);
    return;
  }
  BuildTabs();
  AfterSetChange();
}

// For changes that may replace the whole set, such as another level, a preset or the expert
// switch. Beyond UsualTail it selects the mask entry again, sets the legend and repaints the
// navigator.
void DescratchDialog::AfterSetChange() {
  ShowWindow(GetDlgItem(Window(), IDC_DUST_LEGEND), viewMode_ == 1 ? SW_SHOW : SW_HIDE);
  SelectMaskItem();
  SelectMatchingPreset();
  RefreshControls();
  RefreshSetButtons();
  Render();
  if (navigator_ != nullptr) InvalidateRect(navigator_, nullptr, FALSE);
}

// For a change of single values in the current set. The level, its mask and the view stay, so
// their controls are left alone.
void DescratchDialog::UsualTail() {
  SelectMatchingPreset();
  Render();
  RefreshSetButtons();
  RefreshControls();
}

void DescratchDialog::RefreshSetButtons() {
  Levels().StoreEdit();
  // A copy, since GetDescratchSet takes the sets by non-const pointer.
  DescratchWorkingSets sets = Levels().Sets();
  const int n = sets.count;
  const int c = sets.current;
  const DescratchParams set = GetDescratchSet(&sets, c, expert_, InfraredApplies());
  const DescratchParams defaults = DefaultDescratchParams(c, InfraredApplies());
  // In the order of kLevelPictures: new up to three levels, so there are at most four; delete
  // while more than one remains; left and right unless the level is already at that end. With 3
  // levels and the first current, only left is off among these four.
  const bool active[] = {n <= 3, n > 1, n >= 2 && c > 1, n >= 2 && c < n,
                         !SameDescratchParams(set, defaults, true, infraredMode_)};
  for (std::size_t k = 0; k < std::size(kLevelPictures); ++k)
    SetPicture(kLevelPictures[k].item,
               active[k] ? kLevelPictures[k].active : kLevelPictures[k].inactive);
  // Auto reads the cached images, which the preview scan writes.
  const bool method = set.dustOn != 0 || (infraredMode_ && set.infraredOn != 0);
  EnableItem(Window(), IDC_DUST_AUTO, Previewed() && method);
}

void DescratchDialog::RefreshControls() {
  const HWND w = Window();
  const DescratchEditState& s = Edit();
  // Writing a number into an edit sends EN_CHANGE; without the guard each refresh would come back
  // as typed input and save undo states.
  ++updateGuard_;
  CheckDlgButton(w, IDC_DUST_INFRARED, s.infraredOn != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(w, IDC_DUST_GENERAL, s.dustOn != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(w, IDC_DUST_SCRATCHES, s.scratchOn != 0 ? BST_CHECKED : BST_UNCHECKED);
  for (const int item : kInfraredControls) EnableItem(w, item, s.infraredOn != 0);
  for (const int item : kDustControls) EnableItem(w, item, s.dustOn != 0);
  for (const int item : kScratchControls) EnableItem(w, item, s.scratchOn != 0);
  for (const DescratchValueField& f : DescratchValueFields()) {
    const int value = f.get(s);
    SendDlgItemMessageA(w, f.slider, TBM_SETPOS, TRUE, value);
    // A field being typed in keeps its text until the entry is flagged.
    if (f.edit != pendingEntry_)
      (void)SetItemIntIfChanged(w, f.edit, static_cast<UINT>(value), false);
  }
  // The stored offset as the preview is turned.
  const POINT offset = OrientedInfraredOffset();
  SendDlgItemMessageA(w, IDC_DUST_OFFSET_X_SPIN, UDM_SETPOS32, 0, offset.x);
  // The vertical spin holds the negated offset while the field beside it shows the offset itself:
  // 3 sets the spin to -3 and the text to 3.
  SendDlgItemMessageA(w, IDC_DUST_OFFSET_Y_SPIN, UDM_SETPOS32, 0, -offset.y);
  (void)SetItemIntIfChanged(w, IDC_DUST_OFFSET_X, static_cast<UINT>(offset.x), true);
  (void)SetItemIntIfChanged(w, IDC_DUST_OFFSET_Y, static_cast<UINT>(offset.y), true);
  CheckRadioButton(w, IDC_DUST_DEFECTS_ALL, IDC_DUST_DEFECTS_BLACK,
                   s.defectType == DefectType::Light  ? IDC_DUST_DEFECTS_WHITE
                   : s.defectType == DefectType::Dark ? IDC_DUST_DEFECTS_BLACK
                                                      : IDC_DUST_DEFECTS_ALL);
  CheckRadioButton(
      w, IDC_DUST_SCRATCHES_WHITE, IDC_DUST_SCRATCHES_BLACK,
      s.scratchType == ScratchType::Light ? IDC_DUST_SCRATCHES_WHITE : IDC_DUST_SCRATCHES_BLACK);
  CheckRadioButton(w, IDC_DUST_HORIZONTAL, IDC_DUST_VERTICAL,
                   s.scratchOrientation == ScratchOrientation::Horizontal ? IDC_DUST_HORIZONTAL
                                                                          : IDC_DUST_VERTICAL);
  --updateGuard_;
}

void DescratchDialog::CaptureLayout() {
  layout_.clear();
  for (HWND child = GetWindow(Window(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    // A child without a positive id cannot be addressed through the table and stays where the
    // template put it.
    if (id > 0) layout_.push_back({id, {}, {}});
  }
  CaptureItemLayout(Window(), layout_, nullptr);
}

// Hides the items and moves everything below them up by `pitch` dialog units; the tab control
// and the group holding them (when given) shrink by as much. Returns the shift in pixels.
int DescratchDialog::Collapse(std::span<const int> items, int pitch, int container) {
  // The pitch sits in the bottom member, which MapDialogRect scales vertically; the other members
  // stay 0.
  RECT units{0, 0, 0, pitch};
  MapDialogRect(Window(), &units);
  int anchor = items.front();
  LayoutRect top{};
  (void)GetLayoutItemRect(anchor, &top, layout_);
  // Finds the topmost item whatever the order of the list, because everything below it moves up.
  // This has to happen while the items are still in the layout, before they are hidden.
  for (const int item : items) {
    LayoutRect r{};
    if (GetLayoutItemRect(item, &r, layout_) && r.top < top.top) {
      top = r;
      anchor = item;
    }
  }
  for (const int item : items) HideLayoutItem(item, layout_);
  const auto shift = CollapseLayoutBelow(anchor, layout_, static_cast<std::int16_t>(units.bottom));
  // A container of 0 means that the group frame is itself among the hidden items and needs no
  // shrinking. The tab control shrinks in either case.
  if (container != 0) MoveLayoutItem(container, 0, 0, 0, -shift, layout_);
  MoveLayoutItem(IDC_DUST_LEVELS, 0, 0, 0, -shift, layout_);
  return shift;
}

void DescratchDialog::Layout() {
  // Each call starts from the captured places, so switching expert mode back and forth does not
  // add up shifts. The collapses below then work one after another on the same table, each on what
  // the last one left.
  ResetItemLayout(layout_);
  if (!infraredMode_) {
    (void)Collapse(kInfraredGroup, kInfraredGroupPitch, 0);
  } else {
    // The registration offset is found by the preview scan, not typed.
    (void)Collapse(kOffsetRow, kOffsetRowPitch, IDC_DUST_IR_GROUP);
    // Plain mode drops the extension row but keeps the threshold, so the infrared group only
    // shrinks.
    if (!expert_) (void)Collapse(kInfraredExtensionRow, kInfraredRowPitch, IDC_DUST_IR_GROUP);
  }
  if (!expert_) {
    (void)Collapse(kExtensionRow, kDustRowPitch, IDC_DUST_DUST_GROUP);
    (void)Collapse(kScratchGroup, kScratchGroupPitch, 0);
  }
  ApplyItemLayout(Window(), layout_);
  // Runs after the items have moved, since the window's size follows from where they now lie.
  FitWindowToItems(Window(), true, true, kFitMargin, nullptr);
  SetPicture(IDC_DUST_EXPERT, expert_ ? IDB_DUST_EXPERT_ON : IDB_DUST_EXPERT_OFF);
  // The brush is made from the tab control's background at its present size, so it is replaced
  // whenever the layout may have resized that control.
  tabBrush_.Reset(MakeParentBackgroundBrush(GetDlgItem(Window(), IDC_DUST_LEVELS)));
  InvalidateRect(Window(), nullptr, TRUE);
}

// Labels, check boxes and radio buttons on the tab take its face, aligned to it.
bool DescratchDialog::TabColours(HDC dc, HWND control, INT_PTR* result) const {
  const HWND tab = GetDlgItem(Window(), IDC_DUST_LEVELS);
  if (!tabBrush_ || control == nullptr || tab == nullptr) return false;
  RECT tabRect{};
  RECT rect{};
  GetWindowRect(tab, &tabRect);
  GetWindowRect(control, &rect);
  RECT inside{};
  // Only a control lying wholly inside the tab control takes its face. False leaves the others,
  // such as the buttons beside the tabs, to the default colours.
  if (!IntersectRect(&inside, &tabRect, &rect) || !EqualRect(&inside, &rect)) return false;
  SetBkMode(dc, TRANSPARENT);
  // Shifts the brush so that its pattern continues that of the tab: with the tab at x = 10 and the
  // control at x = 50, the origin is -40.
  SetBrushOrgEx(dc, tabRect.left - rect.left, tabRect.top - rect.top, nullptr);
  *result = reinterpret_cast<INT_PTR>(tabBrush_.Get());
  return true;
}

// The two commands always follow the stored presets, delete last but one and save last.
// SelectMatchingPreset and PresetChosen count back from the end of the list and depend on this
// order.
void DescratchDialog::FillPresets() {
  const HWND w = Window();
  ComboReset(w, IDC_DUST_PRESETS);
  RecordComboFill fill;
  fill.type = PresetType();
  fill.size = static_cast<std::int32_t>(sizeof(DescratchParams));
  fill.lowestId = kFirstDustPresetId;
  FillComboWithRecords(w, IDC_DUST_PRESETS, 0, 0, Preferences(), fill);
  ComboAddString(w, IDC_DUST_PRESETS, LoadModuleString(IDS_DUST_PRESET_DELETE).c_str());
  ComboAddString(w, IDC_DUST_PRESETS, LoadModuleString(IDS_DUST_PRESET_SAVE).c_str());
  FitComboDropWidth(w, IDC_DUST_PRESETS);
}

void DescratchDialog::SelectMatchingPreset() {
  const HWND w = Window();
  const int count = ComboGetCount(w, IDC_DUST_PRESETS);
  std::vector<std::string> names;
  // Leaves out the two commands at the end, so that their texts are not looked up as presets.
  for (int position = 1; position <= count - 2; ++position) {
    char text[kItemTextCapacity] = {};
    (void)ComboGetItemText(w, IDC_DUST_PRESETS, position, text);
    names.emplace_back(text);
  }
  Levels().StoreEdit();
  const DescratchParams& set = Levels().Sets().Set(Levels().Current());
  const std::optional<std::size_t> match =
      FindMatchingDustPreset(Preferences(), PresetType(), names, set, infraredMode_);
  // The match is an index from 0, positions count from 1. In a list of three presets and two
  // commands, the first preset is position 1; without a match the position is 6, one past the end,
  // which names neither a preset nor a command.
  const int position = match ? static_cast<int>(*match) + 1 : count + 1;
  // This runs on each slider step and keystroke, so the list is touched only when the position
  // really changes.
  if (ComboGetSelection(w, IDC_DUST_PRESETS) != position)
    ComboSetSelection(w, IDC_DUST_PRESETS, position);
}

void DescratchDialog::SavePresetAs() {
  const ResourceFile store = Preferences();
  const std::string proposed = ProposedDustPresetName(LoadModuleString(IDS_DUST_PRESET_PREFIX),
                                                      NextDustPresetId(store, PresetType()));
  char name[kItemTextCapacity] = {};
  // Copies at most the buffer's size with its end mark; a longer proposal is cut.
  lstrcpynA(name, proposed.c_str(), sizeof name);
  if (!PromptForName(name, Window(), IDS_DUST_PRESET_PROMPT)) return;
  Levels().StoreEdit();
  // Only a failure beeps. When the user declines to replace a preset, the dialog goes on quietly.
  if (SaveDustPreset(store, PresetType(), Levels().Sets().Set(Levels().Current()), name,
                     ConfirmReplace, Window()) == DustPresetSaveResult::Failed)
    MessageBeep(MB_OK);
}

void DescratchDialog::PresetChosen() {
  const HWND w = Window();
  const int count = ComboGetCount(w, IDC_DUST_PRESETS);
  const int position = ComboGetSelection(w, IDC_DUST_PRESETS);
  // Positions count from 1. In a list of five, 5 saves, 4 opens the delete dialog and 1 to 3 apply
  // a preset; a position below 1 changes no values.
  if (position == count) {
    SavePresetAs();
  } else if (position == count - 1) {
    DeleteRecordsRequest request;
    request.store = Preferences();
    request.type = PresetType();
    request.lowestId = kFirstDustPresetId;
    RunDeleteRecordsDialog(w, request);
  } else if (position >= 1) {
    char text[kItemTextCapacity] = {};
    (void)ComboGetItemText(w, IDC_DUST_PRESETS, position, text);
    DescratchParams preset{};
    if (ReadDustPreset(Preferences(), PresetType(), text, &preset)) Levels().ApplyPreset(preset);
  }
  // Filled again in all cases, because saving and deleting change the list. AfterSetChange then
  // replaces the command left selected by the preset that fits the set.
  FillPresets();
  AfterSetChange();
}

// The mask list: its own entries, a separator and the stored masks.
void DescratchDialog::FillMasks() {
  const HWND w = Window();
  ComboReset(w, IDC_DUST_MASKS);
  ComboAddStringIds(w, IDC_DUST_MASKS, IDS_SELECTIVE_NO_MASK, IDS_MASK_DELETE);
  // The empty text holds position 6, so that the stored masks start at kFirstStoredMask.
  ComboAddString(w, IDC_DUST_MASKS, "");
  RecordComboFill fill;
  fill.type = kMaskRecordType;
  FillComboWithRecords(w, IDC_DUST_MASKS, kMaskSeparator, 0, Preferences(), fill);
  FitComboDropWidth(w, IDC_DUST_MASKS);
}

void DescratchDialog::SelectMaskItem() {
  const HWND w = Window();
  DescratchEditState& s = Edit();
  int position = kMaskNone;
  if (s.maskName[0] != '\0') {
    const int found = ComboFindText(w, IDC_DUST_MASKS, s.maskName);
    // A mask may bear the same text as one of the list's own entries; a hit before position 7 is
    // such an entry and does not count as a stored mask.
    if (found >= kFirstStoredMask) position = found;
  }
  // A set naming a mask that no longer exists works on the whole image.
  if (position == kMaskNone) s.maskName[0] = '\0';
  ComboSetSelection(w, IDC_DUST_MASKS, position);
}

// Drawing needs the views' image; inverting and moving, a mask as well; deleting, a stored
// mask.
bool DescratchDialog::MaskEntryApplies(int position) const {
  const DustMaskTools& tools = DustMaskToolsOf();
  const bool shown = Previewed();
  switch (position) {
    case kMaskNew:
      return shown && tools.track != nullptr;
    case kMaskInvert:
      return shown && !MaskName().empty() && tools.invert != nullptr;
    case kMaskMove:
      return shown && !MaskName().empty() && tools.drag != nullptr;
    case kMaskDelete:
      // The list holds six entries of its own, so a seventh means that at least one mask is
      // stored.
      return ComboGetCount(Window(), IDC_DUST_MASKS) >= kFirstStoredMask;
    // No mask, the separator and the stored masks can be chosen at any time; MaskChosen deals with
    // the separator itself.
    default:
      return true;
  }
}

void DescratchDialog::MaskChosen() {
  const HWND w = Window();
  const int position = ComboGetSelection(w, IDC_DUST_MASKS);
  // The list has already moved to the refused entry, so SelectMaskItem puts the set's actual mask
  // back.
  if (!MaskEntryApplies(position)) {
    MessageBeep(MB_OK);
    SelectMaskItem();
    return;
  }
  // Taken while the old mask still applies. AfterMaskChange compares it with the new state and
  // renders only what differs.
  const DescratchPreview::SetAreas before = preview_.CaptureSetAreas();
  switch (position) {
    case kMaskNone:
      SetMaskName("");
      AfterMaskChange(&before);
      break;
    case kMaskNew:
      DrawMask(true);
      break;
    case kMaskInvert:
      DustMaskToolsOf().invert(MaskName());
      AfterMaskChange(&before);
      break;
    case kMaskMove:
      MoveMask();
      break;
    case kMaskDelete:
      DeleteMasks();
      break;
    case kMaskSeparator:
      // The separator is no choice; the selection goes back to the set's mask.
      SelectMaskItem();
      break;
    default: {
      char text[kItemTextCapacity] = {};
      (void)ComboGetItemText(w, IDC_DUST_MASKS, position, text);
      SetMaskName(text);
      AfterMaskChange(&before);
      break;
    }
  }
}

void DescratchDialog::SetMaskName(const std::string& name) {
  // Cuts a name that is longer than the edit state's field, end mark included.
  lstrcpynA(Edit().maskName, name.c_str(), sizeof Edit().maskName);
}

// A mask or the set's choice of it changed: the list, the render and both outlines follow.
void DescratchDialog::AfterMaskChange(const DescratchPreview::SetAreas* before) {
  FillMasks();
  SelectMaskItem();
  // With the areas from before, the preview updates only the difference, so the steps of UsualTail
  // are done singly here without its full render. StoreEdit must come before the update, which
  // compares against the sets as stored.
  if (before != nullptr && Previewed()) {
    SelectMatchingPreset();
    Levels().StoreEdit();
    preview_.UpdateForMaskChange(*before);
    RefreshSetButtons();
    RefreshControls();
  } else {
    UsualTail();
  }
  if (navigator_ != nullptr) InvalidateRect(navigator_, nullptr, FALSE);
}

// The view under the cursor with the image's rectangle in it: the navigator, or the main
// preview where the dialog does not cover it.
std::optional<DustMaskPlace> DescratchDialog::MaskPlaceAtCursor() const {
  POINT cursor{};
  if (!GetCursorPos(&cursor)) return std::nullopt;
  const NavigatorFrame frame = preview_.Frame();
  RECT r{};
  // All rectangles and the cursor are in screen coordinates. The navigator is tried first because
  // it lies inside the dialog, whose rectangle rules out the main preview below it.
  if (navigator_ != nullptr && GetWindowRect(navigator_, &r) && PtInRect(&r, cursor)) {
    return DustMaskPlace{Window(), IDC_DUST_NAVIGATOR_VIEW,
                         ToRect(NavigatorImageRect(frame, ComputeNavigatorGeometry(frame)))};
  }
  const HWND main = preview_.MainPreview();
  RECT dialog{};
  GetWindowRect(Window(), &dialog);
  if (main != nullptr && GetWindowRect(main, &r) && PtInRect(&r, cursor) &&
      !PtInRect(&dialog, cursor)) {
    // The place names the parent window and the control's id. DrawMask later tells the two views
    // apart by this owner: for the navigator it is the dialog itself.
    return DustMaskPlace{GetParent(main), GetDlgCtrlID(main), ToRect(ImageRectInDetail(frame))};
  }
  return std::nullopt;
}

// Until the left button goes down: the tool's cursor, and only paint messages are handled.
// Escape gives up (false).
bool DescratchDialog::WaitForPress(bool newMask, bool add) {
  const auto& cursor = DustMaskToolsOf().setCursor;
  while (!IsKeyDown(kPrimaryButtonKey)) {
    if (IsKeyDown(VK_ESCAPE)) return false;
    if (!cursor || !cursor(maskTool_, newMask, add)) SetCursor(LoadCursorA(nullptr, IDC_SIZEALL));
    MSG msg;
    // Takes everything out of the queue and dispatches only paint messages. Keys, clicks and timer
    // messages are dropped here, so they cannot start another action in the middle of the gesture.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_PAINT) DispatchMessageA(&msg);
    }
    // A pause of 10 ms between two polls keeps the loop from taking a whole processor.
    Sleep(kToolMenuPollMs / 5);
  }
  return true;
}

// A new mask (the old one is kept when nothing is drawn) or a change of the set's mask:
// Shift adds to it, Alt subtracts from it, a plain gesture replaces it.
void DescratchDialog::DrawMask(bool newMask) {
  const std::string old = MaskName();
  // For a new mask the old one is taken off and the image rendered without it, so that the user
  // draws on the unmasked result.
  if (newMask && !old.empty()) {
    SetMaskName("");
    Render();
  }
  // Captured after that render, so the comparison in AfterMaskChange starts from what is on the
  // screen.
  const DescratchPreview::SetAreas before = preview_.CaptureSetAreas();
  trackingMask_ = true;
  // Handed to the tool and read back: for a change it names the mask to work on, for a new one it
  // is empty and receives the new name.
  std::string name = MaskName();
  if (WaitForPress(newMask, !newMask && !old.empty())) {
    if (const std::optional<DustMaskPlace> place = MaskPlaceAtCursor()) {
      const bool onMain = place->owner != Window();
      if (onMain) preview_.SkipPaints(2);
      DustMaskToolsOf().track(*place, maskTool_, &name);
      if (onMain) preview_.SkipPaints(0);
    }
  }
  // Drops the presses and moves left from the gesture, which would otherwise reach the controls
  // under the cursor.
  DiscardMouseMessages();
  trackingMask_ = false;
  // An empty name means that nothing was drawn, as after Escape or a press outside both views. The
  // old mask then comes back, and the update restores its render.
  SetMaskName(name.empty() ? old : name);
  AfterMaskChange(&before);
}

void DescratchDialog::MoveMask() {
  const DescratchPreview::SetAreas before = preview_.CaptureSetAreas();
  trackingMask_ = true;
  if (WaitForPress(false, false)) {
    if (const std::optional<DustMaskPlace> place = MaskPlaceAtCursor())
      DustMaskToolsOf().drag(*place, MaskName());
  }
  DiscardMouseMessages();
  // WaitForPress has set the tool's cursor, so the arrow is put back by hand.
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  trackingMask_ = false;
  AfterMaskChange(&before);
}

void DescratchDialog::DeleteMasks() {
  const DescratchPreview::SetAreas before = preview_.CaptureSetAreas();
  DeleteRecordsRequest request;
  request.store = Preferences();
  request.type = kMaskRecordType;
  RunDeleteRecordsDialog(Window(), request);
  // The deleted records may include the set's own mask. SelectMaskItem finds it missing in the
  // refilled list, clears the name, and the area it confined is rendered anew.
  AfterMaskChange(&before);
}

// A short press draws a new mask; a press held for a second first offers the tools.
void DescratchDialog::MaskToolButton() {
  if (trackingMask_) return;
  const DWORD start = GetTickCount();
  // Polls every 50 ms until the button goes up or a second has passed. The unsigned difference of
  // the tick counts stays right when the counter wraps.
  while (IsKeyDown(kPrimaryButtonKey) && GetTickCount() - start < kToolMenuHoldMs)
    Sleep(kToolMenuPollMs);
  // The menu opens only if the button is still down after the wait; a short press skips it and
  // counts as no tool chosen.
  const bool chosen = IsKeyDown(kPrimaryButtonKey) && ChooseMaskTool();
  if (!MaskEntryApplies(kMaskNew)) {
    MessageBeep(MB_OK);
    return;
  }
  SaveUndo();
  ++suppressUndo_;
  ComboSetSelection(Window(), IDC_DUST_MASKS, kMaskNew);
  // Draws a new mask, except after a tool was picked from the menu while the set already has a
  // mask: then the gesture changes that mask.
  DrawMask(!(chosen && !MaskName().empty()));
  --suppressUndo_;
}

bool DescratchDialog::ChooseMaskTool() {
  const UniqueMenu menu(CreatePopupMenu());
  if (!menu) return false;
  static constexpr int kToolNames[] = {IDS_DUST_MASK_LASSO, IDS_DUST_MASK_POLYGON,
                                       IDS_DUST_MASK_BRUSH};
  // An owner-drawn menu item keeps only a pointer to its data, which the measure and draw messages
  // in OnMessage use. The array must therefore live until TrackPopupMenu returns.
  std::array<BitmapMenuItem, 3> items;
  for (int i = 0; i < 3; ++i) {
    items[i] = {Bitmap(kToolBitmaps[i]), LoadModuleString(kToolNames[i])};
    const UINT flags = MF_OWNERDRAW | (maskTool_ == i + 1 ? MF_CHECKED : 0);
    AppendMenuA(menu.Get(), flags, static_cast<UINT_PTR>(kToolMenuFirst + i),
                reinterpret_cast<LPCSTR>(&items[i]));
  }
  RECT r{};
  GetWindowRect(GetDlgItem(Window(), IDC_DUST_MASK_MODE), &r);
  const int command =
      static_cast<int>(TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN,
                                      r.right, r.top, 0, Window(), nullptr));
  // A menu closed without a choice returns 0, which falls below the range and keeps the tool as it
  // was.
  if (command < kToolMenuFirst || command > kToolMenuFirst + 2) return false;
  maskTool_ = command - kToolMenuFirst + 1;
  if (OptionsRecord* o = Options()) o->Internal_Mask_Mode = static_cast<std::uint8_t>(maskTool_);
  SetPicture(IDC_DUST_MASK_MODE, kToolBitmaps[maskTool_ - 1]);
  return true;
}

void DescratchDialog::DrawMaskOutline(HDC dc, const DustMaskPlace& place) const {
  const auto& draw = DustMaskToolsOf().drawOutline;
  // May be called by a paint at any time, hence the tests for a missing drawing function, levels
  // not yet loaded and a set without a mask.
  if (draw && levels_ && !MaskName().empty()) draw(place, MaskName(), dc);
}

// Shift or Alt held over a view while the set has a mask: a press changes that mask.
bool DescratchDialog::ArmedForMaskChange() const {
  // Asked on cursor updates and presses alike. It is false during a gesture, so the keys held for
  // adding or subtracting do not start another one.
  return Previewed() && !trackingMask_ && levels_ && !MaskName().empty() &&
         (IsKeyDown(VK_SHIFT) || IsKeyDown(VK_MENU)) && MaskPlaceAtCursor().has_value();
}

// Ctrl and Alt held while the dialog is in front: the detail shows what the set's mask
// covers, the rest shaded, until Ctrl goes up or Shift down; Alt released shows the plain
// detail meanwhile. Ctrl alone is left to the dialog's shortcuts.
void DescratchDialog::ShowMaskCoverage() {
  if (trackingMask_ || !levels_ || MaskName().empty() || !Previewed()) return;
  const auto held = [] { return IsKeyDown(VK_CONTROL) && !IsKeyDown(VK_SHIFT); };
  // The active window of this thread must be the foreground window, so keys held in another
  // program do nothing. Alt is needed only to enter; the loop below goes on without it.
  if (!held() || !IsKeyDown(VK_MENU) || GetActiveWindow() != GetForegroundWindow()) return;
  // Keeps the plain detail. Shading works on the pixels in place, so the way back to the plain
  // picture is this copy.
  preview_.PushSnapshot();
  bool shaded = false;
  while (held()) {
    const bool alt = IsKeyDown(VK_MENU);
    // Acts only when Alt changes. The plain detail is restored before each shading, or the shade
    // would be laid over pixels already darkened.
    if (alt != shaded) {
      preview_.RestoreSnapshot();
      if (alt) ShadeOutsideMask();
      preview_.RepaintMainPreview();
      shaded = alt;
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(kToolMenuPollMs / 2);
  }
  // Restores once more in case the loop ended with the shading on, then gives the copy up and
  // repaints.
  preview_.RestoreSnapshot();
  preview_.PopSnapshot();
  preview_.RepaintMainPreview();
}

void DescratchDialog::ShadeOutsideMask() {
  const auto& shade = DustMaskToolsOf().shadeOutside;
  const DetailPixels detail = preview_.VisibleDetail();
  if (!shade || detail.red == nullptr) return;
  // The detail holds no more than the image and the main preview have.
  const RECT rect{0, 0, detail.width, detail.height};
  (void)shade(MaskName(), ToRect(ImageRectInDetail(preview_.Frame())), detail.red, rect,
              detail.lineStride);
}

void DescratchDialog::Scrolled(HWND slider, WPARAM code) {
  const DescratchValueField* field = DescratchFieldBySlider(GetDlgCtrlID(slider));
  if (field == nullptr) return;
  const auto position = static_cast<int>(SendMessageA(slider, TBM_GETPOS, 0, 0));
  // A drag saves one undo state, when it begins.
  if (dragged_ != field->slider) {
    SaveUndo();
    ++suppressUndo_;
    dragged_ = field->slider;
    dragStart_ = field->get(Edit());
  }
  // Clamps to the field's own limits before storing, and the refresh below writes the stored value
  // to both slider and edit.
  field->set(&Edit(), std::clamp(position, field->minimum, field->maximum));
  SelectMatchingPreset();
  RefreshControls();
  // With realtime on, each step of a drag renders. Otherwise one render comes at the end, and only
  // if the value differs from the one at the start.
  if (preview_.Realtime()) Render();
  // Sent when the button is released and also after a key press on the slider, so both kinds of
  // change end here. The counter raised at the beginning is lowered again, which lets the next
  // change save its own undo state.
  if (LOWORD(code) == TB_ENDTRACK) {
    if (!preview_.Realtime() && field->get(Edit()) != dragStart_) Render();
    RefreshSetButtons();
    dragged_ = 0;
    --suppressUndo_;
  }
}

// A typed number is taken at once, clamped; a clamped or unreadable entry is rewritten and
// flagged two seconds later unless a valid entry follows.
void DescratchDialog::EditChanged(const DescratchValueField& field) {
  // One undo state covers everything typed in a field until the focus changes, when OnCommand sets
  // typingField_ to 0. An undo thus takes back the whole number and not its last digit.
  if (typingField_ != field.edit) {
    SaveUndo();
    typingField_ = field.edit;
  }
  char text[kItemTextCapacity] = {};
  (void)GetItemText(Window(), field.edit, text);
  const DescratchEntry entry = ReadDescratchEntry(text, field.get(Edit()), field);
  if (entry.flagged) {
    pendingEntry_ = field.edit;
    // Each further bad entry starts the delay afresh, so the field is not rewritten while the user
    // is still typing.
    pendingSince_ = GetTickCount();
  } else if (pendingEntry_ == field.edit) {
    pendingEntry_ = kNoEntry;
  }
  if (entry.value != field.get(Edit())) {
    field.set(&Edit(), entry.value);
    // Only the slider follows. The edit keeps the text as typed, because rewriting it would move
    // the caret under the user's hands.
    SendDlgItemMessageA(Window(), field.slider, TBM_SETPOS, TRUE, entry.value);
    Render();
  }
  SelectMatchingPreset();
  RefreshSetButtons();
}

void DescratchDialog::FlagBadEntry() {
  // Checked once a second by the timer, so the flag comes between two and about three seconds
  // after the last bad entry.
  if (pendingEntry_ == kNoEntry || GetTickCount() - pendingSince_ < kBadEntryDelayMs) return;
  // The mark must be cleared before RefreshControls, which leaves the pending field's text alone;
  // only then does the field get its valid value back.
  const int item = std::exchange(pendingEntry_, kNoEntry);
  RefreshControls();
  // Selects the whole text, so that the next digit typed replaces it.
  SendDlgItemMessageA(Window(), item, EM_SETSEL, 0, -1);
  MessageBeep(MB_OK);
}

// Without the previews' cached images the navigator shows how to get them.
void DescratchDialog::DrawNavigator(const DRAWITEMSTRUCT& item) const {
  FillRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  RECT text = item.rcItem;
  InflateRect(&text, -kHintInset, -kHintInset);
  const std::string hint = LoadModuleString(IDS_DUST_PREVIEW_HINT);
  const HFONT font = reinterpret_cast<HFONT>(SendMessageA(Window(), WM_GETFONT, 0, 0));
  const HGDIOBJ previous = SelectObject(item.hDC, font);
  RECT measured = text;
  // Measures the wrapped text in a copy of the rectangle without drawing. DT_VCENTER works for
  // single lines only, so the top is moved by half the free height: 100 pixels with 40 of text
  // move it by 30.
  DrawTextA(item.hDC, hint.c_str(), -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  const int height = measured.bottom - measured.top;
  text.top += std::max(0, (static_cast<int>(text.bottom - text.top) - height) / 2);
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, RGB(255, 0, 0));
  DrawTextA(item.hDC, hint.c_str(), -1, &text, DT_WORDBREAK | DT_CENTER);
  // The font the context came with must be selected back before the context is returned.
  SelectObject(item.hDC, previous);
}

// The button of the view shown lies sunken.
void DescratchDialog::ShowViewButtons() {
  static constexpr std::array<std::pair<int, int>, 3> kViews{
      {{IDC_DUST_VIEW_ORIGINAL, 0}, {IDC_DUST_VIEW_DEFECTS, 1}, {IDC_DUST_VIEW_CORRECTED, 2}}};
  for (const auto& [item, mode] : kViews) {
    const HWND button = GetDlgItem(Window(), item);
    const LONG_PTR style = GetWindowLongPtrA(button, GWL_STYLE);
    // The modes are 0 for the original, 1 for the defects and 2 for the corrected image; the
    // legend belongs to mode 1 only.
    const LONG_PTR wanted = mode == viewMode_ ? style | SS_SUNKEN : style & ~LONG_PTR{SS_SUNKEN};
    if (wanted == style) continue;
    SetWindowLongPtrA(button, GWL_STYLE, wanted);
    // A changed border style takes effect only once the frame is computed again, which
    // SWP_FRAMECHANGED asks for.
    SetWindowPos(button, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    InvalidateRect(button, nullptr, TRUE);
  }
}

void DescratchDialog::SetViewMode(int mode) {
  // A press on the button already sunken must not save an undo state or render again.
  if (mode == viewMode_) return;
  SaveUndo();
  viewMode_ = mode;
  if (OptionsRecord* o = Options()) o->Internal_DSC_Display_Mode = mode;
  ++suppressUndo_;
  preview_.SetViewMode(static_cast<DescratchViewMode>(mode));
  --suppressUndo_;
  ShowViewButtons();
  ShowWindow(GetDlgItem(Window(), IDC_DUST_LEGEND), viewMode_ == 1 ? SW_SHOW : SW_HIDE);
}

void DescratchDialog::Switch(DescratchMethod method, int box) {
  SaveUndo();
  // The box's state after the click is passed on, along with whether infrared data exists and
  // expert mode is on. UsualTail then writes all three switches back from the edit state, whatever
  // the call made of them.
  SwitchDescratchMethod(&Edit(), method, IsDlgButtonChecked(Window(), box) == BST_CHECKED,
                        infraredData_, expert_);
  UsualTail();
}

void DescratchDialog::OnCommand(int item, int code, HWND) {
  // A change of focus ends the typing in a field, so the next keystroke saves a new undo state.
  if (code == EN_SETFOCUS || code == EN_KILLFOCUS) {
    typingField_ = 0;
    return;
  }
  if (code == EN_CHANGE) {
    // RefreshControls also causes EN_CHANGE when it writes a number; only text typed by the user
    // goes on. Edits without a value field, such as the offsets, are passed over.
    if (updateGuard_ != 0) return;
    if (const DescratchValueField* field = DescratchFieldByEdit(item)) EditChanged(*field);
    return;
  }
  if (item == IDC_DUST_PRESETS || item == IDC_DUST_MASKS) {
    // Opening, closing and focus notices of the lists are of no interest here.
    if (code != CBN_SELCHANGE) return;
    // Saved once for the whole choice; the counter keeps the steps inside, such as drawing a mask,
    // from replacing it.
    SaveUndo();
    ++suppressUndo_;
    if (item == IDC_DUST_PRESETS) PresetChosen();
    if (item == IDC_DUST_MASKS) MaskChosen();
    --suppressUndo_;
    return;
  }
  // The pictures take a quick second press as a press of its own.
  const bool pressed = code == BN_CLICKED || (code == STN_DBLCLK && IsPicture(item));
  // BN_CLICKED and STN_CLICKED are both 0, so buttons and picture statics pass the same test for a
  // first press.
  if (!pressed || updateGuard_ != 0) return;
  DescratchEditState& s = Edit();
  switch (item) {
    case IDC_DUST_GENERAL:
      Switch(DescratchMethod::Dust, item);
      break;
    case IDC_DUST_SCRATCHES:
      Switch(DescratchMethod::Scratch, item);
      break;
    case IDC_DUST_INFRARED:
      Switch(DescratchMethod::Infrared, item);
      // The infrared method reads the channel's cached image, which an earlier scan may
      // not have written.
      if (Edit().infraredOn != 0 && infraredMode_ && Previewed() && !preview_.InfraredOpen())
        PreviewScan();
      break;
    case IDC_DUST_DEFECTS_ALL:
    case IDC_DUST_DEFECTS_WHITE:
    case IDC_DUST_DEFECTS_BLACK: {
      const DefectType type = item == IDC_DUST_DEFECTS_ALL     ? DefectType::All
                              : item == IDC_DUST_DEFECTS_WHITE ? DefectType::Light
                                                               : DefectType::Dark;
      // A press on the option already set ends here, without an undo state or a render. The
      // scratch type and the orientation below do the same.
      if (type == s.defectType) break;
      SaveUndo();
      Edit().defectType = type;
      UsualTail();
      break;
    }
    case IDC_DUST_SCRATCHES_WHITE:
    case IDC_DUST_SCRATCHES_BLACK: {
      const ScratchType type =
          item == IDC_DUST_SCRATCHES_WHITE ? ScratchType::Light : ScratchType::Dark;
      if (type == s.scratchType) break;
      SaveUndo();
      Edit().scratchType = type;
      UsualTail();
      break;
    }
    case IDC_DUST_HORIZONTAL:
    case IDC_DUST_VERTICAL: {
      const ScratchOrientation o = item == IDC_DUST_HORIZONTAL ? ScratchOrientation::Horizontal
                                                               : ScratchOrientation::Vertical;
      if (o == s.scratchOrientation) break;
      SaveUndo();
      Edit().scratchOrientation = o;
      UsualTail();
      break;
    }
    case IDC_DUST_MASK_MODE:
      MaskToolButton();
      break;
    case IDC_DUST_LEVEL_NEW:
    case IDC_DUST_LEVEL_DELETE:
    case IDC_DUST_LEVEL_LEFT:
    case IDC_DUST_LEVEL_RIGHT:
    case IDC_DUST_DEFAULTS:
      LevelCommand(item);
      break;
    case IDC_DUST_EXPERT:
      SaveUndo();
      expert_ = !expert_;
      if (OptionsRecord* o = Options()) o->Internal_DSC_Expert_Mode_On = expert_ ? 1 : 0;
      SwitchesForExpertToggle(&Edit(), infraredData_);
      // The layout follows the new mode first, then AfterSetChange fills the controls that are now
      // visible and renders, since the switches may have changed.
      Layout();
      AfterSetChange();
      break;
    case IDC_DUST_VIEW_ORIGINAL:
      SetViewMode(0);
      break;
    case IDC_DUST_VIEW_CORRECTED:
      SetViewMode(2);
      break;
    case IDC_DUST_VIEW_DEFECTS:
      SetViewMode(1);
      break;
    case IDC_DUST_PRESCAN:
      PreviewScan();
      break;
    case IDC_DUST_AUTO:
      Automatic();
      break;
    case IDC_DUST_REALTIME:
      preview_.SetRealtime(!preview_.Realtime());
      SetPicture(IDC_DUST_REALTIME,
                 preview_.Realtime() ? IDB_DUST_REALTIME_ON : IDB_DUST_REALTIME_OFF);
      RefreshControls();
      break;
    case IDC_DUST_MANUAL:
    case IDC_DUST_MOVIE:
      if (const auto& help = DustDialogHostOf().helpMenu) help(item == IDC_DUST_MOVIE);
      break;
    default:
      break;
  }
}

bool DescratchDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  switch (message) {
    case WM_WINDOWPOSCHANGED:
      SavePositionIfMoved(static_cast<int>(PositionSlotId::DustRemoval), lParam);
      // Not reported as handled, so the usual processing of a move or resize still takes place.
      return false;
    case WM_HSCROLL:
      Scrolled(reinterpret_cast<HWND>(lParam), wParam);
      return true;
    case WM_TIMER:
      if (wParam == kViewsTimer) {
        // Stopped while its work runs: the coverage display may loop as long as the keys are held,
        // and timer messages would otherwise call it again from inside or pile up behind it.
        KillTimer(Window(), kViewsTimer);
        ShowMaskCoverage();
        preview_.OnTimer();
        SetTimer(Window(), kViewsTimer, kViewsTimerMs, nullptr);
        return true;
      }
      if (wParam != kBadEntryTimer) return false;
      FlagBadEntry();
      return true;
    case WM_CTLCOLORSTATIC:
      return TabColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), result);
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // False for an item that is not one of the bitmap menu's, which leaves it to the default
      // handling.
      if (item == nullptr || !MeasureBitmapMenuItem(Window(), *item)) return false;
      *result = TRUE;
      return true;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item == nullptr) return false;
      // The type is tested before the id, because CtlID carries no control id for a menu item.
      if (item->CtlType == ODT_MENU) {
        if (!DrawMenuItemWithBitmap(*item)) return false;
      } else if (item->CtlID == IDC_DUST_NAVIGATOR) {
        DrawNavigator(*item);
      } else {
        return false;
      }
      *result = TRUE;
      return true;
    }
    case WM_NOTIFY: {
      const auto* notify = reinterpret_cast<const NMHDR*>(lParam);
      if (notify == nullptr || notify->idFrom != IDC_DUST_LEVELS || updateGuard_ != 0) return false;
      // Leaving a tab keeps what was edited on it.
      if (notify->code == TCN_SELCHANGING) Levels().StoreEdit();
      if (notify->code == TCN_SELCHANGE) {
        (void)Levels().Select(TabCtrl_GetCurSel(notify->hwndFrom) + 1);
        AfterSetChange();
      }
      return true;
    }
    case WM_DESTROY:
      KillTimer(Window(), kBadEntryTimer);
      KillTimer(Window(), kViewsTimer);
      // The host's paint callback captures this dialog and its preview, so it is taken back before
      // the preview is detached; a later paint would otherwise reach objects that are gone.
      if (const auto& paint = DustDialogHostOf().paintMainPreview) paint(nullptr);
      preview_.Detach();
      if (const auto& open = DustDialogHostOf().dialogOpen) open(false);
      return false;
    default:
      return false;
  }
}

}  // namespace

INT_PTR RunDescratchDialog(HWND owner) {
  // The object holds the working sets, pictures and views, and lives on the stack for as long as
  // Run takes.
  DescratchDialog dialog(owner);
  return dialog.Run();
}

}  // namespace vq
