/*
 * Lets the user edit the adaptive contrast fields of the current frame and draws the filtered
 * picture into the preview. Input goes from a control into Frame(), and Render then works from the
 * frame, so the frame is the one place that holds the settings. An undo copy has to be taken
 * before a field is overwritten. The dialog's writes to its own edit boxes are bracketed by
 * ownWrites_, because Windows reports them as EN_CHANGE just like typing. The costly stretch of
 * the picture is kept in cache_ and reused by later renders.
 */
#include "filters/adaptive_contrast_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>

#include "filters/adaptive_contrast.h"
#include "filters/filter_tool_host.h"
#include "filters/resource_ids.h"
#include "ui/dialog_items.h"
#include "ui/progress_window.h"
#include "ui/tool_dialog_frame.h"
#include "ui/window_state_records.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

// An entry outside the range stays visible this long before it is rewritten.
constexpr UINT_PTR kClampedEntryTimer = 5101;
constexpr UINT kClampedEntryMs = 2000;
constexpr WPARAM kEndOfTracking = TB_ENDTRACK;

// Ties an edit box and a slider to the frame field they show, so that one loop serves all three
// values. The lower limit is kept per value because saturation starts at 1 while the others start
// at 0.
struct ValueItems {
  int edit;
  int slider;
  int minimum;
  std::uint8_t FrameSettings::*field;
};
constexpr ValueItems kValues[] = {
    {IDC_BRIM_STRENGTH, IDC_BRIM_STRENGTH_SLIDER, 0, &FrameSettings::adaptiveContrastStrength},
    {IDC_BRIM_SHADOW, IDC_BRIM_SHADOW_SLIDER, 0, &FrameSettings::adaptiveContrastShadowWidth},
    {IDC_BRIM_SATURATION, IDC_BRIM_SATURATION_SLIDER, 1,
     &FrameSettings::adaptiveContrastSaturation},
};
constexpr int kMaximum = 100;
// Enabled only while the filter is on.
constexpr int kSettingItems[] = {
    IDC_BRIM_STRENGTH_SLIDER,   IDC_BRIM_STRENGTH,   IDC_BRIM_SHADOW_SLIDER, IDC_BRIM_SHADOW,
    IDC_BRIM_SATURATION_SLIDER, IDC_BRIM_SATURATION, IDC_BRIM_PREVIEW,       IDC_BRIM_PRESET};

// The order follows the members of BrimSettings: strength, shadow width, saturation. Aggregate
// initialisation would accept a swapped pair without complaint.
BrimSettings SettingsOf(const FrameSettings& f) {
  return {f.adaptiveContrastStrength, f.adaptiveContrastShadowWidth, f.adaptiveContrastSaturation};
}

class AdaptiveContrastDialog final : public ToolDialog {
 public:
  explicit AdaptiveContrastDialog(HWND owner)
      : ToolDialog(owner, IDD_ADAPTIVE_CONTRAST, ReferenceSample::CorrectedBase) {}

 protected:
  bool OnInit() override;
  void ShowSettings() override;
  void OnCommand(int item, int notifyCode, HWND control) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void Undo() override;

 private:
  void Render();
  void EnableSettings();
  void FillPresets();
  void EditChanged(const ValueItems& value);
  void Scrolled(HWND slider, WPARAM code);

  BrimPreviewCache cache_;
  // Above zero while the dialog itself writes an edit box; OnCommand then ignores EN_CHANGE. A
  // counter rather than a flag, so that nested writes stay covered until the outermost one ends.
  int ownWrites_ = 0;
};

bool AdaptiveContrastDialog::OnInit() {
  MoveToSavedPosition(Window(), static_cast<int>(PositionSlotId::Brim));
  // Opening the dialog switches the filter on.
  Frame().adaptiveContrastOn = 1;
  // The ranges come before any position is set, since a trackbar forces its position into its
  // current range.
  for (const ValueItems& v : kValues) {
    SendDlgItemMessageA(Window(), v.slider, TBM_SETRANGE, TRUE, MAKELPARAM(v.minimum, kMaximum));
  }
  FillPresets();
  return true;
}

void AdaptiveContrastDialog::FillPresets() {
  ComboReset(Window(), IDC_BRIM_PRESET);
  ComboAddStringIds(Window(), IDC_BRIM_PRESET, IDS_BRIM_PRESET_LOW, IDS_BRIM_PRESET_FULL);
}

void AdaptiveContrastDialog::ShowSettings() {
  // Without this guard the first box written would come back through EditChanged, which may take
  // an undo copy and render while the other controls still show old values.
  ++ownWrites_;
  for (const ValueItems& v : kValues) {
    const int value = Frame().*v.field;
    (void)SetItemIntIfChanged(Window(), v.edit, static_cast<UINT>(value), false);
    SendDlgItemMessageA(Window(), v.slider, TBM_SETPOS, TRUE, value);
  }
  CheckDlgButton(Window(), IDC_BRIM_USE,
                 Frame().adaptiveContrastOn != 0 ? BST_CHECKED : BST_UNCHECKED);
  --ownWrites_;
  EnableSettings();
  Render();
}

void AdaptiveContrastDialog::EnableSettings() {
  const bool on = Frame().adaptiveContrastOn != 0;
  for (const int item : kSettingItems) EnableItem(Window(), item, on);
}

// The preview with the filter inside the frame, or the plain one while it is off.
void AdaptiveContrastDialog::Render() {
  // The callback may be unset; the preview is then refreshed without the filter, as it is when the
  // filter is off.
  const auto& edit = FilterToolHostOf().editPreview;
  if (Frame().adaptiveContrastOn == 0 || !edit) {
    RefreshPreview();
    return;
  }
  const BrimSettings settings = SettingsOf(Frame());
  (void)edit([&](const FramePreviewPicture& p) {
    const BrimPixels picture{p.bits, p.width, p.height, p.rowBytes};
    // Only the first render with the filter on pays for the stretch and shows the progress window.
    // Apply needs a picture of the same size as the one cached here.
    if (!cache_.Ready()) {
      (void)OpenProgress(false, IDS_BRIM_PREPARING, 0, Window(), true);
      const bool built = cache_.Build(picture);
      CloseProgress();
      if (!built) return;
    }
    cache_.Apply(picture, settings, p.left, p.top, p.right, p.bottom);
  });
}

// A number typed is taken at once, clamped; an entry outside the range or no number at all
// is rewritten after a moment.
void AdaptiveContrastDialog::EditChanged(const ValueItems& value) {
  char text[16] = {};
  GetDlgItemTextA(Window(), value.edit, text, sizeof text);
  char* end = nullptr;
  const long typed = std::strtol(text, &end, 10);
  // The whole text has to be a number: "12" passes, while an empty box, "abc" and "12a" do not.
  const bool number = text[0] != '\0' && end != text && *end == '\0';
  // Text that is no number falls back to the field's own value, so nothing changes and only the
  // timer is started. With 150 typed, the value becomes 100 at once and the box keeps showing 150
  // until the timer fires.
  const long clamped =
      std::clamp(number ? typed : long{Frame().*value.field}, long{value.minimum}, long{kMaximum});
  if (!number || clamped != typed) SetTimer(Window(), kClampedEntryTimer, kClampedEntryMs, nullptr);
  // An unchanged value must not take an undo copy, which would replace the state the user may want
  // back.
  if (clamped == Frame().*value.field) return;
  TakeUndoCopy();
  Frame().*value.field = static_cast<std::uint8_t>(clamped);
  // Only the slider follows here; rewriting the edit box would disturb the typing. TBM_SETPOS
  // sends no WM_HSCROLL, so this does not lead back into Scrolled.
  SendDlgItemMessageA(Window(), value.slider, TBM_SETPOS, TRUE, clamped);
  Render();
}

void AdaptiveContrastDialog::Scrolled(HWND slider, WPARAM code) {
  for (const ValueItems& v : kValues) {
    // WM_HSCROLL carries the slider's window handle, not its item number, so the row is found by
    // comparing handles.
    if (slider != GetDlgItem(Window(), v.slider)) continue;
    const auto position =
        static_cast<int>(SendDlgItemMessageA(Window(), v.slider, TBM_GETPOS, 0, 0));
    if (position != Frame().*v.field) {
      TakeUndoCopy();
      Frame().*v.field = static_cast<std::uint8_t>(std::clamp(position, v.minimum, kMaximum));
    }
    // The edit box sends EN_CHANGE during this call, before it returns, so raising the counter
    // just around it is enough.
    ++ownWrites_;
    (void)SetItemIntIfChanged(Window(), v.edit, static_cast<UINT>(Frame().*v.field), false);
    --ownWrites_;
    // A drag shows its effect when it is let go.
    if (LOWORD(code) == kEndOfTracking) Render();
  }
}

void AdaptiveContrastDialog::OnCommand(int item, int code, HWND) {
  if (code == EN_CHANGE) {
    if (ownWrites_ != 0) return;
    for (const ValueItems& v : kValues) {
      if (v.edit == item) EditChanged(v);
    }
    return;
  }
  if (code != BN_CLICKED) return;
  switch (item) {
    case IDC_BRIM_USE:
      TakeUndoCopy();
      // Toggles the frame's flag rather than reading the check box; ShowSettings then sets the
      // check mark to match.
      Frame().adaptiveContrastOn = Frame().adaptiveContrastOn != 0 ? 0 : 1;
      ShowSettings();
      break;
    case IDC_BRIM_RESET:
      TakeUndoCopy();
      // Only the three values go back to the cancel copy; the on/off flag stays as it is.
      Frame().adaptiveContrastStrength = CancelCopy().adaptiveContrastStrength;
      Frame().adaptiveContrastShadowWidth = CancelCopy().adaptiveContrastShadowWidth;
      Frame().adaptiveContrastSaturation = CancelCopy().adaptiveContrastSaturation;
      FillPresets();
      ShowSettings();
      break;
    case IDC_BRIM_HELP:
      if (const auto& help = FilterToolHostOf().helpMenu) help(IDD_ADAPTIVE_CONTRAST);
      break;
    default:
      break;
  }
}

bool AdaptiveContrastDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR*) {
  switch (message) {
    case WM_WINDOWPOSCHANGED:
      SavePositionIfMoved(static_cast<int>(PositionSlotId::Brim), lParam);
      // False lets the default handling of the move or resize go on after the position is saved.
      return false;
    case WM_HSCROLL:
      Scrolled(reinterpret_cast<HWND>(lParam), wParam);
      return true;
    case WM_TIMER:
      if (wParam != kClampedEntryTimer) return false;
      // A window timer repeats until it is killed, and one rewrite with one beep is wanted.
      KillTimer(Window(), kClampedEntryTimer);
      for (const ValueItems& v : kValues) {
        ++ownWrites_;
        SetDlgItemInt(Window(), v.edit, Frame().*v.field, FALSE);
        --ownWrites_;
        // Selecting the text in the focused box lets the next digit replace the corrected number
        // instead of being added to it.
        if (GetFocus() == GetDlgItem(Window(), v.edit))
          SendDlgItemMessageA(Window(), v.edit, EM_SETSEL, 0, -1);
      }
      MessageBeep(0);
      return true;
    default:
      return false;
  }
}

// The frame's undo, with the filter's own preview in place of the plain one.
void AdaptiveContrastDialog::Undo() {
  const ToolDialogHost& host = ToolDialogHostOf();
  if (!host.swapUndo) return;
  // The frame has to be swapped before ShowSettings, which fills the controls and renders from
  // whatever Frame() then holds.
  host.swapUndo();
  if (host.frameReplaced) host.frameReplaced();
  ShowSettings();
}

}  // namespace

INT_PTR BrimDialog(HWND owner) {
  INT_PTR result = -1;
  {
    // The inner scope destroys the dialog, and with it the cached picture, before the preview is
    // recomputed.
    AdaptiveContrastDialog dialog(owner);
    result = dialog.Run();
  }
  // The preview outside the dialog shows the frame without the filter, which only the
  // output applies; the palette's button shows whether the frame uses it.
  if (result != -1) {
    if (const auto& recompute = ToolDialogHostOf().recomputePreview) recompute(false);
  }
  // Runs even when the dialog could not be shown, unlike the recomputation above.
  if (const auto& layout = FilterToolHostOf().layoutToolPalette) layout();
  return result;
}

}  // namespace vq
