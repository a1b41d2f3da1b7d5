/*
 * Runs a modal dialog that edits the screen ruling and output size of the current frame directly,
 * with every change of a field. A change is applied by the field rules shared with the Frame page;
 * if the text stands, the related fields and the Frame page are shown again, and if not, it waits
 * as a pending correction for the timer or the closing of the dialog. A counter in the dialog's
 * state keeps the program's own field writes from being taken for typing. The caller's copy of the
 * frame is put back unless the dialog ends with OK.
 */
#include "host/output_size_dialog.h"

#include <array>
#include <cstdint>
#include <string>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "host/frame_page_edits.h"
#include "host/frame_page_fields.h"
#include "host/own_windows.h"
#include "host/resource_ids.h"
#include "host/scan_window_state.h"
#include "host/scan_window_view.h"
#include "ui/dialog_items.h"
#include "ui/help_line.h"
#include "ui/module_resources.h"
#include "ui/tooltips.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

constexpr UINT_PTR kHelpAndCorrectionTimer = 5011;
// A correction is looked at only on these ticks, so it can show up to about a quarter of a second
// after it falls due.
constexpr UINT kHelpAndCorrectionTimerMs = 250;
constexpr int kPositionSlot = 20;
constexpr UINT kTooltipTextNeeded = static_cast<UINT>(-520);

// The dialog's own state while it runs, made by its caller and kept in DWLP_USER: one
// pending correction and the counter that marks its own field writes, so that their change
// notifications are not taken for typing.
struct OutputSizeDialogState {
  PendingCorrection pending;
  // A count and not a flag, because guards nest: ApplyOutputSizeDialogEdit holds one (1) while
  // WriteItem takes another (2). When the inner one ends the count is 1, and the outer guard still
  // holds.
  std::int16_t fieldGuard = 0;
  // Where the caller puts the dialog as it opens, after its stored place; may be null.
  void (*placeDialog)(HWND dialog) = nullptr;
};

// Null until WM_INITDIALOG has stored the pointer, and a dialog gets messages before that one, so
// callers must test the result.
OutputSizeDialogState* StateOf(HWND dialog) {
  return reinterpret_cast<OutputSizeDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Raises the guard for as long as the object lives. An edit field sends EN_CHANGE from inside the
// call that sets its text, so the guard is still up when the notification arrives.
class OwnFieldWrites {
 public:
  explicit OwnFieldWrites(HWND dialog) : state_(StateOf(dialog)) {
    if (state_ != nullptr) ++state_->fieldGuard;
  }
  ~OwnFieldWrites() {
    if (state_ != nullptr && state_->fieldGuard > 0) --state_->fieldGuard;
  }
  OwnFieldWrites(const OwnFieldWrites&) = delete;
  OwnFieldWrites& operator=(const OwnFieldWrites&) = delete;

 private:
  OutputSizeDialogState* state_;
};

// The row of an axis: the rows swap when the preview shows the image turned a quarter.
int OutputItem(FrameAxis axis, bool swapAxes) {
  // The comparison acts as an exclusive or. Horizontal without a swap gives true != false and
  // takes the first row; with a swap it gives true != true and takes the second.
  const bool first = (axis == FrameAxis::Horizontal) != swapAxes;
  return first ? IDC_OUTPUT_SIZE_FIRST : IDC_OUTPUT_SIZE_SECOND;
}

std::string ItemText(HWND dialog, int id) {
  // Starts as zeros, so a read that writes nothing yields an empty string.
  std::array<char, kItemTextCapacity> text{};
  (void)GetItemText(dialog, id, text.data());
  return text.data();
}

void WriteItem(HWND dialog, int id, const std::string& text) {
  const OwnFieldWrites own(dialog);
  (void)SetItemTextIfChanged(dialog, id, text.c_str());
}

// The Frame page shows the same frame: it is rewritten whole, as the dialog is modal.
void FollowOnFramePage() {
  NotifyFrameChanged();
  RefreshFrameTab();
  RefreshGeneralTab();
}

// Called after good edits as well as bad ones, so that the pending state hears of both. The time
// comes from the same clock that the timer later passes to Due.
void NoteCorrection(HWND dialog, int id, const EditResult& result) {
  if (OutputSizeDialogState* state = StateOf(dialog)) {
    state->pending.Note(result.needsCorrection, static_cast<std::int16_t>(id), 0, GetTickCount());
  }
}

// Asks about this one field; a correction that waits for another field does not hold this one
// back.
bool IsPending(HWND dialog, int id) {
  const OutputSizeDialogState* state = StateOf(dialog);
  return state != nullptr && state->pending.item == id;
}

void ApplyDialogOutputField(HWND dialog, FrameAxis axis) {
  FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr) return;
  const FramePageContext context = CurrentFramePageContext();
  const int id = OutputItem(axis, context.swapAxes);
  const EditResult result = ApplyAreaOutputField(frame, context, axis, ItemText(dialog, id));
  NoteCorrection(dialog, id, result);
  // While the text waits for correction the fields are left alone, so that a half-typed number can
  // be finished.
  if (IsPending(dialog, id)) return;
  if (frame->lockPixelDimension != 0) ShowDialogScreenField(dialog);
  // Rewrites the other size, not the one being typed: an edit along the vertical axis shows the
  // width again, one along the horizontal axis the height. The typed field keeps its text and
  // caret.
  const bool width = axis == FrameAxis::Vertical;
  ShowDialogOutputSizes(dialog, width, !width);
  FollowOnFramePage();
}

void OnCommand(HWND dialog, int id, int code) {
  switch (id) {
    case IDOK:
      EndDialog(dialog, IDOK);
      return;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return;
    case IDC_OUTPUT_SIZE_SCREEN_UNIT:
      if (code == STN_CLICKED) {
        ToggleScreenUnit();
        RefreshFrameTab();
        ShowDialogScreenField(dialog);
      }
      return;
    case IDC_OUTPUT_SIZE_LENGTH_UNIT:
      if (code == STN_CLICKED) {
        // The unit changes first, because the calls below read the units afresh and format the
        // fields in them.
        CycleLengthUnit();
        ShowDialogOutputSizes(dialog, true, true);
        ShowDialogScreenField(dialog);
        RefreshFrameTab();
      }
      return;
    case IDC_OUTPUT_SIZE_SCREEN:
    case IDC_OUTPUT_SIZE_FIRST:
    case IDC_OUTPUT_SIZE_SECOND:
      // Saved on entering a field and not on each change, so the keystrokes of one visit do not
      // each save a state.
      if (code == EN_SETFOCUS) SaveForUndo();
      if (code == EN_CHANGE) ApplyOutputSizeDialogEdit(dialog, id);
      return;
    default:
      return;
  }
}

void OnInit(HWND dialog, OutputSizeDialogState* state) {
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  SetWindowTextA(dialog, LoadModuleString(IDS_OUTPUT_SIZE_TITLE).c_str());
  ShowWindow(GetDlgItem(dialog, IDC_OUTPUT_SIZE_UNUSED_LIST), SW_HIDE);
  ShowDialogScreenField(dialog);
  ShowDialogOutputSizes(dialog, true, true);
  RefreshFrameTab();
  SaveForUndo();
  AddDialogTooltips(IDD_OUTPUT_SIZE, dialog);
  MoveToSavedPosition(dialog, kPositionSlot);
  if (state->placeDialog != nullptr) state->placeDialog(dialog);
  SetTimer(dialog, kHelpAndCorrectionTimer, kHelpAndCorrectionTimerMs, nullptr);
}

INT_PTR OutputSizeDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(dialog, reinterpret_cast<OutputSizeDialogState*>(lParam));
      // TRUE lets the system give the focus to the dialog's first control.
      return TRUE;
    case WM_COMMAND:
      OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_TIMER:
      if (wParam != kHelpAndCorrectionTimer) return FALSE;
      ShowHelpUnderCursor(dialog, IDD_OUTPUT_SIZE, nullptr);
      if (const OutputSizeDialogState* state = StateOf(dialog);
          state != nullptr && state->pending.Pending() && state->pending.Due(GetTickCount())) {
        CommitDialogCorrection(dialog);
      }
      return TRUE;
    case WM_WINDOWPOSCHANGED:
      SavePositionIfMoved(kPositionSlot, lParam);
      // FALSE keeps the default handling, which sends WM_MOVE and WM_SIZE from this message.
      return FALSE;
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lParam)->code != kTooltipTextNeeded) return FALSE;
      SupplyTooltipText(IDD_OUTPUT_SIZE, dialog, reinterpret_cast<NMHDR*>(lParam));
      return TRUE;
    case WM_DESTROY:
      RemoveDialogTooltips(IDD_OUTPUT_SIZE, dialog);
      KillTimer(dialog, kHelpAndCorrectionTimer);
      // Settles a correction that the timer has not reached. The fields can still be written,
      // since a window gets WM_DESTROY before its children do. All this happens before
      // DialogBoxParamA returns, so after Cancel the saved frame is still put back last.
      CommitDialogCorrection(dialog);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void ShowDialogScreenField(HWND dialog) {
  const FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr) return;
  const FramePageContext context = CurrentFramePageContext();
  WriteItem(dialog, IDC_OUTPUT_SIZE_SCREEN, ShownScreenRuling(*frame, context.units));
  WriteItem(dialog, IDC_OUTPUT_SIZE_SCREEN_UNIT,
            LoadModuleString(ComputeFramePageLabels(frame, context).screenUnitString));
}

// The flags name axes of the frame, not rows: with swapped axes `width` is written to the second
// row. The unit label is written whatever the flags say.
void ShowDialogOutputSizes(HWND dialog, bool width, bool height) {
  const FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr) return;
  const FramePageContext context = CurrentFramePageContext();
  for (FrameAxis axis : {FrameAxis::Horizontal, FrameAxis::Vertical}) {
    if (axis == FrameAxis::Horizontal ? width : height) {
      WriteItem(dialog, OutputItem(axis, context.swapAxes),
                FormatLength(ShownAreaOutputSize(*frame, context, axis), context.units));
    }
  }
  WriteItem(dialog, IDC_OUTPUT_SIZE_LENGTH_UNIT,
            LoadModuleString(ComputeFramePageLabels(frame, context).lengthUnitString));
}

void ApplyOutputSizeDialogEdit(HWND dialog, int controlId) {
  if (const OutputSizeDialogState* state = StateOf(dialog);
      state == nullptr || state->fieldGuard > 0) {
    return;
  }
  // Held during the whole edit, so that fields rewritten on the way do not start edits of their
  // own.
  const OwnFieldWrites own(dialog);
  const bool swap = CurrentFramePageContext().swapAxes;
  if (controlId == IDC_OUTPUT_SIZE_SCREEN) {
    ApplyDialogScreenField(dialog);
  } else if (controlId == OutputItem(FrameAxis::Horizontal, swap)) {
    ApplyDialogOutputWidth(dialog);
  } else if (controlId == OutputItem(FrameAxis::Vertical, swap)) {
    ApplyDialogOutputHeight(dialog);
  }
}

void ApplyDialogScreenField(HWND dialog) {
  FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr) return;
  const FramePageContext context = CurrentFramePageContext();
  const EditResult result =
      ApplyScreenRulingField(frame, context, ItemText(dialog, IDC_OUTPUT_SIZE_SCREEN));
  NoteCorrection(dialog, IDC_OUTPUT_SIZE_SCREEN, result);
  if (IsPending(dialog, IDC_OUTPUT_SIZE_SCREEN)) return;
  // Unlike the size fields, the ruling is written back into the very field being typed in, along
  // with both sizes.
  ShowDialogScreenField(dialog);
  ShowDialogOutputSizes(dialog, true, true);
  FollowOnFramePage();
}

void ApplyDialogOutputWidth(HWND dialog) { ApplyDialogOutputField(dialog, FrameAxis::Horizontal); }
void ApplyDialogOutputHeight(HWND dialog) { ApplyDialogOutputField(dialog, FrameAxis::Vertical); }

void CommitDialogCorrection(HWND dialog) {
  OutputSizeDialogState* state = StateOf(dialog);
  if (state == nullptr || !state->pending.Pending()) return;
  // Taken before Clear, as the focus goes back to this field at the end. The fields are first
  // rewritten from the frame, which drops the text that could not stand; only then is the ruling
  // applied again, from the field as it now reads.
  const int id = state->pending.item;
  ShowDialogScreenField(dialog);
  ShowDialogOutputSizes(dialog, true, true);
  state->pending.Clear();
  ApplyDialogScreenField(dialog);
  FollowOnFramePage();
  FocusAndSelectItem(dialog, id, 0, -1);
  MessageBeep(0);
}

void RunOutputSizeDialog(HWND parent, void (*place)(HWND dialog)) {
  const FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr) return;
  // A copy of the whole frame, since the handlers write straight into the current one.
  const FrameSettings before = *frame;
  // May live on the stack: DialogBoxParamA returns only when the dialog is gone.
  OutputSizeDialogState state;
  state.placeDialog = place;
  EnableOwnWindows(false);
  const INT_PTR ended = DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_OUTPUT_SIZE), parent,
                                        DialogProc<"OutputSizeDialogProc", OutputSizeDialogMessage>,
                                        reinterpret_cast<LPARAM>(&state));
  EnableOwnWindows(true);
  // A dialog that could not be created also lands here. The frame is looked up again, not reached
  // through the pointer taken before the dialog's message loop ran.
  if (ended != IDOK) {
    if (FrameSettings* current = CurrentScanFrame()) *current = before;
    NotifyFrameChanged();
    RefreshGeneralTab();
    RefreshFrameTab();
  }
}

}  // namespace vq
