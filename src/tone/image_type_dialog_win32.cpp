// The image-type dialog: edits a parameter set of four tone amounts, which of them apply
// and which casts are kept, shows which stored preset it equals, and saves and removes the
// user's presets. It hands the chosen type back; the caller applies it to the frame.
#include <windows.h>
#include <commctrl.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include <algorithm>

#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "tone/image_type_presets.h"
#include "tone/resource_ids.h"
#include "tone/tone_dialogs.h"
#include "tone/tone_tool_host.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"
#include "ui/owner_drawn_combos.h"
#include "ui/tool_dialog_frame.h"
#include "ui/window_state_records.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

// One row joins an amount to its three dialog items: the apply check box, the slider and the
// number field. The loops below go through this table.
struct AmountItems {
  ImageTypeAmount amount;
  int apply, slider, field;
};
constexpr AmountItems kAmounts[] = {
    {ImageTypeAmount::Contrast, IDC_IMAGE_TYPE_APPLY_CONTRAST, IDC_IMAGE_TYPE_CONTRAST_SLIDER,
     IDC_IMAGE_TYPE_CONTRAST},
    {ImageTypeAmount::Brightness, IDC_IMAGE_TYPE_APPLY_BRIGHTNESS, IDC_IMAGE_TYPE_BRIGHTNESS_SLIDER,
     IDC_IMAGE_TYPE_BRIGHTNESS},
    {ImageTypeAmount::Highlights, IDC_IMAGE_TYPE_APPLY_HIGHLIGHTS, IDC_IMAGE_TYPE_HIGHLIGHTS_SLIDER,
     IDC_IMAGE_TYPE_HIGHLIGHTS},
    {ImageTypeAmount::Shadows, IDC_IMAGE_TYPE_APPLY_SHADOWS, IDC_IMAGE_TYPE_SHADOWS_SLIDER,
     IDC_IMAGE_TYPE_SHADOWS},
};

// Returns a reference, so the same function serves for reading and for writing. Shadows leaves the
// switch and takes the last return, which gives every path a result.
std::int16_t& AmountOf(ImageTypePreset& p, ImageTypeAmount a) {
  switch (a) {
    case ImageTypeAmount::Contrast:
      return p.values.contrast;
    case ImageTypeAmount::Brightness:
      return p.values.brightness;
    case ImageTypeAmount::Highlights:
      return p.values.highlights;
    case ImageTypeAmount::Shadows:
      break;
  }
  return p.values.shadows;
}

bool& ApplyOf(ImageTypePreset& p, ImageTypeAmount a) {
  switch (a) {
    case ImageTypeAmount::Contrast:
      return p.values.applyContrast;
    case ImageTypeAmount::Brightness:
      return p.values.applyBrightness;
    case ImageTypeAmount::Highlights:
      return p.values.applyHighlights;
    case ImageTypeAmount::Shadows:
      break;
  }
  return p.values.applyShadows;
}

bool Checked(HWND dialog, int item) { return IsDlgButtonChecked(dialog, item) == BST_CHECKED; }

// Save passes this to SaveImageTypePreset, which calls it when the name is taken. The context is
// the dialog window, the owner of the alert; an answer other than IDYES leaves the stored preset
// alone.
bool ConfirmReplace(void* context) {
  return ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_NAME_TAKEN_REPLACE, true,
                   static_cast<HWND>(context)) == IDYES;
}

class ImageTypeDialog final : public ToolDialog {
 public:
  // The names must come in the order of the ImageType values, because FillList turns each index
  // straight into a type.
  ImageTypeDialog(HWND owner, const std::vector<std::string>& builtInNames)
      : ToolDialog(owner, IDD_IMAGE_TYPE, ReferenceSample::CorrectedBase), names_(builtInNames) {}

  [[nodiscard]] ImageType Chosen() const { return chosen_; }

 protected:
  bool OnInit() override;
  void ShowSettings() override;
  void OnCommand(int item, int notifyCode, HWND control) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  bool OnOk() override;

 private:
  [[nodiscard]] ResourceFile Store() const;
  [[nodiscard]] ImageType Selected() const;
  void FillList();
  void ReadDialog();
  void Match();
  void Save();
  void Remove();

  std::vector<std::string> names_;
  // The set being edited. The controls mirror it, and it keeps the last good amount while a field
  // holds text that is not a number.
  ImageTypePreset set_{};
  ImageType chosen_ = ImageType::UserDefined;
  // The list position when the list was last opened, counted from 1; 0 means there is nothing to
  // go back to.
  int remembered_ = 0;
  // Above zero while the dialog writes to its own controls, so that OnCommand ignores the
  // EN_CHANGE this causes. Each increment needs its decrement, or typing would stay ignored.
  int ownWrites_ = 0;
};

ResourceFile ImageTypeDialog::Store() const {
  const auto& preferences = ToneToolHostOf().preferences;
  return preferences ? preferences() : ResourceFile{};
}

ImageType ImageTypeDialog::Selected() const {
  // Positions count from 1, so type = position - 1: position 13 is type 12, the preset in record
  // 128. A position of 0 gives type 0.
  const int position = ComboGetSelection(Window(), IDC_IMAGE_TYPE_LIST);
  return static_cast<ImageType>(std::max(position - 1, 0));
}

// The built-in types are listed but cannot be chosen here: the dialog defines new ones.
void ImageTypeDialog::FillList() {
  // The order of the entries is what makes Selected and Match work: names_ first, then the presets
  // by rising id. For the first preset, type 12, to land on position 13, names_ must hold 12
  // names.
  ComboReset(Window(), IDC_IMAGE_TYPE_LIST);
  for (std::size_t t = 0; t < names_.size(); ++t) {
    const int index = ComboAddString(Window(), IDC_IMAGE_TYPE_LIST, names_[t].c_str());
    if (static_cast<ImageType>(t) != ImageType::UserDefined) {
      ComboSetItemData(Window(), IDC_IMAGE_TYPE_LIST, index,
                       static_cast<std::int32_t>(ListComboBits::kGrey));
    }
  }
  for (const std::string& name : ImageTypePresetNames(Store()))
    (void)ComboAddString(Window(), IDC_IMAGE_TYPE_LIST, name.c_str());
}

bool ImageTypeDialog::OnInit() {
  for (const AmountItems& a : kAmounts)
    SendDlgItemMessageA(Window(), a.slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  FillList();
  MoveToSavedPosition(Window(), static_cast<int>(PositionSlotId::Motive));
  return true;
}

void ImageTypeDialog::ShowSettings() {
  // Writing a field sends EN_CHANGE at once. Without this count OnCommand would call ReadDialog
  // half way through the loop, and the controls not yet written would put their old values back
  // into set_.
  ++ownWrites_;
  for (const AmountItems& a : kAmounts) {
    const std::int16_t value = AmountOf(set_, a.amount);
    const bool apply = ApplyOf(set_, a.amount);
    SendDlgItemMessageA(Window(), a.slider, TBM_SETPOS, TRUE,
                        TrackPositionOfAmount(a.amount, value));
    (void)SetItemIntIfChanged(Window(), a.field, static_cast<UINT>(value), true);
    CheckDlgButton(Window(), a.apply, apply ? BST_CHECKED : BST_UNCHECKED);
    // Only the slider follows the apply switch; the number field stays as it is.
    EnableItem(Window(), a.slider, apply);
  }
  CheckDlgButton(Window(), IDC_IMAGE_TYPE_KEEP_CAST, set_.preservation.cast ? BST_CHECKED : 0);
  CheckDlgButton(Window(), IDC_IMAGE_TYPE_KEEP_HIGHLIGHT_CAST,
                 set_.preservation.highlightCast ? BST_CHECKED : 0);
  CheckDlgButton(Window(), IDC_IMAGE_TYPE_KEEP_SHADOW_CAST,
                 set_.preservation.shadowCast ? BST_CHECKED : 0);
  --ownWrites_;
  // Match reads the controls back into set_, so it has to wait until all of them are written.
  Match();
}

void ImageTypeDialog::ReadDialog() {
  for (const AmountItems& a : kAmounts) {
    char text[16] = {};
    GetDlgItemTextA(Window(), a.field, text, sizeof text);
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The whole text must be a number. An empty field, a lone "-" or "12a" leaves the previous
    // amount in set_, so a half-typed entry does no harm.
    if (text[0] != '\0' && end != text && *end == '\0') {
      // The limits of the amount are applied after a coarse cut to 1000 either way: a typed 250
      // becomes 100 for brightness and 50 for the others. The field itself is not rewritten here.
      AmountOf(set_, a.amount) =
          ClampImageTypeAmount(a.amount, static_cast<int>(std::clamp(value, -1000L, 1000L)));
    }
    ApplyOf(set_, a.amount) = Checked(Window(), a.apply);
  }
  set_.preservation.cast = Checked(Window(), IDC_IMAGE_TYPE_KEEP_CAST);
  set_.preservation.highlightCast = Checked(Window(), IDC_IMAGE_TYPE_KEEP_HIGHLIGHT_CAST);
  set_.preservation.shadowCast = Checked(Window(), IDC_IMAGE_TYPE_KEEP_SHADOW_CAST);
}

void ImageTypeDialog::Match() {
  ReadDialog();
  // With false the built-in types are not compared, so the result is a stored preset or
  // UserDefined.
  const ImageType match = MatchingImageType(Store(), set_, false);
  ComboSetSelection(Window(), IDC_IMAGE_TYPE_LIST, static_cast<int>(match) + 1);
  // Saving is offered only for a set that no preset holds yet, deleting only when the set is a
  // preset's.
  EnableItem(Window(), IDC_IMAGE_TYPE_SAVE, match == ImageType::UserDefined);
  EnableItem(Window(), IDC_IMAGE_TYPE_DELETE, IsImageTypePreset(match));
}

void ImageTypeDialog::Save() {
  ReadDialog();
  const ResourceFile store = Store();
  // The null test is needed beside the id test: no names are read from a null store, so
  // NextImageTypePresetId would report 128 as free.
  if (store.IsNull() || !NextImageTypePresetId(store)) return;  // every id is used
  char name[256] = {};
  // The buffer starts as zeros and strncpy writes at most kRecordNameCapacity characters, so a
  // prefix of full length still ends in a zero.
  std::strncpy(name, LoadModuleString(IDS_IMAGE_TYPE_NAME_PREFIX).c_str(), kRecordNameCapacity);
  if (PromptForName(name, Window(), IDS_IMAGE_TYPE_NAME_PROMPT)) {
    name[kRecordNameCapacity] = '\0';
    // Only a failed write beeps; a declined replacement passes in silence.
    if (SaveImageTypePreset(store, name, set_, ConfirmReplace, Window()) ==
        ImageTypeSaveResult::Failed) {
      MessageBeep(0);
    }
  }
  // Refilling empties the list and its selection, so Match must follow. After a successful save it
  // finds the new preset, selects it and disables the save button.
  FillList();
  Match();
}

void ImageTypeDialog::Remove() {
  const ImageType selected = Selected();
  if (!IsImageTypePreset(selected)) return;
  if (!RemoveImageTypePreset(Store(), selected)) MessageBeep(0);
  // The presets after the removed one now have ids one lower, so the old entries no longer fit.
  // The edited set stays in the controls; Match shows it as UserDefined unless another preset
  // equals it.
  FillList();
  Match();
}

bool ImageTypeDialog::OnOk() {
  ReadDialog();
  // Only the type leaves the dialog, not the edited set; Match has kept the selection in step with
  // the controls.
  chosen_ = Selected();
  return true;
}

void ImageTypeDialog::OnCommand(int item, int code, HWND) {
  if (item == IDC_IMAGE_TYPE_LIST) {
    if (code == CBN_DROPDOWN) {
      // By the time CBN_SELCHANGE arrives the selection has already moved, so the position to
      // return to is noted when the list opens.
      remembered_ = ComboGetSelection(Window(), IDC_IMAGE_TYPE_LIST);
    } else if (code == CBN_SELCHANGE) {
      const int position = ComboGetSelection(Window(), IDC_IMAGE_TYPE_LIST);
      // Item data is addressed from 0, the selection from 1.
      const std::int32_t data = ComboGetItemData(Window(), IDC_IMAGE_TYPE_LIST, position - 1);
      if ((data & static_cast<std::int32_t>(ListComboBits::kGrey)) != 0) {
        if (remembered_ > 0) ComboSetSelection(Window(), IDC_IMAGE_TYPE_LIST, remembered_);
        return;
      }
      // UserDefined has no parameters, so set_ stays. ShowSettings then matches again: picking
      // UserDefined while the set equals a preset brings the selection back to that preset.
      if (const auto chosen = ImageTypeParameters(Store(), Selected())) set_ = *chosen;
      ShowSettings();
    }
    return;
  }
  if (code == EN_CHANGE) {
    if (ownWrites_ != 0) return;
    ReadDialog();
    ++ownWrites_;
    for (const AmountItems& a : kAmounts) {
      // Only the slider of the field that changed is moved.
      if (a.field != item) continue;
      SendDlgItemMessageA(Window(), a.slider, TBM_SETPOS, TRUE,
                          TrackPositionOfAmount(a.amount, AmountOf(set_, a.amount)));
    }
    --ownWrites_;
    Match();
    return;
  }
  if (code != BN_CLICKED) return;
  switch (item) {
    case IDC_IMAGE_TYPE_SAVE:
      Save();
      break;
    case IDC_IMAGE_TYPE_DELETE:
      Remove();
      break;
    case IDC_IMAGE_TYPE_RESET:
      set_ = {};
      ShowSettings();
      break;
    default:
      // Other clicks, such as those on the check boxes, are read and shown again, which enables or
      // disables the sliders and replaces typed text with the limited amount.
      ReadDialog();
      ShowSettings();
      break;
  }
}

bool ImageTypeDialog::OnMessage(UINT message, WPARAM, LPARAM lParam, INT_PTR* result) {
  switch (message) {
    case WM_WINDOWPOSCHANGED:
      // Returning false leaves the message to be handled further.
      SavePositionIfMoved(static_cast<int>(PositionSlotId::Motive), lParam);
      return false;
    case WM_MEASUREITEM:
      MeasureListComboItem(Window(), reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      *result = TRUE;
      return true;
    case WM_DRAWITEM:
      DrawListComboItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      *result = TRUE;
      return true;
    case WM_HSCROLL:
      for (const AmountItems& a : kAmounts) {
        // The message carries the trackbar's handle in lParam, which tells the four sliders apart.
        if (reinterpret_cast<HWND>(lParam) != GetDlgItem(Window(), a.slider)) continue;
        // The position is asked of the control because wParam holds it only for the thumb
        // notifications.
        const auto position =
            static_cast<int>(SendDlgItemMessageA(Window(), a.slider, TBM_GETPOS, 0, 0));
        AmountOf(set_, a.amount) = AmountOfTrackPosition(a.amount, position);
        // The field must be written before Match, which reads the fields and would otherwise put
        // the old amount back. The count keeps this write from running the EN_CHANGE branch as
        // well.
        ++ownWrites_;
        (void)SetItemIntIfChanged(Window(), a.field, static_cast<UINT>(AmountOf(set_, a.amount)),
                                  true);
        --ownWrites_;
        Match();
      }
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<ImageType> RunImageTypeDialog(HWND owner,
                                            const std::vector<std::string>& builtInNames) {
  ImageTypeDialog dialog(owner, builtInNames);
  // Leaving without OK gives no type, but presets saved or removed meanwhile stay so, since Save
  // and Remove write to the store directly.
  if (dialog.Run() != IDOK) return std::nullopt;
  return dialog.Chosen();
}

}  // namespace vq
