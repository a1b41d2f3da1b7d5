/*
 * Edits two factors that are stored as offsets but shown as whole values, base times ten plus
 * factor. Sliders and fields convert the shown value back to an offset and store it in the live
 * options at once. Text that had to be limited while typing is not replaced immediately: it is
 * noted as pending, and a timer later rewrites the fields, selects the corrected one and beeps.
 * Writes made by the code are counted, so that their change notices do not come back as typing.
 */
#include "prefs/middle_factor_dialog.h"

#include <commctrl.h>

#include <cmath>
#include <string>

#include "core/key_state.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "prefs/options_session.h"
#include "prefs/resource_ids.h"
#include "ui/accelerator_ids.h"
#include "ui/dialog_accelerators.h"
#include "ui/dialog_items.h"
#include "ui/module_resources.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

constexpr UINT_PTR kRepairTimer = 5012;
// The timer polls, so a correction that has become due may wait up to another second before it is
// shown.
constexpr UINT kRepairTimerMs = 1000;
constexpr double kBaseScale = 10.0;
// Both sliders run from 0 to this; the light one holds the shown value with its sign turned, as
// its values are negative or 0.
constexpr int kSliderMax = 100;

struct MiddleFactorState {
  OptionsSession* session;
  OptionsRecord* options;  // the session's live options
  double lightBase, shadowBase;
  // The factors at opening, kept apart from the session's undo copy, which later drags and resets
  // overwrite.
  float savedLight, savedShadow;
  PendingCorrection pending;
  bool dragging = false;
  int writing = 0;
};

// Shown values: the base times ten plus the factor; the light one runs from -100 to 0.
int ShownLight(const MiddleFactorState& s) {
  return static_cast<int>(s.lightBase * kBaseScale + s.options->Auto_MiddleFactor_Light);
}
int ShownShadow(const MiddleFactorState& s) {
  return static_cast<int>(s.shadowBase * kBaseScale + s.options->Auto_MiddleFactor_Shadow);
}

// Redraws both fields and both sliders from the options. The raised counter keeps the EN_CHANGE
// notices of this write away from OnFieldChanged; the light position is negated, so a shown -20
// puts its slider at 20.
void WriteFields(HWND dialog, MiddleFactorState& s, bool force) {
  ++s.writing;
  (void)UpdateItemInt(dialog, IDC_MIDDLE_LIGHT, static_cast<UINT>(ShownLight(s)), true, force);
  (void)UpdateItemInt(dialog, IDC_MIDDLE_SHADOW, static_cast<UINT>(ShownShadow(s)), true, force);
  SendDlgItemMessageA(dialog, IDC_MIDDLE_LIGHT_SLIDER, TBM_SETPOS, TRUE, -ShownLight(s));
  SendDlgItemMessageA(dialog, IDC_MIDDLE_SHADOW_SLIDER, TBM_SETPOS, TRUE, ShownShadow(s));
  --s.writing;
}

// Takes typed text into the matching factor. The light value is limited to -100 to 0, the shadow
// value to 0 to 100, and the base is then subtracted: -30 typed over a base of -2.5 stores -30 +
// 25 = -5.
void OnFieldChanged(HWND dialog, MiddleFactorState& s, int item) {
  char text[32] = {};
  GetDlgItemTextA(dialog, item, text, sizeof text);
  const bool light = item == IDC_MIDDLE_LIGHT;
  const double current = light ? ShownLight(s) : ShownShadow(s);
  const LimitedEntry entry =
      LimitTypedValue(text, current, light ? -kSliderMax : 0, light ? 0 : kSliderMax, 0);
  if (light)
    s.options->Auto_MiddleFactor_Light = static_cast<float>(entry.value - s.lightBase * kBaseScale);
  else
    s.options->Auto_MiddleFactor_Shadow =
        static_cast<float>(entry.value - s.shadowBase * kBaseScale);
  // The option already holds the limited value, while the field keeps what was typed; the note
  // lets the timer bring the two together once typing has paused.
  s.pending.Note(entry.corrected, static_cast<std::int16_t>(item), 0, GetTickCount());
  ++s.writing;
  SendDlgItemMessageA(dialog, light ? IDC_MIDDLE_LIGHT_SLIDER : IDC_MIDDLE_SHADOW_SLIDER,
                      TBM_SETPOS, TRUE,
                      light ? -static_cast<int>(entry.value) : static_cast<int>(entry.value));
  --s.writing;
}

void OnSlider(HWND dialog, MiddleFactorState& s, HWND slider, int code) {
  if (code == SB_ENDSCROLL) {
    s.dragging = false;
    return;
  }
  // Later messages of the same drag skip this, otherwise the copy would follow the slider and undo
  // would go back only one step of the movement.
  if (!s.dragging) {  // the first message of a drag takes the undo copy
    s.session->SaveUndoCopy();
    s.dragging = true;
  }
  const int position = static_cast<int>(SendMessageA(slider, TBM_GETPOS, 0, 0));
  // The control's id decides the sign: position 40 on the light slider means a shown -40, on the
  // shadow slider a shown 40.
  if (GetDlgCtrlID(slider) == IDC_MIDDLE_LIGHT_SLIDER)
    s.options->Auto_MiddleFactor_Light = static_cast<float>(-position - s.lightBase * kBaseScale);
  else
    s.options->Auto_MiddleFactor_Shadow = static_cast<float>(position - s.shadowBase * kBaseScale);
  WriteFields(dialog, s, false);
}

INT_PTR MiddleFactorMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lParam);
  auto* s = reinterpret_cast<MiddleFactorState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (s == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      DialogAcceleratorFilter::SetDialog(dialog);
      char title[128] = {};
      (void)LoadResourceText(ModuleInstance(), IDS_MIDDLEFACTOR_TITLE, title, sizeof title);
      SetWindowTextA(dialog, title);
      for (int slider : {IDC_MIDDLE_LIGHT_SLIDER, IDC_MIDDLE_SHADOW_SLIDER})
        SendDlgItemMessageA(dialog, slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, kSliderMax));
      // Taken before any edit, so that an early undo returns to the opening state.
      s->session->SaveUndoCopy();
      WriteFields(dialog, *s, true);
      SetTimer(dialog, kRepairTimer, kRepairTimerMs, nullptr);
      return TRUE;
    }
    case WM_HSCROLL:
      OnSlider(dialog, *s, reinterpret_cast<HWND>(lParam), LOWORD(wParam));
      return TRUE;
    case WM_TIMER:
      if (wParam == kRepairTimer && s->pending.Due(GetTickCount())) {
        // The item is copied out before Clear, because it is still needed afterwards for the
        // focus.
        const int item = s->pending.item;
        s->pending.Clear();
        // A full rewrite replaces the text that was out of range; it runs with the counter raised,
        // so it does not note a new correction.
        WriteFields(dialog, *s, true);
        FocusAndSelectItem(dialog, item, 0, -1);
        (void)SoundBeep(MB_OK);
      }
      return TRUE;
    case WM_COMMAND: {
      const int item = LOWORD(wParam);
      if ((item == IDC_MIDDLE_LIGHT || item == IDC_MIDDLE_SHADOW) && HIWORD(wParam) == EN_CHANGE &&
          s->writing == 0)
        OnFieldChanged(dialog, *s, item);
      else if (item == IDC_MIDDLE_RESET) {
        s->session->SaveUndoCopy();
        // A factor of 0 makes the shown value the base times ten alone.
        s->options->Auto_MiddleFactor_Light = 0;
        s->options->Auto_MiddleFactor_Shadow = 0;
        WriteFields(dialog, *s, false);
      } else if (item == IDM_ACCEL_UNDO) {
        s->session->SwapUndoCopy();
        WriteFields(dialog, *s, false);
      } else if (item == IDOK) {
        EndDialog(dialog, 1);
      } else if (item == IDCANCEL) {
        // Only the two factors are put back, not the whole options record.
        s->options->Auto_MiddleFactor_Light = s->savedLight;
        s->options->Auto_MiddleFactor_Shadow = s->savedShadow;
        EndDialog(dialog, 0);
      }
      return TRUE;
    }
    case WM_DESTROY:
      // Ends the polling on every way out, OK and Cancel alike.
      KillTimer(dialog, kRepairTimer);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

bool RunMiddleFactorDialog(HWND owner, OptionsSession& session, double lightBase,
                           double shadowBase) {
  OptionsRecord& options = session.Live();
  MiddleFactorState state{&session,
                          &options,
                          lightBase,
                          shadowBase,
                          options.Auto_MiddleFactor_Light,
                          options.Auto_MiddleFactor_Shadow,
                          {}};
  const OwnWindowsDisabled bracket;
  const DialogAcceleratorFilter keys;
  // Only OK ends with 1; Cancel's 0 and the -1 of a failed creation both become false.
  return DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_MIDDLEFACTOR), owner,
                         DialogProc<"MiddleFactorProc", MiddleFactorMessage>,
                         reinterpret_cast<LPARAM>(&state)) == 1;
}

}  // namespace vq
