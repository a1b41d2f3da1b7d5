// The Frame page of the scan-control window: it copies the values of the current frame
// into its controls and hands what the user types or chooses to the frame-page rules.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/fixed_point.h"
#include "core/key_state.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "filters/sharpen_dialog.h"
#include "host/frame_contexts.h"
#include "host/frame_page_edits.h"
#include "host/guided_workflow_palette.h"
#include "host/extreme_point_search.h"
#include "host/frame_page_fields.h"
#include "host/basic_mode_commands.h"
#include "host/image_type_names.h"
#include "host/resource_ids.h"
#include "host/scan_lists.h"
#include "host/scan_type.h"
#include "host/scan_window.h"
#include "host/scan_window_state.h"
#include "ui/dialog_items.h"
#include "ui/image_type.h"
#include "ui/module_resources.h"
#include "ui/owner_drawn_combos.h"
#include "pipeline/auto_tone_frames.h"
#include "pipeline/settings_set_lists.h"
#include "tone/image_type_presets.h"
#include "tone/tone_dialogs.h"
#include "ui/small_records.h"
#include "ui/tooltips.h"
#include "ui/units.h"
#include "ui/visual_styles.h"

namespace vq {
namespace {

// Controls are named by their place on the page, first or second row, not by width or height.
// Which axis a row stands for depends on swapAxes, so an id must go through FramePageControlFor
// before it is used as a field.
constexpr int kSizeFields[] = {
    IDC_FRAME_UNSCALED_FIRST,  IDC_FRAME_SCALE_FIRST,  IDC_FRAME_OUTPUT_FIRST,
    IDC_FRAME_UNSCALED_SECOND, IDC_FRAME_SCALE_SECOND, IDC_FRAME_OUTPUT_SECOND,
    IDC_FRAME_SCREEN,          IDC_FRAME_RESOLUTION,   IDC_FRAME_QFACTOR};
// The index in this list is also the offset of the menu command and of the label string, so the
// three must stay in the same order. The -1 stands for a ruling that is not in the list and has to
// remain last, because ShowPresetMenu decides its check mark after comparing the others.
constexpr std::int32_t kResolutionPresets[] = {72, 85, 133, 150, 175, 300, -1};
constexpr int kLengthUnitCount = 5;
constexpr int kEndScroll = 8;  // the track bar's end of a scroll

// A session without the callback counts as not swapped.
bool SwapAxes(const ScanWindowSession& session) {
  return session.previewSwapsAxes && session.previewSwapsAxes();
}

// RAII for the counter that marks the page's own writes.
class OwnWrites {
 public:
  // Setting the text of an edit control sends EN_CHANGE at once, which would come back through
  // OnFrameCommand as if the user had typed it. Here false begins the suppression and true in the
  // destructor ends it. Scopes may nest, as when CommitPendingCorrection calls RefreshFramePage.
  OwnWrites() { SuppressControlNotifications(false); }
  ~OwnWrites() { SuppressControlNotifications(true); }
  // A copy would end the suppression a second time and unbalance the counter.
  OwnWrites(const OwnWrites&) = delete;
  OwnWrites& operator=(const OwnWrites&) = delete;
};

std::string ItemText(HWND page, int id) {
  // The buffer starts zeroed, so an item that delivers no text reads as an empty string.
  std::array<char, kItemTextCapacity> text{};
  (void)GetItemText(page, id, text.data());
  return text.data();
}

void SetText(HWND page, int id, const std::string& text) {
  (void)SetItemTextIfChanged(page, id, text.c_str());
}

// The page shows the tab's texture (see its initialisation), and so do its pictures.
void SetPicture(HWND page, int id, int bitmapId) {
  const HBITMAP bitmap = ScanWindowBitmap(bitmapId, true);
  // Nothing is sent when the item already shows this bitmap, which spares a repaint on the
  // frequent refreshes.
  if (reinterpret_cast<HBITMAP>(SendDlgItemMessageA(page, id, STM_GETIMAGE, IMAGE_BITMAP, 0)) !=
      bitmap) {
    // The item may hand back a copy it made of the last picture: that copy is ours to delete.
    const auto previous = reinterpret_cast<HBITMAP>(SendDlgItemMessageA(
        page, id, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    // The scan window's own bitmaps must survive, since they are handed out again for later
    // pictures. Just a handle it does not know is taken over.
    if (previous != nullptr && !IsScanWindowBitmap(previous)) {
      const GdiObject<HBITMAP> taken(previous);
    }
  }
}

// The result refers into texts, which must outlive it. Name has no entry among the texts and would
// fall through to the file size; callers pass fields from kNumberFields, where Name does not
// occur.
const std::string& FieldText(const FramePageTexts& texts, PageField field) {
  switch (field) {
    case PageField::UnscaledWidth:
      return texts.width.unscaled;
    case PageField::UnscaledHeight:
      return texts.height.unscaled;
    case PageField::ScaleX:
      return texts.width.scale;
    case PageField::ScaleY:
      return texts.height.scale;
    case PageField::OutputWidth:
      return texts.width.output;
    case PageField::OutputHeight:
      return texts.height.output;
    case PageField::QFactor:
      return texts.qFactor;
    case PageField::Screen:
      return texts.screen;
    case PageField::Resolution:
      return texts.resolution;
    case PageField::FileSize:
    case PageField::Name:
      break;
  }
  return texts.fileSize;
}

// WriteFields walks this list, so a new numeric field has to be added here as well as to
// kAllNumbers. The name is written by ShowFrameNameField instead.
constexpr PageField kNumberFields[] = {
    PageField::UnscaledWidth, PageField::UnscaledHeight, PageField::ScaleX,  PageField::ScaleY,
    PageField::OutputWidth,   PageField::OutputHeight,   PageField::QFactor, PageField::Screen,
    PageField::Resolution,    PageField::FileSize};

// Writes the fields of the set, leaving the one the user is typing in alone.
void WriteFields(HWND page, const FrameSettings& frame, PageFieldSet set, int editing) {
  // The texts are computed together from the frame before anything is written, so the fields on
  // the page agree with one another.
  const FramePageContext context = CurrentFramePageContext();
  const FramePageTexts texts = ComputeFramePageTexts(frame, context);
  const OwnWrites own;
  for (PageField field : kNumberFields) {
    const int id = FramePageControlId(field, context.swapAxes);
    // Rewriting the field being typed in would replace a half-finished number and move the caret.
    // Callers with no such field pass 0 and have the whole set rewritten.
    if (Contains(set, field) && id != editing) {
      SetText(page, id, FieldText(texts, field));
    }
  }
  if (Contains(set, PageField::Resolution)) {
    // The range goes first because the track bar clamps a position to the range it has at that
    // moment. It starts at 1, which OnSlider relies on when it turns a position into an index.
    SendDlgItemMessageA(page, IDC_FRAME_RESOLUTION_SLIDER, TBM_SETRANGE, TRUE,
                        MAKELPARAM(1, texts.slider.maximum));
    SendDlgItemMessageA(page, IDC_FRAME_RESOLUTION_SLIDER, TBM_SETPOS, TRUE, texts.slider.position);
  }
}

constexpr PageFieldSet kAllNumbers =
    PageField::UnscaledWidth | PageField::UnscaledHeight | PageField::ScaleX | PageField::ScaleY |
    PageField::OutputWidth | PageField::OutputHeight | PageField::QFactor | PageField::Screen |
    PageField::Resolution | PageField::FileSize;

void ShowFrameNameField(HWND page, const FrameSettings& frame) {
  EnableItem(page, IDC_FRAME_NAME, ScanOptions().SaveFile_To_Album == 0);
  // The length is bounded by the buffer, so a name that fills it without a terminator is still
  // read within its limits. An unnamed frame shows the placeholder text, which is not stored in
  // the frame.
  const std::string text = frame.hasName != 0
                               ? std::string(frame.name, strnlen(frame.name, sizeof frame.name - 1))
                               : LoadModuleString(IDS_UNTITLED_FRAME);
  SetText(page, IDC_FRAME_NAME, text);
  // The placeholder is selected as a whole so that typing replaces it. The two conditions keep a
  // refresh from pulling the focus away from another window or from a different page.
  if (frame.hasName == 0 && GetActiveWindow() == OwningScanWindow().window &&
      IsWindowVisible(page)) {
    FocusAndSelectItem(page, IDC_FRAME_NAME, 0, -1);
  }
}

// Accepts a null frame: the units and pictures are still set, while the enabling of fields, which
// needs a frame's values, is left out.
void RefreshFrameTabLabels(HWND page, const FrameSettings* frame) {
  const FramePageContext context = CurrentFramePageContext();
  const FramePageLabels labels = ComputeFramePageLabels(frame, context);
  const std::string length = LoadModuleString(labels.lengthUnitString);
  SetText(page, IDC_FRAME_LENGTH_UNIT_FIRST, length);
  SetText(page, IDC_FRAME_LENGTH_UNIT_SECOND, length);
  SetText(page, IDC_FRAME_SCREEN_UNIT, LoadModuleString(labels.screenUnitString));
  SetText(page, IDC_FRAME_RESOLUTION_UNIT, LoadModuleString(labels.resolutionUnitString));
  SetPicture(page, IDC_FRAME_LINK, labels.linkBitmap);
  // The lock pictures follow the axes, not the rows. With swapped axes the width's lock appears on
  // the second row and the height's on the first, in line with what a click toggles in
  // OnFrameCommand.
  SetPicture(page, context.swapAxes ? IDC_FRAME_LOCK_SECOND : IDC_FRAME_LOCK_FIRST,
             labels.widthLockBitmap);
  SetPicture(page, context.swapAxes ? IDC_FRAME_LOCK_FIRST : IDC_FRAME_LOCK_SECOND,
             labels.heightLockBitmap);
  SetPicture(page, IDC_FRAME_NATIVE_RESOLUTION, labels.nativeResolutionBitmap);
  if (frame == nullptr) {
    return;
  }
  const FramePageTexts texts = ComputeFramePageTexts(*frame, context);
  const bool swap = context.swapAxes;
  // The scale fields are exchanged in the same way. The two output fields share one state, so they
  // need no exchange.
  EnableItem(page, swap ? IDC_FRAME_SCALE_SECOND : IDC_FRAME_SCALE_FIRST, texts.width.scaleEnabled);
  EnableItem(page, swap ? IDC_FRAME_SCALE_FIRST : IDC_FRAME_SCALE_SECOND,
             texts.height.scaleEnabled);
  EnableItem(page, IDC_FRAME_OUTPUT_FIRST, texts.outputEnabled);
  EnableItem(page, IDC_FRAME_OUTPUT_SECOND, texts.outputEnabled);
}

// The frame's image type must still fit its tone values (a tone tool may have changed them);
// one that no longer does gives way to the standard type, which always fits. A stored
// preset fits while the frame carries the amounts it applies.
void SelectImageTypeEntry(HWND page) {
  // Although it is reached from a plain refresh, this can change the frame, as it may set its
  // image type back to Standard. While a job is being edited it does nothing, and the selection in
  // the list stays as it is.
  FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr || OwningScanWindow().session.editingJob) return;
  const OptionsRecord& options = ScanOptions();
  ImageTypeCheck check;
  check.autoContrast = AutoContrastOption(options, ScanTransparencyMode());
  // Shift inverts the option for as long as it is held: with the option off, Shift gives true;
  // with it on, Shift gives false.
  check.channelsAlike = IsKeyDown(VK_SHIFT) != (options.Auto_No_ColourCase_Remove != 0);
  bool presetMatches = false;
  if (IsImageTypePreset(frame->imageType)) {
    // Colour frames keep their tone values in channels 1 to 3, others in channel 0, so the preset
    // is compared with the channels in use. A preset that cannot be read counts as not matching.
    const bool rgb = frame->colorMode == FrameColorMode::Color;
    const auto preset = ReadImageTypePreset(ScanPreferencesStore(), frame->imageType);
    presetMatches = preset && ImageTypeMatchesFrame(*preset, *frame, rgb ? 1 : 0, rgb ? 3 : 0);
  }
  if (!ImageTypeFits(*frame, frame->imageType, check, presetMatches)) {
    frame->imageType = ImageType::Standard;
  }
  // List positions start at 1 and image types at 0, hence the added 1; ChooseImageType subtracts
  // it again.
  ComboSetSelection(page, IDC_FRAME_IMAGE_TYPE, static_cast<int>(frame->imageType) + 1);
}

void SelectLists(HWND page, const FrameSettings& frame) {
  // Filter and image type are offered for 8-bit frames and for 16-bit frames without high dynamic
  // range. For 1-bit line art and for HDR frames both lists are disabled, yet they still show the
  // frame's values.
  const bool processable =
      frame.bitsPerSample == 8 || (frame.bitsPerSample == 16 && frame.highDynamicRange == 0);
  EnableItem(page, IDC_FRAME_FILTER, processable);
  EnableItem(page, IDC_FRAME_IMAGE_TYPE, processable);
  SelectImageTypeEntry(page);
  ComboSetSelection(page, IDC_FRAME_SCAN_TYPE, ScanTypePosition(frame));
  ComboSetSelection(page, IDC_FRAME_FILTER,
                    FilterListPosition(OwningScanWindow().filterList, frame.filterType));
}

// Such entries can be picked in the list but not used. The callers test this first and put the old
// selection back. Positions count from 1 while item data is addressed from 0.
bool EntryUnavailable(HWND page, int id) {
  const int position = ComboGetSelection(page, id);
  return (ComboGetItemData(page, id, position - 1) & kListEntryUnavailable) != 0;
}

void AfterSettingsChange(HWND page);

// Runs the field's rule on the current frame and rewrites what depends on it.
void ApplyFrameTabEdit(HWND page, int id) {
  // The path of a typed value: the control id becomes a field and an axis, the field's rule
  // changes the frame, and the rule's result names the other fields to rewrite. The notification
  // check stops the page's own writes from entering here, which would otherwise feed rounded texts
  // back into the frame.
  FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr || !ControlNotificationsAllowed()) {
    return;
  }
  const FramePageContext context = CurrentFramePageContext();
  const FramePageControl control = FramePageControlFor(id, context.swapAxes);
  const std::string text = ItemText(page, id);
  EditResult result;
  switch (control.kind) {
    case FramePageFieldKind::Unscaled: {
      // The rule for the unscaled size also gets the text now shown in the output field of the
      // same axis, so that must be read before WriteFields changes it.
      const std::string output =
          ItemText(page, FramePageControlId(OutputField(control.axis), context.swapAxes));
      result = ApplyUnscaledSizeField(frame, context, control.axis, text, output);
      break;
    }
    case FramePageFieldKind::Scale:
      result = ApplyScaleField(frame, context, control.axis, text);
      break;
    case FramePageFieldKind::Output:
      result = ApplyOutputSizeField(frame, context, control.axis, text);
      break;
    case FramePageFieldKind::QFactor:
      result = ApplyQFactorField(frame, context, text);
      break;
    case FramePageFieldKind::Screen:
      result = ApplyScreenRulingField(frame, context, text);
      break;
    case FramePageFieldKind::Resolution:
      result = ApplyResolutionField(frame, context, text);
      break;
    // The name has its own path, ApplyNameEdit.
    case FramePageFieldKind::Name:
    case FramePageFieldKind::None:
      return;
  }
  // A value that needs correction is left in the field, since the user may still be typing it. It
  // is noted with the time, and CommitPendingCorrection later puts the frame's value back.
  OwningScanWindow().pending.Note(result.needsCorrection, static_cast<std::int16_t>(id), 0,
                                  GetTickCount());
  WriteFields(page, *frame, result.rewrite, id);
  // A changed value may make the frame agree with a stored settings set or stop agreeing with one,
  // so the set's selection is worked out again.
  if (!ScanPreferencesStore().IsNull()) {
    SelectMatchingSettingsSet(ScanSettingsSets(page, [page] { AfterSettingsChange(page); }),
                              *frame);
  }
  NotifyFrameChanged();
}

void ApplyNameEdit(HWND page) {
  FrameSettings* frame = CurrentScanFrame();
  // Without the focus test, a text set by the program would be taken for a name the user typed,
  // and the placeholder could become the frame's real name.
  if (frame == nullptr || GetFocus() != GetDlgItem(page, IDC_FRAME_NAME) ||
      !ControlNotificationsAllowed()) {
    return;
  }
  const OwnWrites own;
  const FrameList* frames = OwningScanWindow().session.frames;
  // Tells whether a name is in use by a named frame from the second in the list onwards. The first
  // frame is passed over, and unnamed frames do not count, whatever their buffers hold.
  const auto taken = [&](std::string_view name) {
    bool first = true;
    for (const FrameSettings& other : *frames) {
      if (!first && other.hasName != 0 &&
          name == std::string_view(other.name, strnlen(other.name, sizeof other.name))) {
        return true;
      }
      first = false;
    }
    return false;
  };
  const EditResult result = ApplyFrameNameField(frame, ItemText(page, IDC_FRAME_NAME), taken);
  OwningScanWindow().pending.Note(result.needsCorrection, IDC_FRAME_NAME, 0, GetTickCount());
  // OwnWrites is still in force here, so showing the placeholder does not run this function again.
  if (result.showUntitled) {
    SetText(page, IDC_FRAME_NAME, LoadModuleString(IDS_UNTITLED_FRAME));
  }
}

// The common end of changes that touch the frame as a whole. Typed edits do not use it directly,
// because RefreshFramePage rewrites the field under the caret too.
void AfterSettingsChange(HWND page) {
  RefreshFramePage(page);
  ResetScanWindowButtons();
  NotifyFrameChanged();
}

void ChooseScanType(HWND page) {
  FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr) {
    return;
  }
  // Refused before SaveForUndo, so an unavailable entry leaves no undo step behind, and the list
  // returns to the type the frame really has.
  if (EntryUnavailable(page, IDC_FRAME_SCAN_TYPE)) {
    ComboSetSelection(page, IDC_FRAME_SCAN_TYPE, ScanTypePosition(*frame));
    return;
  }
  SaveForUndo();
  const ScanWindowSession& session = OwningScanWindow().session;
  // Without separate scan settings in the session, the frame serves as its own source of settings.
  const FrameSettings& scanSettings =
      session.scanSettings != nullptr ? *session.scanSettings : *frame;
  const ScanDevice device = CurrentFramePageContext().device;
  (void)SelectScanType(frame, ComboGetSelection(page, IDC_FRAME_SCAN_TYPE), scanSettings, device);
  // One-bit scans do not keep multiple exposure, even if it was on for the previous type.
  if (frame->bitsPerSample == 1) {
    frame->multiExposure = 0;
  }
  AfterSettingsChange(page);
  if (session.previewSettingsChanged) session.previewSettingsChanged();
}

// The built-in image types, "user defined..." (which opens the image-type dialog), then the
// stored presets in id order up to the first missing one.
void FillImageTypeCombo(HWND page) {
  // The value of an entry equals its index in the list. A preset takes the number of entries
  // before it: after n built-in names the first preset gets n. ChooseImageType derives the type
  // from the position alone, so an entry inserted in between would shift the types behind it.
  std::vector<ListEntry> entries;
  const std::vector<std::string> builtIn = BuiltInImageTypeNames();
  for (std::size_t type = 0; type < builtIn.size(); ++type) {
    entries.push_back({builtIn[type], static_cast<std::int32_t>(type)});
  }
  for (const std::string& name : ImageTypePresetNames(ScanPreferencesStore())) {
    entries.push_back({name, static_cast<std::int32_t>(entries.size())});
  }
  FillListCombo(page, IDC_FRAME_IMAGE_TYPE, entries);
}

// Another image type: the automatic adjustment starts again from the type's contrast and
// corrections. "user defined..." lets the user define or pick a preset first.
void ChooseImageType(HWND page) {
  FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr) return;
  const int position = ComboGetSelection(page, IDC_FRAME_IMAGE_TYPE);
  // Position 1 is type 0. The lower bound turns a position of 0 into type 0 instead of -1.
  auto chosen = static_cast<ImageType>(std::max(position - 1, 0));
  if (EntryUnavailable(page, IDC_FRAME_IMAGE_TYPE)) {
    ComboSetSelection(page, IDC_FRAME_IMAGE_TYPE, static_cast<int>(frame->imageType) + 1);
    return;
  }
  if (chosen == ImageType::UserDefined) {
    const std::optional<ImageType> picked = RunImageTypeDialog(page, BuiltInImageTypeNames());
    FillImageTypeCombo(page);  // presets may have come or gone
    // The frame is looked up again because the current one may have changed while the dialog was
    // open, and the old pointer may no longer be valid.
    frame = CurrentScanFrame();
    if (frame == nullptr) return;
    if (!picked || *picked == ImageType::UserDefined) {
      SelectImageTypeEntry(page);  // the frame's preset may be gone
      return;
    }
    chosen = *picked;
    // The list was refilled after the dialog, so the picked type has to be selected explicitly.
    ComboSetSelection(page, IDC_FRAME_IMAGE_TYPE, static_cast<int>(chosen) + 1);
  }
  // Saved after the last early return, so cancelling the dialog adds no undo step, and before the
  // tone values are cleared, so undo can bring them back.
  SaveForUndo();
  const bool rgb = frame->colorMode == FrameColorMode::Color;
  // Runs over channels 1 to 3 for a colour frame and over channel 0 alone for others. Just the
  // four amounts are reset; the rest of the tone block stays.
  for (int channel = rgb ? 1 : 0; channel <= (rgb ? 3 : 0); ++channel) {
    ToneBlock& block = frame->tone[channel];
    block.contrast = 0;
    block.brightness = 0;
    block.highlightCorrection = 0;
    block.shadowCorrection = 0;
  }
  // Has to be set before autoAdjust runs, as the adjustment works from the frame's type.
  frame->imageType = chosen;
  // Without a preview there is nothing to measure; the type applies at the next adjustment.
  const ScanWindowSession& session = OwningScanWindow().session;
  if (session.autoAdjust && session.previewShown && session.previewShown()) session.autoAdjust();
  AfterSettingsChange(page);
}

void ChooseFilter(HWND page) {
  FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr) {
    return;
  }
  const auto& list = OwningScanWindow().filterList;
  if (EntryUnavailable(page, IDC_FRAME_FILTER)) {
    ComboSetSelection(page, IDC_FRAME_FILTER, FilterListPosition(list, frame->filterType));
    return;
  }
  // The position is translated through the same filterList that filled the combo box; the frame's
  // present filter is passed along as the fallback.
  const FilterType code =
      FilterCodeAtPosition(list, ComboGetSelection(page, IDC_FRAME_FILTER), frame->filterType);
  ApplyFilterChoice(frame, code, CurrentFramePageContext().device);
  // The page shows the new filter before a dialog opens on top of it. The second call below picks
  // up what the dialog changed.
  AfterSettingsChange(page);
  // The filters with settings of their own open their dialog on the frame.
  if (SharpenDialogEdits(code)) {
    (void)SharpenDlg(page);
    AfterSettingsChange(page);
  }
}

// A nonzero flag of whatever value counts as on and becomes 0. The two overloads serve flags
// stored as signed and as unsigned bytes.
void Toggle(std::uint8_t* flag) { *flag = *flag != 0 ? 0 : 1; }
void Toggle(std::int8_t* flag) { *flag = *flag != 0 ? 0 : 1; }

void ShowPresetMenu(HWND page) {
  FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr) {
    return;
  }
  const UniqueMenu menu(CreatePopupMenu());
  // Becomes true at the first preset equal to the frame's ruling. A ruling of 150 checks that
  // entry and leaves the last one unchecked; a ruling of 200 matches none, so the last entry is
  // checked.
  bool matched = false;
  for (int i = 0; i < static_cast<int>(std::size(kResolutionPresets)); ++i) {
    const bool other = kResolutionPresets[i] < 0;
    const bool checked = other ? !matched : kResolutionPresets[i] == frame->screenRuling;
    matched = matched || checked;
    AppendMenuA(menu.Get(), MF_STRING | (checked ? MF_CHECKED : 0), IDM_RESOLUTION_PRESET_FIRST + i,
                LoadModuleString(IDS_RESOLUTION_PRESET_FIRST + i).c_str());
  }
  RECT rect{};
  (void)ItemWindowRect(page, IDC_FRAME_RESOLUTION_PRESETS, &rect);
  // With TPM_RETURNCMD the choice comes back as the return value and no WM_COMMAND is sent to the
  // page. It is 0 when the menu is dismissed.
  const int chosen = TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_NONOTIFY, rect.right, rect.top,
                                    0, page, nullptr);
  const int index = chosen - IDM_RESOLUTION_PRESET_FIRST;
  // The last entry has no resolution to apply, so choosing it changes nothing, just like
  // dismissing the menu.
  if (chosen == 0 || index < 0 || index >= static_cast<int>(std::size(kResolutionPresets)) ||
      kResolutionPresets[index] < 0) {
    return;
  }
  SaveForUndo();
  frame->screenRuling = static_cast<std::int16_t>(kResolutionPresets[index]);
  // With a factor of 1 the output resolution equals the ruling, so preset 300 sets both to 300.
  // The scale is then limited to what the device can deliver at that resolution.
  frame->qFactor = 1.0;
  frame->outputResolution = frame->screenRuling;
  (void)LimitScaleToDevice(frame, CurrentFramePageContext().device, 0.0);
  AfterSettingsChange(page);
}

void OnSlider(HWND page, int code) {
  FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr) {
    return;
  }
  // A drag sends many scroll messages. The flag lets the first of them save one undo step, and it
  // stays set until the end-of-scroll message, so undo returns to the state before the drag.
  if (!OwningScanWindow().sliderScrolling) {
    SaveForUndo();
    OwningScanWindow().sliderScrolling = true;
  }
  const ScanDevice device = CurrentFramePageContext().device;
  const auto& steps = device.resolutionSteps;
  const auto position = static_cast<std::size_t>(
      SendDlgItemMessageA(page, IDC_FRAME_RESOLUTION_SLIDER, TBM_GETPOS, 0, 0));
  // Position 1 is the device's first step. A position past the last step means twice that step, up
  // to kLargestResolution: with steps ending at 1200 it asks for 2400 if that limit allows.
  // Without steps or at position 0 the frame stays as it is.
  if (!steps.empty() && position >= 1) {
    const std::int32_t resolution =
        position <= steps.size() ? steps[position - 1]
                                 : std::min<std::int32_t>(steps.back() * 2, kLargestResolution);
    frame->outputResolution = static_cast<std::int16_t>(resolution);
    // A factor of zero or less is treated as 1, which avoids dividing by zero. A resolution of 300
    // with a factor of 1.5 gives a ruling of 200.
    const double q = frame->qFactor > 0.0 ? frame->qFactor : 1.0;
    frame->screenRuling = static_cast<std::int16_t>(AddHalfAndTruncate(resolution / q));
    (void)LimitScaleToDevice(frame, device, 0.0);
    WriteFields(page, *frame, kAllNumbers, 0);
  }
  // During the drag just the page's numbers follow; the rest of the program is told once, when the
  // scroll ends.
  if (code == kEndScroll) {
    OwningScanWindow().sliderScrolling = false;
    NotifyFrameChanged();
  }
}

bool OnFrameCommand(HWND page, int id, int code);

bool OnCommand(HWND page, int id, int code) {
  if (OwningScanWindow().commandBusy != kCommandIdle) {
    return true;  // nothing changes under a long operation
  }
  // The basic mode's scale is sent after the command has been handled, so it is based on the
  // frame's new resolution. The frame is looked up afresh for this, since handling may have
  // changed which one is current.
  const bool handled = OnFrameCommand(page, id, code);
  if (id == IDC_FRAME_RESOLUTION && CurrentScanFrame() != nullptr) {
    SendBasicModeScale(*CurrentScanFrame());
  }
  return handled;
}

bool OnFrameCommand(HWND page, int id, int code) {
  FrameSettings* frame = CurrentScanFrame();
  const bool field =
      std::find(std::begin(kSizeFields), std::end(kSizeFields), id) != std::end(kSizeFields);
  // The state is saved on entering a field, not on each keystroke, so one undo takes back what was
  // typed there since it got the focus.
  if (field && code == EN_SETFOCUS) {
    SaveForUndo();
    return true;
  }
  if (field && code == EN_CHANGE) {
    ApplyFrameTabEdit(page, id);
    return true;
  }
  if (id == IDC_FRAME_NAME && code == EN_CHANGE) {
    ApplyNameEdit(page);
    return true;
  }
  // RefreshFramePage does nothing while a list is open, so the refresh held back until now is made
  // up for here.
  if (code == CBN_CLOSEUP) {
    RefreshAfterListClosed();
    return true;
  }
  if (code == CBN_SELCHANGE) {
    if (id == IDC_FRAME_SCAN_TYPE) ChooseScanType(page);
    if (id == IDC_FRAME_FILTER) ChooseFilter(page);
    if (id == IDC_FRAME_IMAGE_TYPE) ChooseImageType(page);
    // A guided workflow that waits for the scan type or filter goes on after the choice has been
    // applied to the frame.
    if (id == IDC_FRAME_SCAN_TYPE || id == IDC_FRAME_FILTER) ContinueGuidedWorkflowIfWaiting();
    if (id == IDC_FRAME_SETTING && frame != nullptr) {
      SaveForUndo();
      HandleSettingsChoice(ScanSettingsSets(page, [page] { AfterSettingsChange(page); }), frame);
    }
    return true;
  }
  // What remains are clicks on the page's texts and pictures, which act as buttons. The cases
  // below may use frame without a further test.
  if (code != STN_CLICKED || frame == nullptr) {
    return false;
  }
  OptionsRecord& options = ScanOptions();
  const bool swap = SwapAxes(OwningScanWindow().session);
  switch (id) {
    case IDC_FRAME_LENGTH_UNIT_FIRST:
    case IDC_FRAME_LENGTH_UNIT_SECOND:
      CycleLengthUnit();
      break;
    case IDC_FRAME_SCREEN_UNIT:
      ToggleScreenUnit();
      break;
    case IDC_FRAME_RESOLUTION_UNIT:
      Toggle(&options.General_Measure_Units_I);
      break;
    case IDC_FRAME_LINK:
      Toggle(&options.Internal_Lock);
      break;
    case IDC_FRAME_LOCK_FIRST:
      // The button's row is translated to its axis here, matching the pictures that
      // RefreshFrameTabLabels puts on the two buttons.
      Toggle(swap ? &options.Internal_SecondLock : &options.Internal_Proplock);
      break;
    case IDC_FRAME_LOCK_SECOND:
      Toggle(swap ? &options.Internal_Proplock : &options.Internal_SecondLock);
      break;
    case IDC_FRAME_NATIVE_RESOLUTION:
      Toggle(&frame->lockPixelDimension);
      // Switching the lock on limits the scale at once; switching it off leaves the frame's values
      // as they are.
      if (frame->lockPixelDimension != 0) {
        (void)LimitScaleToDevice(frame, CurrentFramePageContext().device, 0.0);
      }
      NotifyFrameChanged();
      break;
    case IDC_FRAME_RESOLUTION_PRESETS:
      // Returns directly, because the menu refreshes the page itself when a preset is chosen.
      ShowPresetMenu(page);
      return true;
    default:
      return false;
  }
  // Changed units and locks alter texts, pictures and enabled fields, so the whole page is
  // rewritten.
  RefreshFramePage(page);
  return true;
}

// Adapts the dialog's layout once, at initialisation, before the page is filled.
void PlaceItems(HWND page) {
  SetText(page, IDC_FRAME_SCAN_TYPE_LABEL, LoadModuleString(IDS_IMAGE_MODE_LABEL));
  ShowWindow(GetDlgItem(page, IDC_FRAME_LIST), SW_HIDE);
  ShowWindow(GetDlgItem(page, IDC_FRAME_LIST_LABEL), SW_HIDE);
  RECT icon{};
  if (ItemWindowRect(page, IDC_FRAME_ROW_ICON, &icon)) {
    RECT presets{};
    (void)ItemWindowRect(page, IDC_FRAME_RESOLUTION_PRESETS, &presets);
    // The preset button keeps its size and takes over the place of the row icon, starting one
    // pixel further left. The icon serves as a position mark and is hidden afterwards.
    OffsetRect(&presets, icon.left - 1 - presets.left, icon.top - presets.top);
    (void)MoveItemToRect(page, IDC_FRAME_RESOLUTION_PRESETS, presets, true, true);
  }
  ShowWindow(GetDlgItem(page, IDC_FRAME_ROW_ICON), SW_HIDE);
  SetPicture(page, IDC_FRAME_RESOLUTION_PRESETS, IDB_RESOLUTION_PRESETS);
  // The lock buttons sit level with the output fields of their rows.
  for (auto [lock, field] : {std::pair{IDC_FRAME_LOCK_FIRST, IDC_FRAME_OUTPUT_FIRST},
                             std::pair{IDC_FRAME_LOCK_SECOND, IDC_FRAME_OUTPUT_SECOND}}) {
    RECT lockRect{};
    RECT fieldRect{};
    if (ItemWindowRect(page, lock, &lockRect) && ItemWindowRect(page, field, &fieldRect)) {
      // Centres the lock on the field by half the difference of their heights: for a field from 20
      // to 40 and a lock 14 high, the lock's top is 20 + 6 / 2 = 23.
      const int top = fieldRect.top +
                      ((fieldRect.bottom - fieldRect.top) - (lockRect.bottom - lockRect.top)) / 2;
      OffsetRect(&lockRect, 0, top - lockRect.top);
      (void)MoveItemToRect(page, lock, lockRect, true, true);
    }
  }
}

INT_PTR HandleMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The steps depend on their order: the combos must hold their entries before
      // RefreshFramePage can select in them, and the page is recorded first so that functions
      // reaching it through the scan window find it.
      OwningScanWindow().framePage = page;
      EnableDialogTexture(page);
      PlaceItems(page);
      InitFrameTabCombos(page);
      RefreshFramePage(page);
      AddDialogTooltips(IDD_FRAME_PAGE, page);
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == TTN_GETDISPINFOA) {
        SupplyTooltipText(IDD_FRAME_PAGE, page, header);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      RemoveDialogTooltips(IDD_FRAME_PAGE, page);
      return FALSE;
    case WM_COMMAND:
      return OnCommand(page, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_HSCROLL:
      // The sender is checked because a scroll message identifies its control by the window handle
      // in lParam, not by an id.
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(page, IDC_FRAME_RESOLUTION_SLIDER)) {
        OnSlider(page, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    // Windows can send this for owner-drawn combo boxes before WM_INITDIALOG, so it must not
    // depend on what the initialisation sets up.
    case WM_MEASUREITEM:
      MeasureListComboItem(page, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DRAWITEM:
      DrawListComboItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// Put together anew at each use, since the source type, the device and the preferences may differ
// from the last time. The callback runs after a load, and the page passes AfterSettingsChange so
// that it shows the loaded values.
SettingsSetWindow ScanSettingsSets(HWND page, std::function<void()> afterLoad) {
  SettingsSetWindow w;
  w.window = page;
  w.preferences = ScanPreferencesStore();
  w.frameSetType = FrameRecordType(
      FrameRecordFamily::FrameSet,
      ScanTransparencyMode() ? FrameSource::Transparency : FrameSource::Reflective, 0);
  const ScanDevice device = CurrentFramePageContext().device;
  w.source.sourceWidth = device.scanExtent.x;
  w.source.sourceHeight = device.scanExtent.y;
  w.source.descratchDefaults = CurrentDescratchDefaults();
  // The callback is copied first and moved second; in the reverse order the copy would be taken
  // from a function already emptied.
  w.afterLoad = afterLoad;
  w.afterFrameSetLoad = std::move(afterLoad);
  return w;
}

void CycleLengthUnit() {
  OptionsRecord& options = ScanOptions();
  // The stored unit is clamped before it is advanced, so an odd value in the options still leads
  // to a valid one. After unit 4 the cycle returns to 0.
  const int unit = (ClampUnitIndex(options.General_Measure_Units) + 1) % kLengthUnitCount;
  options.General_Measure_Units = static_cast<std::int8_t>(unit);
  // Inch and centimetre also carry over to the second unit option, the one ToggleScreenUnit
  // switches; the other length units leave it untouched.
  if (unit == static_cast<int>(MeasureUnit::Inch) ||
      unit == static_cast<int>(MeasureUnit::Centimetre)) {
    options.General_Measure_Units_A = static_cast<std::int8_t>(unit);
  }
}

void ToggleScreenUnit() {
  OptionsRecord& options = ScanOptions();
  options.General_Measure_Units_A = options.General_Measure_Units_A != 0 ? 0 : 1;
}

// Gathers the device, units, locks and preview state that the page's rules need. It is read afresh
// on each call, so a context should not be kept across a change of options. With no running window
// or no source, the device values stay at their defaults.
FramePageContext CurrentFramePageContext() {
  const ScanControlWindow* const window = RunningScanWindow();
  const ScanWindowSession* const session = window == nullptr ? nullptr : &window->session;
  const OptionsRecord& options = ScanOptions();
  FramePageContext context;
  if (session != nullptr && session->source != nullptr && session->source->HasSource()) {
    context.device = session->source->ScanDeviceValues();
  }
  context.units = {ClampUnitIndex(options.General_Measure_Units), ResolutionUnitOf(options),
                   ScreenUnitOf(options)};
  context.locks = {options.Internal_Lock != 0, options.Internal_Proplock != 0,
                   options.Internal_SecondLock != 0};
  constexpr OutputColourMode kFourChannelModes[] = {
      OutputColourMode::ColourMatching, OutputColourMode::Separation, OutputColourMode::TableCmyk};
  context.output.fourChannelOutput =
      std::find(std::begin(kFourChannelModes), std::end(kFourChannelModes),
                OutputModeOf(options)) != std::end(kFourChannelModes);
  context.output.forceRgbOutput = options.General_Colour_Model_RGBModel != 0;
  context.swapAxes = session != nullptr && SwapAxes(*session);
  context.previewZoomed = session != nullptr && session->previewZoomed && session->previewZoomed();
  return context;
}

ListDevice CurrentListDevice() {
  ListDevice device;
  const ScanControlWindow* const window = RunningScanWindow();
  const SourceImageState* source = window == nullptr ? nullptr : window->session.source;
  // Without a source the lists are built from the default device values, so the page can be
  // created before one is there.
  if (source == nullptr || !source->HasSource()) {
    return device;
  }
  const SourceDeviceInfo& info = source->DeviceInfo();
  device.colourBits = info.maxColourBits;
  device.greyBits = info.maxGreyBits;
  device.lineArtBits = 1;
  device.sixteenBit = info.highBitDepthAvailable;
  device.descreening = info.descreenTypesOffered;
  device.reflective = source->Capabilities().reflectiveOffered;
  device.transparency = source->Capabilities().transparencyOffered;
  return device;
}

HWND CreateFramePage(HWND parent) {
  // CreateDialogParamA runs WM_INITDIALOG before it returns, so the page is already filled when
  // the caller gets its handle.
  return CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_FRAME_PAGE), parent,
                            DialogProc<"FramePageProc", HandleMessage>, 0);
}

void InitFrameTabCombos(HWND page) {
  const ListDevice device = CurrentListDevice();
  ListTexts texts;
  texts.colourTemplate = LoadModuleString(IDS_SCAN_TYPE_COLOUR);
  texts.greyTemplate = LoadModuleString(IDS_SCAN_TYPE_GREY);
  texts.lineArtTemplate = LoadModuleString(IDS_SCAN_TYPE_LINE_ART);
  texts.colour48 = LoadModuleString(IDS_SCAN_TYPE_COLOUR_48);
  texts.grey16 = LoadModuleString(IDS_SCAN_TYPE_GREY_16);
  texts.colourHdr = LoadModuleString(IDS_SCAN_TYPE_COLOUR_HDR);
  texts.greyHdr = LoadModuleString(IDS_SCAN_TYPE_GREY_HDR);
  FillListCombo(page, IDC_FRAME_SCAN_TYPE,
                BuildScanTypeEntries(device, texts, ScanOptions().SaveFile_To_File != 0));

  // The list is kept in the scan window because SelectLists and ChooseFilter use it to translate
  // between positions and filter codes. The combo box is filled from it in the same order and has
  // to be refilled whenever it changes.
  auto& filterList = OwningScanWindow().filterList;
  filterList = BuildFilterList(device);
  std::vector<ListEntry> filters;
  for (FilterType code : filterList) {
    filters.push_back({LoadModuleString(FilterNameString(code)), static_cast<std::int32_t>(code)});
  }
  FillListCombo(page, IDC_FRAME_FILTER, filters);
  const FrameSettings* frame = CurrentScanFrame();
  const bool store = !ScanPreferencesStore().IsNull();
  // Settings sets need both a frame to compare with and a store to read from; lacking either, the
  // list stays unfilled and is disabled.
  if (frame != nullptr && store) {
    FillSettingsSetList(ScanSettingsSets(page, [page] { AfterSettingsChange(page); }), *frame);
  }
  EnableItem(page, IDC_FRAME_SETTING, frame != nullptr && store);
  FillImageTypeCombo(page);
}

void RefreshFramePage(HWND page) {
  const FrameSettings* frame = CurrentScanFrame();
  // Rewriting the combo boxes while one is open would disturb the user's choice, so the refresh
  // waits for the CBN_CLOSEUP handling.
  if (frame == nullptr || RefreshWaitsForOpenList()) {
    return;
  }
  WriteFields(page, *frame, kAllNumbers, 0);
  {
    // Covers the name field and the lists, which WriteFields does not touch; that function guards
    // its own writes.
    const OwnWrites own;
    ShowFrameNameField(page, *frame);
    SelectLists(page, *frame);
  }
  RefreshFrameTabLabels(page, frame);
}

void ShowHeldKeyResolution(bool brightest) {
  const ScanControlWindow* const window = RunningScanWindow();
  const HWND page = window == nullptr ? nullptr : window->framePage;
  const FrameSettings* frame = CurrentScanFrame();
  if (page == nullptr || frame == nullptr) return;
  const FramePageContext context = CurrentFramePageContext();
  // Just the text changes, converted to the chosen resolution unit. The frame keeps its
  // resolution, so the next refresh shows the stored value again.
  const long value = HeldKeyResolution(*frame, brightest, PerInchFactor(context.units.resolution),
                                       GetFrameResolutionStep(*frame, context.device));
  const OwnWrites own;
  SetText(page, IDC_FRAME_RESOLUTION, std::to_string(value));
}

// Rewrites the two fields, and the slider with them, because WriteFields ties it to the
// resolution.
void ShowResolutionAndScreenFields() {
  const ScanControlWindow* const window = RunningScanWindow();
  const HWND page = window == nullptr ? nullptr : window->framePage;
  const FrameSettings* frame = CurrentScanFrame();
  if (page != nullptr && frame != nullptr)
    WriteFields(page, *frame, PageField::Screen | PageField::Resolution, 0);
}

// True means no correction was outstanding and the caller may go on. Otherwise the correction is
// made now and false is returned, so the user sees the corrected value first; a second call then
// succeeds, as nothing is pending any more.
bool ConfirmFieldEdits() {
  const ScanControlWindow* const window = RunningScanWindow();
  if (window == nullptr || !window->pending.Pending()) return true;
  CommitPendingCorrection(window->framePage);
  return false;
}

void CommitPendingCorrection(HWND page) {
  ScanControlWindow* const window = RunningScanWindow();
  if (window == nullptr) {
    return;
  }
  PendingCorrection& pending = window->pending;
  // Without a page there is no field to correct, and the note is simply dropped below.
  if (page != nullptr && pending.Pending()) {
    {
      const OwnWrites own;
      RefreshFramePage(page);
    }
    // The corrected field gets the focus with its text selected, so the user sees which value was
    // replaced and can type another straight away.
    FocusAndSelectItem(page, pending.item, 0, -1);
    MessageBeep(0);
  }
  // Cleared last, because the item's id is still needed for the focus above.
  pending.Clear();
}

}  // namespace vq
