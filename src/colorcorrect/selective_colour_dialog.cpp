// The selective colour correction dialog: the frame's correction layers as tabs, the selector
// page with the presets and the layer's mask, and the twelve- or six-colour page below it. Every
// edit is written into the current layer of the frame at once, so that the preview, the delivered
// and the written image show it; Cancel gives the frame back as it was when the dialog opened.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "colorcorrect/colour_correction_dialogs.h"
#include "colorcorrect/colour_layer_tabs.h"
#include "colorcorrect/colour_tool_host.h"
#include "colorcorrect/mask_row.h"
#include "colorcorrect/resource_ids.h"
#include "colorcorrect/twelve_colour_page.h"
#include "colorcorrect/sector_page_window.h"
#include "colorcorrect/six_colour_presets.h"
#include "core/hsl_color.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "ui/accelerator_ids.h"
#include "ui/bitmap_menu_item.h"
#include "ui/dialog_items.h"
#include "ui/module_resources.h"
#include "ui/owner_drawn_combos.h"
#include "ui/shell_services.h"
#include "ui/thread_mouse_watch.h"
#include "ui/tool_dialog_frame.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

// Set on the main window while the dialog runs: the dialog that takes the preview's picks.
constexpr char kPickTargetProperty[] = "VqSelectiveColourPick";
// The lParam holds a screen point, x in the low word and y in the high word. WatchMainWindow posts
// it, OnMessage turns it into a PickAt call, and RunMaskCommand throws waiting ones away.
constexpr UINT kPreviewPickMessage = WM_APP + 0x581;
constexpr int kSelectAllSectors = 40008;
// Reset names what it does: "Reset All" while Alt is held.
constexpr UINT_PTR kResetCaptionTimer = 5012;
// The same tick also looks for the end of a window move, so the caption and the wheel's repaint
// can lag by up to about a quarter of a second.
constexpr UINT kResetCaptionMs = 250;
constexpr int kPositionSlot = static_cast<int>(PositionSlotId::SelectiveColour);
// A press on a mask-tool button, its id in wParam.
constexpr UINT kMaskToolPress = WM_APP + 0x582;
// Windows finds a subclass by procedure and id together, so AttachMaskRows and the WM_DESTROY
// branch must pass the same pair.
constexpr UINT_PTR kMaskToolSubclass = 1;

// Null when the shell offers no accessor; the callers test for it before using the window.
HWND MainWindow() { return Shell().mainWindow != nullptr ? Shell().mainWindow() : nullptr; }

// The main window is disabled under the dialog: a press on it arrives as one on its frame
// that hits nothing, with the screen point the dialog maps into the preview itself.
bool WatchMainWindow(UINT message, const MOUSEHOOKSTRUCT& mouse) {
  // Gives true only when the press was handed to the dialog. The message is posted, not sent, so
  // this callback returns before the pick with its rendering starts.
  const HWND main = MainWindow();
  if (main == nullptr || (message != WM_NCLBUTTONDOWN && message != WM_LBUTTONDOWN) ||
      (mouse.hwnd != main && !IsChild(main, mouse.hwnd))) {
    return false;
  }
  const auto dialog = static_cast<HWND>(GetPropA(main, kPickTargetProperty));
  // MAKELPARAM keeps the low 16 bits of each coordinate, and OnMessage casts them back to short. A
  // point left of the primary monitor survives this way: x = -200 travels as 0xFF38 and is read as
  // -200 again.
  return dialog != nullptr &&
         PostMessageA(dialog, kPreviewPickMessage, 0, MAKELPARAM(mouse.pt.x, mouse.pt.y)) != FALSE;
}

// A mask-tool button tells the dialog of a press and leaves it to the dialog, which watches
// how long the button is held.
LRESULT MaskToolMessage(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                        DWORD_PTR) {
  // The second press of a quick pair arrives as a double click, so both messages are taken. As the
  // button itself never sees the press, it sends no BN_CLICKED for it, and the tool is not started
  // a second time through OnCommand.
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    PostMessageA(GetParent(button), kMaskToolPress, static_cast<WPARAM>(GetDlgCtrlID(button)), 0);
    return 0;
  }
  return DefSubclassProc(button, message, wParam, lParam);
}
constexpr auto kMaskToolProc = Guarded<"MaskToolProc", MaskToolMessage, 0>::Proc;

// The owner-drawn lists of mask combos.
bool MeasureOrDrawMaskCombo(HWND window, UINT message, LPARAM lParam, int comboId) {
  // False means the message concerns another control, which lets OnMessage go on to try the tool
  // menu.
  if (message == WM_MEASUREITEM) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (measure == nullptr || static_cast<int>(measure->CtlID) != comboId) return false;
    MeasureListComboItem(window, measure);
    return true;
  }
  if (message == WM_DRAWITEM) {
    const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (draw == nullptr || static_cast<int>(draw->CtlID) != comboId) return false;
    DrawListComboItem(draw);
    return true;
  }
  return false;
}

// The mask tools' menu: each tool by picture and name.
bool MeasureOrDrawToolMenu(HWND window, UINT message, LPARAM lParam) {
  // Whatever is not WM_MEASUREITEM is taken for WM_DRAWITEM, so the caller must let only these two
  // messages through.
  if (message == WM_MEASUREITEM) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    return measure != nullptr && MeasureBitmapMenuItem(window, *measure);
  }
  const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  return draw != nullptr && DrawMenuItemWithBitmap(*draw);
}

// The selector page hands its commands to the dialog and draws its mask list.
INT_PTR SelectorPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return FALSE;
  if (message == WM_COMMAND) {
    // Item id and notification code pass unchanged into the dialog's OnCommand, where the page's
    // controls share one switch with the dialog's own. Their ids must therefore differ from those
    // of the dialog's controls.
    SendMessageA(GetParent(page), WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  if (MeasureOrDrawMaskCombo(page, message, lParam, IDC_SELECTIVE_CHOICE_MASK)) {
    // A dialog procedure's return value only tells that the message was handled; the answer to the
    // message itself has to be left in DWLP_MSGRESULT.
    SetWindowLongPtrA(page, DWLP_MSGRESULT, TRUE);
    return TRUE;
  }
  return FALSE;
}

// Gives the child's rectangle in the dialog's client coordinates, the ones SetWindowPos expects
// for a child. The two corners of the RECT are mapped as two points.
RECT ChildRect(HWND dialog, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The values being edited live in three places: the frame, the current layer's record in layers_,
// and matrix_ for the presets. An edit on the page enters the frame first, and Changed carries it
// to the other two; a preset enters matrix_ first and reaches the frame through PresetsToFrame.
// Code that writes the frame's matrix must end in Changed, or in its steps, to keep the three
// alike.
class SelectiveColourDialog final : public ToolDialog {
 public:
  explicit SelectiveColourDialog(HWND owner)
      : ToolDialog(owner, IDD_SELECTIVE_CORRECTION, ReferenceSample::CorrectedBase) {}

 private:
  bool OnInit() override;
  void ShowSettings() override;
  void OnCommand(int item, int notifyCode, HWND control) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  bool OnOk() override {
    accepted_ = true;
    return true;
  }

  void RebuildTabs();
  // Layers and tabs are counted from 1 here, while the tab control counts from 0.
  void SelectTab(int n);
  void ShowCorrectionPage();
  void Layout();
  void Changed();
  void PresetsToFrame();
  void FrameToPresets();
  void PickAt(POINT screen);
  void LayerCommand(int item);
  void UpdateLayerButtons();
  void ShowAutoSwitch();
  void AutoColour();
  void StrengthMoved(int code);
  void AttachMaskRows();
  [[nodiscard]] std::unique_ptr<MaskRow> MakeMaskRow(MaskRowKind kind);
  // A row's combo choice or its tool button's press.
  void RunMaskCommand(MaskRow* row, bool toolButton);

  // Null until ShowSettings first runs, which is after OnInit, and replaced each time the settings
  // are shown anew. It works on the frame through a pointer.
  std::unique_ptr<ColourPage> layers_;
  // Either row is null when the host offers no mask rows; the layer's row is also null without the
  // selector page. RunMaskCommand accepts null and does nothing.
  std::unique_ptr<MaskRow> redEye_;
  std::unique_ptr<MaskRow> layerMask_;
  // Read at WM_DESTROY: unless OK set it, the mask rows are told that the dialog was cancelled.
  bool accepted_ = false;
  [[nodiscard]] bool SixColours() const {
    return Frame().selectiveCorrectionKind == SelectiveCorrection::SixColourMatrix;
  }
  void UsePresetsOf(bool six);

  // Null before the first ShowCorrectionPage and whenever the page could not be made, so each use
  // tests it first.
  std::unique_ptr<SectorPageWindow> page_;
  // The kind page_ was built as. It can differ from SixColours() after an undo or a change of
  // layer, and that difference makes ShowCorrectionPage replace the page.
  bool pageIsSix_ = false;
  // Tells FrameToPresets and PresetsToFrame which of the frame's two matrices to copy;
  // UsePresetsOf sets it together with the family and the span, and the three must agree.
  bool presetsSix_ = false;
  HWND selector_ = nullptr;
  // The matrix the presets work on: the frame's twelve- or six-colour values.
  TwelveColourMatrix matrix_{};
  // Its matrix member is a view into matrix_, so this object has to stay where it is while the
  // presets are in use.
  ColourPresetPage presets_;
  ThreadMouseWatch mouseWatch_;
  // Used when the host keeps no lasting state, so that the page still gets a valid state pointer.
  // There is one for each kind, and they last as long as the dialog.
  SelectiveColourState fallbackState_;
  SelectiveColourState fallbackSixState_;
  // Keeps a second pick from starting while PickAt is still waiting for the first.
  bool picking_ = false;
  // The strength slider's drag: the sector levels measured as it started.
  bool strengthDrag_ = false;
  // Empty when the measurement failed. The strength is then still stored, but the sector values
  // stay as they were.
  std::optional<std::array<std::int32_t, 6>> dragLevels_;
  // The dialog was moved: the page's wheel is painted anew once the mouse button is up.
  bool moved_ = false;
};

// Prepares what does not depend on a layer: the selector page, the presets, the strength slider
// and the mask rows. Tabs and the sector page have to wait for ShowSettings, which creates
// layers_.
bool SelectiveColourDialog::OnInit() {
  const HWND w = Window();
  MoveToSavedPosition(w, kPositionSlot);
  SetWindowTextA(w, (LoadModuleString(IDS_SELECTIVE_CAPTION) + " (Layers)").c_str());
  // May come back null; the dialog then works without presets and layer mask, which is why
  // selector_ is tested throughout. Layout makes the page visible.
  selector_ = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_SELECTIVE_CHOICE), w,
                                 DialogProc<"SelectiveChoiceProc", SelectorPageMessage>, 0);
  presets_.module = ModuleInstance();
  presets_.dialog = selector_;
  if (Shell().preferencesStore != nullptr) presets_.preferences = Shell().preferencesStore();
  const ColourToolHost& host = ColourToolHostOf();
  if (host.preferencesFolder) presets_.preferencesFolder = host.preferencesFolder();
  if (host.deviceStorePath) presets_.deviceStorePath = host.deviceStorePath();
  // Must precede FrameToPresets, which copies as many values as the span set here is long.
  UsePresetsOf(SixColours());
  // Runs after a preset has altered matrix_. PresetsToFrame has to come first, because Changed
  // ends by copying the frame back into matrix_ and would otherwise undo the preset.
  presets_.refresh = [this] {
    PresetsToFrame();
    if (page_) page_->ShowValues();
    Changed();
  };
  if (selector_ != nullptr) {
    FrameToPresets();
    FillPresetCombo(presets_);
    SelectMatchingPreset(presets_);
  }
  // The switch and the slider need all five host services; if one is missing, both are disabled.
  const bool automatic = host.autoSectorCorrection && host.autoStrength && host.setAutoStrength &&
                         host.measureSectorLevels && host.applySectorLevels;
  EnableWindow(GetDlgItem(w, IDC_SELECTIVE_AUTO_STRENGTH), automatic);
  EnableWindow(GetDlgItem(w, IDC_SELECTIVE_AUTO_VALUE), automatic);
  SendDlgItemMessageA(w, IDC_SELECTIVE_AUTO_VALUE, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  if (automatic) {
    // Strengths run from -50 to 50 and slider positions from 0 to 100: strength 0 stands at 50,
    // strength 20 at 70. StrengthMoved reverses this.
    SendDlgItemMessageA(w, IDC_SELECTIVE_AUTO_VALUE, TBM_SETPOS, TRUE,
                        std::clamp(host.autoStrength() + 50, 0, 100));
  }
  SetTimer(w, kResetCaptionTimer, kResetCaptionMs, nullptr);
  AttachMaskRows();
  // Ctrl+Z first goes back to the frame as the dialog found it.
  TakeUndoCopy();
  if (const HWND main = MainWindow()) {
    // WatchMainWindow finds the dialog through this property and ignores presses without it, so it
    // is set before the watch starts.
    SetPropA(main, kPickTargetProperty, w);
    mouseWatch_.Start(WatchMainWindow);
  }
  return true;
}

// The two rows differ in where their combo lives: the red-eye combo is on the dialog, the layer
// mask's on the selector page. Both tool buttons are on the dialog.
std::unique_ptr<MaskRow> SelectiveColourDialog::MakeMaskRow(MaskRowKind kind) {
  const ColourToolHost& host = ColourToolHostOf();
  const bool redEye = kind == MaskRowKind::RedEye;
  if (!host.maskRow || (!redEye && selector_ == nullptr)) return nullptr;
  MaskRowContext context;
  context.kind = kind;
  context.dialog = Window();
  context.comboOwner = redEye ? Window() : selector_;
  context.comboId = redEye ? IDC_SELECTIVE_RED_EYE : IDC_SELECTIVE_CHOICE_MASK;
  context.buttonId = redEye ? IDC_SELECTIVE_RED_EYE_TOOL : IDC_SELECTIVE_MASK_TOOL;
  context.mainWindow = MainWindow();
  context.frame = [this]() -> FrameSettings& { return Frame(); };
  if (redEye) {
    context.refreshPreview = [this] { RefreshPreview(); };
  } else {
    // The mask belongs to the current layer, whose record the picture is made from.
    context.refreshPreview = [this] {
      // Without the commit the layer's record would still hold the old mask, and the preview would
      // be made from that.
      layers_->Commit();
      RefreshPreview();
    };
    // Read straight from the frame, as layers_ does not exist yet when OnInit attaches the rows.
    // The length is bounded with strnlen because a name that fills its whole field has no closing
    // zero.
    const CorrectionLayerList list = StoredLayers(Frame());
    for (int n = 0; n < LayerCount(list); ++n)
      context.openingNames.emplace_back(list.layers[n].maskName,
                                        strnlen(list.layers[n].maskName, kLayerMaskNameBytes));
  }
  return host.maskRow(context);
}

void SelectiveColourDialog::AttachMaskRows() {
  const HWND w = Window();
  redEye_ = MakeMaskRow(MaskRowKind::RedEye);
  layerMask_ = MakeMaskRow(MaskRowKind::LayerMask);
  EnableWindow(GetDlgItem(w, IDC_SELECTIVE_RED_EYE), redEye_ != nullptr);
  EnableWindow(GetDlgItem(w, IDC_SELECTIVE_RED_EYE_TOOL), redEye_ != nullptr);
  EnableWindow(GetDlgItem(w, IDC_SELECTIVE_MASK_TOOL), layerMask_ != nullptr);
  if (selector_ != nullptr)
    EnableWindow(GetDlgItem(selector_, IDC_SELECTIVE_CHOICE_MASK), layerMask_ != nullptr);
  // Only buttons with a row get the subclass; a button without one stays disabled.
  for (const auto& [row, button] : {std::pair{redEye_.get(), IDC_SELECTIVE_RED_EYE_TOOL},
                                    std::pair{layerMask_.get(), IDC_SELECTIVE_MASK_TOOL}}) {
    if (row == nullptr) continue;
    row->FillCombo();
    SetWindowSubclass(GetDlgItem(w, button), kMaskToolProc, kMaskToolSubclass, 0);
  }
}

void SelectiveColourDialog::RunMaskCommand(MaskRow* row, bool toolButton) {
  // Leaves before TakeUndoCopy, so a command without a row adds no undo step.
  if (row == nullptr) return;
  TakeUndoCopy();
  if (toolButton) {
    row->OnToolButton();
  } else {
    row->OnComboChange();
  }
  // A press on the main window during the gesture is no colour pick.
  MSG msg;
  // Picks posted during the gesture may still be queued. Left there, they would reach PickAt
  // afterwards and change the selected sector.
  while (PeekMessageA(&msg, Window(), kPreviewPickMessage, kPreviewPickMessage, PM_REMOVE)) {
  }
}

void SelectiveColourDialog::ShowSettings() {
  // After opening and undo the frame holds the layers: they are read anew. Cancel's frame
  // is given back after the window went and stays as it was.
  if (!IsWindow(Window())) return;
  // Has to be made before RebuildTabs and SelectTab, which take the number of layers and the
  // current one from it.
  layers_ = std::make_unique<ColourPage>(&Frame());
  ShowAutoSwitch();
  RebuildTabs();
  SelectTab(layers_->CurrentLayer());
  layers_->Commit();
}

// Only the tabs are made here; the callers follow with SelectTab to choose one and show its layer.
void SelectiveColourDialog::RebuildTabs() {
  const HWND tabs = GetDlgItem(Window(), IDC_SELECTIVE_LAYERS);
  TabCtrl_DeleteAllItems(tabs);
  const std::string prefix = LoadModuleString(IDS_SELECTIVE_LAYER_TAB);
  for (int n = 1; n <= layers_->LayerCount(); ++n) {
    std::string text = prefix + std::to_string(n);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(n - 1),
                 reinterpret_cast<LPARAM>(&item));
  }
}

void SelectiveColourDialog::SelectTab(int n) {
  // Selecting a tab by message sends no TCN_SELCHANGING or TCN_SELCHANGE, so the steps that
  // OnMessage takes for a click are done here by hand. The layer is activated first, because the
  // mask combo and the page show the values of the active layer.
  TabCtrl_SetCurSel(GetDlgItem(Window(), IDC_SELECTIVE_LAYERS), n - 1);
  layers_->ActivateLayer(n);
  if (layerMask_) layerMask_->FillCombo();
  ShowCorrectionPage();
  UpdateLayerButtons();
}

void SelectiveColourDialog::ShowAutoSwitch() {
  const FrameSettings& frame = Frame();
  // The check mark is derived from the frame, not remembered: a single non-zero hue correction
  // sets it. Undo and failed corrections therefore show correctly once this has run.
  const bool on = std::any_of(std::begin(frame.hueCorrection), std::end(frame.hueCorrection),
                              [](std::int16_t v) { return v != 0; });
  CheckDlgButton(Window(), IDC_SELECTIVE_AUTO_STRENGTH, on ? BST_CHECKED : BST_UNCHECKED);
}

void SelectiveColourDialog::AutoColour() {
  const ColourToolHost& host = ColourToolHostOf();
  if (!host.autoSectorCorrection) return;
  TakeUndoCopy();
  // The box already shows the state the user wants. If the correction fails, ShowAutoSwitch puts
  // it back to what the frame really holds.
  const bool on = IsDlgButtonChecked(Window(), IDC_SELECTIVE_AUTO_STRENGTH) == BST_CHECKED;
  if (!host.autoSectorCorrection(on)) MessageBeep(MB_OK);
  ShowAutoSwitch();
  RefreshPreview();
}

// Every move of the slider makes the frame's sector values at its strength. The levels are
// measured once, as a drag starts, on the frame shown without them; during the drag the
// preview follows in the quick pass, and the full render comes when the thumb is let go.
void SelectiveColourDialog::StrengthMoved(int code) {
  const ColourToolHost& host = ColourToolHostOf();
  if (!host.measureSectorLevels || !host.applySectorLevels || !host.setAutoStrength) return;
  // A thumb position that arrives outside a drag is a complete change in itself. It is rendered in
  // full at once and does not open a drag that would wait for TB_ENDTRACK.
  const bool lone = !strengthDrag_ && code == TB_THUMBPOSITION;
  if (!strengthDrag_) {
    // Taken only at the start, so a whole drag is one undo step. For the codes TB_THUMBTRACK,
    // TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK the levels are measured once, the first three
    // give quick previews and the last the full render.
    TakeUndoCopy();
    strengthDrag_ = !lone;
    dragLevels_ = host.measureSectorLevels();
  }
  const auto position =
      static_cast<int>(SendDlgItemMessageA(Window(), IDC_SELECTIVE_AUTO_VALUE, TBM_GETPOS, 0, 0));
  // Position 70 gives strength 20. The clamp keeps the result within -50 to 50, which fits the
  // 8-bit type.
  const auto strength = static_cast<std::int8_t>(std::clamp(position, 0, 100) - 50);
  host.setAutoStrength(strength);
  if (dragLevels_) host.applySectorLevels(*dragLevels_, strength);
  if (strengthDrag_ && code != TB_ENDTRACK) {
    RefreshPreview(true);
    return;
  }
  strengthDrag_ = false;
  // A failed measurement is signalled here, once at the end, and not at every move of the thumb.
  if (!dragLevels_) MessageBeep(MB_OK);
  ShowAutoSwitch();
  RefreshPreview();
}

void SelectiveColourDialog::UpdateLayerButtons() {
  const LayerButtonStates states = layers_->Buttons();
  const HWND w = Window();
  EnableWindow(GetDlgItem(w, IDC_SELECTIVE_LAYER_ADD), states.add);
  EnableWindow(GetDlgItem(w, IDC_SELECTIVE_LAYER_DELETE), states.remove);
  EnableWindow(GetDlgItem(w, IDC_SELECTIVE_LAYER_BACK), states.back);
  EnableWindow(GetDlgItem(w, IDC_SELECTIVE_LAYER_FORWARD), states.forward);
}

void SelectiveColourDialog::ShowCorrectionPage() {
  FrameSettings& frame = Frame();
  const bool six = SixColours();
  // A page keeps the kind it was created with, so a layer of the other kind needs a new one. A
  // page of the right kind is kept and only shows the new values.
  if (page_ && pageIsSix_ != six) page_.reset();
  UsePresetsOf(six);
  if (page_) {
    page_->ShowValues();
  } else {
    const ColourToolHost& host = ColourToolHostOf();
    SectorPageOwner owner;
    owner.kind = six ? SectorPageKind::SixColours : SectorPageKind::TwelveColours;
    owner.frame = &frame;
    // The host's state outlives the dialog and the fallback does not, so the page's state lasts
    // beyond the dialog only where the host provides it.
    const auto& lasting = six ? host.sixColourState : host.selectiveState;
    SelectiveColourState* state = lasting ? lasting() : nullptr;
    owner.state = state != nullptr ? state : six ? &fallbackSixState_ : &fallbackState_;
    owner.takeUndo = [this] { TakeUndoCopy(); };
    owner.changed = [this] { Changed(); };
    // The copy's span views the same matrix_, so the page's preset menus and the selector's combo
    // work on one set of values.
    owner.presets = presets_;
    owner.presets.refresh = presets_.refresh;
    if (six && host.compactLayout) owner.compactLayout = host.compactLayout();
    owner.resized = [this] { Layout(); };
    // If this fails, page_ stays null and the next call tries again, since only an existing page
    // is reused.
    page_ = SectorPageWindow::Create(Window(), std::move(owner));
    pageIsSix_ = six;
  }
  if (selector_ != nullptr) {
    // BM_SETSTATE draws the button of the shown kind as pressed; without a page neither is.
    SendDlgItemMessageA(selector_, IDC_SELECTIVE_CHOICE_TWELVE_COLOURS, BM_SETSTATE,
                        page_ != nullptr && !six, 0);
    SendDlgItemMessageA(selector_, IDC_SELECTIVE_CHOICE_SIX_COLOURS, BM_SETSTATE,
                        page_ != nullptr && six, 0);
    FrameToPresets();
    FillPresetCombo(presets_);
    SelectMatchingPreset(presets_);
  }
  Layout();
}

// Stacks selector, page, automatic row and buttons from the top down and fits the window around
// them. With the tabs at y = 10, a selector 60 high and a page 200 high, the selector spans 35 to
// 95, the page 100 to 300, the tabs end at 308 and the automatic row starts at 316.
void SelectiveColourDialog::Layout() {
  const HWND w = Window();
  const HWND tabs = GetDlgItem(w, IDC_SELECTIVE_LAYERS);
  RECT tab = ChildRect(w, tabs);
  RECT client{};
  GetClientRect(w, &client);
  int bottom = tab.top + 30;
  int right = tab.right;
  if (selector_ != nullptr) {
    RECT s{};
    GetWindowRect(selector_, &s);
    const int width = s.right - s.left;
    const int left = tab.left + ((tab.right - tab.left) - width) / 2;
    // The pages are siblings of the tab control and lie over it, so they go to the top of the
    // z-order and the tabs to the bottom; otherwise the tabs could cover them.
    SetWindowPos(selector_, HWND_TOP, left, tab.top + 25, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    bottom = ChildRect(w, selector_).bottom;
  }
  if (page_) {
    RECT p{};
    // The page's present size is used, so Layout must run again whenever the page changes its
    // height; the owner's resized callback does that.
    GetWindowRect(page_->Window(), &p);
    const int width = p.right - p.left;
    const int left = tab.left + ((tab.right - tab.left) - width) / 2;
    SetWindowPos(page_->Window(), HWND_TOP, left, bottom + 5, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    bottom = bottom + 5 + (p.bottom - p.top);
    right = std::max<int>(right, left + width);
  }
  const int tabBottom = bottom + 8;
  SetWindowPos(tabs, HWND_BOTTOM, 0, 0, tab.right - tab.left, tabBottom - tab.top,
               SWP_NOMOVE | SWP_NOACTIVATE);
  // The automatic colour row and the buttons follow below the tabs.
  const RECT autoRow = ChildRect(w, GetDlgItem(w, IDC_SELECTIVE_AUTO));
  // Measured from where the row stands now. All items below move by the same amount, which keeps
  // their spacing, and a repeated call with nothing changed gives 0 and does not let them drift.
  const int dy = tabBottom + 8 - autoRow.top;
  int lowest = 0;
  for (const int item :
       {IDC_SELECTIVE_AUTO, IDC_SELECTIVE_AUTO_STRENGTH, IDC_SELECTIVE_AUTO_VALUE,
        IDC_SELECTIVE_MASK_TOOL, IDC_SELECTIVE_MOVIE, IDC_SELECTIVE_RED_EYE_LABEL,
        IDC_SELECTIVE_RED_EYE, IDC_SELECTIVE_RED_EYE_TOOL, IDC_SELECTIVE_RESET, IDOK, IDCANCEL}) {
    const HWND child = GetDlgItem(w, item);
    const RECT r = ChildRect(w, child);
    SetWindowPos(child, nullptr, r.left, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    lowest = std::max<int>(lowest, r.bottom + dy);
    right = std::max<int>(right, r.right);
  }
  // Starts as the client area with a margin of 10 pixels; AdjustWindowRectEx then adds the borders
  // and caption, as SetWindowPos takes the outer size.
  RECT frame{0, 0, right + 10, lowest + 10};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(w, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(w, GWL_EXSTYLE)));
  SetWindowPos(w, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER);
  InvalidateRect(w, nullptr, TRUE);
}

void SelectiveColourDialog::UsePresetsOf(bool six) {
  presetsSix_ = six;
  presets_.family = six ? &SixColourPresets() : &TwelveColourPresets();
  // The span's length decides how much the two copy functions move. The family's entry count must
  // not exceed the size of matrix_.
  presets_.matrix = std::span(matrix_).first(presets_.family->Entries());
}

// Copies the matrix as one run of values from its first element, relying on its rows lying one
// after another. The direction matters: it overwrites any preset values that have not yet gone to
// the frame.
void SelectiveColourDialog::FrameToPresets() {
  const std::int16_t* from =
      presetsSix_ ? &Frame().sixColourMatrix[0][0] : &Frame().twelveSectorTable[0][0];
  std::copy_n(from, presets_.matrix.size(), presets_.matrix.begin());
}

// Writes the frame only; the layer's record and the preview follow when the caller runs Changed.
void SelectiveColourDialog::PresetsToFrame() {
  std::int16_t* to =
      presetsSix_ ? &Frame().sixColourMatrix[0][0] : &Frame().twelveSectorTable[0][0];
  std::copy(presets_.matrix.begin(), presets_.matrix.end(), to);
}

// The commit comes before the preview, which is made from the layer records, and the copy comes
// before the preset match, which looks at matrix_.
void SelectiveColourDialog::Changed() {
  layers_->Commit();
  FrameToPresets();
  if (selector_ != nullptr) SelectMatchingPreset(presets_);
  RefreshPreview();
}

// The undo copy is taken before the outcome is known, so it is also made for a command that is
// then refused with a beep.
void SelectiveColourDialog::LayerCommand(int item) {
  TakeUndoCopy();
  bool done = false;
  bool rerender = true;
  switch (item) {
    case IDC_SELECTIVE_LAYER_ADD:
      done = layers_->AddLayer();
      rerender = false;  // a new layer corrects nothing yet
      break;
    case IDC_SELECTIVE_LAYER_DELETE:
      done = layers_->DeleteLayer();
      break;
    case IDC_SELECTIVE_LAYER_BACK:
    case IDC_SELECTIVE_LAYER_FORWARD: {
      const MaskBounds& bounds = ColourToolHostOf().maskBounds;
      // The order of two layers shows in the picture only where they overlap, so any other move
      // changes the tabs without a new render.
      const LayerMove move = item == IDC_SELECTIVE_LAYER_BACK ? layers_->MoveLayerBack(bounds)
                                                              : layers_->MoveLayerForward(bounds);
      done = move != LayerMove::Refused;
      rerender = move == LayerMove::MovedOverlapping;
      break;
    }
    default:
      break;
  }
  if (!done) {
    MessageBeep(MB_OK);
    return;
  }
  // The number of layers or the current one may have changed, so the tabs are rebuilt before the
  // current one is selected.
  RebuildTabs();
  SelectTab(layers_->CurrentLayer());
  layers_->Commit();
  FrameToPresets();
  if (selector_ != nullptr) SelectMatchingPreset(presets_);
  if (rerender) RefreshPreview();
}

void SelectiveColourDialog::PickAt(POINT screen) {
  const auto& pick = ColourToolHostOf().pickPreviewColour;
  // Ignored while another pick runs, without a page to show the sector, or when the host cannot
  // read the preview.
  if (picking_ || !page_ || !pick) return;
  picking_ = true;
  // The colour as the layers below the current one leave it.
  FrameSettings below = Frame();
  CorrectionLayerList list = StoredLayers(below);
  // With layer 3 current, the entries from index 2 up are switched off and layers 1 and 2 remain.
  // This happens in the copy, so the frame keeps its layers.
  for (int n = layers_->CurrentLayer(); n <= kMaxCorrectionLayers; ++n) {
    list.layers[n - 1].active = 0;
  }
  StoreLayerList(list, &below);
  // An empty result leaves the selected sector as it was. Otherwise the bytes are scaled to 0 to
  // 1, 51 becoming 0.2, and only the hue is used.
  if (const auto rgb = pick(screen.x, screen.y, below)) {
    double hue = 0.0;
    double saturation = 0.0;
    double lightness = 0.0;
    RgbToHsl((*rgb)[0] / 255.0, (*rgb)[1] / 255.0, (*rgb)[2] / 255.0, &hue, &saturation, &lightness,
             0.0);
    page_->PickHue(hue);
  }
  picking_ = false;
}

void SelectiveColourDialog::OnCommand(int item, int notifyCode, HWND) {
  switch (item) {
    case IDC_SELECTIVE_LAYER_ADD:
    case IDC_SELECTIVE_LAYER_DELETE:
    case IDC_SELECTIVE_LAYER_BACK:
    case IDC_SELECTIVE_LAYER_FORWARD:
      LayerCommand(item);
      break;
    case IDC_SELECTIVE_RESET: {
      TakeUndoCopy();
      const bool all = (GetKeyState(VK_MENU) & 0x8000) != 0;
      // Other layers are deleted only with Alt held. The page is reset and the change committed in
      // either case, so a plain Reset stays within the current layer.
      if (all && layers_->DeleteOtherLayers()) {
        Frame().maskName[0] = '\0';
        RebuildTabs();
        SelectTab(1);
      }
      if (page_) page_->Reset(all);
      Changed();
      break;
    }
    case IDC_SELECTIVE_CHOICE_TWELVE_COLOURS:
    case IDC_SELECTIVE_CHOICE_SIX_COLOURS: {
      // The layer keeps the values of the other kind; its correction becomes this one.
      const bool six = item == IDC_SELECTIVE_CHOICE_SIX_COLOURS;
      // Pressing the button of the kind already shown does nothing and costs no undo step. When no
      // page exists the command goes on, which tries to create it again.
      if (page_ && six == pageIsSix_) break;
      TakeUndoCopy();
      Frame().selectiveCorrectionKind =
          six ? SelectiveCorrection::SixColourMatrix : SelectiveCorrection::TwelveSectorTable;
      ShowCorrectionPage();
      Changed();
      break;
    }
    case IDC_SELECTIVE_CHOICE_PRESETS:
      if (notifyCode == CBN_SELCHANGE) {
        TakeUndoCopy();
        // The choice works on matrix_, so it is first brought level with the frame.
        FrameToPresets();
        RunPresetComboChoice(presets_);
        SelectMatchingPreset(presets_);
      }
      break;
    case kSelectAllSectors:
      if (page_) page_->SelectAllSectors();
      break;
    case IDC_SELECTIVE_AUTO_STRENGTH:
      if (notifyCode == BN_CLICKED) AutoColour();
      break;
    case IDC_SELECTIVE_RED_EYE:
    case IDC_SELECTIVE_CHOICE_MASK:
      if (notifyCode == CBN_SELCHANGE)
        RunMaskCommand(item == IDC_SELECTIVE_RED_EYE ? redEye_.get() : layerMask_.get(), false);
      break;
    case IDC_SELECTIVE_RED_EYE_TOOL:
    case IDC_SELECTIVE_MASK_TOOL:
      // The keyboard's press; the mouse's comes through the button's own procedure.
      if (notifyCode == BN_CLICKED)
        RunMaskCommand(item == IDC_SELECTIVE_RED_EYE_TOOL ? redEye_.get() : layerMask_.get(), true);
      break;
    case IDC_SELECTIVE_MOVIE:
      break;
    default:
      break;
  }
}

// True means handled, with the answer in result; false leaves the message to further processing.
bool SelectiveColourDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  switch (message) {
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(Window(), IDC_SELECTIVE_AUTO_VALUE)) {
        StrengthMoved(LOWORD(wParam));
      }
      *result = TRUE;
      return true;
    case kMaskToolPress:
      RunMaskCommand(wParam == IDC_SELECTIVE_RED_EYE_TOOL ? redEye_.get() : layerMask_.get(), true);
      *result = TRUE;
      return true;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      if (!MeasureOrDrawMaskCombo(Window(), message, lParam, IDC_SELECTIVE_RED_EYE) &&
          !MeasureOrDrawToolMenu(Window(), message, lParam)) {
        return false;
      }
      *result = TRUE;
      return true;
    case kPreviewPickMessage:
      // The casts to short restore the sign, which plain LOWORD and HIWORD would lose for monitors
      // left of or above the primary one.
      PickAt({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      *result = TRUE;
      return true;
    case WM_NOTIFY: {
      const auto* notify = reinterpret_cast<const NMHDR*>(lParam);
      if (notify == nullptr || notify->idFrom != IDC_SELECTIVE_LAYERS) return false;
      // During TCN_SELCHANGING the control still reports the old tab, during TCN_SELCHANGE the new
      // one. A click from the first tab to the third thus deactivates layer 1 and then activates
      // layer 3. The FALSE result lets the change proceed; TRUE would forbid it.
      const int n = TabCtrl_GetCurSel(notify->hwndFrom) + 1;
      if (notify->code == TCN_SELCHANGING) {
        layers_->DeactivateLayer(n);
      } else if (notify->code == TCN_SELCHANGE) {
        layers_->ActivateLayer(n);
        if (layerMask_) layerMask_->FillCombo();
        ShowCorrectionPage();
        UpdateLayerButtons();
        layers_->StoreLayers();
        FrameToPresets();
        if (selector_ != nullptr) SelectMatchingPreset(presets_);
      }
      *result = FALSE;
      return true;
    }
    case WM_WINDOWPOSCHANGED:
      // Layout resizes the window with SWP_NOMOVE, so a mere change of size does not ask for a
      // repaint of the wheel.
      if ((reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOMOVE) == 0) moved_ = true;
      SavePositionIfMoved(kPositionSlot, lParam);
      return false;
    case WM_TIMER:
      if (wParam != kResetCaptionTimer) return false;
      // The asynchronous key state is read because the timer needs the button as it is now, not as
      // it was at the last message taken from the queue.
      if (moved_ && (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0) {
        moved_ = false;
        if (page_) page_->RedrawWheel();
      }
      SetItemTextIfChanged(
          Window(), IDC_SELECTIVE_RESET,
          LoadModuleString((GetAsyncKeyState(VK_MENU) & 0x8000) != 0 ? IDS_SELECTIVE_RESET_ALL
                                                                     : IDS_SELECTIVE_RESET)
              .c_str());
      *result = TRUE;
      return true;
    case WM_DESTROY:
      KillTimer(Window(), kResetCaptionTimer);
      // The dialog's children still exist during its WM_DESTROY, so the buttons can be reached
      // here. Removing a subclass that was never set has no effect.
      for (const int button : {IDC_SELECTIVE_RED_EYE_TOOL, IDC_SELECTIVE_MASK_TOOL})
        RemoveWindowSubclass(GetDlgItem(Window(), button), kMaskToolProc, kMaskToolSubclass);
      if (!accepted_) {
        if (redEye_) redEye_->Cancelled();
        if (layerMask_) layerMask_->Cancelled();
      }
      // The rows and the page hold callbacks into this object and go while the dialog's window
      // still exists. Rows are told of a cancel before they are released.
      redEye_.reset();
      layerMask_.reset();
      mouseWatch_.Stop();
      if (const HWND main = MainWindow()) RemovePropA(main, kPickTargetProperty);
      page_.reset();
      return false;
    default:
      return false;
  }
}

}  // namespace

bool RunSelectiveColourCorrection(HWND owner) {
  SelectiveColourDialog dialog(owner);
  // Only a dialog that could not be run gives false; OK and Cancel both give true.
  return dialog.Run() != -1;
}

bool HasColourPage() {
  const HWND main = MainWindow();
  // The pick property doubles as the sign that the dialog is open: OnInit sets it and WM_DESTROY
  // removes it.
  return main != nullptr && GetPropA(main, kPickTargetProperty) != nullptr;
}

}  // namespace vq
