#include "lighttable/exif_info_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "formats/exif_field_table.h"
#include "lighttable/exif_rows.h"
#include "lighttable/resource_ids.h"
#include "ui/dialog_state.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

struct ExifInfoState {
  const std::vector<std::string>* paths = nullptr;
  int current = 0;
  std::vector<ExifRowText> rows;  // of the current picture, in list order
};

void ShowPicture(HWND dialog, ExifInfoState& state) {
  const int count = static_cast<int>(state.paths->size());
  state.current = std::clamp(state.current, 0, count - 1);
  const std::string& path = (*state.paths)[static_cast<std::size_t>(state.current)];
  std::vector<ExifFieldEntry> table = GetExifFieldTable();
  if (!ReadExifFields(path, table)) table = GetExifFieldTable();
  state.rows = FormatExifRows(table, false, LoadModuleString);
  const HWND list = GetDlgItem(dialog, IDC_EXIF_ROWS);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  ListView_DeleteAllItems(list);
  for (std::size_t i = 0; i < state.rows.size(); ++i) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    item.pszText = state.rows[i].name.data();
    const int at =
        static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    item.iItem = at;
    item.iSubItem = 1;
    item.pszText = state.rows[i].value.data();
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  char position[40];
  std::snprintf(position, sizeof position, "#%d/#%d", state.current + 1, count);
  SetDlgItemTextA(dialog, IDC_EXIF_POSITION, position);
  SetDlgItemTextA(dialog, IDC_EXIF_PATH, path.c_str());
}

void OnInitDialog(HWND dialog, ExifInfoState& state) {
  SetWindowTextA(dialog, LoadModuleString(IDS_EXIF_TITLE).c_str());
  const HWND list = GetDlgItem(dialog, IDC_EXIF_ROWS);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
  RECT box{};
  GetClientRect(list, &box);
  const int nameWidth = (box.right - GetSystemMetrics(SM_CXVSCROLL)) * 2 / 5;
  const int columns[] = {IDS_EXIF_NAME_COLUMN, IDS_EXIF_VALUE_COLUMN};
  for (int i = 0; i < 2; ++i) {
    std::string title = LoadModuleString(columns[i]);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title.data();
    column.cx = i == 0 ? nameWidth : box.right - GetSystemMetrics(SM_CXVSCROLL) - nameWidth;
    SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(&column));
  }
  const int count = static_cast<int>(state.paths->size());
  SendDlgItemMessageA(dialog, IDC_EXIF_SPIN, UDM_SETRANGE32, 1, count);
  SendDlgItemMessageA(dialog, IDC_EXIF_SPIN, UDM_SETPOS32, 0, state.current + 1);
  EnableWindow(GetDlgItem(dialog, IDC_EXIF_SPIN), count > 1);
  ShowPicture(dialog, state);
}

// Each row on the colour of its group.
LRESULT OnCustomDraw(const ExifInfoState& state, NMLVCUSTOMDRAW* draw) {
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw->nmcd.dwItemSpec < state.rows.size()) {
    draw->clrTextBk = state.rows[draw->nmcd.dwItemSpec].background;
    draw->clrText = RGB(0, 0, 0);
  }
  return CDRF_DODEFAULT;
}

INT_PTR ExifInfoMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ExifInfoState* const state = DialogStateOf<ExifInfoState>(dialog, message, lParam);
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(dialog, *state);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_EXIF_OK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 1);
        return TRUE;
      }
      return FALSE;
    case WM_VSCROLL:
      // The spin control acts when a change ends.
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, IDC_EXIF_SPIN) &&
          LOWORD(wParam) == SB_THUMBPOSITION) {
        state->current =
            static_cast<int>(SendDlgItemMessageA(dialog, IDC_EXIF_SPIN, UDM_GETPOS32, 0, 0)) - 1;
        ShowPicture(dialog, *state);
      }
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->idFrom == IDC_EXIF_ROWS && header->code == NM_CUSTOMDRAW) {
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT,
                          OnCustomDraw(*state, reinterpret_cast<NMLVCUSTOMDRAW*>(lParam)));
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

void RunExifInfoDialog(HWND owner, const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  ExifInfoState state;
  state.paths = &paths;
  DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_EXIF_INFO), owner,
                  DialogProc<"ExifInfoDialog", ExifInfoMessage>, DialogStateParameter(state));
}

}  // namespace vq
