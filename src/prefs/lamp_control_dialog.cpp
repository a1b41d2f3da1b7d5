/*
 * Runs a modal dialog in which a lamp value can be changed by slider, by typing or by a reset,
 * each change going straight into the session's live options. A table ties the controls of a lamp
 * to its option, so the message handler loops over rows instead of treating lamps one by one. The
 * controls are written from the options, and a counter marks those writes so that the change
 * notices they raise are not taken for typing. The undo copy is taken at opening and before a drag
 * or a reset, while Cancel relies on separate values saved before the dialog opened.
 */
#include "prefs/lamp_control_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <climits>
#include <initializer_list>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "prefs/options_session.h"
#include "prefs/resource_ids.h"
#include "ui/accelerator_ids.h"
#include "ui/dialog_accelerators.h"
#include "ui/dialog_items.h"
#include "ui/item_parking.h"
#include "ui/module_resources.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

constexpr COLORREF kEmptyHistogram = RGB(249, 249, 249);

struct Lamp {
  int field, slider, mark;
  std::int16_t OptionsRecord::*value;
};
// LampRange::defaults is read with the row index, so row 0 must stay main and row 3 blue; in
// another order Reset would give the lamps each other's defaults.
constexpr std::array<Lamp, 4> kLamps = {{
    {IDC_LAMP_MAIN, IDC_LAMP_MAIN_SLIDER, IDC_LAMP_MAIN_MARK,
     &OptionsRecord::Special_Lamp_Lighness_Main},
    {IDC_LAMP_RED, IDC_LAMP_RED_SLIDER, IDC_LAMP_RED_MARK,
     &OptionsRecord::Special_Lamp_Lighness_Red},
    {IDC_LAMP_GREEN, IDC_LAMP_GREEN_SLIDER, IDC_LAMP_GREEN_MARK,
     &OptionsRecord::Special_Lamp_Lighness_Green},
    {IDC_LAMP_BLUE, IDC_LAMP_BLUE_SLIDER, IDC_LAMP_BLUE_MARK,
     &OptionsRecord::Special_Lamp_Lighness_Blue},
}};

struct LampState {
  OptionsSession* session;
  OptionsRecord* options;  // the session's live options
  const LampRange* range;
  std::array<std::int16_t, 4> saved{};
  bool dragging = false;
  // Above 0 while the code itself writes controls. As a counter it stays raised until the
  // outermost of any nested writes ends.
  int writing = 0;
};

// An edit control sends EN_CHANGE while its text is being set, so the counter is raised around the
// whole loop; without it the handler would treat the new text as typed.
void WriteAll(HWND dialog, LampState& s) {
  ++s.writing;
  for (const Lamp& lamp : kLamps) {
    const int value = s.options->*lamp.value;
    (void)SetItemIntIfChanged(dialog, lamp.field, static_cast<UINT>(value), true);
    SendDlgItemMessageA(dialog, lamp.slider, TBM_SETPOS, TRUE, value);
  }
  --s.writing;
}

RECT RectInDialog(HWND dialog, HWND item) {
  RECT r;
  GetWindowRect(item, &r);
  // The rectangle is mapped as two points from the screen (null) to the dialog's client area, the
  // coordinates in which SetWindowPos places a child.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Removes a band of items: they are parked, the items below move up into their place and
// the dialog shrinks by as much.
void RemoveBand(HWND dialog, std::initializer_list<int> items) {
  RECT band{};
  for (int id : items) {
    const RECT r = RectInDialog(dialog, GetDlgItem(dialog, id));
    if (IsRectEmpty(&band))
      band = r;
    else
      UnionRect(&band, &band, &r);
  }
  for (int id : items) (void)ParkItem(GetDlgItem(dialog, id), dialog, false);
  LONG nextTop = LONG_MAX;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const RECT r = RectInDialog(dialog, child);
    if (!IsItemParked(child, dialog) && r.top >= band.bottom) nextTop = std::min(nextTop, r.top);
  }
  // With no item left below the band nothing moves, and the dialog keeps its height.
  if (nextTop == LONG_MAX) return;
  // The shift reaches to the nearest remaining item, so the gap under the band goes too: a band
  // from 40 to 60 with the next item at 70 gives 30, and that item lands at 40.
  const int shift = nextTop - band.top;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const RECT r = RectInDialog(dialog, child);
    // Tested against the old band bottom, which works because each child is visited once, before
    // its own move; SWP_NOZORDER keeps the sibling order that this walk follows.
    if (IsItemParked(child, dialog) || r.top < band.bottom) continue;
    SetWindowPos(child, nullptr, r.left, r.top - shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  RECT frame;
  GetWindowRect(dialog, &frame);
  SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top - shift,
               SWP_NOMOVE | SWP_NOZORDER);
}

INT_PTR LampControlMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lParam);
  auto* s = reinterpret_cast<LampState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  // Messages that arrive before WM_INITDIALOG has stored the state find null here and are left
  // unhandled.
  if (s == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      DialogAcceleratorFilter::SetDialog(dialog);
      char title[128] = {};
      (void)LoadResourceText(ModuleInstance(), IDS_LAMP_TITLE, title, sizeof title);
      SetWindowTextA(dialog, title);
      // The ranges must be set before WriteAll, since a trackbar limits a new position to its
      // current range.
      for (const Lamp& lamp : kLamps)
        SendDlgItemMessageA(dialog, lamp.slider, TBM_SETRANGE, TRUE,
                            MAKELPARAM(s->range->low, s->range->high));
      if (!s->range->histogram) RemoveBand(dialog, {IDC_LAMP_HISTOGRAM});
      if (!s->range->mainLamp)
        RemoveBand(dialog, {IDC_LAMP_MAIN, IDC_LAMP_MAIN_SLIDER, IDC_LAMP_MAIN_MARK});
      // Gives an undo before the first edit the opening values to return to.
      s->session->SaveUndoCopy();
      WriteAll(dialog, *s);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlID != IDC_LAMP_HISTOGRAM) return FALSE;
      const GdiObject<HBRUSH> face(CreateSolidBrush(kEmptyHistogram));
      FillRect(draw->hDC, &draw->rcItem, face.Get());
      FrameRect(draw->hDC, &draw->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      return TRUE;
    }
    case WM_HSCROLL: {
      // The end of a scroll changes no option; it only clears the flag, so that the next drag
      // takes its own undo copy.
      if (LOWORD(wParam) == SB_ENDSCROLL) {
        s->dragging = false;
        return TRUE;
      }
      if (!s->dragging) {  // the first message of a drag takes the undo copy
        s->session->SaveUndoCopy();
        s->dragging = true;
      }
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      for (const Lamp& lamp : kLamps)
        if (lamp.slider == id)
          s->options->*lamp.value = static_cast<std::int16_t>(
              SendMessageA(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0));
      WriteAll(dialog, *s);
      return TRUE;
    }
    case WM_COMMAND: {
      const int item = LOWORD(wParam);
      if (HIWORD(wParam) == EN_CHANGE && s->writing == 0) {
        for (const Lamp& lamp : kLamps) {
          if (lamp.field != item) continue;
          char text[32] = {};
          GetDlgItemTextA(dialog, item, text, sizeof text);
          const LimitedEntry entry =
              LimitTypedValue(text, s->options->*lamp.value, s->range->low, s->range->high, 0);
          // The slider follows the limited value, but the field is left alone, so the text and
          // caret are not disturbed in the middle of typing.
          s->options->*lamp.value = static_cast<std::int16_t>(entry.value);
          ++s->writing;
          SendDlgItemMessageA(dialog, lamp.slider, TBM_SETPOS, TRUE,
                              static_cast<LPARAM>(entry.value));
          --s->writing;
        }
      } else if (item == IDC_LAMP_RESET) {
        s->session->SaveUndoCopy();
        for (std::size_t i = 0; i < kLamps.size(); ++i)
          s->options->*kLamps[i].value = s->range->defaults[i];
        WriteAll(dialog, *s);
      } else if (item == IDM_ACCEL_UNDO) {
        s->session->SwapUndoCopy();
        WriteAll(dialog, *s);
      } else if (item == IDOK) {
        EndDialog(dialog, 1);
      } else if (item == IDCANCEL) {
        // Only the four lamp options go back; other live options are not touched.
        for (std::size_t i = 0; i < kLamps.size(); ++i) s->options->*kLamps[i].value = s->saved[i];
        EndDialog(dialog, 0);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

// The state lives in this stack frame, which outlasts the dialog because DialogBoxParamA returns
// only once it has closed. Only the 1 from OK counts as true: Cancel gives 0 and a failed creation
// -1.
bool RunLampControlDialog(HWND owner, OptionsSession& session, const LampRange& range) {
  LampState state{&session, &session.Live(), &range};
  for (std::size_t i = 0; i < kLamps.size(); ++i) state.saved[i] = state.options->*kLamps[i].value;
  const OwnWindowsDisabled bracket;
  const DialogAcceleratorFilter keys;
  return DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_LAMP_CONTROL), owner,
                         DialogProc<"LampControlProc", LampControlMessage>,
                         reinterpret_cast<LPARAM>(&state)) == 1;
}

}  // namespace vq
