// The grey conversion's dialog: a tab for the weights of red, green and blue and one for the
// six-colour matrix, the preset combo and the colour preview switch. It edits the settings in
// force, which all grey frames share; the frame itself only shows them on the preview.
#include <windows.h>

#include <commctrl.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/hsl_color.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "tone/grey_conversion_edits.h"
#include "tone/grey_layer.h"
#include "tone/grey_preset_combo.h"
#include "tone/resource_ids.h"
#include "tone/tone_dialogs.h"
#include "tone/tone_tool_host.h"
#include "ui/accelerator_ids.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/message_ids.h"
#include "ui/shell_services.h"
#include "ui/thread_mouse_watch.h"
#include "ui/tool_dialog_frame.h"
#include "ui/tooltips.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

constexpr UINT_PTR kSectorStepTimer = 5010;
// Interval in milliseconds between two steps of a held sector bar.
constexpr UINT kSectorStepMs = 70;
constexpr int kShiftedStep = 10;
constexpr int kPageTopOffset = 30;
// The tab numbers must follow the order in which OnInit inserts the tabs.
constexpr int kTabFactors = 0;
constexpr int kTabSixColour = 1;
constexpr int kPositionSlot = static_cast<int>(PositionSlotId::RgbToGrey);

// One index k runs through the bars, icons and colours, and also through the value fields, whose
// ids count up from IDC_GREY_MATRIX_RED_VALUE. A change of order must be made in all of them.
constexpr int kSectorBars[kGreySectorBars] = {
    IDC_GREY_MATRIX_RED_SLIDER,  IDC_GREY_MATRIX_GREEN_SLIDER,   IDC_GREY_MATRIX_BLUE_SLIDER,
    IDC_GREY_MATRIX_CYAN_SLIDER, IDC_GREY_MATRIX_MAGENTA_SLIDER, IDC_GREY_MATRIX_YELLOW_SLIDER};
constexpr int kSectorIcons[kGreySectorBars] = {IDC_GREY_MATRIX_RED,     IDC_GREY_MATRIX_GREEN,
                                               IDC_GREY_MATRIX_BLUE,    IDC_GREY_MATRIX_CYAN,
                                               IDC_GREY_MATRIX_MAGENTA, IDC_GREY_MATRIX_YELLOW};
// The first three colours also serve the swatches of the factors page.
constexpr COLORREF kSectorColours[kGreySectorBars] = {RGB(230, 0, 0),   RGB(0, 190, 0),
                                                      RGB(0, 0, 230),   RGB(0, 200, 220),
                                                      RGB(220, 0, 200), RGB(240, 220, 0)};
constexpr int kFactorFields[3] = {IDC_GREY_FACTORS_RED, IDC_GREY_FACTORS_GREEN,
                                  IDC_GREY_FACTORS_BLUE};
constexpr int kFactorIcons[3] = {IDC_GREY_FACTORS_RED_SHARE, IDC_GREY_FACTORS_GREEN_SHARE,
                                 IDC_GREY_FACTORS_BLUE_SHARE};

int IndexOf(const int* ids, int count, int id) {
  for (int i = 0; i < count; ++i) {
    if (ids[i] == id) return i;
  }
  return -1;
}

// The item's rectangle in the parent's client coordinates, the same ones mouse messages use. A
// missing item gives an empty rectangle, which no point hits.
RECT ChildRect(HWND parent, int id) {
  RECT rect{};
  if (const HWND item = GetDlgItem(parent, id)) {
    GetWindowRect(item, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  return rect;
}

void FillSwatch(const DRAWITEMSTRUCT& draw, COLORREF colour) {
  const GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
  FillRect(draw.hDC, &draw.rcItem, brush.Get());
  FrameRect(draw.hDC, &draw.rcItem, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
}

// A modal frame around one child page, which is destroyed and created anew on each tab change.
// Edits go straight into the layer's settings, so they are in force before OK. For Cancel to work,
// Open must run before the dialog does and RestoreOpened after it. The page's messages come back
// to this object through PageRoute.
class GreyConversionDialog final : public ToolDialog {
 public:
  GreyConversionDialog(HWND owner, GreyConversionLayer& layer)
      : ToolDialog(owner, IDD_GREY_CONVERSION, ReferenceSample::CorrectedBase), layer_(layer) {}

  // Keeps the settings as the dialog opens them, which Cancel brings back.
  void Open() { opened_ = layer_.Settings(); }
  // After Cancel: the settings as opened, on the preview too.
  void RestoreOpened() {
    RestoreGreyValues(layer_.Settings(), opened_);
    layer_.Build();
    RefreshPreview();
  }

  // Shows the settings in force on the preview: grey, or in colour while "RGB Preview" is
  // ticked (rendered then only when forced). The frame's own colour matrices are off for it,
  // and the frame itself is left as it was.
  void PreviewGreyConversion(bool forced) {
    // In the colour view an unforced call ends here, before the layer is built.
    if (colourPreview_ && !forced) return;
    FrameSettings& frame = Frame();
    // The frame is changed in place for the preview, so a full copy is taken first. It goes back
    // only after RefreshPreview has returned, so that call works with the changed values.
    const FrameSettings kept = frame;
    frame.colorMode = colourPreview_ ? FrameColorMode::Color : FrameColorMode::Grey;
    layer_.Build();
    for (auto& row : frame.sixColourMatrix)
      for (auto& entry : row) entry = 0;
    for (auto& row : frame.twelveSectorTable)
      for (auto& entry : row) entry = 0;
    RefreshPreview(dragging_);
    frame = kept;
  }

 private:
  GreyLightnessDefaults& Settings() { return layer_.Settings(); }
  // The settings' version field holds the mode, and ShowTab writes it.
  GreyConversionMode Mode() const {
    return static_cast<GreyConversionMode>(layer_.Settings().version);
  }

  // Put together anew for each use, with a pointer to the live settings and a callback into this
  // dialog, so it must not outlive the dialog. Without a preferences callback the store is an
  // empty ResourceFile.
  GreyPresetCombo Combo() {
    GreyPresetCombo combo;
    combo.dialog = Window();
    combo.module = ModuleInstance();
    combo.preferences =
        Shell().preferencesStore != nullptr ? Shell().preferencesStore() : ResourceFile{};
    combo.settings = &Settings();
    combo.applied = [this] {
      layer_.Build();
      ShowGreySettings();
      PreviewGreyConversion(false);
    };
    return combo;
  }

  bool OnInit() override {
    // The main window is disabled while the dialog runs: its mouse messages arrive as
    // non-client ones, which the hook takes on the preview.
    MoveToSavedPosition(Window(), kPositionSlot);
    mouseWatch_.Start([this](UINT message, const MOUSEHOOKSTRUCT& mouse) {
      return TakePreviewMouse(message, mouse);
    });
    char title[128] = {};
    // If the title cannot be loaded, the window keeps the caption it has.
    if (LoadStringA(ModuleInstance(), IDS_GREY_DIALOG_TITLE, title, sizeof title) > 0) {
      char caption[160] = {};
      std::snprintf(caption, sizeof caption, "%s (GRX4)", title);
      SetWindowTextA(Window(), caption);
    }
    const HWND tabs = GetDlgItem(Window(), IDC_GREY_METHOD);
    int index = 0;
    for (const int name : {IDS_GREY_TAB_FACTORS, IDS_GREY_TAB_MATRIX_6}) {
      char text[64] = {};
      LoadStringA(ModuleInstance(), name, text, sizeof text);
      TCITEMA item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      SendMessageA(tabs, TCM_INSERTITEMA, index++, reinterpret_cast<LPARAM>(&item));
    }
    // Filled before a tab is selected, because ShowTab already looks for the matching preset in
    // the combo.
    FillGreyPresetCombo(Combo());
    // Any mode other than Factors opens the six-colour tab, and ShowTab then writes that mode into
    // the settings.
    SelectTab(Mode() == GreyConversionMode::Factors ? kTabFactors : kTabSixColour);
    return true;
  }

  void ShowSettings() override {
    CheckDlgButton(Window(), IDC_GREY_COLOUR_PREVIEW, colourPreview_ ? BST_CHECKED : BST_UNCHECKED);
    ShowGreySettings();
  }

  bool OnOk() override {
    EndWithGreyPreview();
    return true;
  }

  // Swaps with the snapshot that was taken before a reset, a preset choice or a press on a divider
  // or bar, or at the end of a tab change. The page, the combo and the preview are then brought
  // into line.
  void Undo() override {
    SwapGreySettingsSnapshot(layer_);
    ShowGreySettings();
    MatchGreyPreset(Combo());
    PreviewGreyConversion(false);
  }

  void OnCommand(int item, int notifyCode, HWND) override {
    switch (item) {
      case IDC_GREY_OK:
        // The template's own button ids are sent on as the standard ones, so both buttons end the
        // dialog by the same path as IDOK and IDCANCEL.
        SendMessageA(Window(), WM_COMMAND, IDOK, 0);
        break;
      case IDC_GREY_CANCEL:
        SendMessageA(Window(), WM_COMMAND, IDCANCEL, 0);
        break;
      case IDC_GREY_RESET:
        // The snapshot must come before the reset, or Undo would have nothing to bring back.
        SaveGreySettingsSnapshot(layer_);
        ResetGreyModeValues(Settings());
        layer_.Build();
        ShowGreySettings();
        MatchGreyPreset(Combo());
        PreviewGreyConversion(false);
        break;
      case IDC_GREY_HELP:
        if (const auto& help = ToneToolHostOf().helpMenu) help(IDD_GREY_CONVERSION);
        break;
      case IDC_GREY_COLOUR_PREVIEW:
        colourPreview_ = IsDlgButtonChecked(Window(), IDC_GREY_COLOUR_PREVIEW) == BST_CHECKED;
        // Forced, because an unforced call draws nothing once the colour view is on.
        PreviewGreyConversion(true);
        break;
      case IDC_GREY_PRESETS:
        if (notifyCode == CBN_SELCHANGE) {
          // Taken on a real change of selection only, so that opening or closing the list does not
          // replace the Undo state.
          SaveGreySettingsSnapshot(layer_);
          HandleGreyPresetCombo(Combo());
        }
        break;
      default:
        break;
    }
  }

  bool OnMessage(UINT message, WPARAM, LPARAM lParam, INT_PTR*) override {
    if (message == WM_NOTIFY) {
      const auto* notify = reinterpret_cast<const NMHDR*>(lParam);
      if (notify != nullptr && notify->idFrom == IDC_GREY_METHOD && notify->code == TCN_SELCHANGE) {
        // The notification comes after the change, so the current selection is already the new
        // tab.
        ShowTab(static_cast<int>(SendMessageA(notify->hwndFrom, TCM_GETCURSEL, 0, 0)));
        return true;
      }
    }
    if (message == WM_WINDOWPOSCHANGED) SavePositionIfMoved(kPositionSlot, lParam);
    if (message == WM_DESTROY) {
      // The hook's callback and the page both hold a pointer to this object, so both end with the
      // window.
      mouseWatch_.Stop();
      ClosePage();
    }
    return false;
  }

  // --- colour picking on the main preview ---

  // A non-client move or press on the main window over its preview: the cursor shows the
  // picker, and a press picks the colour there. True when the message is swallowed.
  bool TakePreviewMouse(UINT message, const MOUSEHOOKSTRUCT& mouse) {
    if (message != WM_NCMOUSEMOVE && message != WM_NCLBUTTONDOWN) return false;
    const HWND main = Shell().mainWindow != nullptr ? Shell().mainWindow() : nullptr;
    // Comparing root windows lets a message for a child of the main window count as well.
    if (main == nullptr || mouse.hwnd == nullptr || GetAncestor(mouse.hwnd, GA_ROOT) != main)
      return false;
    const auto& pick = ToneToolHostOf().pickPreviewColour;
    if (!pick) return false;
    // The colour as the frame shows it in colour: the conversion picks by the source's hue.
    FrameSettings colourFrame = Frame();
    colourFrame.colorMode = FrameColorMode::Color;
    const auto colour = pick(mouse.pt.x, mouse.pt.y, colourFrame);
    // Where no colour is found, the message goes on to its normal handling and the cursor is left
    // alone.
    if (!colour) return false;
    SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_CROSS)));
    if (message == WM_NCLBUTTONDOWN) SampleGreySector(*colour);
    return true;
  }

  // The colour's hue chooses the sector whose value the marker points at.
  void SampleGreySector(const std::array<std::uint8_t, 3>& colour) {
    double hue = 0;
    double saturation = 0;
    double lightness = 0;
    RgbToHsl(colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0, &hue, &saturation, &lightness,
             0);
    // The hue is a fraction of the circle, rounded to whole degrees: 0.5 gives 180. Only the
    // marker follows from this; the weights and matrix stay unchanged.
    sampled_ = HueSector(Mode(), static_cast<int>(std::floor(hue * 360 + 0.5)));
    ShowGreySettings();
  }

  [[nodiscard]] HWND HelpPage() const override { return page_; }

  // OK and Cancel leave the preview in grey.
  void EndWithGreyPreview() {
    // Cleared first, since PreviewGreyConversion chooses grey or colour by this flag.
    colourPreview_ = false;
    PreviewGreyConversion(true);
  }

  // --- tabs and pages ---

  void SelectTab(int index) {
    SendDlgItemMessageA(Window(), IDC_GREY_METHOD, TCM_SETCURSEL, index, 0);
    // Setting the selection by message sends no TCN_SELCHANGE, so the page has to be changed here.
    ShowTab(index);
  }

  // Switching tabs changes the mode in force at once, so the layer is built before the new page
  // appears. If the page cannot be created, the mode stays set and the later steps are skipped.
  void ShowTab(int index) {
    // Must come before pageId_ changes: the old page removes its tooltips by that id while it is
    // being destroyed.
    ClosePage();
    const bool factors = index == kTabFactors;
    Settings().version = static_cast<std::int32_t>(factors ? GreyConversionMode::Factors
                                                           : GreyConversionMode::SixColour);
    layer_.Build();
    // Set before the page is created, because its WM_INITDIALOG arrives during creation and adds
    // the tooltips by this id.
    pageId_ = factors ? IDD_GREY_FACTORS : IDD_GREY_MATRIX_6;
    page_ = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(pageId_), Window(),
                               DialogProc<"GreyPageProc", &GreyConversionDialog::PageRoute>,
                               reinterpret_cast<LPARAM>(this));
    if (page_ == nullptr) return;
    // Centred over the tab's client area, its top a little below the tabs.
    const HWND tabs = GetDlgItem(Window(), IDC_GREY_METHOD);
    RECT area{};
    GetClientRect(tabs, &area);
    MapWindowPoints(tabs, Window(), reinterpret_cast<POINT*>(&area), 2);
    RECT pageRect{};
    GetWindowRect(page_, &pageRect);
    const int width = pageRect.right - pageRect.left;
    // With a tab area from 10 to 410 and a page 300 wide, the left edge is 10 + (400 - 300) / 2 =
    // 60.
    SetWindowPos(page_, HWND_TOP, area.left + (area.right - area.left - width) / 2,
                 area.top + kPageTopOffset, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    // The sector was found for the mode just left, so the marker starts hidden.
    sampled_ = GreySector::None;
    MatchGreyPreset(Combo());
    ShowGreySettings();
    // Forced, so that the preview is drawn again in the colour view too.
    PreviewGreyConversion(true);
    // Taken last, with the new mode set, so Undo starts from this tab and not from the one left.
    SaveGreySettingsSnapshot(layer_);
    InvalidateRect(page_, nullptr, TRUE);
  }

  // Does nothing without a page, so it can be called at any time. The timer and the mouse capture
  // belong to the page window and are given up before it is destroyed.
  void ClosePage() {
    if (page_ == nullptr) return;
    KillTimer(page_, kSectorStepTimer);
    if (GetCapture() == page_) ReleaseCapture();
    DestroyWindow(page_);
    page_ = nullptr;
  }

  void ShowGreySettings() {
    if (page_ == nullptr) return;
    if (Mode() == GreyConversionMode::Factors) {
      const double factors[3] = {Settings().redWeight, Settings().greenWeight,
                                 Settings().blueWeight};
      for (int i = 0; i < 3; ++i) SetItemFloatIfChanged(page_, kFactorFields[i], factors[i], 2);
      // The bar is drawn from the weights, so it needs a redraw of its own when they change.
      RedrawItem(page_, IDC_GREY_FACTORS_DIVIDERS);
    } else {
      const SixColourMatrix matrix = ReadSixColourMatrix(Settings());
      for (int k = 0; k < kGreySectorBars; ++k) {
        // GreySectorBarEntry maps the bar's number to its matrix entry. The value goes through int
        // first, so a negative one such as -15 keeps its sign bits in the UINT.
        SetItemIntIfChanged(page_, IDC_GREY_MATRIX_RED_VALUE + k,
                            static_cast<UINT>(static_cast<int>(matrix[GreySectorBarEntry(k)])),
                            true);
      }
    }
    PlaceSectorMarker();
  }

  // The marker stands beside the value of the colour picked in the preview.
  void PlaceSectorMarker() {
    const HWND marker = GetDlgItem(page_, IDC_GREY_SECTOR_MARKER);
    if (marker == nullptr) return;
    if (sampled_ == GreySector::None) {
      ShowWindow(marker, SW_HIDE);
      return;
    }
    // None is handled above, so the sectors start at 1 and the index at 0.
    const int sector = static_cast<int>(sampled_) - 1;
    RECT markerRect = ChildRect(page_, IDC_GREY_SECTOR_MARKER);
    const int w = markerRect.right - markerRect.left;
    const int h = markerRect.bottom - markerRect.top;
    if (Mode() == GreyConversionMode::Factors) {
      // The factors page has three fields, so a higher index has no target there.
      if (sector > 2) return;
      const RECT target = ChildRect(page_, kFactorFields[sector]);
      // Only the height changes here. For a field from 40 to 60 and a marker 12 high, the top is
      // (100 - 12) / 2 = 44.
      SetWindowPos(marker, nullptr, markerRect.left, (target.top + target.bottom - h) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER);
    } else {
      const RECT target = ChildRect(page_, IDC_GREY_MATRIX_RED_VALUE + sector);
      // Only the horizontal place changes here. For a field from 100 to 140 and a marker 10 wide,
      // the left edge is (240 - 10) / 2 = 115.
      SetWindowPos(marker, nullptr, (target.left + target.right - w) / 2, markerRect.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER);
    }
    ShowWindow(marker, SW_SHOW);
  }

  // WM_INITDIALOG brings the object's pointer, which is kept in the page window for later
  // messages. Messages that arrive earlier find no pointer and get the default handling.
  static INT_PTR PageRoute(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrA(page, DWLP_USER, lParam);
    auto* dialog = reinterpret_cast<GreyConversionDialog*>(GetWindowLongPtrA(page, DWLP_USER));
    if (dialog == nullptr) return FALSE;
    // Set here, before CreateDialogParamA returns, so handlers that run during creation can
    // already use page_.
    if (message == WM_INITDIALOG) dialog->page_ = page;
    return dialog->PageMessage(page, message, wParam, lParam);
  }

  INT_PTR PageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_INITDIALOG:
        AddPageTooltips(page);
        // FALSE keeps the system from giving the page's first control the keyboard focus.
        return FALSE;
      case WM_DRAWITEM:
        return DrawPageItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      case WM_LBUTTONDOWN:
        // The coordinates are signed: with the mouse captured, or on several monitors, they can be
        // negative, and LOWORD alone would turn -5 into 65531.
        PressPage(page,
                  POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return TRUE;
      case WM_MOUSEMOVE:
        // A held sector bar needs no move messages, because its timer reads the cursor itself.
        if (divider_ != FactorDivider::None) DragDivider(static_cast<short>(LOWORD(lParam)));
        return TRUE;
      case WM_TIMER:
        if (wParam == kSectorStepTimer) StepPressedBar();
        return TRUE;
      case WM_LBUTTONUP:
        EndPagePress(page);
        return TRUE;
      case WM_SETCURSOR:
        return SetDividerCursor(page);
      case WM_COMMAND:
        if (LOWORD(wParam) == IDM_ACCEL_UNDO) Undo();
        return TRUE;
      case WM_DESTROY:
        RemovePageTooltips(page);
        return FALSE;
      default:
        return FALSE;
    }
  }

  void AddPageTooltips(HWND page) const { AddDialogTooltips(pageId_, page); }
  void RemovePageTooltips(HWND page) const { RemoveDialogTooltips(pageId_, page); }

  // The bar's extent in page coordinates, to go with the page's mouse positions. DrawFactorBar
  // uses the item's own coordinates instead.
  BarSpan FactorBar() const {
    const RECT bar = ChildRect(page_, IDC_GREY_FACTORS_DIVIDERS);
    return {bar.left, bar.right};
  }

  // Starts a divider drag or a held sector bar, depending on the page. The snapshot is saved only
  // once something is hit, so a click beside the controls leaves the Undo state alone.
  void PressPage(HWND page, POINT point) {
    if (pageId_ == IDD_GREY_FACTORS) {
      const RECT bar = ChildRect(page, IDC_GREY_FACTORS_DIVIDERS);
      if (!PtInRect(&bar, point)) return;
      divider_ = HitTestFactorDivider(Settings(), point.x, FactorBar());
      if (divider_ == FactorDivider::None) return;
      SaveGreySettingsSnapshot(layer_);
    } else {
      pressedBar_ = -1;
      for (int k = 0; k < kGreySectorBars; ++k) {
        const RECT bar = ChildRect(page, kSectorBars[k]);
        if (!PtInRect(&bar, point)) continue;
        SaveGreySettingsSnapshot(layer_);
        pressedBar_ = k;
        // For a bar from 20 to 80 the middle is 50, and row 50 itself belongs to the lower half.
        // StepPressedBar splits the bar in the same way.
        lowerHalf_ = point.y >= (bar.top + bar.bottom) / 2;
        // The high bit of GetKeyState tells that the key is down; the low bit is only its toggle
        // state.
        const int step = (GetKeyState(VK_SHIFT) & 0x8000) != 0 ? kShiftedStep : 1;
        barStep_ = lowerHalf_ ? step : -step;
        // The first step comes at once, so a short click counts; the timer adds the others.
        StepPressedBar();
        SetTimer(page, kSectorStepTimer, kSectorStepMs, nullptr);
        break;
      }
      if (pressedBar_ < 0) return;
    }
    dragging_ = true;
    // With the capture the page gets the button release even outside its window, and EndPagePress
    // depends on that to stop the timer.
    SetCapture(page);
  }

  void DragDivider(int x) {
    const GreyLightnessDefaults before = Settings();
    DragFactorDivider(Settings(), divider_, x, FactorBar());
    // Red ends at the first divider and blue begins at the second, so if neither weight changed,
    // no divider moved. This saves a build and a preview for mouse moves without effect.
    if (before.redWeight == Settings().redWeight && before.blueWeight == Settings().blueWeight)
      return;
    layer_.Build();
    ShowGreySettings();
    PreviewGreyConversion(false);
  }

  // A held sector bar counts while the cursor stays in the half it pressed.
  void StepPressedBar() {
    if (pressedBar_ < 0 || page_ == nullptr) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(page_, &cursor);
    RECT half = ChildRect(page_, kSectorBars[pressedBar_]);
    const int middle = (half.top + half.bottom) / 2;
    if (lowerHalf_) {
      half.top = middle;
    } else {
      half.bottom = middle;
    }
    // Outside the half the count only pauses: the timer runs on, and stepping resumes when the
    // cursor comes back.
    if (!PtInRect(&half, cursor)) return;
    SixColourMatrix matrix = ReadSixColourMatrix(Settings());
    StepGreySectorBar(matrix, pressedBar_, barStep_);
    WriteSixColourMatrix(Settings(), matrix);
    // Only the numbers follow while the bar is held. The layer and the preview wait for
    // EndPagePress.
    ShowGreySettings();
  }

  void EndPagePress(HWND page) {
    // A release without a press that hit something is ignored.
    if (!dragging_) return;
    KillTimer(page, kSectorStepTimer);
    // The press state is cleared before the preview below, which passes dragging_ on to
    // RefreshPreview.
    dragging_ = false;
    divider_ = FactorDivider::None;
    pressedBar_ = -1;
    if (GetCapture() == page) ReleaseCapture();
    layer_.Build();
    ShowGreySettings();
    PreviewGreyConversion(false);
    // The preset is looked up once, after the release, not on each step of the edit.
    MatchGreyPreset(Combo());
  }

  BOOL SetDividerCursor(HWND page) {
    if (pageId_ != IDD_GREY_FACTORS) return FALSE;
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(page, &cursor);
    const RECT bar = ChildRect(page, IDC_GREY_FACTORS_DIVIDERS);
    // During a drag the sizing cursor stays even when the mouse leaves the bar.
    const bool over =
        divider_ != FactorDivider::None ||
        (PtInRect(&bar, cursor) &&
         HitTestFactorDivider(Settings(), cursor.x, FactorBar()) != FactorDivider::None);
    SetCursor(LoadCursorA(nullptr, over ? reinterpret_cast<LPCSTR>(IDC_SIZEWE)
                                        : reinterpret_cast<LPCSTR>(IDC_ARROW)));
    // A dialog procedure gives its result for this message through DWLP_MSGRESULT. TRUE stops
    // further processing, which could set another cursor.
    SetWindowLongPtrA(page, DWLP_MSGRESULT, TRUE);
    return TRUE;
  }

  BOOL DrawPageItem(const DRAWITEMSTRUCT& draw) const {
    const int id = static_cast<int>(draw.CtlID);
    if (id == IDC_GREY_FACTORS_DIVIDERS) {
      DrawFactorBar(draw);
      return TRUE;
    }
    if (const int icon = IndexOf(kFactorIcons, 3, id); icon >= 0) {
      FillSwatch(draw, kSectorColours[icon]);
      return TRUE;
    }
    if (const int icon = IndexOf(kSectorIcons, kGreySectorBars, id); icon >= 0) {
      FillSwatch(draw, kSectorColours[icon]);
      return TRUE;
    }
    if (const int bar = IndexOf(kSectorBars, kGreySectorBars, id); bar >= 0) {
      DrawSectorBar(draw, kSectorColours[bar]);
      return TRUE;
    }
    if (id == IDC_GREY_SECTOR_MARKER) {
      // The triangle covers only part of the item, so the background is painted first.
      FillRect(draw.hDC, &draw.rcItem, GetSysColorBrush(COLOR_BTNFACE));
      // Beside the factor it points left at it; above a sector bar's column, down.
      const RECT& r = draw.rcItem;
      const POINT left[3] = {
          {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, (r.top + r.bottom) / 2}};
      const POINT down[3] = {
          {r.left, r.top}, {r.right - 1, r.top}, {(r.left + r.right) / 2, r.bottom - 1}};
      const POINT* tip = pageId_ == IDD_GREY_FACTORS ? left : down;
      const GdiObject<HBRUSH> brush(CreateSolidBrush(RGB(0, 0, 0)));
      // Declared after the brush and so destroyed before it: the old brush is back in the device
      // context when this one is deleted.
      const UniqueSelection selected = SelectInto(draw.hDC, brush.Get());
      Polygon(draw.hDC, tip, 3);
      return TRUE;
    }
    return FALSE;
  }

  // Red, green and blue parts side by side, each as wide as its weight.
  void DrawFactorBar(const DRAWITEMSTRUCT& draw) const {
    const RECT& r = draw.rcItem;
    const BarSpan span{r.left, r.right};
    // Both dividers are in the item's coordinates, while the buffer starts at 0. With r.left 10
    // and dividers at 70 and 190, the red part is 0 to 60 and the green one 60 to 180.
    const int first = FactorDividerX(layer_.Settings(), FactorDivider::RedGreen, span);
    const int second = FactorDividerX(layer_.Settings(), FactorDivider::GreenBlue, span);
    const UniqueCreatedDc buffer(CreateCompatibleDC(draw.hDC));
    // Made to match the target's device context, because a new memory context holds a monochrome
    // bitmap and would yield another one. The parts are drawn here and copied in one go, which
    // avoids flicker.
    const GdiObject<HBITMAP> back(
        CreateCompatibleBitmap(draw.hDC, r.right - r.left, r.bottom - r.top));
    const UniqueSelection selected = SelectInto(buffer.Get(), back.Get());
    const int top = 0;
    const int bottom = r.bottom - r.top;
    const struct {
      int from, to;
      COLORREF colour;
    } parts[3] = {{0, first - r.left, RGB(255, 0, 0)},
                  {first - r.left, second - r.left, RGB(0, 255, 0)},
                  {second - r.left, r.right - r.left, RGB(0, 0, 255)}};
    for (const auto& part : parts) {
      const RECT area{part.from, top, part.to, bottom};
      const GdiObject<HBRUSH> brush(CreateSolidBrush(part.colour));
      FillRect(buffer.Get(), &area, brush.Get());
    }
    BitBlt(draw.hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, buffer.Get(), 0, 0,
           SRCCOPY);
  }

  // A bar shades from the colour's dark (upper half: less) to its light end (lower: more).
  static void DrawSectorBar(const DRAWITEMSTRUCT& draw, COLORREF colour) {
    const RECT& r = draw.rcItem;
    const int height = r.bottom - r.top;
    for (int y = 0; y < height; ++y) {
      // Runs from 0 in the top row to 1 in the bottom one. A bar one row high would divide by
      // zero, so it takes 0.
      const double t = height > 1 ? static_cast<double>(y) / (height - 1) : 0;
      // From a quarter of the colour's strength up to all of it: a component of 230 is 57 at the
      // top and 230 at the bottom.
      const auto mix = [&](int c) { return static_cast<BYTE>(c * (0.25 + 0.75 * t)); };
      const GdiObject<HBRUSH> brush(CreateSolidBrush(
          RGB(mix(GetRValue(colour)), mix(GetGValue(colour)), mix(GetBValue(colour)))));
      const RECT line{r.left, r.top + y, r.right, r.top + y + 1};
      FillRect(draw.hDC, &line, brush.Get());
    }
    // The white line lies where PressPage divides the halves.
    const RECT middle{r.left, r.top + height / 2, r.right, r.top + height / 2 + 1};
    FillRect(draw.hDC, &middle, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(draw.hDC, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  }

  GreyConversionLayer& layer_;
  // Filled by Open and read only by RestoreOpened.
  GreyLightnessDefaults opened_{};
  ThreadMouseWatch mouseWatch_;
  // Null while no page is open, which the page helpers test.
  HWND page_ = nullptr;
  int pageId_ = 0;
  bool colourPreview_ = false;
  // True from a press that hit a divider or bar until its release.
  bool dragging_ = false;
  GreySector sampled_ = GreySector::None;
  FactorDivider divider_ = FactorDivider::None;
  // Index into kSectorBars, or -1 when no bar is held.
  int pressedBar_ = -1;
  bool lowerHalf_ = false;
  // Signed step for each tick: 1 or 10, negative for the upper half.
  int barStep_ = 0;
};

}  // namespace

// Returns false when there is no layer, when the filter question is not answered with yes, or when
// the dialog fails to run. Otherwise the result tells whether the layer is active, after Cancel as
// well as after OK.
bool RunGreyConversionDialog(HWND owner) {
  const ToneToolHost& host = ToneToolHostOf();
  GreyConversionLayer* const layer = host.greyConversion ? host.greyConversion() : nullptr;
  if (layer == nullptr) return false;
  // Grey taken through a colour filter would hide what the conversion does.
  if (host.greyFilterIsWhite && !host.greyFilterIsWhite()) {
    if (ShowAlert(ModuleInstance(), IDS_NOTE, IDS_GREY_NEEDS_WHITE_FILTER, true, owner) != IDYES)
      return false;
    if (host.chooseWhiteGreyFilter) host.chooseWhiteGreyFilter();
  }
  GreyConversionDialog dialog(owner, *layer);
  dialog.Open();
  const INT_PTR result = dialog.Run();
  if (result == IDCANCEL) dialog.RestoreOpened();
  // Built after either outcome, so the layer agrees with the settings that remain.
  layer->Build();
  // The host hears of the edit only after OK.
  if (result == IDOK && host.greyConversionEdited) host.greyConversionEdited();
  return result >= 0 && layer->IsActive();
}

}  // namespace vq
