/*
 * Edits the layout's page grid in place through a modal dialog, with a copy kept aside for Cancel.
 * RunGridDialog passes its state on the stack to the dialog, where each message finds it again
 * through DWLP_USER. Controls are read into the grid by ReadControls and written back by
 * ShowSettings, while typed values go through OnValueTyped. A value that cannot be taken as typed
 * is stored in its corrected form at once, but shown in the field only after a pause, which a
 * timer watches. Page redraws wait as long as such a correction is pending.
 */
#include "print/window/grid_dialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "print/page/grid_guides.h"
#include "print/resource_ids.h"
#include "ui/tooltips.h"
#include "ui/window_state_store.h"

namespace vq {

namespace {

// The slot under which the dialog's position is both stored and looked up, so the two uses must
// agree.
constexpr int kGridPositionSlot = 48;
constexpr UINT_PTR kGridTimer = 5011;
// The timer only polls the deadline, so a correction appears up to about a quarter of a second
// after it falls due.
constexpr UINT kGridTimerMs = 250;
// A clamped or unreadable value is shown this long after the last keystroke.
constexpr DWORD kDeferredEditMs = 2000;

struct GridDialogState {
  LayoutServices* layout = nullptr;
  // Copied before the dialog opens; Cancel assigns it back whole, so every grid field is undone
  // together.
  PrintGrid backup;
  int deferredEdit = 0;  // the edit whose clamped value is still to be shown; 0 for none
  // A GetTickCount time, meaningful only while deferredEdit is not 0.
  DWORD deadline = 0;
  // Setting an edit's text sends EN_CHANGE just as typing does; without this flag the dialog would
  // take its own output for input.
  bool refreshing = false;  // the dialog writes its own fields
  COLORREF customColours[16] = {};
};

GridDialogState* StateOf(HWND dialog) {
  return reinterpret_cast<GridDialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

PrintGrid& GridOf(GridDialogState& state) { return state.layout->Pages().grid; }

std::string LoadText(int id) {
  char text[128] = {};
  LoadStringA(ModuleInstance(), id, text, sizeof text);
  return text;
}

// Any unit other than 1 and 3 is named as centimetres, including one outside the range 1 to 3.
int UnitText(std::int32_t unit) {
  switch (unit) {
    case 1:
      return IDS_PRINT_UNIT_MM;
    case 3:
      return IDS_PRINT_UNIT_INCH;
    default:
      return IDS_PRINT_UNIT_CM;
  }
}

// The value is written only when the field shows another one, so the caret stays put while
// the user types.
void ShowValue(HWND dialog, int id, double value) {
  char text[64] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  const GridValueEntry shown = ReadGridValue(text);
  // A field reading "2" is left alone for the value 2.0 instead of turning into "2.0"; the
  // tolerance is half of the one decimal that is shown.
  if (shown.exact && std::abs(shown.value - value) <= 0.05) return;
  std::snprintf(text, sizeof text, "%.1f", value);
  SetDlgItemTextA(dialog, id, text);
}

void ShowSettings(HWND dialog, GridDialogState& state) {
  const PrintGrid& grid = GridOf(state);
  state.refreshing = true;
  CheckDlgButton(dialog, IDC_GRID_DISTANCE, grid.type == kGridByDistance ? BST_CHECKED : 0);
  CheckDlgButton(dialog, IDC_GRID_PER_UNIT, grid.type == kGridPerUnit ? BST_CHECKED : 0);
  ShowValue(dialog, IDC_GRID_HORIZONTAL, grid.valueX);
  ShowValue(dialog, IDC_GRID_VERTICAL, grid.valueY);
  // Units 1 to 3 are list rows 0 to 2; any other unit gives -1, which clears the list's selection.
  const int position = grid.units >= 1 && grid.units <= 3 ? grid.units - 1 : -1;
  SendDlgItemMessageA(dialog, IDC_GRID_UNIT, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  CheckDlgButton(dialog, IDC_GRID_SHOW, grid.active != 0 ? BST_CHECKED : BST_UNCHECKED);
  std::string label = LoadText(UnitText(grid.units));
  if (grid.type != kGridByDistance) {
    char text[128] = {};
    // The resource text is itself the format and receives the unit's name as its one argument.
    std::snprintf(text, sizeof text, LoadText(IDS_PRINT_GRIDS_PER_UNIT).c_str(), label.c_str());
    label = text;
  }
  SetDlgItemTextA(dialog, IDC_GRID_HORIZONTAL_UNIT, label.c_str());
  SetDlgItemTextA(dialog, IDC_GRID_VERTICAL_UNIT, label.c_str());
  state.refreshing = false;
}

// Takes over the type, the unit and the visibility but not the two step values, which OnValueTyped
// has already stored with each keystroke.
void ReadControls(HWND dialog, GridDialogState& state) {
  PrintGrid& grid = GridOf(state);
  grid.type =
      IsDlgButtonChecked(dialog, IDC_GRID_PER_UNIT) == BST_CHECKED ? kGridPerUnit : kGridByDistance;
  const auto position = SendDlgItemMessageA(dialog, IDC_GRID_UNIT, CB_GETCURSEL, 0, 0);
  // With no row selected the list answers -1 and the grid keeps the unit it had.
  if (position >= 0 && position <= 2) grid.units = static_cast<std::int32_t>(position) + 1;
  grid.active = IsDlgButtonChecked(dialog, IDC_GRID_SHOW) == BST_CHECKED ? 1 : 0;
}

// The page shows the grid as the dialog holds it.
void Changed(GridDialogState& state) { state.layout->RefreshPageView(); }

void OnValueTyped(HWND dialog, GridDialogState& state, int id) {
  char text[64] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  const GridValueEntry entry = ReadGridValue(text);
  // Each further keystroke that leaves the value inexact pushes the deadline back, so the field is
  // not rewritten in the middle of typing.
  if (!entry.exact) {
    state.deferredEdit = id;
    state.deadline = GetTickCount() + kDeferredEditMs;
  } else if (state.deferredEdit == id) {
    state.deferredEdit = 0;
  }
  (id == IDC_GRID_HORIZONTAL ? GridOf(state).valueX : GridOf(state).valueY) = entry.value;
  // The value is stored either way; only the redraw is held back, also when the pending correction
  // belongs to the other field.
  if (state.deferredEdit == 0) Changed(state);
}

// After the pause: the edit shows the value it took, selected, with a beep.
void CommitDeferredEdit(HWND dialog, GridDialogState& state) {
  // The signed difference keeps working when the tick count wraps: with a deadline of 0x100 and a
  // count of 0xFFFFFF00 it is -512, so still not due.
  if (state.deferredEdit == 0 || static_cast<LONG>(GetTickCount() - state.deadline) < 0) return;
  const int id = state.deferredEdit;
  // Cleared before the fields are rewritten, so the next timer tick does not repeat the correction
  // and the beep.
  state.deferredEdit = 0;
  ReadControls(dialog, state);
  ShowSettings(dialog, state);
  SendDlgItemMessageA(dialog, id, EM_SETSEL, 0, -1);
  Changed(state);
  MessageBeep(MB_OK);
}

void ChooseGridColour(HWND dialog, GridDialogState& state) {
  PrintGrid& grid = GridOf(state);
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = dialog;
  choose.rgbResult = RGB(grid.red, grid.green, grid.blue);
  // Custom colours live in the dialog's state, so they last from one opening of the chooser to the
  // next until the grid dialog closes.
  choose.lpCustColors = state.customColours;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorW(&choose)) return;
  grid.red = GetRValue(choose.rgbResult);
  grid.green = GetGValue(choose.rgbResult);
  grid.blue = GetBValue(choose.rgbResult);
  // The swatch is owner-drawn, so repainting it brings a WM_DRAWITEM that reads the new colour
  // from the grid.
  InvalidateRect(GetDlgItem(dialog, IDC_GRID_COLOUR), nullptr, TRUE);
  Changed(state);
}

void DrawSwatch(const DRAWITEMSTRUCT& draw, const PrintGrid& grid) {
  const GdiObject<HBRUSH> fill(CreateSolidBrush(RGB(grid.red, grid.green, grid.blue)));
  FillRect(draw.hDC, &draw.rcItem, fill.Get());
  FrameRect(draw.hDC, &draw.rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// Cases that break out of the switch share the ending: read the controls, show the result, redraw
// the page. Those that return have done their own work or have nothing to do.
bool OnCommand(HWND dialog, GridDialogState& state, int id, int code) {
  switch (id) {
    case IDC_GRID_OK:
      ReadControls(dialog, state);
      EndDialog(dialog, IDOK);
      return true;
    case IDC_GRID_CANCEL:
    case IDCANCEL:
    case IDC_PRINT_CLOSE_KEY:
      // No redraw is needed here, as RunGridDialog refreshes the page once the dialog has ended.
      GridOf(state) = state.backup;
      EndDialog(dialog, IDCANCEL);
      return true;
    case IDC_GRID_DISTANCE:
    case IDC_GRID_PER_UNIT:
      // Both buttons are set explicitly because ReadControls looks only at the per-unit one to
      // decide the type.
      CheckDlgButton(dialog, IDC_GRID_DISTANCE, id == IDC_GRID_DISTANCE ? BST_CHECKED : 0);
      CheckDlgButton(dialog, IDC_GRID_PER_UNIT, id == IDC_GRID_PER_UNIT ? BST_CHECKED : 0);
      break;
    case IDC_GRID_HORIZONTAL:
    case IDC_GRID_VERTICAL:
      if (code == EN_CHANGE && !state.refreshing) OnValueTyped(dialog, state, id);
      return true;
    case IDC_GRID_UNIT:
      if (code != CBN_SELCHANGE) return true;
      break;
    case IDC_GRID_SHOW:
      break;
    case IDC_GRID_COLOUR:
      if (code == STN_CLICKED || code == STN_DBLCLK) ChooseGridColour(dialog, state);
      return true;
    default:
      return false;
  }
  ReadControls(dialog, state);
  ShowSettings(dialog, state);
  if (state.deferredEdit == 0) Changed(state);
  return true;
}

void Init(HWND dialog, GridDialogState& state) {
  // Added in the order of units 1, 2 and 3, on which the row-to-unit arithmetic relies; they must
  // be there before ShowSettings selects a row.
  for (const int unit : {IDS_PRINT_UNIT_MM, IDS_PRINT_UNIT_CM, IDS_PRINT_UNIT_INCH}) {
    SendDlgItemMessageA(dialog, IDC_GRID_UNIT, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(LoadText(unit).c_str()));
  }
  // Values typed in earlier versions may lie outside what the fields take.
  for (double* value : {&GridOf(state).valueX, &GridOf(state).valueY}) {
    char text[64] = {};
    std::snprintf(text, sizeof text, "%.1f", *value);
    // The value is tested as the field would show it, with one decimal, and replaced only when the
    // reader would not accept that text exactly.
    if (const GridValueEntry entry = ReadGridValue(text); !entry.exact) *value = entry.value;
  }
  ShowSettings(dialog, state);
  AddDialogTooltips(IDD_PRINT_GRID, dialog);
  SetTimer(dialog, kGridTimer, kGridTimerMs, nullptr);
  MoveToSavedPosition(dialog, kGridPositionSlot);
}

INT_PTR GridDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Stored before Init, whose calls send messages back to this procedure; those that arrive
    // earlier find a null state and are left to the default handling.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    Init(dialog, *reinterpret_cast<GridDialogState*>(lParam));
    return TRUE;
  }
  GridDialogState* state = StateOf(dialog);
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      return OnCommand(dialog, *state, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlID != IDC_GRID_COLOUR) return FALSE;
      DrawSwatch(*draw, GridOf(*state));
      return TRUE;
    }
    case WM_TIMER:
      if (wParam == kGridTimer) CommitDeferredEdit(dialog, *state);
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == TTN_NEEDTEXTA) SupplyTooltipText(IDD_PRINT_GRID, dialog, header);
      return FALSE;
    }
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      // Moves made while the dialog is still hidden are not recorded as the user's choice.
      if ((pos->flags & SWP_NOMOVE) == 0 && IsWindowVisible(dialog))
        SetSavedPosition(kGridPositionSlot, pos->x, pos->y);
      return FALSE;
    }
    case WM_DESTROY:
      KillTimer(dialog, kGridTimer);
      RemoveDialogTooltips(IDD_PRINT_GRID, dialog);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

bool RunGridDialog(HWND owner, LayoutServices& layout) {
  // Taken before the dialog can touch the grid, whether it later ends with OK or Cancel.
  layout.SaveUndoSnapshot(SnapshotKind::kUndoable);
  GridDialogState state;
  state.layout = &layout;
  state.backup = layout.Pages().grid;
  const INT_PTR ended = DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_PRINT_GRID), owner,
                                        DialogProc<"GridDialogProc", GridDialogMessage>,
                                        reinterpret_cast<LPARAM>(&state));
  layout.RefreshPageView();
  // A dialog that could not be created ends with -1 and so counts as not accepted.
  return ended == IDOK;
}

}  // namespace vq
