/*
 * Closes a batch: removes its markers, starts the end sound in the background, and shows a modal
 * box whose check box decides whether the sound is kept. The choice passes through BatchEndState
 * to the dialog procedure and back, and is then stored in the preferences. The sound is stopped
 * once the box has closed.
 */
#include "ui/batch_notice.h"

#include <mmsystem.h>

#include "core/module_instance.h"
#include "core/system_library.h"
#include "core/win32_callbacks.h"
#include "ui/dialog_items.h"
#include "ui/dialog_state.h"
#include "ui/message_ids.h"
#include "ui/shell_services.h"
#include "ui/small_records.h"

namespace vq {

namespace {

constexpr int kBatchEndSound = 230;
const FourCC kFrameCountType = MakeFourCC("FCNT");

// The multimedia library is bound only while the sound plays: importing it would keep
// a dozen kernel handles behind on every unload of the module under some platforms.
using PlaySoundProc = BOOL(WINAPI*)(LPCSTR, HMODULE, DWORD);

// The box's state while the notice is up.
struct BatchEndState {
  bool playSound = false;
};

INT_PTR BatchEndMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = DialogStateOf<BatchEndState>(dialog, message, lParam);
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      CheckDlgButton(dialog, IDC_BATCH_END_SOUND, state->playSound ? BST_CHECKED : BST_UNCHECKED);
      CenterOnParent(dialog, GetParent(dialog));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_BATCH_END_OK:
        case IDOK:
        case IDCANCEL:
          // Closing with Cancel or Escape reads the check box just as OK does, so no way of
          // closing discards the user's change.
          state->playSound = IsDlgButtonChecked(dialog, IDC_BATCH_END_SOUND) == BST_CHECKED;
          EndDialog(dialog, 1);
          return TRUE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

void RunBatchEndDialog(HWND owner, bool* playSound) {
  BatchEndState state{playSound && *playSound};
  {
    // The bracket spans just the modal call and ends before the result is handed back.
    OwnWindowsDisabled bracket;
    DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_BATCH_END), owner,
                    DialogProc<"BatchEndProc", BatchEndMessage>, DialogStateParameter(state));
  }
  // If the box could not be created, the state still holds the incoming value, so the setting
  // comes back unchanged.
  if (playSound) *playSound = state.playSound;
}

void NotifyBatchFinished(HWND owner, ResourceFile preferences, ResourceFile device) {
  (void)ClearBatchMarker(preferences);
  (void)DeleteIndRecord(device, kFrameCountType, 1);
  const bool soundWanted = !BatchSoundOff(preferences);
  // The library object lives to the end of the function because an asynchronous sound goes on
  // playing from its code while the box is open.
  const SystemLibrary multimedia = soundWanted ? SystemLibrary("winmm.dll") : SystemLibrary();
  const auto playSoundProc = multimedia.Find<PlaySoundProc>("PlaySoundA");
  // The module may carry no sound: then none plays.
  const bool playing =
      playSoundProc && playSoundProc(MAKEINTRESOURCEA(kBatchEndSound), ModuleInstance(),
                                     SND_RESOURCE | SND_ASYNC | SND_NODEFAULT) != FALSE;
  // The box starts from the stored preference, not from whether a sound really started, so a
  // missing sound does not switch the setting off.
  bool playSound = soundWanted;
  RunBatchEndDialog(owner, &playSound);
  SetBatchSoundOff(preferences, !playSound);
  // A null name stops the sound still playing. This has to happen before the return, where the
  // library is released; `playing` also implies that the function was found.
  if (playing) playSoundProc(nullptr, nullptr, 0);
}

}  // namespace vq
